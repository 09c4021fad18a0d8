// String expansion: every escape, backquote references, the bounds.
#include "core/base/expand.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "core/base/script_vars.h"
#include "tests/support/script_env.h"

namespace {

class ExpandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sb::ResetScriptMachine();
    SetVar(5, -12);
    SetVar(6, 5);
    SetVar(7, 0xA082);  // a double-byte character code
    SetVar(8, INT_MIN);
    SetVar(9, 3);
    StoreStringVar(2, 0, "AB");
    StoreStringVar(3, 0, "<`2>");
    StoreStringVar(4, 0, "$AR9");
  }

  std::string Expand(const std::string& source, int mode = ExpandPlain, size_t size = 8192) {
    std::string dest(size + 1, '#');
    ExpandScriptString(dest.data(), size, source.c_str(), mode);
    EXPECT_EQ(dest[size], '#') << "wrote past the buffer";
    return std::string(dest.c_str());
  }
};

struct ExpandCase {
  const char* source;
  int mode;
  const char* expected;
};

TEST_F(ExpandTest, EveryEscape) {
  const ExpandCase cases[] = {
      {"plain text", 0, "plain text"},
      {"x$AR5y", 0, "x-12y"},
      {"x$AR5y", 1, "x$-12y"},
      {"$A7", 0, "7"},
      {"$a7", 0, "7"},
      {"$A0", 0, "0"},
      {"$AR8", 0, "-2147483648"},
      {"$AVR6", 0, "-12"},
      {"$Avr6", 0, "-12"},
      {"$N3", 0, "\x82\x52"},
      {"$N3", 1, "\x82\x52"},
      {"$NR5", 0, "\x81\x5C\x82\x50\x82\x51"},
      {"$D65", 0, "A"},
      {"$DR7", 0, "\x82\xA0"},
      {"[`2]", 0, "[AB]"},
      {"[$S2]", 0, "[AB]"},
      {"[$s2]", 0, "[AB]"},
      {"[$P2.1]", 0, "[B]"},
      {"[$P2]", 0, "[AB]"},
      {"[$P2.R9]", 0, "[]"},
      {"[$P2.]", 0, "[]"},
      {"$$A7", 0, "$7"},
      {"a$.b", 0, "ab"},
      {"a$.b", 1, "a$.b"},
      {"$?", 0, "?"},
      {"$?", 1, "$?"},
      {"$AR", 0, ""},
      {"x$A", 0, "x"},
      {"$Ax", 0, "x"},
      {"$ARx", 0, "x"},
      {"$Z", 0, "$Z"},
      {"$", 0, "$"},
      {"`", 0, ""},
      {"`x", 0, "x"},
      {"`Rx", 0, "x"},
      {"`3", 0, "<AB>"},        // a string holding a reference expands in turn
      {"`4", 0, "3"},           // and its escapes too
      {"`R9", 0, "<AB>"},
      {"`2000", 0, ""},         // no such string
      {"\x82\x60$A1", 0, "\x82\x60" "1"},
      {"\x81\x60" "2", 0, "\x81\x60" "2"},  // a trail byte that looks like a backquote
      {"\x81$A", 0, "\x81$A"},             // ... or like a '$'
      {"ab\x82", 0, "ab"},                 // a lead byte with no trail byte
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(Expand(c.source, c.mode), c.expected) << c.source;
}

TEST_F(ExpandTest, StringsOutsideTheArrayReadEmpty) {
  StringBaseTable[10] = -5;
  StringBaseTable[11] = (int32_t)ScriptVarCount;
  EXPECT_EQ(Expand("[`10]"), "[]");
  EXPECT_EQ(Expand("[`11]"), "[]");
  SetVar(15, -28600);  // before the array's start
  EXPECT_EQ(Expand("[$P2.R15]"), "[]");
  EXPECT_EQ(Expand("[$P2.R5]"), "[]");  // offset -12 before string 2 still lies in the array
}

TEST_F(ExpandTest, AStringRunsOnIntoItsNeighbour) {
  // Fill string 20 without a terminator: the reading goes on into string 21.
  uint32_t room;
  char* bytes = StringVarBytes(20, 0, &room);
  std::memset(bytes, 'x', 256);
  StoreStringVar(21, 0, "yz");
  EXPECT_EQ(Expand("`20"), std::string(256, 'x') + "yz");
}

TEST_F(ExpandTest, SelfReferenceStopsAtTheStackDepth) {
  StoreStringVar(30, 0, "`30x");
  EXPECT_EQ(Expand("`30"), std::string(ExpandRefDepth, 'x'));
  // Two references per level would branch without end; the expansion still ends.
  StoreStringVar(31, 0, "`31`31");
  EXPECT_EQ(Expand("a`31b"), "ab");
}

TEST_F(ExpandTest, NeverWritesPastTheBuffer) {
  EXPECT_EQ(Expand("abcdefg", 0, 5), "abcd");
  EXPECT_EQ(Expand("a\x82\xA0" "b", 0, 4), "a\x82\xA0");
  EXPECT_EQ(Expand("a\x82\xA0" "b", 0, 3), "a");  // the character is not split
  EXPECT_EQ(Expand("$NR5", 0, 4), "\x81\x5C");
  EXPECT_EQ(Expand("x$AR5", 1, 3), "x");           // "$-" stays together
  EXPECT_EQ(Expand("`2`2`2", 0, 4), "ABA");
  EXPECT_EQ(Expand("abc", 0, 1), "");
}

struct RefCase {
  const char* text;
  int result;
  int32_t value;
  int consumed;
};

TEST_F(ExpandTest, ParseVarRef) {
  SetVar(6, 5);
  const RefCase cases[] = {
      {"123x", 1, 123, 3}, {"R5", 1, -12, 2},   {"r5,", 1, -12, 2}, {"VR6", 1, -12, 3},
      {"vr6", 1, -12, 3},  {"V5", 0, 0, 0},     {"Rx", 0, 0, 1},    {"VRx", 0, 0, 2},
      {"x", 0, 0, 0},      {"\x82\x4F", 0, 0, 0}, {"", 0, 0, 0},
      {"4294967297", 1, 1, 10},  // digits wrap without overflow checks
  };
  for (const RefCase& c : cases) {
    const char* pos = c.text;
    int32_t value = 99;
    EXPECT_EQ(ParseVarRef(pos, value), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(pos - c.text, c.consumed) << c.text;
  }
}

}  // namespace
