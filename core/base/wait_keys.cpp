// The keys of the waits (see wait_keys.h).
#include "core/base/wait_keys.h"

// Plain storage for the wait keys, with setters and one common reset.
int32_t WaitKeyTable[256];
int32_t WaitClickKey = 0;
int32_t SelectKey = 0;

void SetWaitKey(UINT vk, int32_t v) {
  // `vk` is unsigned, so this one test covers the whole range.
  if (vk < 256) WaitKeyTable[vk] = v;
}

void SetWaitClickKey(int32_t code) { WaitClickKey = code; }

void SetLastSelectKey(int32_t code) { SelectKey = code; }

void ClearWaitKeys() {
  for (int32_t& k : WaitKeyTable) k = 0;
  WaitClickKey = 0;
  SelectKey = 0;
}
