// The folder browser: a dialog of the toolkit over the file layer's
// folders, captioned with its title. A list shows ".." and the folders of
// the current one (at a drive's root, its folders and then the other
// drives' roots); a double click enters one, a single click puts its path
// into the edit, and OK returns the edit's path when it names a folder.
// Paths are Windows-form Shift-JIS.
#pragma once
#include "platform/windows/window.h"

// The browser's dialog id, for scripted answers ("9100 select 102 1").
constexpr int FolderBrowserId = 9100;
constexpr int FolderBrowserTitle = 100, FolderBrowserEdit = 101, FolderBrowserList = 102;

// Opens at `start` (a folder, else its nearest existing parent, else the
// game folder's drive). 1 with the chosen folder in `out` (MAX_PATH bytes),
// 0 after Cancel or when nothing could be shown.
int BrowseForFolder(HWND owner, const char* title, const char* start, char* out);
