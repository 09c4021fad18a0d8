// String routines of the C runtime that the script's string statements are
// defined by, on NUL-terminated Shift-JIS text: the code page 932 multibyte
// forms treat a lead byte and its trail byte as one character, the byte
// forms do not. The case-insensitive multibyte comparisons `_mbsicmp` and
// `_mbsnicmp` are the platform's (platform/sjis.h), shared with file names.
// Callers hand in buffers large enough for the result.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/kernel/sjis.h"

// Bytes taken by the first `count` characters of `s`; a lead byte standing
// right before the terminator is not counted.
size_t _mbsnbcnt(const char* s, size_t count);
// Characters in `s`; a lead byte right before the terminator counts as one.
size_t _mbslen(const char* s);

char* _mbscpy(char* dst, const char* src);
char* _mbscat(char* dst, const char* src);
// Appends at most `count` characters of `src` after `dst`, over a lead byte
// that `dst` may end with, never splitting a character; always terminates.
char* _mbsncat(char* dst, const char* src, size_t count);
// Copies `count` characters; a shorter source is padded with one NUL per
// missing character; no terminator when the source has `count` or more.
char* _mbsncpy(char* dst, const char* src, size_t count);

// Comparisons by character code (a double-byte character as one 16-bit value,
// a lead byte before the terminator as the end): <0, 0 or >0.
int _mbscmp(const char* a, const char* b);
int _mbsncmp(const char* a, const char* b, size_t count);

// Byte-wise comparisons that fold A-Z to a-z only.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);

// The decimal number at the start of `s`: leading white space, an optional
// sign, then digits, accumulated with 32-bit wrap-around.
int32_t AtoiWrap(const char* s);

// Writes `value` in `radix` (2-36) with lower-case digits and a terminator: a
// '-' and the magnitude for a negative value in radix 10, the 32 bits read as
// unsigned in any other radix. Another radix writes an empty string.
// `dst` needs room for 34 bytes.
char* _itoa(int32_t value, char* dst, int radix);
