// Code page 932 string routines and the byte-wise ones of the C runtime that
// the host library lacks or defines differently (`_stricmp`, a wrapping atoi,
// `_itoa`).
#include "core/base/mbstring.h"

#include <cstring>

#include "core/base/mbctype.h"

using uchar = unsigned char;

// The bound counts characters while the result is a pointer difference in bytes, so a double-byte
// character uses one of `count` and adds two.
size_t _mbsnbcnt(const char* s, size_t count) {
  const uchar* p = (const uchar*)s;
  for (; count > 0 && *p; count--, p++) {
    if (_ismbblead(*p)) {
      // Leaving before the extra step keeps `p` on the lead byte; stepping on would put the loop's
      // own p++ past the terminator.
      if (p[1] == 0) break;
      p++;
    }
  }
  return (size_t)(p - (const uchar*)s);
}

size_t _mbslen(const char* s) {
  const uchar* p = (const uchar*)s;
  size_t n = 0;
  for (; *p; n++, p++) {
    if (_ismbblead(*p)) {
      if (p[1] == 0) {
        n++;
        break;
      }
      p++;
    }
  }
  return n;
}

char* _mbscpy(char* dst, const char* src) {
  // The length includes the terminator, and memmove allows the two strings to overlap.
  memmove(dst, src, strlen(src) + 1);
  return dst;
}

char* _mbscat(char* dst, const char* src) {
  // strlen stops after a dangling lead byte, so that byte stays and pairs with the first byte of
  // `src`; `_mbsncat` overwrites it instead.
  _mbscpy(dst + strlen(dst), src);
  return dst;
}

// Address of the terminator of `s`, or of a lead byte standing right before it.
static char* EndOverDanglingLead(char* s) {
  uchar* p = (uchar*)s;
  while (*p) {
    if (_ismbblead(*p)) {
      if (p[1] == 0) break;
      p += 2;
    } else {
      p++;
    }
  }
  return (char*)p;
}

char* _mbsncat(char* dst, const char* src, size_t count) {
  // Even with a `count` of 0 the terminator is written here, which cuts off a dangling lead byte
  // of `dst`.
  uchar* d = (uchar*)EndOverDanglingLead(dst);
  const uchar* s = (const uchar*)src;
  for (; count > 0 && *s; count--) {
    if (_ismbblead(*s)) {
      if (s[1] == 0) break;
      *d++ = *s++;
    }
    *d++ = *s++;
  }
  *d = 0;
  return dst;
}

char* _mbsncpy(char* dst, const char* src, size_t count) {
  uchar* d = (uchar*)dst;
  const uchar* s = (const uchar*)src;
  while (count > 0) {
    // The terminator uses up one count too: "A" with count 3 writes A, the NUL below and one NUL
    // of padding.
    count--;
    if (*s == 0) {
      *d++ = 0;
      break;
    }
    if (_ismbblead(*s)) {
      if (s[1] == 0) {
        // The dangling lead byte is not copied: the character ends there.
        *d++ = 0;
        break;
      }
      *d++ = *s++;
    }
    *d++ = *s++;
  }
  while (count-- > 0) *d++ = 0;
  return dst;
}

// Next character code of `p`, advancing it; 0 at the end.
static unsigned NextCode(const uchar*& p) {
  unsigned c = *p;
  if (c == 0) return 0;
  if (_ismbblead(c)) {
    // `p` stays on the lead byte, so a further call would return 0 again.
    if (p[1] == 0) return 0;
    // Bytes 0x82 0xA0 become 0x82A0, so a double-byte character sorts above every single-byte one.
    c = (c << 8) | p[1];
    p += 2;
  } else {
    p++;
  }
  return c;
}

int _mbsncmp(const char* a, const char* b, size_t count) {
  const uchar* p = (const uchar*)a;
  const uchar* q = (const uchar*)b;
  for (; count > 0; count--) {
    unsigned c1 = NextCode(p), c2 = NextCode(q);
    // The end reads as code 0, the smallest, so a string that is a prefix of the other compares as
    // less.
    if (c1 != c2) return c1 < c2 ? -1 : 1;
    if (c1 == 0) break;
  }
  return 0;
}

int _mbscmp(const char* a, const char* b) { return _mbsncmp(a, b, (size_t)-1); }

int _strnicmp(const char* a, const char* b, size_t count) {
  const uchar* p = (const uchar*)a;
  const uchar* q = (const uchar*)b;
  for (; count > 0; count--, p++, q++) {
    // The bytes are read as unsigned, so those from 0x80 up sort after ASCII.
    int c1 = CToLower(*p), c2 = CToLower(*q);
    if (c1 != c2) return c1 < c2 ? -1 : 1;
    if (c1 == 0) break;
  }
  return 0;
}

int _stricmp(const char* a, const char* b) { return _strnicmp(a, b, (size_t)-1); }

int32_t AtoiWrap(const char* s) {
  const uchar* p = (const uchar*)s;
  while (CIsSpace(*p)) p++;
  bool negative = false;
  // Only one sign is taken: "--5" stops at the second one and gives 0.
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  uint32_t total = 0;
  // Unsigned arithmetic keeps the overflow defined: "4294967297" gives 1.
  for (; *p >= '0' && *p <= '9'; p++) total = total * 10u + (uint32_t)(*p - '0');
  return (int32_t)(negative ? 0u - total : total);
}

char* _itoa(int32_t value, char* dst, int radix) {
  char* d = dst;
  if (radix < 2 || radix > 36) {
    *d = 0;
    return dst;
  }
  uint32_t magnitude = (uint32_t)value;
  if (radix == 10 && value < 0) {
    *d++ = '-';
    // Negating as unsigned also works for -2147483648, whose magnitude 2147483648 does not fit in
    // int32_t.
    magnitude = 0u - magnitude;
  }
  // Radix 2 needs the most digits, 32; the sign goes straight to `dst`.
  char digits[33];
  int n = 0;
  // The body runs at least once, so 0 gives "0". Digits come out lowest first and are copied in
  // reverse.
  do {
    uint32_t digit = magnitude % (uint32_t)radix;
    digits[n++] = (char)(digit < 10 ? '0' + digit : 'a' + digit - 10);
    magnitude /= (uint32_t)radix;
  } while (magnitude != 0);
  while (n > 0) *d++ = digits[--n];
  *d = 0;
  return dst;
}
