// Statements on variables as storage: summed-index access, string bases and
// bytes, range clears, fills, copies, exchange, compare and the snapshot
// copies.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "core/base/script_vars.h"
#include "app/startup.h"
#include "files/snapshots.h"
#include "tests/core/statement_run.h"

using namespace sb;

namespace {

class VarStatements : public StatementTest {
 protected:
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

// With no snapshot taken every slot is empty: the copies read all their
// operands and change nothing.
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

// Snapshots taken by the save data: the player's block keeps variables
// 0-999 and 2000-43999, and a position V in a snapshot names its word
// V - 1000 (1000-1999 the saved variables 0-999, 2000 on the saved variables
// of the same numbers).
class SnapshotCopies : public VarStatements {
 protected:
  void SetUp() override {
    VarStatements::SetUp();
    VarCountA = 42000;
    FreeSnapshots();
  }
  void TearDown() override { FreeSnapshots(); }
  // Variables 0-999 hold 1000 + n, variables 2000-2099 hold 5000 + n.
  static void FillLive(int32_t bias = 0) {
    for (int n = 0; n < 1000; n++) SetVar(n, 1000 + n + bias);
    for (int n = 2000; n < 2100; n++) SetVar(n, 5000 + n + bias);
  }
  // The saved word of variable `n` in snapshot `slot` (n 0-999 or 2000 on).
  static int32_t Saved(int slot, int32_t n) {
    const BYTE* block = SnapshotBlock(slot);
    EXPECT_NE(block, nullptr);
    if (!block) return 0;
    int32_t word = n < 1000 ? n : n - 1000;
    int32_t v;
    memcpy(&v, block + 4 * word, 4);
    return v;
  }
};

// Snapshot 0 taken by SetGame2 (134), copied into variables with strides,
// variables copied into it, and copies inside it; the live variables the
// snapshot was taken from change in between, so every value read below
// comes from the snapshot.
TEST_F(SnapshotCopies, SnapshotZero) {
  FillLive();
  Script s;
  s.Op(134);                                                        // snapshot 0 := the live block
  s.Op(0x24B).Ref(2000).Value(100).Value(-9);                       // live 2000-2099 := -9
  s.Op(0x24B).Ref(0).Value(20).Value(-8);                           // live 0-19 := -8
  s.Op(0x256).Ref(2000).Ref(3000).Value(3).Value(2).Value(-1);      // 3000, 2999, 2998 := saved 2000, 2002, 2004
  s.Op(0x257).Value(1005).Value(3010).Value(2);                     // 3010, 3011 := saved 5, 6
  s.Op(0x256).Ref(2010).Ref(3020).Value(3).Value(0).Value(1);       // a source step of 0 repeats one word
  s.Op(0x200).Ref(100).Value(77);
  s.Op(0x200).Ref(101).Value(78);
  s.Op(0x258).Ref(100).Ref(2050).Value(2);                          // saved 2050, 2051 := 77, 78
  s.Op(0x259).Value(100).Value(1500).Value(1);                      // saved 500 := 77
  s.Op(0x25A).Ref(2000).Ref(2060).Value(3).Value(1).Value(2);       // saved 2060, 2062, 2064 := saved 2000-2002
  s.Op(0x25B).Value(1010).Value(1011).Value(3);                     // overlapping upwards: saved 11-13 := saved 10
  Run(s);

  EXPECT_EQ(GetVar(3000), 7000);
  EXPECT_EQ(GetVar(2999), 7002);
  EXPECT_EQ(GetVar(2998), 7004);
  EXPECT_EQ(GetVar(3010), 1005);
  EXPECT_EQ(GetVar(3011), 1006);
  EXPECT_EQ(GetVar(3012), 0);
  for (int n = 3020; n < 3023; n++) EXPECT_EQ(GetVar(n), 7010) << n;
  EXPECT_EQ(Saved(0, 2050), 77);
  EXPECT_EQ(Saved(0, 2051), 78);
  EXPECT_EQ(Saved(0, 2052), 7052);
  EXPECT_EQ(Saved(0, 500), 77);
  EXPECT_EQ(Saved(0, 2060), 7000);
  EXPECT_EQ(Saved(0, 2061), 7061);
  EXPECT_EQ(Saved(0, 2062), 7001);
  EXPECT_EQ(Saved(0, 2064), 7002);
  for (int n = 10; n <= 13; n++) EXPECT_EQ(Saved(0, n), 1010) << n;
  EXPECT_EQ(Saved(0, 14), 1014);

  // Restoring the snapshot brings the copied-in words back to life.
  ASSERT_EQ(RestoreSnapshot(0), 1);
  EXPECT_EQ(GetVar(2050), 77);
  EXPECT_EQ(GetVar(500), 77);
  EXPECT_EQ(GetVar(12), 1010);
  EXPECT_EQ(GetVar(2099), 7099);
}

// The forms with a slot operand: the slot is the number of the variable the
// operand names. Two snapshots of different live states tell the slots apart.
TEST_F(SnapshotCopies, NumberedSnapshots) {
  FillLive();
  ASSERT_NE(TakeSnapshot(3), nullptr);
  FillLive(100000);
  ASSERT_NE(TakeSnapshot(254), nullptr);
  FillLive(-100000);
  Script s;
  s.Op(0x275).Ref(3).Ref(2000).Ref(3000).Value(2);                  // 3000, 3001 := slot 3's 2000, 2001
  s.Op(0x276).Ref(254).Value(1000).Value(3005).Value(2).Value(5).Value(1);  // 3005 := slot 254's 0; 3006 := its 5
  s.Op(0x277).Ref(3).Ref(10).Ref(2080).Value(2).Value(-1).Value(1);  // slot 3's 2080, 2081 := live 10, 9
  s.Op(0x278).Ref(254).Value(20).Value(1100).Value(2).Value(1).Value(3);  // slot 254's 100, 103 := live 20, 21
  s.Op(0x279).Ref(3).Ref(254).Ref(2000).Ref(2090).Value(2);         // slot 254's 2090, 2091 := slot 3's 2000, 2001
  s.Op(0x27A).Ref(254).Ref(3).Value(1001).Value(1200).Value(2).Value(2).Value(1);  // slot 3's 200, 201 := slot 254's 1, 3
  Run(s);

  EXPECT_EQ(GetVar(3000), 7000);
  EXPECT_EQ(GetVar(3001), 7001);
  EXPECT_EQ(GetVar(3005), 101000);
  EXPECT_EQ(GetVar(3006), 101005);
  EXPECT_EQ(Saved(3, 2080), 1010 - 100000);
  EXPECT_EQ(Saved(3, 2081), 1009 - 100000);
  EXPECT_EQ(Saved(254, 100), 1020 - 100000);
  EXPECT_EQ(Saved(254, 103), 1021 - 100000);
  EXPECT_EQ(Saved(254, 101), 101101);
  EXPECT_EQ(Saved(254, 2090), 7000);
  EXPECT_EQ(Saved(254, 2091), 7001);
  EXPECT_EQ(Saved(3, 200), 101001);
  EXPECT_EQ(Saved(3, 201), 101003);
  EXPECT_EQ(Saved(3, 202), 1202);
}

// Copies from or into a snapshot that was never taken, and slot numbers
// outside 0-254, read their operands and change nothing; positions outside
// a snapshot read as 0 and are not written.
TEST_F(SnapshotCopies, EmptyAndOutsideSnapshotsAreRefused) {
  FillLive();
  ASSERT_NE(TakeSnapshot(3), nullptr);
  std::vector<BYTE> before(SnapshotBlock(3), SnapshotBlock(3) + 4 * 42000 + 4260);
  SetVar(50, -1);
  SetVar(51, 255);
  Script s;
  s.Op(0x275).Ref(7).Ref(2000).Ref(3000).Value(2);                   // slot 7 was never taken
  s.Op(0x277).Ref(7).Ref(0).Ref(2000).Value(2);
  s.Op(0x279).Ref(7).Ref(3).Ref(2000).Ref(2000).Value(5);            // empty source
  s.Op(0x279).Ref(3).Ref(7).Ref(2000).Ref(2000).Value(5);            // empty destination
  s.Op(0x275).Ref(255).Ref(2000).Ref(3000).Value(2);                 // slot 255 is no snapshot
  s.Op(0x277).Ref(100000).Ref(0).Ref(2000).Value(2);
  s.Op(0x276).Expr(Deref(Var(50))).Value(2000).Value(3000).Value(2); // slot -1
  s.Op(0x278).Expr(Deref(Var(51))).Value(0).Value(2000).Value(2);    // slot 255
  s.Op(0x27A).Ref(3).Expr(Deref(Var(51))).Value(2000).Value(2000).Value(2);
  s.Op(0x256).Ref(2000).Ref(3000).Value(2);                          // snapshot 0 was never taken
  s.Op(0x258).Ref(0).Ref(2000).Value(2);
  s.Op(0x275).Ref(3).Ref(2000).Ref(3010).Value(0);                   // a count of 0
  s.Op(0x275).Ref(3).Value(-5).Ref(3020).Value(3);                   // before the block: reads 0
  s.Op(0x276).Ref(3).Value(999).Value(3030).Value(2);                // 999 is word -1: 0, then saved 0
  s.Op(0x278).Ref(3).Value(0).Value(999).Value(2);                   // word -1 is dropped, saved 0 := live 1
  Run(s);

  for (int n = 3000; n < 3012; n++) EXPECT_EQ(GetVar(n), 0) << n;
  for (int n = 3020; n < 3023; n++) EXPECT_EQ(GetVar(n), 0) << n;
  EXPECT_EQ(GetVar(3030), 0);
  EXPECT_EQ(GetVar(3031), 1000);
  EXPECT_EQ(SnapshotBlock(7), nullptr);
  EXPECT_EQ(SnapshotBlock(0), nullptr);
  EXPECT_EQ(Saved(3, 0), 1001);
  std::vector<BYTE> after(SnapshotBlock(3), SnapshotBlock(3) + 4 * 42000 + 4260);
  after[0] = before[0];  // the one word the last copy wrote
  after[1] = before[1];
  after[2] = before[2];
  after[3] = before[3];
  EXPECT_TRUE(after == before);
}

}  // namespace
