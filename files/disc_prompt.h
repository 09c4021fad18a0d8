// The disc prompt: the directory dialog that asks where the game disc is.
#pragma once
#include "platform/wintypes.h"

// Shows the directory dialog over `folder` (a buffer of `size` bytes that the
// dialog edits while it is open) with the prompt's caption and text; 1 OK,
// 0 Cancel. The dialogs room's folder dialog, set by the application shell
// at start-up; none set answers Cancel. Tests may point it elsewhere.
using DiscDialogFn = int (*)(char* folder, DWORD size, const char* title, const char* text);
extern DiscDialogFn DiscDialog;
void SetDiscDialog(DiscDialogFn dialog);

// Asks for the disc until `name` opens from the chosen folder, storing each
// accepted folder in the registry. On Cancel the CD-ROM folder is what it
// was before and `outPath` (optional) receives `lastTried`.
HANDLE RunDiscPrompt(const char* name, DWORD access, char* outPath, const char* lastTried);
