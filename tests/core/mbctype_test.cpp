// Character classes of the C locale and of code page 932.
#include "core/base/mbctype.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks character classification at three levels: single bytes in the C locale, single bytes in
// code page 932, and whole character codes with the lead byte in bits 8-15. Hand-written tables
// list a representative or boundary character with the expected answer of each classifier, and a
// loop compares them. Two further tests look at the generated class table itself, first its
// ordering and then its agreement with the platform's converter over the double-byte range. The
// last test covers classifying a byte by the kind of byte before it.
struct SingleByteCase {
  unsigned c;
  int alnum, alpha, cntrl, digit, print, graph, punct, space, lower, upper, xdigit;
};

TEST(CType, CLocaleByteClasses) {
  // The columns follow the field order of the struct, so both must change together. Space is
  // printable but not graphic, tab is both control and space, and bytes from 0x80 up have no class
  // here, even those that are katakana in code page 932.
  const SingleByteCase cases[] = {
      // c      alnum alpha cntrl digit print graph punct space lower upper xdigit
      {'A', 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1},
      {'z', 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0},
      {'7', 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1},
      {'_', 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0},
      {' ', 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0},
      {'\t', 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0},
      {0x0B, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0},
      {0x00, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {0x7F, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {'~', 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0},
      {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0xB1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0xE9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const SingleByteCase& t : cases) {
    unsigned char c = (unsigned char)t.c;
    SCOPED_TRACE(t.c);
    // These compare with exactly 0 or 1, so a classifier that returned a raw flag bit would fail.
    EXPECT_EQ(CIsAlnum(c), t.alnum);
    EXPECT_EQ(CIsAlpha(c), t.alpha);
    EXPECT_EQ(CIsCntrl(c), t.cntrl);
    EXPECT_EQ(CIsDigit(c), t.digit);
    EXPECT_EQ(CIsPrint(c), t.print);
    EXPECT_EQ(CIsGraph(c), t.graph);
    EXPECT_EQ(CIsPunct(c), t.punct);
    EXPECT_EQ(CIsSpace(c), t.space);
    EXPECT_EQ(CIsLower(c), t.lower);
    EXPECT_EQ(CIsUpper(c), t.upper);
    EXPECT_EQ(CIsXDigit(c), t.xdigit);
  }
  // An underscore may stand anywhere in a C identifier, while a digit is refused as its first
  // character.
  EXPECT_EQ(CIsCsym('_'), 1);
  EXPECT_EQ(CIsCsymf('_'), 1);
  EXPECT_EQ(CIsCsymf('5'), 0);
  EXPECT_EQ(CIsAscii(0x7F), 1);
  EXPECT_EQ(CIsAscii(0x80), 0);
}

TEST(CType, CodePageByteClasses) {
  struct Case {
    unsigned c;
    int alnum, alpha, graph, print, punct, kana, kalnum, kpunct, lead, trail;
  };
  // The rows sit on range edges. 0xA1 to 0xA5 are katakana punctuation and 0xA6 to 0xDF katakana
  // letters; lead bytes are 0x81-0x9F and 0xE0-0xFC. Trail bytes run from 0x40 to 0xFC without
  // 0x7F, so 'A' is a letter and a possible trail byte at once, and 0x80 and 0xA0 are trail bytes
  // only.
  const Case cases[] = {
      // c     alnum alpha graph print punct kana kalnum kpunct lead trail
      {'A', 1, 1, 1, 1, 0, 0, 0, 0, 0, 1},
      {' ', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
      {'!', 0, 0, 1, 1, 1, 0, 0, 0, 0, 0},
      {0xA1, 0, 0, 1, 1, 1, 1, 0, 1, 0, 1},
      {0xA5, 0, 0, 1, 1, 1, 1, 0, 1, 0, 1},
      {0xA6, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1},
      {0xDF, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1},
      {0x81, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
      {0x9F, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
      {0xE0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
      {0xFC, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
      {0xFD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0x7F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.c);
    EXPECT_EQ(_ismbbalnum(t.c), t.alnum);
    EXPECT_EQ(_ismbbalpha(t.c), t.alpha);
    EXPECT_EQ(_ismbbgraph(t.c), t.graph);
    EXPECT_EQ(_ismbbprint(t.c), t.print);
    EXPECT_EQ(_ismbbpunct(t.c), t.punct);
    EXPECT_EQ(_ismbbkana(t.c), t.kana);
    EXPECT_EQ(_ismbbkalnum(t.c), t.kalnum);
    EXPECT_EQ(_ismbbkpunct(t.c), t.kpunct);
    // Only zero or nonzero matters here, unlike the exact comparisons around it.
    EXPECT_EQ(_ismbblead(t.c) != 0, t.lead != 0);
    EXPECT_EQ(_ismbbtrail(t.c), t.trail);
  }
}

// A character of a literal as its code: lead byte in bits 8-15.
unsigned Code(const char* s) {
  // Reading through unsigned char keeps bytes from 0x80 up positive; a sign-extended lead byte
  // would spoil the combined code.
  const unsigned char* p = (const unsigned char*)s;
  // The bytes 0x82 0xA0 give 0x82A0. The literal must hold one non-empty character, and the
  // double-byte rows rely on literals being compiled to code page 932.
  return p[1] ? (unsigned)(p[0] << 8 | p[1]) : p[0];
}

TEST(CType, CharacterCodeClasses) {
  struct Case {
    unsigned c;
    int alpha, digit, hira, kata, l0, l1, l2, lower, legal, print, space, symbol, upper;
  };
  // The classes are not exclusive: the long vowel mark counts as alphabetic and as a symbol, but
  // not as katakana. The half-width 0xB1 is alphabetic without being katakana or legal, because
  // those two columns want a double-byte code. Legal concerns the byte ranges alone, so the
  // unassigned 0x8240 is legal but not printable.
  const Case cases[] = {
      // c             alpha digit hira kata l0 l1 l2 lower legal print space symbol upper
      {'A', 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1},
      {'b', 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0},
      {'3', 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
      {' ', 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0},
      {0xB1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},  // half-width katakana
      {0xA2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},  // half-width bracket
      {Code("あ"), 1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0},
      {Code("ん"), 1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0},
      {Code("ア"), 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0},
      {Code("ヶ"), 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0},
      {Code("ー"), 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0},
      {Code("亜"), 1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0},
      {Code("腕"), 1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0},
      {Code("弌"), 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0},
      {Code("熙"), 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0},
      {Code("Ａ"), 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1},
      {Code("ｚ"), 1, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0},
      {Code("０"), 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0},
      {Code("９"), 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0},
      {Code("　"), 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0},
      {Code("、"), 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0},
      {Code("Ω"), 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1},
      {Code("ω"), 1, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0},
      {Code("Я"), 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1},
      {Code("①"), 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0},
      {0x827F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 0x827F: illegal trail
      {0x8240, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0},  // legal but unassigned
      {0x81FD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // trail past 0xFC
      {0x837F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // the hole in the katakana row
      {0x4142, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // "AB": no lead byte
      {0xF040, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // user-defined row
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << t.c);
    EXPECT_EQ(_ismbcalpha(t.c), t.alpha);
    EXPECT_EQ(_ismbcdigit(t.c), t.digit);
    EXPECT_EQ(_ismbchira(t.c), t.hira);
    EXPECT_EQ(_ismbckata(t.c), t.kata);
    EXPECT_EQ(_ismbcl0(t.c), t.l0);
    EXPECT_EQ(_ismbcl1(t.c), t.l1);
    EXPECT_EQ(_ismbcl2(t.c), t.l2);
    EXPECT_EQ(_ismbclower(t.c), t.lower);
    EXPECT_EQ(_ismbclegal(t.c), t.legal);
    EXPECT_EQ(_ismbcprint(t.c), t.print);
    EXPECT_EQ(_ismbcspace(t.c), t.space);
    EXPECT_EQ(_ismbcsymbol(t.c), t.symbol);
    EXPECT_EQ(_ismbcupper(t.c), t.upper);
  }
}

TEST(CType, LevelRangesAreByteRangeTests) {
  // Bounds of the JIS levels, assigned or not.
  EXPECT_EQ(_ismbcl0(0x889E), 1);
  // Level 1 begins right after the last level 0 code and ends at 0x9872; level 2 runs from 0x989F
  // to 0xEAA4, and codes between the two belong to neither.
  EXPECT_EQ(_ismbcl1(0x889F), 1);
  EXPECT_EQ(_ismbcl1(0x9872), 1);
  EXPECT_EQ(_ismbcl1(0x9873), 0);
  EXPECT_EQ(_ismbcl2(0x989F), 1);
  EXPECT_EQ(_ismbcl2(0xEAA4), 1);
  EXPECT_EQ(_ismbcl2(0xEAA5), 0);
  // The code lies between the level 2 bounds, but 0xFD is no trail byte, so a plain comparison of
  // the whole number would wrongly accept it.
  EXPECT_EQ(_ismbcl2(0x98FD), 0);
  // The low 16 bits form a legal character; the extra high bit must make the code illegal instead
  // of being cut off.
  EXPECT_EQ(_ismbclegal(0x10000 | 0x82A0), 0);
}

TEST(CType, GeneratedRunsAreOrdered) {
  // Without this an empty table would pass, as the loop would have nothing to check.
  ASSERT_GT(MbcTypeRunCount, 0);
  for (int i = 0; i < MbcTypeRunCount; i++) {
    EXPECT_LE(MbcTypeRuns[i].first, MbcTypeRuns[i].last);
    EXPECT_NE(MbcTypeRuns[i].bits, 0);
    if (i > 0) {
      // Strictly less means sorted runs that share no code, so a code has at most one entry.
      EXPECT_LT(MbcTypeRuns[i - 1].last, MbcTypeRuns[i].first);
    }
  }
}

// Every legal code the table defines converts through the platform's code
// page 932 converter, and every code it leaves undefined does not, save the
// user-defined rows (which convert to private-use characters and have no
// class). Illegal trail bytes never convert and never have a class.
TEST(CType, TableAgreesWithConverter) {
  int checked = 0;
  for (unsigned lead = 0x81; lead <= 0xFC; lead++) {
    // Skips 0xA0 to 0xDF, the gap between the two lead byte ranges.
    if (!_ismbblead(lead)) continue;
    for (unsigned trail = 0x01; trail <= 0xFF; trail++) {
      unsigned code = lead << 8 | trail;
      char bytes[3] = {(char)lead, (char)trail, 0};
      std::string utf8;
      bool converts = SjisToUtf8(bytes, 2, &utf8) != 0;
      bool userDefined = lead >= 0xF0 && lead <= 0xF9;
      uint16_t bits = MbcTypeOf(code);
      SCOPED_TRACE(testing::Message() << std::hex << code);
      // Tested before the user-defined rows are set aside, so illegal trail bytes must fail to
      // convert under those lead bytes too.
      if (!_ismbbtrail(trail)) {
        EXPECT_FALSE(converts);
        EXPECT_EQ(bits, 0);
        continue;
      }
      if (userDefined) {
        EXPECT_EQ(bits, 0);
        continue;
      }
      EXPECT_EQ(converts, (bits & C1_DEFINED) != 0);
      checked++;
    }
  }
  // 60 lead bytes less the 10 user-defined ones, times 188 trail bytes, make 9400 comparisons. The
  // limit catches a lead or trail test that refuses too much and so leaves the sweep nearly empty.
  EXPECT_GT(checked, 9000);
}

TEST(CType, ByteType) {
  struct Case {
    unsigned c;
    int previous, result;
  };
  // The previous type decides how a byte is read: after a lead byte it can only be a trail byte or
  // illegal, otherwise it is a single byte, a lead byte or illegal. So 0x41 after a lead byte is a
  // trail byte, and 0x82 after a trail byte starts a new character. 0x80 could be a trail byte but
  // is illegal after a single byte, as is the control code 0x0A.
  const Case cases[] = {
      {'A', _MBC_SINGLE, _MBC_SINGLE},   {0x82, _MBC_SINGLE, _MBC_LEAD},   {0xA0, _MBC_LEAD, _MBC_TRAIL},
      {0x7F, _MBC_LEAD, _MBC_ILLEGAL},   {0x41, _MBC_LEAD, _MBC_TRAIL},    {0x82, _MBC_TRAIL, _MBC_LEAD},
      {0x0A, _MBC_SINGLE, _MBC_ILLEGAL}, {0xB1, _MBC_ILLEGAL, _MBC_SINGLE}, {0xFD, 7, _MBC_ILLEGAL},
      {0x80, _MBC_SINGLE, _MBC_ILLEGAL},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << t.c << " after " << t.previous);
    EXPECT_EQ(_mbbtype((unsigned char)t.c, t.previous), t.result);
  }
}

}  // namespace
