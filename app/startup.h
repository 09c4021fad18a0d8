// Program start-up: the entry, the two initialisation stages and the engine
// reset that also runs whenever a saved game restarts the script. The facts
// start-up settles for the rooms below are in core/base/instance.h.
#pragma once
#include "core/base/build.h"
#include "core/base/instance.h"
#include "platform/wintypes.h"

// The entry of each program: `build` is its record (builds/build.h).
int TarviMain(int argc, char** argv, const BuildConfig* build);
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
