// The arithmetic statements: value forms, in-place forms, division guards,
// rotations and bit operations past bit 31, and the random numbers.
#include <gtest/gtest.h>

#include <climits>

#include "core/base/random.h"
#include "core/base/script_vars.h"
#include "platform/host/headless.h"
#include "tests/core/statement_run.h"

using namespace sb;

namespace {

using Arith = StatementTest;

struct BinaryCase {
  uint16_t opcode;
  int32_t a, b, result;
};

// var[10] := a op b.
TEST_F(Arith, ValueForms) {
  const BinaryCase cases[] = {
      {0x203, 1, 33, 2},                      // shift counts use their low five bits
      {0x204, -1, 28, 15},                    // unsigned shift right
      {0x204, INT_MIN, 31, 1},
      {0x205, (int32_t)0x80000001, 1, 3},     // rotate left
      {0x205, 0x12345678, 36, 0x23456781},
      {0x205, 7, 0, 7},
      {0x206, 3, 1, (int32_t)0x80000001},     // rotate right
      {0x206, 0x12345678, 32, 0x12345678},
      {0x207, 0xF0F0, 0xFF00, 0xF000},
      {0x208, 0xF0F0, 0x0F0F, 0xFFFF},
      {0x209, 0xFF, 0x0F, 0xF0},
      {0x20A, 0, 31, INT_MIN},                // bit set
      {0x20A, 0, 33, 2},                      // past bit 31: bit 1
      {0x20B, 0xFF, 33, 0xFD},                // bit clear past bit 31
      {0x20B, -1, 31, INT_MAX},
      {0x20C, INT_MAX, 1, INT_MIN},           // wraps
      {0x20D, INT_MIN, 1, INT_MAX},
      {0x20E, 65536, 65536, 0},
      {0x20F, -3, 7, -21},
      {0x210, 7, 0, 0},                       // unsigned divide: 0 when an operand is 0
      {0x210, 0, 7, 0},
      {0x210, -2, 2, INT_MAX},
      {0x211, -7, 2, -3},                     // signed divide truncates toward zero
      {0x211, INT_MIN, -1, INT_MIN},          // the one quotient that does not fit wraps
      {0x211, 5, 0, 0},
      {0x212, -1, 10, 5},                     // unsigned remainder
      {0x212, 9, 0, 0},
      {0x213, -7, 2, -1},                     // signed remainder takes the sign of a
      {0x213, 7, -2, 1},
      {0x213, INT_MIN, -1, 0},
      {0x271, 3, 4, 48},                      // the handler of 203
      {0x273, -1, 28, -1},                    // arithmetic shift right
      {0x273, -256, 4, -16},
  };
  for (const BinaryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.opcode << " " << c.a << " " << c.b);
    ResetScriptEngine();
    Script s;
    s.Op(c.opcode).Ref(10).Value(c.a).Value(c.b);
    ASSERT_TRUE(RunScript(s));
    EXPECT_TRUE(BoxLog().empty());
    EXPECT_EQ(GetVar(10), c.result);
  }
}

// var[10] := var[10] op b.
TEST_F(Arith, InPlaceForms) {
  const BinaryCase cases[] = {
      {0x260, 1, 33, 2},          {0x272, 1, 4, 16},          {0x261, -1, 28, 15},
      {0x262, INT_MIN, 1, 1},     {0x263, 1, 1, INT_MIN},     {0x264, 0xF0F0, 0xFF00, 0xF000},
      {0x265, 0xF0, 0x0F, 0xFF},  {0x266, 0xFF, 0x0F, 0xF0},  {0x267, 0, 63, INT_MIN},
      {0x268, -1, 32, -2},        {0x269, INT_MAX, 1, INT_MIN}, {0x26A, 5, 7, -2},
      {0x26B, 6, 7, 42},          {0x26C, -6, 7, -42},        {0x26D, -2, 2, INT_MAX},
      {0x26D, 0, 2, 0},           {0x26D, 2, 0, 0},           {0x26E, -7, 2, -3},
      {0x26E, INT_MIN, -1, INT_MIN}, {0x26E, 7, 0, 0},        {0x26F, -1, 10, 5},
      {0x26F, 3, 0, 0},           {0x270, -7, 2, -1},         {0x270, 0, 3, 0},
      {0x274, -256, 36, -16},
  };
  for (const BinaryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.opcode << " " << c.a << " " << c.b);
    ResetScriptEngine();
    SetVar(10, c.a);
    Script s;
    s.Op(c.opcode).Ref(10).Value(c.b);
    ASSERT_TRUE(RunScript(s));
    EXPECT_EQ(GetVar(10), c.result);
  }
}

TEST_F(Arith, UnaryForms) {
  struct Case {
    uint16_t opcode;
    bool inPlace;
    int32_t a, result;
  };
  const Case cases[] = {
      {0x200, false, 42, 42},        {0x201, false, 0, -1},        {0x202, false, 5, -5},
      {0x202, false, INT_MIN, INT_MIN}, {0x25C, true, INT_MAX, INT_MIN}, {0x25D, true, INT_MIN, INT_MAX},
      {0x25E, true, 0x0F, ~0x0F},    {0x25F, true, -9, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.opcode);
    ResetScriptEngine();
    Script s;
    if (c.inPlace) {
      SetVar(10, c.a);
      s.Op(c.opcode).Ref(10);
    } else {
      s.Op(c.opcode).Ref(10).Value(c.a);
    }
    ASSERT_TRUE(RunScript(s));
    EXPECT_EQ(GetVar(10), c.result);
  }
}

TEST_F(Arith, DivisionWithRemainder) {
  struct Case {
    int32_t a, b, q, r;
  };
  const Case cases[] = {{17, 5, 3, 2}, {-17, 5, -3, -2}, {17, -5, -3, 2}, {0, 5, 0, 0}, {5, 0, 0, 0}, {INT_MIN, -1, INT_MIN, 0}};
  for (const Case& c : cases) {
    ResetScriptEngine();
    SetVar(10, 99);
    SetVar(11, 99);
    Script s;
    s.Op(0x23F).Ref(10).Ref(11).Value(c.a).Value(c.b);
    ASSERT_TRUE(RunScript(s));
    EXPECT_EQ(GetVar(10), c.q) << c.a << "/" << c.b;
    EXPECT_EQ(GetVar(11), c.r) << c.a << "%" << c.b;
  }
}

// Additions and subtractions of lone operands, the shape the dispatcher runs
// itself: variables and constants in either place, a variable past the
// array reads 0 and a result past it is dropped.
TEST_F(Arith, LoneOperandAdditions) {
  const uint32_t past = 0xFFFFFFF0u;
  struct Row {
    uint16_t opcode;
    uint32_t target;
    bool aIsVar, bIsVar;
    int32_t a, b;  // a variable's number or a constant
    int32_t result;
  } rows[] = {
      {0x20C, 10, true, false, 11, 3, 103},   {0x20C, 10, false, true, 3, 11, 103},
      {0x20C, 10, true, true, 11, 12, 300},   {0x20D, 10, true, true, 11, 12, -100},
      {0x20D, 10, false, false, 5, 7, -2},    {0x20C, 10, true, false, (int32_t)past, 4, 4},
      {0x20D, 10, false, true, 9, (int32_t)past, 9}, {0x20C, past, false, false, 1, 2, 0},
  };
  for (const Row& c : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << c.opcode << " " << c.a << " " << c.b);
    ResetScriptEngine();
    SetVar(11, 100);
    SetVar(12, 200);
    Script s;
    s.Op(c.opcode).Ref(c.target);
    if (c.aIsVar) s.Value(Var((uint32_t)c.a)); else s.Value(c.a);
    if (c.bIsVar) s.Value(Var((uint32_t)c.b)); else s.Value(c.b);
    ASSERT_TRUE(RunScript(s));
    EXPECT_TRUE(BoxLog().empty());
    EXPECT_EQ(GetVar(10), c.result);
    EXPECT_EQ(GetVar(11), 100);
    EXPECT_EQ(GetVar(12), 200);
  }
}

// A handler stored over the addition is the one that runs, even for the
// shape the dispatcher would run itself.
static int32_t MarkingHandler() {
  SetVar(20, GetVar(20) + 1);
  ScriptPc += CommandLength;
  return 0;
}

TEST_F(Arith, AStoredHandlerRunsInsteadOfTheAddition) {
  CommandTable[0x20C] = MarkingHandler;
  Script s;
  s.Op(0x20C).Ref(10).Value(Var(11)).Value(1);
  s.Op(0x20D).Ref(12).Value(Var(11)).Value(1);
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(20), 1);
  EXPECT_EQ(GetVar(10), 0);
  EXPECT_EQ(GetVar(12), -1);
}

// The result operand names a variable through an indirection: var[var[12]].
TEST_F(Arith, ResultThroughAComputedReference) {
  Script s;
  s.Op(0x20C).Expr(Deref(Var(12))).Value(2).Value(3);
  SetVar(12, 40);
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(40), 5);
}

// The random sequence after seeding with 1: the engine's generator drawn
// through 0x23C over the whole 0-32767 range.
TEST_F(Arith, RandomSequenceAfterSeedOne) {
  Script s;
  s.Op(0x23D).Value(1);
  for (int i = 0; i < 5; i++) s.Op(0x23C).Ref(10 + i).Value(32767).Value(0);
  ASSERT_TRUE(RunScript(s));
  const int32_t expected[] = {41, 18467, 6334, 26500, 19169};
  for (int i = 0; i < 5; i++) EXPECT_EQ(GetVar(10 + i), expected[i]) << i;
}

// Seed -1 takes the local time the platform reports, so a pinned clock
// gives a repeatable sequence.
TEST_F(Arith, SeedFromTheClockUsesThePlatformLocalTime) {
  SYSTEMTIME pinned{};
  pinned.wYear = 2001, pinned.wMonth = 2, pinned.wDay = 3;
  pinned.wHour = 4, pinned.wMinute = 5, pinned.wSecond = 6;
  HeadlessSetLocalTime(&pinned);
  Script s;
  s.Op(0x23D).Value(-1);
  for (int i = 0; i < 3; i++) s.Op(0x23C).Ref(10 + i).Value(32767).Value(0);
  bool ran = RunScript(s);
  HeadlessSetLocalTime(nullptr);
  ASSERT_TRUE(ran);
  SeedRandom(981173106);  // 2001-02-03 04:05:06 in seconds since 1970
  for (int i = 0; i < 3; i++) EXPECT_EQ(GetVar(10 + i), NextRandom() & 0x7FFF) << i;
}

TEST_F(Arith, RandomRanges) {
  struct Case {
    int32_t a, b;
  };
  const Case cases[] = {{6, 1}, {1, 6}, {-3, 3}, {5, 5}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {-1, INT_MAX}};
  for (const Case& c : cases) {
    ResetScriptEngine();
    Script s;
    s.Op(0x23D).Value(12345);
    for (int i = 0; i < 200; i++) s.Op(0x23C).Ref(100 + i).Value(c.a).Value(c.b);
    ASSERT_TRUE(RunScript(s));
    int64_t lo = c.a < c.b ? c.a : c.b, hi = c.a < c.b ? c.b : c.a;
    for (int i = 0; i < 200; i++) {
      int32_t v = GetVar(100 + i);
      EXPECT_GE(v, lo);
      EXPECT_LE(v, hi);
    }
  }
  // The full range: every draw lands on the smallest value plus the draw.
  ResetScriptEngine();
  SeedRandom(1);
  Script s;
  s.Op(0x23C).Ref(10).Value(INT_MIN).Value(INT_MAX);
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(10), INT_MIN + 41);
}

}  // namespace
