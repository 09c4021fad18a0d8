// The one loaded plain text whose lines the script's text commands read one
// by one. Lines end at CR LF or LF CR (or a lone CR or LF as the very last
// byte); byte 0x1A ends the text.
#pragma once
#include <cstddef>
#include <cstdint>

// Loads `name` (expanded when it passes the packed test), replacing the text
// loaded before. 1 loaded; 0 failure, with nothing loaded.
int TextLoad(const char* name);

// Lines of the loaded text: 0 when none is loaded, else at least 1.
int TextLineCount();

// Copies line `n` and a terminating zero into `dest`; a line outside the
// text gives an empty string. At most `destSize` - 1 bytes are copied, cut
// on a character boundary.
void TextGetLine(char* dest, int n, size_t destSize);

// Length in bytes of line `n` (0 outside the text), so callers can size
// their buffers.
int32_t TextLineLength(int n);

void TextFree();
