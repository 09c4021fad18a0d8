// String operand expansion.
//
// The text is copied character by character; a reference to a string
// variable pushes the source position and reads on in the string. The
// destination is never overrun, the reference stack never grows past its 64
// levels, and once a call has read its budget of input no further reference
// is entered, so a script whose strings refer to one another still ends.
#include "core/base/expand.h"

#include <cstring>

#include "core/base/script_vars.h"
#include "platform/kernel/sjis.h"

// Input bytes the expansion may read in one call, references included.
static constexpr uint32_t ExpandBudget = 1u << 20;

static bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
static uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? (uint8_t)(c - 32) : c; }

int ParseVarRef(const char*& pos, int32_t& value) {
  value = 0;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(pos);
  if (IsSjisLead(p[0])) return 0;
  int levels = 0;  // 0 a number, 1 R, 2 VR
  if (Upper(p[0]) == 'V' && Upper(p[1]) == 'R') {
    levels = 2;
    p += 2;
  } else if (Upper(p[0]) == 'R') {
    levels = 1;
    p += 1;
  }
  if (!IsDigit(p[0])) {
    pos = reinterpret_cast<const char*>(p);
    return 0;
  }
  uint32_t n = 0;
  while (IsDigit(p[0])) n = n * 10 + (uint32_t)(*p++ - '0');
  int32_t v = (int32_t)n;
  for (int i = 0; i < levels; i++) v = GetVar((uint32_t)v);
  value = v;
  pos = reinterpret_cast<const char*>(p);
  return 1;
}

namespace {

struct Expansion {
  char* out;
  char* limit;  // where the terminator goes at the latest
  bool full = false;
  const char* src;
  const char* saved[ExpandRefDepth];
  int depth = 0;
  uint32_t budget = ExpandBudget;

  // Writes one character (or escape pair) whole, or stops the expansion.
  void Put(const void* bytes, size_t n) {
    if (full || (size_t)(limit - out) < n) {
      full = true;
      return;
    }
    std::memcpy(out, bytes, n);
    out += n;
  }
  void PutByte(uint8_t c) { Put(&c, 1); }

  void EnterString(int32_t n, int32_t k) {
    if (depth >= ExpandRefDepth || budget == 0) return;
    saved[depth++] = src;
    src = StringVarText(n, k);
  }

  void PutDecimal(int32_t value, int mode) {
    if (value < 0) {
      if (mode == ExpandMessage) Put("$-", 2);
      else PutByte('-');
    }
    char digits[10];
    int count = 0;
    uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
    do {
      digits[count++] = (char)('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude);
    while (count) PutByte((uint8_t)digits[--count]);
  }

  void PutFullWidth(int32_t value) {
    if (value < 0) Put("\x81\x5C", 2);
    char digits[10];
    int count = 0;
    uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
    do {
      digits[count++] = (char)(magnitude % 10);
      magnitude /= 10;
    } while (magnitude);
    while (count) {
      uint8_t pair[2] = {0x82, (uint8_t)(0x4F + digits[--count])};
      Put(pair, 2);
    }
  }

  void PutCharCode(int32_t value) {
    uint8_t pair[2] = {(uint8_t)value, (uint8_t)(value >> 8)};
    Put(pair, IsSjisLead(pair[0]) ? 2 : 1);
  }

  // At a '$': the escape it starts, or the '$' itself.
  void Escape(int mode) {
    uint8_t kind = Upper((uint8_t)src[1]);
    int32_t value, offset;
    switch (kind) {
      case 'A':
      case 'N':
      case 'D':
      case 'S':
      case 'P':
        src += 2;
        if (!ParseVarRef(src, value)) return;
        if (kind == 'A') PutDecimal(value, mode);
        else if (kind == 'N') PutFullWidth(value);
        else if (kind == 'D') PutCharCode(value);
        else if (kind == 'S') EnterString(value, 0);
        else {
          offset = 0;
          if (*src == '.') {
            src++;
            if (!ParseVarRef(src, offset)) return;
          }
          EnterString(value, offset);
        }
        return;
      case '.':
        if (mode == ExpandMessage) Put(src, 2);
        src += 2;
        return;
      case '?':
        if (mode == ExpandMessage) Put(src, 2);
        else PutByte('?');
        src += 2;
        return;
      default:
        PutByte('$');
        src += 1;
        return;
    }
  }

  void Run(int mode) {
    while (!full) {
      if (budget) budget--;
      uint8_t c = (uint8_t)*src;
      if (c == 0) {
        if (depth == 0) break;
        src = saved[--depth];
        continue;
      }
      if (IsSjisLead(c)) {
        // A lead byte right before the terminator has no character to make.
        if (src[1] != 0) Put(src, 2);
        src += src[1] != 0 ? 2 : 1;
        continue;
      }
      if (c == '`') {
        src++;
        int32_t n;
        if (ParseVarRef(src, n)) EnterString(n, 0);
        continue;
      }
      if (c == '$') {
        Escape(mode);
        continue;
      }
      PutByte(c);
      src++;
    }
  }
};

}  // namespace

char* ExpandScriptString(char* dest, size_t destSize, const char* source, int mode) {
  if (destSize == 0) return dest;
  Expansion e;
  e.out = dest;
  e.limit = dest + destSize - 1;
  e.src = source;
  e.Run(mode);
  *e.out = 0;
  return dest;
}
