// Shift-JIS character tests, the case-insensitive comparison and the iconv
// conversions between CP932 and UTF-8. Each thread keeps its own pair of
// converters, so file access from the streaming threads needs no lock.
#include "platform/kernel/sjis.h"

#include <iconv.h>
#include <cerrno>
#include <cstring>

int _ismbblead(unsigned int c) { return c <= 0xFF && IsSjisLead((unsigned char)c); }

int SjisCharLen(const char* s) {
  unsigned char c = (unsigned char)s[0];
  if (c == 0) return 0;
  if (!IsSjisLead(c)) return 1;
  return s[1] == 0 ? 0 : 2;
}

// Double-byte letters with a case partner: upper-case first, last, and the
// distance to the lower-case form.
struct SjisCaseRange { unsigned first, last, toLower; };
static const SjisCaseRange SjisCaseRanges[] = {
    {0x8260, 0x8279, 0x21},  // full-width Ａ-Ｚ to ａ-ｚ
};

unsigned SjisFoldChar(unsigned c) {
  if (c < 0x100) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  for (const SjisCaseRange& r : SjisCaseRanges)
    if (c >= r.first && c <= r.last) return c + r.toLower;
  return c;
}

// Reads one character, advancing `s`; 0 at the end of the string.
static unsigned NextFoldedChar(const unsigned char*& s) {
  unsigned c = *s;
  if (c == 0) return 0;
  if (IsSjisLead((unsigned char)c)) {
    if (s[1] == 0) return 0;
    c = (c << 8) | s[1];
    s += 2;
  } else {
    s += 1;
  }
  return SjisFoldChar(c);
}

int _mbsnicmp(const char* a, const char* b, size_t count) {
  const unsigned char* p = (const unsigned char*)a;
  const unsigned char* q = (const unsigned char*)b;
  for (; count > 0; count--) {
    unsigned c1 = NextFoldedChar(p);
    unsigned c2 = NextFoldedChar(q);
    if (c1 != c2) return c1 < c2 ? -1 : 1;
    if (c1 == 0) return 0;
  }
  return 0;
}

int _mbsicmp(const char* a, const char* b) { return _mbsnicmp(a, b, (size_t)-1); }

// Length of a NUL-terminated Shift-JIS string up to its end as SjisCharLen sees it.
static size_t SjisTextLength(const char* s) {
  size_t n = 0;
  for (int k; (k = SjisCharLen(s + n)) != 0;) n += (size_t)k;
  return n;
}

namespace {
// One converter per direction and thread, opened on first use.
struct Converter {
  iconv_t cd = (iconv_t)-1;
  ~Converter() {
    if (cd != (iconv_t)-1) iconv_close(cd);
  }
};
}  // namespace

static thread_local Converter ToUtf8Conv, ToSjisConv;

static iconv_t GetConverter(Converter& conv, const char* to, const char* from) {
  if (conv.cd == (iconv_t)-1) conv.cd = iconv_open(to, from);
  else iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  return conv.cd;
}

// Runs iconv over the whole input. With `replacement` set, an unconvertible
// character is skipped (one byte, or a whole Shift-JIS pair) and the
// replacement written instead; without it the conversion fails there.
static int Convert(iconv_t cd, const char* in, size_t len, std::string* out, const char* replacement,
                   bool inputIsSjis) {
  out->clear();
  if (cd == (iconv_t)-1) return 0;
  char buf[512];
  char* src = const_cast<char*>(in);
  size_t left = len;
  int ok = 1;
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out->append(buf, (size_t)(dst - buf));
    if (r != (size_t)-1) continue;
    if (errno == E2BIG) continue;
    if (!replacement) return 0;
    ok = 0;
    size_t skip = 1;
    if (inputIsSjis && left >= 2 && IsSjisLead((unsigned char)*src)) skip = 2;
    if (!inputIsSjis) {
      // Skip one whole UTF-8 sequence: the lead byte and its continuation bytes.
      while (skip < left && ((unsigned char)src[skip] & 0xC0) == 0x80) skip++;
    }
    src += skip;
    left -= skip;
    out->append(replacement);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* dst = buf;
  size_t room = sizeof buf;
  iconv(cd, nullptr, nullptr, &dst, &room);
  out->append(buf, (size_t)(dst - buf));
  return ok;
}

static bool IsAscii(const char* s, size_t len) {
  for (size_t i = 0; i < len; i++)
    if ((unsigned char)s[i] >= 0x80) return false;
  return true;
}

int SjisToUtf8(const char* sjis, size_t len, std::string* out) {
  // A lead byte cut off by the end of the buffer ends the text, as NUL would.
  size_t n = 0;
  while (n < len) {
    size_t k = IsSjisLead((unsigned char)sjis[n]) ? 2 : 1;
    if (n + k > len) break;
    n += k;
  }
  if (IsAscii(sjis, n)) {
    out->assign(sjis, n);
    return 1;
  }
  return Convert(GetConverter(ToUtf8Conv, "UTF-8", "CP932"), sjis, n, out, nullptr, true);
}

int SjisToUtf8(const char* sjis, std::string* out) { return SjisToUtf8(sjis, SjisTextLength(sjis), out); }

int Utf8ToSjis(const char* utf8, size_t len, std::string* out) {
  if (IsAscii(utf8, len)) {
    out->assign(utf8, len);
    return 1;
  }
  if (!Convert(GetConverter(ToSjisConv, "CP932", "UTF-8"), utf8, len, out, nullptr, false)) return 0;
  // Several code points share one CP932 code (the yen sign and the backslash,
  // for one); a name must come back as it was, or it is not representable.
  std::string back;
  if (!SjisToUtf8(out->data(), out->size(), &back)) return 0;
  return back.size() == len && memcmp(back.data(), utf8, len) == 0;
}

int Utf8ToSjis(const char* utf8, std::string* out) { return Utf8ToSjis(utf8, strlen(utf8), out); }

std::string SjisToUtf8Lossy(const char* sjis) {
  std::string out;
  size_t n = SjisTextLength(sjis);
  if (IsAscii(sjis, n)) return std::string(sjis, n);
  Convert(GetConverter(ToUtf8Conv, "UTF-8", "CP932"), sjis, n, &out, "\xEF\xBF\xBD", true);
  return out;
}

std::string Utf8ToSjisLossy(const char* utf8) {
  std::string out;
  size_t n = strlen(utf8);
  if (IsAscii(utf8, n)) return std::string(utf8, n);
  Convert(GetConverter(ToSjisConv, "CP932", "UTF-8"), utf8, n, &out, "?", false);
  return out;
}
