// The character-class, byte-type and byte-count statements on values and on
// string variables.
#include <gtest/gtest.h>

#include <cstring>

#include "core/base/script_vars.h"
#include "tests/core/statement_run.h"

using namespace sb;

namespace {

using CharClass = StatementTest;

// A character of a literal as its code: lead byte in bits 8-15.
int32_t Code(const char* s) {
  const unsigned char* p = (const unsigned char*)s;
  return p[1] ? (p[0] << 8 | p[1]) : p[0];
}

struct ValueCase {
  uint16_t opcode;
  int32_t value;
  int32_t result;
};

TEST_F(CharClass, ValueForms) {
  const ValueCase cases[] = {
      {0x400, 0x141, 1},  // the low byte: 'A'
      {0x400, '!', 0},   {0x402, 'q', 1},   {0x402, 0xC1, 0},  {0x404, 0x7F, 1},  {0x404, 0x80, 0},
      {0x406, '\n', 1},  {0x406, ' ', 0},   {0x408, '_', 1},   {0x408, '5', 1},   {0x40A, '5', 0},
      {0x40A, '_', 1},   {0x40C, '9', 1},   {0x40C, 'a', 0},   {0x40E, ' ', 1},   {0x40E, '\t', 0},
      {0x410, ' ', 0},   {0x410, '~', 1},   {0x412, '.', 1},   {0x412, 'a', 0},   {0x414, '\r', 1},
      {0x414, 'x', 0},   {0x416, 'z', 1},   {0x416, 'Z', 0},   {0x418, 'Z', 1},   {0x41A, 'f', 1},
      {0x41A, 'g', 0},
      // code page 932 byte classes
      {0x420, 0xB1, 1},  {0x420, 0xA1, 0},  {0x422, 'a', 1},   {0x422, '1', 0},   {0x424, 0xA1, 1},
      {0x424, ' ', 0},   {0x426, 0xA1, 1},  {0x426, 0xE0, 0},  {0x428, 0xA6, 1},  {0x428, 0xA5, 0},
      {0x42A, 0xA5, 1},  {0x42A, 0xA6, 0},  {0x42C, 0x82, 1},  {0x42C, 0xA0, 0},  {0x42C, 0xFC, 1},
      {0x42E, 0xA3, 1},  {0x42E, '!', 1},   {0x42E, 'a', 0},   {0x430, ' ', 1},   {0x430, 0xDF, 1},
      {0x432, 0x7F, 0},  {0x432, 0x40, 1},  {0x432, 0xFC, 1},  {0x432, 0xFD, 0},
      // character codes: ASCII, half-width katakana, hiragana, kanji,
      // full-width Latin and digits, an illegal trail byte
      {0x440, 'A', 1},          {0x440, 0xB1, 1},          {0x440, Code("あ"), 1},    {0x440, Code("漢"), 1},
      {0x440, Code("Ａ"), 1},   {0x440, Code("１"), 0},    {0x440, 0x827F, 0},        {0x442, Code("１"), 1},
      {0x442, '7', 1},          {0x442, Code("あ"), 0},    {0x444, Code("あ"), 1},    {0x444, Code("ア"), 0},
      {0x444, 0x1829F, 1},      // only the low 16 bits count
      {0x446, Code("ア"), 1},   {0x446, 0x837F, 0},        {0x446, Code("あ"), 0},    {0x448, Code("あ"), 1},
      {0x448, Code("漢"), 0},   {0x448, 0x827F, 0},        {0x44A, Code("亜"), 1},    {0x44A, Code("漢"), 1},
      {0x44C, Code("漢"), 0},   {0x44C, Code("弌"), 1},    {0x44E, Code("ａ"), 1},    {0x44E, 'a', 1},
      {0x44E, Code("Ａ"), 0},   {0x450, Code("あ"), 1},    {0x450, 0x827F, 0},        {0x450, 0x8240, 1},
      {0x450, 'A', 0},          {0x452, Code("漢"), 1},    {0x452, 0x8240, 0},        {0x452, 0xB1, 1},
      {0x454, Code("　"), 1},   {0x454, ' ', 1},           {0x454, Code("あ"), 0},    {0x456, Code("、"), 1},
      {0x456, 0x817F, 0},       {0x458, Code("Ｚ"), 1},    {0x458, Code("ｚ"), 0},    {0x458, 'Q', 1},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.opcode << " " << c.value);
    ResetScriptEngine();
    SetVar(10, -7);
    Script s;
    s.Op(c.opcode).Ref(10).Value(c.value);
    s.Op(0x200).Ref(11).Value(1);  // the statement read exactly its operands
    ASSERT_TRUE(RunScript(s));
    EXPECT_TRUE(BoxLog().empty());
    EXPECT_EQ(GetVar(10), c.result);
    EXPECT_EQ(GetVar(11), 1);
  }
}

TEST_F(CharClass, StringForms) {
  struct Case {
    uint16_t opcode;
    const char* text;
    int32_t k;
    int32_t result;
  };
  const Case cases[] = {
      {0x401, " ", 0, 1},   {0x41B, "x", 1, 0},   {0x40D, "a", 0, 1},  // odd 0x401-0x41B: not the terminator
      {0x421, "ｱ", 0, 1},   {0x42D, "あ", 0, 1},  {0x42D, "あ", 1, 0},  {0x433, "あ", 1, 1},
      {0x429, "A", 0, 0},
      // code forms read the two bytes little-endian: the byte at k in bits 0-7
      {0x445, "あ", 0, 0},  // 0xA082
      {0x445, "\x9F\x82", 0, 1},
      {0x441, "AB", 0, 0},  // 0x4241
      {0x441, "A", 0, 1},   // 0x0041
      {0x451, "\xA0\x82", 0, 1},
      {0x44F, "a", 0, 1},   {0x459, "Q", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.opcode << " " << c.text);
    ResetScriptEngine();
    StoreStringVar(4, 0, c.text);
    Script s;
    s.Op(c.opcode).Ref(10).Value(4).Value(c.k);
    ASSERT_TRUE(RunScript(s));
    EXPECT_EQ(GetVar(10), c.result);
  }
}

TEST_F(CharClass, ByteTypeAndCount) {
  StoreStringVar(4, 0, "aあｱ漢字");
  Script s;
  s.Op(0x45A).Ref(10).Value(0).Value(0x82);   // lead
  s.Op(0x45A).Ref(11).Value(1).Value(0xA0);   // trail after a lead
  s.Op(0x45A).Ref(12).Value(1).Value(0x7F);   // illegal trail
  s.Op(0x45A).Ref(13).Value(2).Value('a');    // single
  s.Op(0x45B).Ref(14).Value(4).Value(1).Value(0);
  s.Op(0x45B).Ref(15).Value(4).Value(2).Value(1);
  s.Op(0x45C).Ref(16).Value(4).Value(0).Value(3);   // a, あ, ｱ: 4 bytes
  s.Op(0x45C).Ref(17).Value(4).Value(1).Value(-1);  // the whole rest
  s.Op(0x45C).Ref(18).Value(4).Value(0).Value(0);
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_EQ(GetVar(11), 2);
  EXPECT_EQ(GetVar(12), -1);
  EXPECT_EQ(GetVar(13), 0);
  EXPECT_EQ(GetVar(14), 1);
  EXPECT_EQ(GetVar(15), 2);
  EXPECT_EQ(GetVar(16), 4);
  EXPECT_EQ(GetVar(17), 7);
  EXPECT_EQ(GetVar(18), 0);
}

}  // namespace
