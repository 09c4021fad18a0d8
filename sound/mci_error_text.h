// The texts of the MCI error codes the platform's devices return, in the
// program's own words (the player shows them where a script asks for the
// text of a code). docs/media.md lists the table.
#pragma once
#include <cstdint>

// The text of `code`; a general text naming the number for a code not in
// the table. Written into `out` cut to `size` bytes on a character boundary
// and terminated; 1 when the code is in the table, 0 otherwise.
int MciErrorText(uint32_t code, char* out, uint32_t size);
