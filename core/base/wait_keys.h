// The keys of the waits, shared by the input handlers and the script's
// commands: which keys end a click wait, the code that ended the last one and
// the last key or button handed to the choice screen.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// By virtual key: 1 when the key (or button 2 or 4) ends a click wait.
extern int32_t WaitKeyTable[256];
void SetWaitKey(UINT vk, int32_t v);
// The code that ended the last click wait; the last key or button handed to
// the choice screen.
extern int32_t WaitClickKey;
extern int32_t SelectKey;
void SetWaitClickKey(int32_t code);
void SetLastSelectKey(int32_t code);

// Clears the wait-key table, the click-wait code and the choice key.
void ClearWaitKeys();
