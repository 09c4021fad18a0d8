// The character-class statements (0x400-0x41B, 0x420-0x433, 0x440-0x459)
// and the byte-type and byte-count statements (0x45A-0x45C). Even opcodes
// test a value, odd ones a byte or a little-endian 16-bit code in a string
// variable; each stores 1 or 0.
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/base/mbctype.h"
#include "core/base/mbstring.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "core/base/string_access.h"

using ClassTest = int (*)(unsigned int);

// Value forms: r, v; the test sees the low byte (`Mask` 0xFF) or the low 16
// bits (0xFFFF) of v.
template <ClassTest Test, unsigned Mask>
static int32_t ValueClass() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  unsigned v = (unsigned)EvalExpr() & Mask;
  SetVar((uint32_t)r, Test(v) ? 1 : 0);
  return 0;
}

// String forms: r, n, k; the test sees the byte at S(n, k) or the two bytes
// there as a little-endian code (the byte at k in bits 0-7).
template <ClassTest Test, uint32_t Width>
static int32_t StringClass() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  int32_t n = EvalExpr();
  int32_t k = EvalExpr();
  SetVar((uint32_t)r, Test(ReadStringBytes(n, k, Width)) ? 1 : 0);
  return 0;
}

// The C locale's single-byte classes.
static int ByteAlnum(unsigned c) { return CIsAlnum((unsigned char)c); }
static int ByteAlpha(unsigned c) { return CIsAlpha((unsigned char)c); }
static int ByteAscii(unsigned c) { return CIsAscii((unsigned char)c); }
static int ByteCntrl(unsigned c) { return CIsCntrl((unsigned char)c); }
static int ByteCsym(unsigned c) { return CIsCsym((unsigned char)c); }
static int ByteCsymf(unsigned c) { return CIsCsymf((unsigned char)c); }
static int ByteDigit(unsigned c) { return CIsDigit((unsigned char)c); }
static int BytePrint(unsigned c) { return CIsPrint((unsigned char)c); }
static int ByteGraph(unsigned c) { return CIsGraph((unsigned char)c); }
static int BytePunct(unsigned c) { return CIsPunct((unsigned char)c); }
static int ByteSpace(unsigned c) { return CIsSpace((unsigned char)c); }
static int ByteLower(unsigned c) { return CIsLower((unsigned char)c); }
static int ByteUpper(unsigned c) { return CIsUpper((unsigned char)c); }
static int ByteXDigit(unsigned c) { return CIsXDigit((unsigned char)c); }
// Every odd opcode of 0x401-0x41B: whether the byte is not the terminator.
static int ByteNonZero(unsigned c) { return c != 0; }
static int ByteLead(unsigned c) { return _ismbblead(c); }

#define BYTE_VALUE(test) ValueClass<test, 0xFFu>
#define BYTE_STRING(test) StringClass<test, 1>
#define CODE_VALUE(test) ValueClass<test, 0xFFFFu>
#define CODE_STRING(test) StringClass<test, 2>

// 0x45A: r, t, v.
static int32_t ByteTypeOfValue() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  int32_t t = EvalExpr();
  int32_t v = EvalExpr();
  SetVar((uint32_t)r, _mbbtype((unsigned char)v, t));
  return 0;
}

// 0x45B: r, n, k, t.
static int32_t ByteTypeInString() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  int32_t n = EvalExpr();
  int32_t k = EvalExpr();
  int32_t t = EvalExpr();
  SetVar((uint32_t)r, _mbbtype((unsigned char)ReadStringBytes(n, k, 1), t));
  return 0;
}

// 0x45C: r, n, k, count. A negative count is taken as the unsigned number it
// stands for, so it counts the whole string.
static int32_t ByteCount() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  int32_t n = EvalExpr();
  int32_t k = EvalExpr();
  uint32_t count = (uint32_t)EvalExpr();
  SetVar((uint32_t)r, (int32_t)_mbsnbcnt(StringVarText(n, k), count));
  return 0;
}

static const CommandEntry CharClassStatements[] = {
    {0x401, BYTE_STRING(ByteNonZero)}, {0x403, BYTE_STRING(ByteNonZero)}, {0x405, BYTE_STRING(ByteNonZero)},
    {0x407, BYTE_STRING(ByteNonZero)}, {0x409, BYTE_STRING(ByteNonZero)}, {0x40B, BYTE_STRING(ByteNonZero)},
    {0x40D, BYTE_STRING(ByteNonZero)}, {0x40F, BYTE_STRING(ByteNonZero)}, {0x411, BYTE_STRING(ByteNonZero)},
    {0x413, BYTE_STRING(ByteNonZero)}, {0x415, BYTE_STRING(ByteNonZero)}, {0x417, BYTE_STRING(ByteNonZero)},
    {0x419, BYTE_STRING(ByteNonZero)}, {0x41B, BYTE_STRING(ByteNonZero)},

    {0x400, BYTE_VALUE(ByteAlnum)},     {0x402, BYTE_VALUE(ByteAlpha)},     {0x404, BYTE_VALUE(ByteAscii)},
    {0x406, BYTE_VALUE(ByteCntrl)},     {0x408, BYTE_VALUE(ByteCsym)},      {0x40A, BYTE_VALUE(ByteCsymf)},
    {0x40C, BYTE_VALUE(ByteDigit)},     {0x40E, BYTE_VALUE(BytePrint)},     {0x410, BYTE_VALUE(ByteGraph)},
    {0x412, BYTE_VALUE(BytePunct)},     {0x414, BYTE_VALUE(ByteSpace)},     {0x416, BYTE_VALUE(ByteLower)},
    {0x418, BYTE_VALUE(ByteUpper)},     {0x41A, BYTE_VALUE(ByteXDigit)},

    {0x420, BYTE_VALUE(_ismbbalnum)},   {0x421, BYTE_STRING(_ismbbalnum)},  {0x422, BYTE_VALUE(_ismbbalpha)},
    {0x423, BYTE_STRING(_ismbbalpha)},  {0x424, BYTE_VALUE(_ismbbgraph)},   {0x425, BYTE_STRING(_ismbbgraph)},
    {0x426, BYTE_VALUE(_ismbbkana)},    {0x427, BYTE_STRING(_ismbbkana)},   {0x428, BYTE_VALUE(_ismbbkalnum)},
    {0x429, BYTE_STRING(_ismbbkalnum)}, {0x42A, BYTE_VALUE(_ismbbkpunct)},  {0x42B, BYTE_STRING(_ismbbkpunct)},
    {0x42C, BYTE_VALUE(ByteLead)},      {0x42D, BYTE_STRING(ByteLead)},     {0x42E, BYTE_VALUE(_ismbbpunct)},
    {0x42F, BYTE_STRING(_ismbbpunct)},  {0x430, BYTE_VALUE(_ismbbprint)},   {0x431, BYTE_STRING(_ismbbprint)},
    {0x432, BYTE_VALUE(_ismbbtrail)},   {0x433, BYTE_STRING(_ismbbtrail)},

    {0x440, CODE_VALUE(_ismbcalpha)},   {0x441, CODE_STRING(_ismbcalpha)},  {0x442, CODE_VALUE(_ismbcdigit)},
    {0x443, CODE_STRING(_ismbcdigit)},  {0x444, CODE_VALUE(_ismbchira)},    {0x445, CODE_STRING(_ismbchira)},
    {0x446, CODE_VALUE(_ismbckata)},    {0x447, CODE_STRING(_ismbckata)},   {0x448, CODE_VALUE(_ismbcl0)},
    {0x449, CODE_STRING(_ismbcl0)},     {0x44A, CODE_VALUE(_ismbcl1)},      {0x44B, CODE_STRING(_ismbcl1)},
    {0x44C, CODE_VALUE(_ismbcl2)},      {0x44D, CODE_STRING(_ismbcl2)},     {0x44E, CODE_VALUE(_ismbclower)},
    {0x44F, CODE_STRING(_ismbclower)},  {0x450, CODE_VALUE(_ismbclegal)},   {0x451, CODE_STRING(_ismbclegal)},
    {0x452, CODE_VALUE(_ismbcprint)},   {0x453, CODE_STRING(_ismbcprint)},  {0x454, CODE_VALUE(_ismbcspace)},
    {0x455, CODE_STRING(_ismbcspace)},  {0x456, CODE_VALUE(_ismbcsymbol)},  {0x457, CODE_STRING(_ismbcsymbol)},
    {0x458, CODE_VALUE(_ismbcupper)},   {0x459, CODE_STRING(_ismbcupper)},

    {0x45A, ByteTypeOfValue},           {0x45B, ByteTypeInString},          {0x45C, ByteCount},
};

extern const CommandGroup CharClassStatementGroup = {CharClassStatements, BuildsAll};
