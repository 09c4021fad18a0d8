// Start-up, reset and shutdown steps of the file services whose work arrives
// with the archives, save data and COM code; until then each does nothing.
#pragma once

// Snapshots: forget every pointer (start-up) / free every snapshot (reset, end).
void ClearSnapshots();
void FreeSnapshots();
// The archive appended to the program; 1 opened, 0 none or damaged.
int InitKVXExe(const char* modulePath);
// The configured data archive (data, list, attribute file or null, strict flag); 1 ready.
int OpenMainArchive(const char* dataFile, const char* listFile, const char* tagFile, int strict);
void CloseMainArchive();
void CloseAllArchives();
// The final COM release at shutdown.
void ComUninitAll();
