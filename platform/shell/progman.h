// The Program Manager's command language served on this desktop:
// [CreateGroup(name)], [ShowGroup(name,n)], [AddItem(cmdline,name,...)],
// [DeleteItem(name)] and [DeleteGroup(name)] keep a folder per group under
// $XDG_DATA_HOME/applications/ with a .desktop file per item, whose command
// starts our program on the game folder the item's path maps to (other
// files open with xdg-open). Other commands fail, as they would there.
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
