// The Program Manager's command language served on this desktop:
// [CreateGroup(name)], [ShowGroup(name,n)], [AddItem(cmdline,name,...)],
// [DeleteItem(name)] and [DeleteGroup(name)] keep a folder per group under
// $XDG_DATA_HOME/applications/ with a .desktop file per item, whose command
// starts our program on the game folder the item's path maps to (other
// files open with xdg-open); quoted paths with blanks stay whole.
// [DeleteGroup(name[,1])] also removes the start menu's program folder of
// that name (the common one with 1), with the shortcuts saved there and
// their launchers, as the group's folder it is there.
// [ExitProgman], [Reload] and [ReplaceItem], which mean nothing for menu
// entries, succeed; other commands fail, as they would there.
#pragma once
#include <string>
#include <vector>

#include "platform/wintypes.h"

// Runs one command string (several bracketed commands may follow each
// other). 1 when every command succeeded.
int ProgmanServe(const char* commands);
// The host folder that holds the groups.
std::string ProgmanMenuFolder();
// Headless runs record every command string received (UTF-8).
const std::vector<std::string>& ProgmanLog();
// Forgets the current group and the log (tests).
void ProgmanReset();
// The Exec line of a menu entry for a split Windows command line (Shift-JIS):
// our own program on the game folder its path names, else xdg-open of the
// file. 1, or 0 when a path cannot be mapped.
int LauncherExec(const std::vector<std::string>& words, std::string* exec);
// A shortcut saved at `link` (a Windows path) on the desktop or below the
// start menu also gets a desktop entry of the same name that the user's
// desktop can start: beside it on the desktop, in the menu folder for the
// start menu. Elsewhere nothing is added. 1, or 0 when the entry could not
// be written.
int WriteShortcutLauncher(const char* link, const char* target, const char* workingDir);

// The file commands a script deletes, renames and removes with. A link's
// launcher follows the link: deleting a link deletes its launcher; moving
// it moves the launcher where the new place has one (renamed after the
// link, its command unchanged) and deletes it where it has none; removing a
// folder below the start menu removes the launchers left in its menu
// folder and that folder. The file operation's result, as DeleteFileA,
// MoveFileA and RemoveDirectoryA give it.
BOOL DeleteFileWithLauncher(const char* name);
BOOL MoveFileWithLauncher(const char* from, const char* to);
BOOL RemoveDirectoryWithLaunchers(const char* path);
