// The script stack: return offsets of calls and values that scripts push.
// Return offsets are relative to the base of the text the return continues
// in; host addresses never go on it.
#pragma once
#include <cstdint>

constexpr int SocStackSize = 8192;

extern int32_t SocStack[SocStackSize];
extern int SocStackDepth;  // entries in use, 0 = empty
// Empties the stack (the reset of the script stacks).
void ClearSocStack();
// Drops the entries above `depth` (0 <= depth <= SocStackDepth; else nothing).
void CutSocStack(int depth);

// 1 pushed; 0 when the stack is full (nothing written).
int SocPush(int32_t value);
// 1 popped into `value`; 0 when the stack is empty (`value` untouched).
int SocPop(int32_t& value);
