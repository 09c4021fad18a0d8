// The one running find-file search. The match record keeps the last match
// after the search has ended, so its getters keep answering.
#include "files/find_file.h"

#include <cstring>

#include "platform/kernel/files.h"

// Wraps the Win32 directory search in one handle and one match record that all functions here
// share. FindFileFirst fills the record, a successful FindFileNext overwrites it, and the getters
// only read it, so a caller takes what it needs from a match before stepping on.
// INVALID_HANDLE_VALUE means no search is running.
static HANDLE gFindHandle = INVALID_HANDLE_VALUE;
static WIN32_FIND_DATAA gFindData;

int FindFileFirst(const char* pattern) {
  FindFileClose();
  gFindHandle = FindFirstFileA(pattern, &gFindData);
  return gFindHandle != INVALID_HANDLE_VALUE ? 1 : 0;
}

int FindFileNext() {
  if (gFindHandle == INVALID_HANDLE_VALUE) return 0;
  if (FindNextFileA(gFindHandle, &gFindData)) return 1;
  // Resets the handle too, so further calls return 0 until FindFileFirst starts a new search.
  FindFileClose();
  return 0;
}

void FindFileClose() {
  if (gFindHandle != INVALID_HANDLE_VALUE) FindClose(gFindHandle);
  gFindHandle = INVALID_HANDLE_VALUE;
}

DWORD FindFileAttributes() { return gFindData.dwFileAttributes; }

static void LocalTimeFields(const FILETIME& time, LONG values[8]) {
  FILETIME local{};
  SYSTEMTIME st{};
  FileTimeToLocalFileTime(&time, &local);
  FileTimeToSystemTime(&local, &st);
  const WORD fields[8] = {st.wYear, st.wMonth, st.wDayOfWeek, st.wDay,
                          st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
  for (int i = 0; i < 8; i++) values[i] = fields[i];
}

void FindFileCreationTime(LONG values[8]) { LocalTimeFields(gFindData.ftCreationTime, values); }
void FindFileAccessTime(LONG values[8]) { LocalTimeFields(gFindData.ftLastAccessTime, values); }
void FindFileWriteTime(LONG values[8]) { LocalTimeFields(gFindData.ftLastWriteTime, values); }

DWORD FindFileSize(DWORD* high) {
  if (high) *high = gFindData.nFileSizeHigh;
  return gFindData.nFileSizeLow;
}

void FindFileName(char* dest) {
  // Stops at 259 bytes, leaving room for the NUL in a MAX_PATH destination.
  size_t n = strnlen(gFindData.cFileName, MAX_PATH - 1);
  memcpy(dest, gFindData.cFileName, n);
  dest[n] = '\0';
}
