// Statements on variables as storage: summed-index access, string bases and
// bytes, range clears, fills, copies, exchange, compare and the snapshot
// copies.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "core/script_vars.h"
#include "tests/core/statement_run.h"

using namespace sb;

namespace {

class VarStatements : public ::testing::Test {
 protected:
  void SetUp() override { ResetScriptEngine(); }
  void Run(Script& s) {
    s.Op(0x200).Ref(999).Value(1);  // marks that the script got past the statement
    ASSERT_TRUE(RunScript(s));
    EXPECT_TRUE(BoxLog().empty());
    EXPECT_EQ(GetVar(999), 1);
  }
};

TEST_F(VarStatements, SummedIndexAccess) {
  SetVar(15, 77);
  SetVar(0, 5);
  Script s;
  s.Op(0x214).Ref(20).Value(10).Value(5);        // var[20] := var[15]
  s.Op(0x214).Ref(21);                           // var[21] := var[0]
  s.Op(0x215).Value(10).Value(5).Value(99);      // var[15] := 99 (after the read above)
  s.Op(0x215).Value(3).Value(-1).Value(1).Value(44);  // var[3] := 44
  s.Op(0x214).Ref(22).Value(INT_MAX).Value(INT_MAX);  // far outside: 0
  Run(s);
  EXPECT_EQ(GetVar(20), 77);
  EXPECT_EQ(GetVar(21), 5);
  EXPECT_EQ(GetVar(15), 99);
  EXPECT_EQ(GetVar(3), 44);
  EXPECT_EQ(GetVar(22), 0);

  ResetScriptEngine();
  SetVar(0, 5);
  Script one;
  one.Op(0x215).Value(8);  // a single operand: var[0] := 8
  Run(one);
  EXPECT_EQ(GetVar(0), 8);

  ResetScriptEngine();
  SetVar(0, 5);
  Script none;
  none.Op(0x215);  // none: var[0] := 0
  Run(none);
  EXPECT_EQ(GetVar(0), 0);
}

TEST_F(VarStatements, StringBasesAndBytes) {
  Script s;
  s.Op(0x230).Value(3).Ref(500);          // string 3 at variable 500
  s.Op(0x231).Ref(10).Value(3);
  s.Op(0x231).Ref(11).Value(4);
  s.Op(0x235).Value(3).Value(0).Value(0x44434241);
  s.Op(0x232).Value(3).Value(4).Value(0x145);  // the low byte only
  s.Op(0x233).Value(3).Value(5).Value(0x4746);
  s.Op(0x234).Value(3).Value(7).Value(0x7F4A4948);
  s.Op(0x238).Ref(20).Value(3).Value(4);
  s.Op(0x239).Ref(21).Value(3).Value(5);
  s.Op(0x23A).Ref(22).Value(3).Value(7);
  s.Op(0x23B).Ref(23).Value(3).Value(0);
  s.Op(0x231).Ref(24).Value(-1);          // no such string
  Run(s);
  EXPECT_EQ(GetVar(10), 500);
  EXPECT_EQ(GetVar(11), 7000 + 64 * 4);
  EXPECT_STREQ(StringVarText(3, 0), "ABCDEFGHIJ");
  EXPECT_EQ(GetVar(500), 0x44434241);
  EXPECT_EQ(GetVar(20), 'E');
  EXPECT_EQ(GetVar(21), 0x4746);
  EXPECT_EQ(GetVar(22), 0x4A4948);
  EXPECT_EQ(GetVar(23), 0x44434241);
  EXPECT_EQ(GetVar(24), 0);
}

TEST_F(VarStatements, StringBytesStopAtTheArrayEnd) {
  uint32_t lastByte = ScriptVarCount * 4 - 1;
  Script s;
  s.Op(0x230).Value(0).Ref(0);  // string 0 at variable 0
  s.Op(0x235).Value(0).Value((int32_t)lastByte - 1).Value(0x44434241);
  s.Op(0x23B).Ref(10).Value(0).Value((int32_t)lastByte - 1);
  s.Op(0x23B).Ref(11).Value(0).Value(-5);
  Run(s);
  EXPECT_EQ(GetVar(ScriptVarCount - 1), 0x42410000);
  EXPECT_EQ(GetVar(10), 0x4241);
  EXPECT_EQ(GetVar(11), 0);
}

TEST_F(VarStatements, TextIntoString) {
  SetVar(7, -12);
  StoreStringVar(2, 0, "xxxxxxxx");
  Script s;
  s.Op(0x236).Value(2).Value(1).Str("a$AR7");  // no terminator: "xa-12xxx"
  s.Op(0x237).Value(5).Value(0).Str("b$AR7");
  Run(s);
  EXPECT_STREQ(StringVarText(2, 0), "xa-12xxx");
  EXPECT_STREQ(StringVarText(5, 0), "b-12");
}

TEST_F(VarStatements, RangeClears) {
  for (int n = 5; n <= 25; n++) SetVar(n, n);
  Script s;
  s.Op(0x23E).Ref(20).Ref(10);       // 10-20
  s.Op(0x253).Value(6).Value(5);     // 5-6
  s.Op(0x253).Value(INT_MIN).Value(INT_MAX);  // everything, without a 4-billion loop
  Run(s);
  for (int n = 5; n <= 25; n++) EXPECT_EQ(GetVar(n), 0) << n;
  EXPECT_EQ(GetVar(999), 1);
}

TEST_F(VarStatements, PartialClear) {
  for (int n = 5; n <= 25; n++) SetVar(n, n);
  Script s;
  s.Op(0x23E).Ref(20).Ref(10);
  s.Op(0x253).Value(6).Value(5);
  Run(s);
  for (int n = 5; n <= 25; n++) EXPECT_EQ(GetVar(n), (n >= 10 && n <= 20) || n <= 6 ? 0 : n) << n;
}

TEST_F(VarStatements, Fills) {
  Script s;
  s.Op(0x24B).Ref(100).Value(3).Value(7).Value(2);  // 100, 102, 104
  s.Op(0x24B).Ref(110).Value(0).Value(9);           // nothing
  s.Op(0x24B).Ref(120).Value(-4).Value(9);          // nothing
  s.Op(0x254).Value(130).Value(2).Value(5);         // 130, 131
  s.Op(0x254).Value(140).Value(2);                  // value 0
  s.Op(0x24B).Ref(150).Value(INT_MAX).Value(1).Value(0);  // one word, however many times
  s.Op(0x24B).Ref(60).Value(INT_MAX).Value(3).Value(-1);  // 60 down to 0
  Run(s);
  EXPECT_EQ(GetVar(100), 7);
  EXPECT_EQ(GetVar(101), 0);
  EXPECT_EQ(GetVar(102), 7);
  EXPECT_EQ(GetVar(104), 7);
  EXPECT_EQ(GetVar(106), 0);
  EXPECT_EQ(GetVar(110), 0);
  EXPECT_EQ(GetVar(120), 0);
  EXPECT_EQ(GetVar(130), 5);
  EXPECT_EQ(GetVar(131), 5);
  EXPECT_EQ(GetVar(132), 0);
  EXPECT_EQ(GetVar(150), 1);
  EXPECT_EQ(GetVar(151), 0);
  EXPECT_EQ(GetVar(0), 3);
  EXPECT_EQ(GetVar(60), 3);
  EXPECT_EQ(GetVar(61), 0);
}

TEST_F(VarStatements, Copies) {
  for (int n = 0; n < 10; n++) SetVar(100 + n, n + 1);
  Script s;
  s.Op(0x24C).Ref(100).Ref(200).Value(3);                       // 200-202 := 1, 2, 3
  s.Op(0x24C).Ref(100).Ref(210).Value(3).Value(2);              // strides 2 and 2
  s.Op(0x24C).Ref(100).Ref(220).Value(3).Value(3).Value(1);     // 100, 103, 106 into 220-222
  s.Op(0x255).Value(100).Value(101).Value(4);                   // overlapping upwards: repeats
  Run(s);
  EXPECT_EQ(GetVar(200), 1);
  EXPECT_EQ(GetVar(202), 3);
  EXPECT_EQ(GetVar(210), 1);
  EXPECT_EQ(GetVar(211), 0);
  EXPECT_EQ(GetVar(212), 3);
  EXPECT_EQ(GetVar(214), 5);
  EXPECT_EQ(GetVar(220), 1);
  EXPECT_EQ(GetVar(221), 4);
  EXPECT_EQ(GetVar(222), 7);
  for (int n = 100; n <= 104; n++) EXPECT_EQ(GetVar(n), 1) << n;
  EXPECT_EQ(GetVar(105), 6);
}

TEST_F(VarStatements, EvaluateExchangeCompare) {
  SetVar(10, 1);
  SetVar(11, 2);
  Script s;
  s.Op(0x24D).Value(Assign(Var(20), 5)).Value(Assign(Var(21), 6));
  s.Op(0x250).Ref(10).Ref(11);
  s.Op(0x252).Ref(30).Value(1).Value(1).Value(2).Value(3).Value(Assign(Var(40), 9)).Value(0);
  s.Op(0x252).Ref(31).Value(4).Value(4).Value(8).Value(3);
  s.Op(0x252).Ref(32).Value(4).Value(4);
  s.Op(0x252).Ref(33).Value(-1).Value(1);
  Run(s);
  EXPECT_EQ(GetVar(20), 5);
  EXPECT_EQ(GetVar(21), 6);
  EXPECT_EQ(GetVar(10), 2);
  EXPECT_EQ(GetVar(11), 1);
  EXPECT_EQ(GetVar(30), -1);
  EXPECT_EQ(GetVar(40), 0);  // operands after the deciding pair are skipped
  EXPECT_EQ(GetVar(31), 1);
  EXPECT_EQ(GetVar(32), 0);
  EXPECT_EQ(GetVar(33), -1);
}

// Until the save data provides snapshots, every slot is empty: the copies
// read all their operands and change nothing.
TEST_F(VarStatements, SnapshotCopiesWithoutSnapshots) {
  for (int n = 0; n < 10; n++) SetVar(2000 + n, n + 1);
  Script s;
  s.Op(0x256).Ref(2000).Ref(100).Value(5);
  s.Op(0x257).Value(2000).Value(100).Value(5).Value(1).Value(1);
  s.Op(0x258).Ref(2000).Ref(2005).Value(5);
  s.Op(0x259).Value(2000).Value(2005).Value(5).Value(2);
  s.Op(0x25A).Ref(2000).Ref(2005).Value(5);
  s.Op(0x25B).Value(2000).Value(2005).Value(5);
  s.Op(0x275).Ref(3).Ref(2000).Ref(100).Value(5);
  s.Op(0x276).Ref(3).Value(2000).Value(100).Value(5).Value(1);
  s.Op(0x277).Ref(3).Ref(2000).Ref(2005).Value(5);
  s.Op(0x278).Ref(3).Value(2000).Value(2005).Value(5).Value(1).Value(1);
  s.Op(0x279).Ref(3).Ref(4).Ref(2000).Ref(2005).Value(5);
  s.Op(0x27A).Ref(3).Ref(400).Value(2000).Value(2005).Value(5).Value(-1).Value(1);
  Run(s);
  for (int n = 0; n < 10; n++) EXPECT_EQ(GetVar(2000 + n), n + 1);
  EXPECT_EQ(GetVar(100), 0);
}

}  // namespace
