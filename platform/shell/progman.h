// The Program Manager's command language served on this desktop:
// [CreateGroup(name)], [ShowGroup(name,n)], [AddItem(cmdline,name,...)],
// [DeleteItem(name)] and [DeleteGroup(name)] keep a folder per group under
// $XDG_DATA_HOME/applications/ with a .desktop file per item, whose command
// starts our program on the game folder the item's path maps to (other
// files open with xdg-open); quoted paths with blanks stay whole.
// [ExitProgman], [Reload] and [ReplaceItem], which mean nothing for menu
// entries, succeed; other commands fail, as they would there.
#pragma once
#include <string>
#include <vector>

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
