// The tone and blend operations of animation lists, taken by their
// operations as they stand.
#include "graphics/anime_tone_ops.h"

void RunToneOp(int32_t, const int32_t*, int) {}
