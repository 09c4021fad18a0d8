// The C locale's byte classes and the code page 932 character-code tests
// built on them and on the generated double-byte table.
#include "core/base/mbctype.h"

#include <array>

// The C locale: ASCII only, every byte from 0x80 up in no class.
static constexpr std::array<uint16_t, 256> BuildCTypeTable() {
  std::array<uint16_t, 256> t{};
  for (int c = 0; c < 0x20; c++) t[c] = C1_CNTRL;
  t[0x7F] = C1_CNTRL;
  for (int c = 0x09; c <= 0x0D; c++) t[c] |= C1_SPACE;
  // Space alone gets C1_BLANK, which CIsPrint accepts; tab has only control and space bits, so it
  // is not printable.
  t[' '] = C1_SPACE | C1_BLANK;
  // Marks the whole range as punctuation first; the digit and letter loops then overwrite their
  // parts, so they must come later.
  for (int c = 0x21; c < 0x7F; c++) t[c] = C1_PUNCT;
  for (int c = '0'; c <= '9'; c++) t[c] = C1_DIGIT | C1_XDIGIT;
  for (int c = 'A'; c <= 'Z'; c++) t[c] = C1_ALPHA | C1_UPPER;
  for (int c = 'a'; c <= 'z'; c++) t[c] = C1_ALPHA | C1_LOWER;
  // Added with OR after the letter loops, which assign: 'A' ends as C1_ALPHA, C1_UPPER and
  // C1_XDIGIT.
  for (int c = 'A'; c <= 'F'; c++) t[c] |= C1_XDIGIT;
  for (int c = 'a'; c <= 'f'; c++) t[c] |= C1_XDIGIT;
  return t;
}
static constexpr std::array<uint16_t, 256> CTypeTable = BuildCTypeTable();

uint16_t CTypeOf(unsigned char c) { return CTypeTable[c]; }

int _ismbclegal(unsigned int c) { return c <= 0xFFFF && _ismbblead(c >> 8) && _ismbbtrail(c & 0xFF); }

uint16_t MbcTypeOf(unsigned int code) {
  if (!_ismbclegal(code)) return 0;
  // Binary search over inclusive runs, so the table must be sorted by code without overlaps; a
  // code in a gap ends the loop and gives 0.
  int lo = 0, hi = MbcTypeRunCount - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    const MbcTypeRun& run = MbcTypeRuns[mid];
    if (code < run.first) hi = mid - 1;
    else if (code > run.last) lo = mid + 1;
    else return run.bits;
  }
  return 0;
}

// Single bytes use the code page 932 test here, so katakana 0xB1 is alphabetic; the four tests
// below use the C locale, where it has no class.
int _ismbcalpha(unsigned int c) { return c <= 0xFF ? _ismbbalpha(c) : (MbcTypeOf(c) & C1_ALPHA) != 0; }
int _ismbcdigit(unsigned int c) { return c <= 0xFF ? CIsDigit((unsigned char)c) : (MbcTypeOf(c) & C1_DIGIT) != 0; }
int _ismbclower(unsigned int c) { return c <= 0xFF ? CIsLower((unsigned char)c) : (MbcTypeOf(c) & C1_LOWER) != 0; }
int _ismbcupper(unsigned int c) { return c <= 0xFF ? CIsUpper((unsigned char)c) : (MbcTypeOf(c) & C1_UPPER) != 0; }
int _ismbcspace(unsigned int c) { return c <= 0xFF ? CIsSpace((unsigned char)c) : (MbcTypeOf(c) & C1_SPACE) != 0; }

int _ismbcprint(unsigned int c) {
  if (c <= 0xFF) return _ismbbprint(c);
  return (MbcTypeOf(c) & (C1_ALPHA | C1_DIGIT | C1_PUNCT | C1_BLANK | C1_SPACE)) != 0;
}

// The kana, symbol and JIS level tests are ranges of codes.
int _ismbchira(unsigned int c) { return c >= 0x829F && c <= 0x82F1; }
// 0x7F is no valid trail byte, which leaves a hole inside this range and the symbol range.
int _ismbckata(unsigned int c) { return c >= 0x8340 && c <= 0x8396 && c != 0x837F; }
int _ismbcsymbol(unsigned int c) { return c >= 0x8141 && c <= 0x81AC && c != 0x817F; }
// The three levels split the legal codes; 0x9873-0x989E and codes above 0xEAA4 belong to none.
int _ismbcl0(unsigned int c) { return _ismbclegal(c) && c < 0x889F; }
int _ismbcl1(unsigned int c) { return _ismbclegal(c) && c >= 0x889F && c <= 0x9872; }
int _ismbcl2(unsigned int c) { return _ismbclegal(c) && c >= 0x989F && c <= 0xEAA4; }

int _mbbtype(unsigned char c, int previousType) {
  // Checked before the lead test because the ranges overlap: 0x83 after a lead byte is a trail,
  // elsewhere a lead.
  if (previousType == _MBC_LEAD) return _ismbbtrail(c) ? _MBC_TRAIL : _MBC_ILLEGAL;
  if (_ismbblead(c)) return _MBC_LEAD;
  // Control bytes are not printable, so 0x0A on its own gives _MBC_ILLEGAL.
  return _ismbbprint(c) ? _MBC_SINGLE : _MBC_ILLEGAL;
}
