// Shift-JIS (code page 932) basics shared by the whole engine: the lead-byte
// test, character stepping that never reads past a string's end, the
// case-insensitive comparison that file names, archive members and the string
// statements all use, and the conversions to and from UTF-8 that the platform
// edge needs (file names, captions, boxes).
#pragma once
#include <cstddef>
#include <string>
#include "platform/wintypes.h"

// A byte that starts a double-byte character: 0x81-0x9F and 0xE0-0xFC.
inline bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// A byte that can end one: 0x40-0x7E and 0x80-0xFC.
inline bool IsSjisTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
int _ismbblead(unsigned int c);

// Bytes taken by the character at `s`: 1 or 2, and 0 at the end of the string.
// A lead byte followed by NUL ends the string as the NUL itself would.
int SjisCharLen(const char* s);

// Case-insensitive comparison: single-byte A-Z and the full-width Latin
// letters fold to lower case, every other character compares whole (a
// double-byte character as one 16-bit value, above every single byte).
// Returns <0, 0 or >0 like the C runtime's.
int _mbsicmp(const char* a, const char* b);
inline int _mbsicmp(const unsigned char* a, const unsigned char* b) {
  return _mbsicmp((const char*)a, (const char*)b);
}
// The same over at most `count` characters.
int _mbsnicmp(const char* a, const char* b, size_t count);
// The folded value of one character (lead and trail taken together).
unsigned SjisFoldChar(unsigned c);

// Conversions. The strict forms return 1 on success and 0 when the text holds
// a byte sequence the other side cannot represent exactly (the output is then
// unspecified); a UTF-8 name that would not come back unchanged from CP932 is
// refused, so a file name always round-trips. The lossy forms replace what
// cannot be converted (U+FFFD towards UTF-8, "?" towards Shift-JIS) and are
// meant for display. NUL-terminated input stops at the NUL or at a lead byte
// followed by NUL.
int SjisToUtf8(const char* sjis, std::string* out);
int SjisToUtf8(const char* sjis, size_t len, std::string* out);
int Utf8ToSjis(const char* utf8, std::string* out);
int Utf8ToSjis(const char* utf8, size_t len, std::string* out);
std::string SjisToUtf8Lossy(const char* sjis);
std::string Utf8ToSjisLossy(const char* utf8);
