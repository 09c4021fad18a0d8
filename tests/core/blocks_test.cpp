// The structured blocks: switch, while, do ... loop, if and for, written as
// the compiler writes them (closers with zeroed caches) and run by the engine.
#include <gtest/gtest.h>

#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "tests/core/statement_run.h"

using namespace sb;

namespace {

// The block statements as the compiler emits them.
void Switch(Script& s, const Expr& v) { s.Op(0x21D).Value(v); }
void EndSwitch(Script& s) { s.Op(0x21E).Dword(0).Byte(0); }
void Case(Script& s, const Expr& v) { s.Op(0x21F).Value(v); }
void Default(Script& s) { s.Op(0x220); }
void Break(Script& s) { s.Op(0x221); }
void While(Script& s, const Expr& c) { s.Op(0x222).Value(c); }
void EndWhile(Script& s) { s.Op(0x224).Dword(0); }
void Do(Script& s) { s.Op(0x225); }
void Loop(Script& s, const Expr& c) { s.Op(0x226).Dword(0).Value(c); }
void If(Script& s, const Expr& c) { s.Op(0x228).Value(c); }
void Else(Script& s) { s.Op(0x22A); }
void ElseIf(Script& s, const Expr& c) { s.Op(0x22B).Value(c); }
void EndIf(Script& s) { s.Op(0x22D); }
void For(Script& s, uint32_t counter, const Expr& start, const Expr& limit, const Expr& step) {
  s.Op(0x22E).Ref(counter).Value(start).Value(limit).Value(step);
}
void EndFor(Script& s) { s.Op(0x22F).Dword(0).Dword(0).Dword(0).Dword(0); }

using Blocks = StatementTest;

// switch 2 with cases 1, 2, 3: only the body of case 2 runs.
TEST_F(Blocks, SwitchRunsTheMatchingCase) {
  Script s;
  Switch(s, Var(1));
  for (int v = 1; v <= 3; v++) {
    Case(s, v);
    Set(s, 10 + v, 1);
    Break(s);
  }
  EndSwitch(s);
  Set(s, 20, 1);
  SetVar(1, 2);
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(11), 0);
  EXPECT_EQ(GetVar(12), 1);
  EXPECT_EQ(GetVar(13), 0);
  EXPECT_EQ(GetVar(20), 1);
}

// switch 5 without a match continues at the endswitch, which clears its cache.
TEST_F(Blocks, SwitchWithoutMatchClearsTheCache) {
  Script s;
  Switch(s, 5);
  Case(s, 1);
  Set(s, 11, 1);
  Case(s, 2);
  Set(s, 12, 1);
  uint32_t end = s.Here();
  EndSwitch(s);
  Set(s, 20, 1);
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(11) + GetVar(12), 0);
  EXPECT_EQ(GetVar(20), 1);
  for (uint32_t i = 4; i < 9; i++) EXPECT_EQ(ScriptText[end + i], 0) << i;
}

TEST_F(Blocks, DefaultBeforeAMatchingCaseWins) {
  Script s;
  Switch(s, 2);
  Default(s);
  Set(s, 10, 1);
  Break(s);
  Case(s, 2);
  Set(s, 11, 1);
  Break(s);
  EndSwitch(s);
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_EQ(GetVar(11), 0);
}

// A body without break falls into the next case, whose value is still
// evaluated (the assignment in it runs).
TEST_F(Blocks, CaseFallsThrough) {
  Script s;
  Switch(s, 1);
  Case(s, 1);
  Set(s, 10, 1);
  Case(s, Assign(Var(30), 7));
  Set(s, 11, 1);
  Break(s);
  Case(s, 3);
  Set(s, 12, 1);
  EndSwitch(s);
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_EQ(GetVar(11), 1);
  EXPECT_EQ(GetVar(12), 0);
  EXPECT_EQ(GetVar(30), 7);
}

TEST_F(Blocks, NestedSwitchesKeepTheirLevels) {
  Script s;
  Switch(s, 1);
  Case(s, 1);
  Switch(s, 9);  // no match, no default
  Case(s, 1);
  Set(s, 10, 1);
  EndSwitch(s);
  Set(s, 11, 1);
  Break(s);
  Case(s, 2);
  Set(s, 12, 1);
  EndSwitch(s);
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(10), 0);
  EXPECT_EQ(GetVar(11), 1);
  EXPECT_EQ(GetVar(12), 0);
}

TEST_F(Blocks, CaseWithoutItsSwitchIsFatal) {
  Script s;
  s.Op(0x21A).LabelRef("in");
  Switch(s, 1);
  s.Label("in");
  Case(s, 1);
  EndSwitch(s);
  EXPECT_TRUE(RunScript(s));
  ExpectBox(u8"switch を通過していないのに case があります (INIT.SO4)");
}

TEST_F(Blocks, ForRunsAndLeavesTheCounter) {
  struct Row {
    int32_t start, limit, step, runs, counter;
  };
  const Row rows[] = {
      {1, 3, 1, 3, 3}, {3, 1, -1, 3, 1}, {5, 1, 1, 0, 5}, {0, 10, 4, 3, 8}, {2, 2, 0, -1, 2},
  };
  for (const Row& c : rows) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.limit << " step " << c.step);
    ResetScriptEngine();
    Script s;
    For(s, 10, c.start, c.limit, c.step);
    Inc(s, 11);
    // A zero step never ends: leave after 5 rounds.
    s.Op(0x24E).LabelRef("out").Value(Var(11) >= 5);
    EndFor(s);
    s.Label("out");
    ASSERT_TRUE(RunScript(s));
    ExpectNoBox();
    EXPECT_EQ(GetVar(11), c.runs < 0 ? 5 : c.runs);
    EXPECT_EQ(GetVar(10), c.counter);
  }
}

// break inside an if inside a while leaves the while.
TEST_F(Blocks, BreakLeavesTheLoopThroughAnIf) {
  Script s;
  While(s, 1);
  Inc(s, 10);
  If(s, Var(10) == 3);
  Break(s);
  EndIf(s);
  EndWhile(s);
  Set(s, 20, 1);
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(10), 3);
  EXPECT_EQ(GetVar(20), 1);
}

TEST_F(Blocks, IfElseIfElse) {
  struct Row {
    int32_t a, b, runs;  // which body ran: 1 then, 2 elseif, 3 else
  };
  const Row rows[] = {{1, 0, 1}, {1, 1, 1}, {0, 1, 2}, {0, 0, 3}};
  for (const Row& c : rows) {
    SCOPED_TRACE(testing::Message() << c.a << "," << c.b);
    ResetScriptEngine();
    Script s;
    If(s, c.a);
    Set(s, 10, 1);
    ElseIf(s, Assign(Var(30), c.b));
    Set(s, 10, 2);
    Else(s);
    Set(s, 10, 3);
    EndIf(s);
    Inc(s, 11);
    ASSERT_TRUE(RunScript(s));
    ExpectNoBox();
    EXPECT_EQ(GetVar(10), c.runs);
    EXPECT_EQ(GetVar(11), 1);
    // The elseif's condition runs in either flow: tested, or dropped after
    // the then-body.
    EXPECT_EQ(GetVar(30), c.b);
  }
}

TEST_F(Blocks, NestedIfsSkipInnerBranches) {
  Script s;
  If(s, 0);
  If(s, 1);
  Set(s, 10, 1);
  Else(s);
  Set(s, 10, 2);
  EndIf(s);
  ElseIf(s, 1);
  Set(s, 11, 1);
  EndIf(s);
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(10), 0);
  EXPECT_EQ(GetVar(11), 1);
}

// Blocks of every kind nested: a for with a negative step inside a do, a
// while inside the do, a switch without a match inside the for.
TEST_F(Blocks, EveryKindNested) {
  Script s;
  Do(s);
  Inc(s, 10);
  For(s, 20, 3, 1, -1);
  Switch(s, Var(20) + 100);
  Case(s, 1);
  Set(s, 90, 1);
  EndSwitch(s);
  Inc(s, 11);
  EndFor(s);
  Set(s, 21, 0);
  While(s, Var(21) < 2);
  Inc(s, 21);
  Inc(s, 12);
  EndWhile(s);
  Loop(s, Var(10) < 4);
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(10), 4);
  EXPECT_EQ(GetVar(11), 12);
  EXPECT_EQ(GetVar(12), 8);
  EXPECT_EQ(GetVar(20), 1);
  EXPECT_EQ(GetVar(90), 0);
}

TEST_F(Blocks, MissingPartnersAreFatal) {
  struct Row {
    const char* name;
    void (*write)(Script&);
    const char8_t* box;
  };
  const Row rows[] = {
      {"while", [](Script& s) { While(s, 1); }, u8"while と endwhile の対応が異常です (INIT.SO4)"},
      {"false while", [](Script& s) { While(s, 0); }, u8"while と endwhile の対応が異常です (INIT.SO4)"},
      {"switch", [](Script& s) { Switch(s, 1); }, u8"switch の nest が異常です (INIT.SO4)"},
      {"do", [](Script& s) { Do(s); }, u8"do と loop の対応が異常です (INIT.SO4)"},
      {"if", [](Script& s) { If(s, 0); }, u8"if と endif の対応が異常です (INIT.SO4)"},
      {"else", [](Script& s) { Else(s); }, u8"elseif と endif の対応が異常です (INIT.SO4)"},
      {"for", [](Script& s) { For(s, 10, 0, 1, 1); }, u8"for と endfor の対応が異常です (INIT.SO4)"},
      {"break", [](Script& s) { Break(s); }, u8"endswitch/endfor/endwhile と break の対応が異常です (INIT.SO4)"},
      {"case", [](Script& s) { Switch(s, 1); Case(s, 2); s.Op(0x21E).Dword(0); },
       u8"switch の nest が異常です (INIT.SO4)"},
  };
  for (const Row& c : rows) {
    SCOPED_TRACE(c.name);
    ResetScriptEngine();
    Script s;
    c.write(s);
    Set(s, 10, 1);
    EXPECT_TRUE(RunScript(s));
    ExpectBox(c.box);
    EXPECT_EQ(GetVar(10), 0);
  }
}

// A closer reached without its opener having run (a goto into the body)
// stops the script instead of jumping to the text's start.
TEST_F(Blocks, CloserWithoutOpenerIsFatal) {
  struct Row {
    const char* name;
    void (*write)(Script&);
    const char8_t* box;
  };
  const Row rows[] = {
      {"endwhile", [](Script& s) { While(s, 1); s.Label("in"); EndWhile(s); },
       u8"while と endwhile の対応が異常です (INIT.SO4)"},
      {"loop", [](Script& s) { Do(s); s.Label("in"); Loop(s, 1); }, u8"do と loop の対応が異常です (INIT.SO4)"},
      {"endfor", [](Script& s) { For(s, 10, 0, 5, 1); s.Label("in"); EndFor(s); },
       u8"for と endfor の対応が異常です (INIT.SO4)"},
  };
  for (const Row& c : rows) {
    SCOPED_TRACE(c.name);
    ResetScriptEngine();
    Script s;
    s.Op(0x21A).LabelRef("in");
    c.write(s);
    EXPECT_TRUE(RunScript(s, 1000));
    ExpectBox(c.box);
  }
}

// Once the opener has run the closer uses its cache; a second text loaded
// from the same bytes starts again from the compiler's zeros.
TEST_F(Blocks, WhileCachesItsPosition) {
  Script s;
  uint32_t top = s.Here();
  While(s, Var(10) < 3);
  Inc(s, 10);
  uint32_t end = s.Here();
  EndWhile(s);
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(10), 3);
  EXPECT_EQ(ReadDwordAt(ScriptText + end + 4), top + 1);
}

// A while keeps what it read of its condition from pass to pass; a byte
// written into the text since, or another text run, is read afresh.
TEST_F(Blocks, WhileReadsItsConditionAfterTheTextChanged) {
  Script s;
  uint32_t top = s.Here();
  While(s, Var(10) < 3);
  Inc(s, 10);
  EndWhile(s);
  RunText(s.Build());
  while (GetVar(10) < 2) ASSERT_NE(StepInstruction(), -1);
  // The limit's word: after the header and the variable operand.
  uint32_t at = top + 4 + 5 + 1;
  for (int i = 0; i < 4; i++) PutByte(at, (uint8_t)(6 >> (8 * i)));
  EXPECT_GT(RunUntilStop(), 0);
  ExpectNoBox();
  EXPECT_EQ(GetVar(10), 6);

  // The same layout with other limits, one text after another: each may
  // take the place the one before it left.
  for (int32_t limit : {4, 2, 5}) {
    SCOPED_TRACE(limit);
    Script t;
    While(t, Var(10) < limit);
    Inc(t, 10);
    EndWhile(t);
    SetVar(10, 0);
    ASSERT_TRUE(RunScript(t));
    ExpectNoBox();
    EXPECT_EQ(GetVar(10), limit);
  }
}

// A while of a lone operand, and conditions the evaluator's stack runs.
TEST_F(Blocks, WhileConditionsOfEveryShape) {
  struct Row {
    const char* name;
    Expr condition;
    int32_t rounds;
  } rows[] = {
      {"lone variable", Var(11), 4},
      {"pair", Var(10) < 4, 4},
      // Every comparison, as the kept pass of a loop answers it: signed,
      // a constant on either side.
      {"at most", Var(10) <= 4, 5},
      {"greater", Var(11) > 0, 4},
      {"at least, signed", Var(11) >= -1, 6},
      {"unequal", Var(10) != 3, 3},
      {"equal", Var(10) == 0, 1},
      {"constant first", Expr(2) < Var(11), 2},
      {"another operator", Var(11) & 6, 3},
      {"assignment", Assign(Var(12), Var(11)), 4},
      {"three operands", Var(10) + 1 < 5, 4},
      {"false constant", Expr(0), 0},
  };
  for (const Row& c : rows) {
    SCOPED_TRACE(c.name);
    ResetScriptEngine();
    SetVar(11, 4);
    Script s;
    While(s, c.condition);
    Inc(s, 10);
    s.Op(0x25D).Ref(11);  // var[11] - 1
    EndWhile(s);
    ASSERT_TRUE(RunScript(s));
    ExpectNoBox();
    EXPECT_EQ(GetVar(10), c.rounds);
  }
}

}  // namespace

namespace {

// A loop whose body holds every block writes their cache words on every
// pass; none of those writes touches what the loop's statements read, so
// after the first pass nothing kept is thrown away.
TEST_F(Blocks, CacheWordWritesKeepWhatLoopsFound) {
  Script s;
  While(s, Var(10) < 40);
  Inc(s, 10);
  Switch(s, Var(10) & 1);
  Case(s, 0);
  Inc(s, 11);
  Break(s);
  Default(s);
  Inc(s, 12);
  EndSwitch(s);
  For(s, 13, 1, 3, 1);
  Inc(s, 14);
  EndFor(s);
  Do(s);
  Inc(s, 15);
  Loop(s, 0);
  If(s, Var(10) < 20);
  Inc(s, 16);
  Else(s);
  Inc(s, 17);
  EndIf(s);
  EndWhile(s);
  RunText(s.Build());
  while (GetVar(10) < 2) ASSERT_NE(StepInstruction(), -1);
  uint64_t writes = ScriptTextWrites;
  EXPECT_GT(RunUntilStop(), 0);
  ExpectNoBox();
  EXPECT_EQ(ScriptTextWrites, writes);
  EXPECT_EQ(GetVar(10), 40);
  EXPECT_EQ(GetVar(11), 20);
  EXPECT_EQ(GetVar(12), 20);
  EXPECT_EQ(GetVar(14), 120);
  EXPECT_EQ(GetVar(15), 40);
  EXPECT_EQ(GetVar(16), 19);
  EXPECT_EQ(GetVar(17), 21);
}

// Where a block goes is found once and kept; a header it passed over that
// changes is read afresh. Here an instruction inside the if's first branch
// becomes an if of its own after four passes, so the else belongs to it and
// a failed condition now goes on after the last endif.
TEST_F(Blocks, BlocksFollowAHeaderThatChanged) {
  Script s;
  While(s, Var(10) < 8);
  Inc(s, 10);
  If(s, (Var(10) & 1) == 0);
  s.Op(0x269).Ref(11).Value(1);
  uint32_t inner = s.Here();
  Inc(s, 20);  // the same operands as an if of var[20]
  Else(s);
  s.Op(0x269).Ref(12).Value(1);
  EndIf(s);
  EndIf(s);  // passed over until the inner if needs it
  EndWhile(s);
  RunText(s.Build());
  while (GetVar(10) < 4) ASSERT_NE(StepInstruction(), -1);
  while (ReadWordAt(ScriptText + ScriptPc) != 0x224) ASSERT_NE(StepInstruction(), -1);
  uint32_t at = inner;
  PutByte(at, 0x28);  // 0x25C becomes 0x228
  EXPECT_GT(RunUntilStop(), 0);
  ExpectNoBox();
  EXPECT_EQ(GetVar(11), 4);
  EXPECT_EQ(GetVar(12), 2);
  EXPECT_EQ(GetVar(20), 2);
}

}  // namespace
