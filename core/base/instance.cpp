// Facts of the running instance (see instance.h).
#include "core/base/instance.h"

#include "platform/kernel/system.h"

// Holds the process-wide start-up values and manages the named mutex, whose handle is nonzero
// between calls only while this instance keeps it.
HANDLE AppInstance;
HANDLE MutexHandle;
int VarCountA;
int VarCountB;

void SetAppInstance(HANDLE instance) { AppInstance = instance; }

int TakeInstanceMutex(const char* name) {
  BOOL exists = FALSE;
  MutexHandle = CreateMutex(name, TRUE, &exists);
  if (!MutexHandle) return -2;
  if (exists) {
    // Opening an existing mutex also yields a handle, which would keep the name alive if left
    // open.
    ReleaseInstanceMutex();
    return -1;
  }
  return 1;
}

void ReleaseInstanceMutex() {
  if (!MutexHandle) return;
  ReleaseMutex(MutexHandle);
  CloseHandle(MutexHandle);
  MutexHandle = 0;
}

int ReplaceInstanceMutex(const char* name) {
  // Released first, so that renaming to the name already held does not find this instance's own
  // mutex.
  ReleaseInstanceMutex();
  BOOL exists = FALSE;
  MutexHandle = CreateMutex(name, TRUE, &exists);
  if (!MutexHandle || !exists) return 0;
  ReleaseInstanceMutex();
  return 1;
}

void SetVarCounts(int a, int b) {
  VarCountA = a;
  VarCountB = b;
}
