// Facts of the running instance that start-up settles and the rooms below
// read: the instance handle, the single-instance mutex and the variable
// counts of the configuration.
#pragma once
#include "platform/wintypes.h"

// The instance handle the program was started with.
extern HANDLE AppInstance;
void SetAppInstance(HANDLE instance);

// The single-instance mutex, 0 when none is held.
extern HANDLE MutexHandle;
// Takes the mutex named `name`: 1 held, -1 another instance holds it (none
// held then), -2 it could not be made.
int TakeInstanceMutex(const char* name);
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
void SetVarCounts(int a, int b);
