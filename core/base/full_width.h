// Conversion of a Shift-JIS string to full-width characters.
#pragma once

// Copies `src` to `dest`, turning each single-byte character into its
// double-byte form (ASCII 0x20-0x7E and half-width katakana 0xA1-0xDF);
// double-byte characters are copied unchanged. A byte without a double-byte
// form is written as 0 followed by itself, so the result ends just before
// it. `dest` needs 2 * strlen(src) + 1 bytes.
void ToFullWidth(char* dest, const char* src);
