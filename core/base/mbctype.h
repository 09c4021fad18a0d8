// Character classes of the C locale and of code page 932, as the script's
// class statements see them. Our own tables: the host C library has neither
// the C locale's exact classes under any LANG nor a code page 932 multibyte
// library. Single bytes 0x80-0xFF are in no class of the C locale; the code
// page 932 byte classes add the single-byte katakana and punctuation; the
// double-byte codes are classed from the generated table in mbctype_table.cpp.
#pragma once
#include <cstdint>
#include "platform/kernel/sjis.h"

// Class bits, in the numbering of the character-type query (CT_CTYPE1); the
// C locale's byte table uses the same bits.
constexpr uint16_t C1_UPPER = 0x0001;
constexpr uint16_t C1_LOWER = 0x0002;
constexpr uint16_t C1_DIGIT = 0x0004;
constexpr uint16_t C1_SPACE = 0x0008;
constexpr uint16_t C1_PUNCT = 0x0010;
constexpr uint16_t C1_CNTRL = 0x0020;
constexpr uint16_t C1_BLANK = 0x0040;
constexpr uint16_t C1_XDIGIT = 0x0080;
constexpr uint16_t C1_ALPHA = 0x0100;
constexpr uint16_t C1_DEFINED = 0x0200;

// A run of consecutive double-byte codes sharing one set of class bits.
struct MbcTypeRun {
  uint16_t first, last, bits;
};
extern const MbcTypeRun MbcTypeRuns[];
extern const int MbcTypeRunCount;

// C-locale classes of one byte (0 for 0x80-0xFF).
uint16_t CTypeOf(unsigned char c);
// Classes of a double-byte code (lead byte in bits 8-15); 0 for codes that are
// not legal or map to no character.
uint16_t MbcTypeOf(unsigned int code);

// The C locale's single-byte tests.
inline int CIsAlnum(unsigned char c) { return (CTypeOf(c) & (C1_ALPHA | C1_DIGIT)) != 0; }
inline int CIsAlpha(unsigned char c) { return (CTypeOf(c) & C1_ALPHA) != 0; }
inline int CIsAscii(unsigned char c) { return c < 0x80; }
inline int CIsCntrl(unsigned char c) { return (CTypeOf(c) & C1_CNTRL) != 0; }
inline int CIsCsym(unsigned char c) { return CIsAlnum(c) || c == '_'; }
inline int CIsCsymf(unsigned char c) { return CIsAlpha(c) || c == '_'; }
inline int CIsDigit(unsigned char c) { return (CTypeOf(c) & C1_DIGIT) != 0; }
inline int CIsPrint(unsigned char c) { return (CTypeOf(c) & (C1_BLANK | C1_PUNCT | C1_ALPHA | C1_DIGIT)) != 0; }
inline int CIsGraph(unsigned char c) { return (CTypeOf(c) & (C1_PUNCT | C1_ALPHA | C1_DIGIT)) != 0; }
inline int CIsPunct(unsigned char c) { return (CTypeOf(c) & C1_PUNCT) != 0; }
inline int CIsSpace(unsigned char c) { return (CTypeOf(c) & C1_SPACE) != 0; }
inline int CIsLower(unsigned char c) { return (CTypeOf(c) & C1_LOWER) != 0; }
inline int CIsUpper(unsigned char c) { return (CTypeOf(c) & C1_UPPER) != 0; }
inline int CIsXDigit(unsigned char c) { return (CTypeOf(c) & C1_XDIGIT) != 0; }
inline unsigned char CToLower(unsigned char c) { return CIsUpper(c) ? (unsigned char)(c + 0x20) : c; }

// Code page 932 byte classes (`_ismbblead` is the platform's).
inline int _ismbbkalnum(unsigned int c) { return c >= 0xA6 && c <= 0xDF; }
inline int _ismbbkpunct(unsigned int c) { return c >= 0xA1 && c <= 0xA5; }
inline int _ismbbkana(unsigned int c) { return c >= 0xA1 && c <= 0xDF; }
inline int _ismbbtrail(unsigned int c) { return c <= 0xFF && IsSjisTrail((unsigned char)c); }
inline int _ismbbalnum(unsigned int c) { return CIsAlnum((unsigned char)c) || _ismbbkalnum(c & 0xFF); }
inline int _ismbbalpha(unsigned int c) { return CIsAlpha((unsigned char)c) || _ismbbkalnum(c & 0xFF); }
inline int _ismbbgraph(unsigned int c) { return CIsGraph((unsigned char)c) || _ismbbkana(c & 0xFF); }
inline int _ismbbprint(unsigned int c) { return CIsPrint((unsigned char)c) || _ismbbkana(c & 0xFF); }
inline int _ismbbpunct(unsigned int c) { return CIsPunct((unsigned char)c) || _ismbbkpunct(c & 0xFF); }

// Character-code classes: a code up to 0xFF is a single byte, a larger one a
// double-byte character with its lead byte in bits 8-15.
int _ismbclegal(unsigned int c);
int _ismbcalpha(unsigned int c);
int _ismbcdigit(unsigned int c);
int _ismbchira(unsigned int c);
int _ismbckata(unsigned int c);
int _ismbcl0(unsigned int c);
int _ismbcl1(unsigned int c);
int _ismbcl2(unsigned int c);
int _ismbclower(unsigned int c);
int _ismbcupper(unsigned int c);
int _ismbcprint(unsigned int c);
int _ismbcspace(unsigned int c);
int _ismbcsymbol(unsigned int c);

// Type of byte `c` given the type of the byte before it: 0 single byte,
// 1 lead byte, 2 trail byte, -1 invalid.
constexpr int _MBC_SINGLE = 0;
constexpr int _MBC_LEAD = 1;
constexpr int _MBC_TRAIL = 2;
constexpr int _MBC_ILLEGAL = -1;
int _mbbtype(unsigned char c, int previousType);
