// The optional input hooks: while installed, the secondary mouse button acts
// as Escape and the keypad as the arrow keys (keypad 0 as Escape, Space as
// Return) in every window of the engine, dialogs included.
#pragma once

// Installs the mouse hook, then the keyboard hook, for the script window's
// thread (any hooks already installed are removed first).
void InstallInputHooks();
// Unhooks both and forgets their handles.
void RemoveInputHooks();
// 1 while the hooks are installed.
int InputHooksInstalled();
