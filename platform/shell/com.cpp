// COM start and end; see com.h.
#include "platform/shell/com.h"

// Counts start and end calls; nested starts answer S_FALSE, and a surplus end is counted but
// leaves the depth at zero.
static int InitCalls, UninitCalls, Depth;

LONG CoInitialize(void*) {
  InitCalls++;
  return Depth++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  UninitCalls++;
  if (Depth > 0) Depth--;
}

int CoInitializeCalls() { return InitCalls; }
int CoUninitializeCalls() { return UninitCalls; }

void ResetComCalls() { InitCalls = UninitCalls = Depth = 0; }
