// Program start-up: the entry, the two initialisation stages and the engine
// reset that also runs whenever a saved game restarts the script.
#pragma once
#include "platform/wintypes.h"

// The instance handle the program was started with.
extern HANDLE AppInstance;
// The single-instance mutex, 0 when none is held.
extern HANDLE MutexHandle;
// Releases and closes the single-instance mutex when it is held.
void ReleaseInstanceMutex();
// Releases the mutex held and takes the one named `name` instead: 0 when it
// was new (held until shutdown) or could not be made (none held), 1 when
// another holder has it (none held then).
int ReplaceInstanceMutex(const char* name);
// Configuration entries 4 and 5 as numbers; B is raised so that the system
// variables and every string variable fit in the array.
extern int VarCountA;
extern int VarCountB;

int WinMain(HANDLE instance, HANDLE prevInstance, const char* cmdLine, int showCmd);
// Everything of WinMain before its message loop: 1 when the engine runs
// (*mainWindow its main window, the main timer set); 0 when the start ended,
// *code then the exit status the program ends with.
int StartProgram(HANDLE instance, const char* cmdLine, int showCmd, HWND* mainWindow, int* code);

// 1 ready, 0 failure, -1 another instance runs (quiet end), -2 the
// single-instance mutex could not be made (quiet end that still fails).
int InitPre();
// 1 ready, 0 failure.
int InitNext(HWND hwnd);
void ResetEngine();

// 1 when the command line carries the DSN switch ("/dsn", "-xDSN", ...).
int ScanDsnSwitch(const char* cmdLine);
