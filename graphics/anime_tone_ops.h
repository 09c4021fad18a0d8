// The tone and blend operations of animation lists (op codes -13 to -52):
// the even code of a pair passes update 0, the odd one update 1.
#pragma once
#include <cstdint>

// Runs op `op` with its operand words (the words after the op code).
void RunToneOp(int32_t op, const int32_t* operands, int update);
