// The script stack.
#include "core/script/soc_stack.h"

int32_t SocStack[SocStackSize];
// Also the index of the next free slot, so SocPush writes there and SocPop decrements before
// reading.
int SocStackDepth = 0;

int SocPush(int32_t value) {
  if (SocStackDepth >= SocStackSize) return 0;
  SocStack[SocStackDepth++] = value;
  return 1;
}

int SocPop(int32_t& value) {
  if (SocStackDepth <= 0) return 0;
  value = SocStack[--SocStackDepth];
  return 1;
}

void ClearSocStack() { SocStackDepth = 0; }

void CutSocStack(int depth) {
  // A greater depth is refused because it would bring stale values back as live entries.
  if (depth >= 0 && depth <= SocStackDepth) SocStackDepth = depth;
}
