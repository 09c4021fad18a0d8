// Stack and jump statements, marks and the local-frame call.
#include <gtest/gtest.h>

#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "core/script/soc_stack.h"
#include "core/base/wait_state.h"
#include "tests/core/statement_run.h"

using namespace sb;

namespace {

using CallStack = StatementTest;


// Values come back last in, first out, so the range pop names its variables in the reverse order
// of the push, 12 down to 10. The 42 pushed first lies under the range and comes out last, into
// variable 20.
TEST_F(CallStack, PushAndPopValues) {
  SetVar(10, 1);
  SetVar(11, 2);
  SetVar(12, 3);
  Script s;
  s.Op(0x216).Value(42);
  s.Op(0x218).Ref(10).Ref(12);
  s.Op(0x24B).Ref(10).Value(3);  // clear 10-12
  s.Op(0x219).Ref(12).Ref(10);
  s.Op(0x217).Ref(20);
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_EQ(GetVar(11), 2);
  EXPECT_EQ(GetVar(12), 3);
  EXPECT_EQ(GetVar(20), 42);
  EXPECT_EQ(SocStackDepth, 0);
}

// 8192 pushes fit; the next one is refused without writing past the stack.
TEST_F(CallStack, PushOverflowIsFatal) {
  Script s;
  s.Op(0x253).Value(0).Value(0);
  s.Label("top");
  // The pushed value is the count of pushes done so far, and the increment comes only after a push
  // that worked. The refused push therefore leaves variable 0 at 8192, and the top slot holds
  // 8191.
  s.Op(0x216).Value(Var(0));
  s.Op(0x25C).Ref(0);
  s.Op(0x21A).LabelRef("top");
  EXPECT_TRUE(RunScript(s, 100000));
  ExpectBox(u8"SocStack が overflow しました (INIT.SO4)");
  EXPECT_EQ(GetVar(0), SocStackSize);
  EXPECT_EQ(SocStackDepth, SocStackSize);
  EXPECT_EQ(SocStack[SocStackSize - 1], SocStackSize - 1);
}

// Rows that ask the stack for more than it has, or more than it can take, end in the same box.
TEST_F(CallStack, PopsOnAnEmptyStackAreFatal) {
  struct Row {
    const char* name;
    void (*write)(Script&);
  };
  const Row rows[] = {
      {"217", [](Script& s) { s.Op(0x217).Ref(10); }},
      {"21C", [](Script& s) { s.Op(0x21C); }},
      {"43", [](Script& s) { s.Op(43); }},
      {"EA", [](Script& s) { s.Op(0xEA).Value(1); }},
      {"219", [](Script& s) { s.Op(0x216).Value(1); s.Op(0x219).Ref(10).Ref(11); }},
      {"218", [](Script& s) { s.Op(0x218).Ref(0).Ref(SocStackSize); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ResetScriptEngine();
    Script s;
    r.write(s);
    Set(s, 30, 1);
    // RunScript gives true after a fatal stop as well, so the box and the untouched variable 30
    // are what prove that the script ended there.
    EXPECT_TRUE(RunScript(s));
    ExpectBox(u8"SocStack が overflow しました (INIT.SO4)");
    EXPECT_EQ(GetVar(30), 0);
    EXPECT_EQ(GetVar(10), 0);
  }
}

// Each piece of code that runs appends its digit to variable 10: 1 in the subroutine, 2 after the
// direct gosub, 1 again through the computed one, then 3, which makes 1213.
TEST_F(CallStack, GosubReturnsAfterItself) {
  Script s;
  s.Op(0x21B).LabelRef("sub");
  Set(s, 10, Var(10) * 10 + 2);
  s.Op(0x241).Value(LabelValue("sub"));
  Set(s, 10, Var(10) * 10 + 3);
  // Without this jump the main flow would run into the subroutine and its return would find an
  // empty stack.
  s.Op(0x21A).LabelRef("end");
  s.Label("sub");
  Set(s, 10, Var(10) * 10 + 1);
  s.Op(0x21C);
  s.Label("end");
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(10), 1213);
  EXPECT_EQ(SocStackDepth, 0);
}

// A subroutine that calls itself runs 8192 levels deep; the next gosub
// finds the stack full.
TEST_F(CallStack, GosubDepth) {
  Script s;
  s.Label("sub");
  s.Op(0x25C).Ref(10);
  s.Op(0x21B).LabelRef("sub");
  EXPECT_TRUE(RunScript(s, 100000));
  ExpectBox(u8"SocStack が overflow しました (INIT.SO4)");
  // The count goes up before the gosub, so the level whose gosub fails is counted too: 8192 stored
  // returns, 8193 entries.
  EXPECT_EQ(GetVar(10), SocStackSize + 1);
  EXPECT_EQ(SocStackDepth, SocStackSize);
}

// _get_pc gives its own offset; a computed goto to it runs it again.
TEST_F(CallStack, GetPcAndComputedGoto) {
  Script s;
  Set(s, 10, 0);
  uint32_t at = s.Here();
  // The opcode is decimal 210, unlike the hexadecimal ones around it.
  s.Op(210).Ref(11);
  s.Op(0x25C).Ref(10);
  s.Op(0x24E).LabelRef("out").Value(Var(10) >= 3);
  // Variable 11 holds the offset of the instruction that filled it, so the increment runs again
  // until the count is 3 and the conditional goto leaves.
  s.Op(0x240).Value(Var(11));
  s.Label("out");
  s.Op(0x251).Ref(12).LabelRef("out");
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(10), 3);
  EXPECT_EQ(GetVar(11), (int32_t)at);
  EXPECT_GT(GetVar(12), (int32_t)at);
}

// 24E jumps on any value but zero, negative ones included, and 24F jumps on zero. A variable left
// at 0 means that its assignment was jumped over.
TEST_F(CallStack, ConditionalGotos) {
  Script s;
  s.Op(0x24E).LabelRef("a").Value(0);
  Set(s, 10, 1);
  s.Label("a");
  s.Op(0x24E).LabelRef("b").Value(-5);
  Set(s, 11, 1);
  s.Label("b");
  s.Op(0x24F).LabelRef("c").Value(1);
  Set(s, 12, 1);
  s.Label("c");
  s.Op(0x24F).LabelRef("d").Value(0);
  Set(s, 13, 1);
  s.Label("d");
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_EQ(GetVar(11), 0);
  EXPECT_EQ(GetVar(12), 1);
  EXPECT_EQ(GetVar(13), 0);
}

// The goto table enters at the chosen label and falls through the later ones, so index 1 sets
// variables 11 and 12 but not 10. The gosub table picks s1, which makes variable 20 equal 2, and
// the code after the call adds 100. Entering at s0 would give 103.
TEST_F(CallStack, TableJumps) {
  for (int index = 0; index < 3; index++) {
    // Variables set by the previous index would otherwise still be 1 and hide a wrong entry point.
    ResetScriptEngine();
    Script s;
    s.Op(0x242).Value(index).LabelRef("t0").LabelRef("t1").LabelRef("t2");
    for (int t = 0; t < 3; t++) {
      s.Label("t" + std::to_string(t));
      Set(s, 10 + t, 1);
    }
    s.Op(0x243).Value(1).LabelRef("s0").LabelRef("s1");
    Set(s, 20, Var(20) + 100);
    s.Op(0x21A).LabelRef("end");
    s.Label("s0");
    Set(s, 20, 1);
    s.Label("s1");
    Set(s, 20, Var(20) + 2);
    s.Op(0x21C);
    s.Label("end");
    ASSERT_TRUE(RunScript(s));
    ExpectNoBox();
    for (int t = 0; t < 3; t++) EXPECT_EQ(GetVar(10 + t), t >= index ? 1 : 0);
    EXPECT_EQ(GetVar(20), 102);
  }
}

// With two labels the valid indexes are 0 and 1, so 2 is the first one past the end. The box names
// the index it refused.
TEST_F(CallStack, TableIndexOutsideIsFatal) {
  const int32_t indexes[] = {2, -1, 1000};
  for (int32_t index : indexes) {
    ResetScriptEngine();
    Script s;
    s.Op(0x242).Value(index).LabelRef("a").LabelRef("a");
    s.Label("a");
    EXPECT_TRUE(RunScript(s));
    ASSERT_EQ(BoxLog().size(), 1u);
    EXPECT_EQ(BoxLog()[0].text, BoxText(u8"テーブルの番号が異常です(") + std::to_string(index) + ") (INIT.SO4)");
  }
}

// 246 finds only later marks, evaluating their ids on the way.
TEST_F(CallStack, MarkSearch) {
  Script s;
  s.Op(0x245).Value(7);
  s.Op(0x246).Ref(10).Value(7);
  s.Op(0x246).Ref(11).Value(8);
  s.Op(0x245).Value(Assign(Var(30), 5));
  // Two marks carry the id 8, and the search has to give the offset of the first.
  uint32_t mark8 = s.Here();
  s.Op(0x245).Value(8);
  s.Op(0x245).Value(8);
  s.Op(0x200).Ref(12).Value(1);
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(10), -1);
  EXPECT_EQ(GetVar(11), (int32_t)mark8);
  EXPECT_EQ(GetVar(30), 5);
  EXPECT_EQ(GetVar(12), 1);
}

// An argument of a frame call. Tag 0 passes a value; tag 1 passes a variable that also receives a
// result when the callee returns.
struct FrameArg {
  uint8_t tag;
  Expr e;
};

// An E8 instruction: its operands are a complete E9 (header, label, frame
// pointer, frame size, tagged arguments). `lengthDelta` breaks the inner
// length for the tests of broken texts.
void FrameCall(Script& s, const std::string& label, uint32_t fp, const Expr& size, const std::vector<FrameArg>& args,
               int lengthDelta = 0) {
  // The length counts the inner header of 4 bytes, the label of 4, and one byte more for each
  // operand than its bytes() gives. An argument adds its tag byte on top.
  size_t len = 4 + 4 + (Var(fp).bytes().size() + 1) + (size.bytes().size() + 1);
  for (const FrameArg& a : args) len += 1 + a.e.bytes().size() + 1;
  len += lengthDelta;
  // The inner header is written by hand, low byte first, because its length must be free to be
  // wrong.
  s.Op(0xE8).Byte(0xE9).Byte(0).Byte((uint8_t)len).Byte((uint8_t)(len >> 8)).LabelRef(label).Ref(fp).Value(size);
  for (const FrameArg& a : args) s.Byte(a.tag).Value(a.e);
}

// E8 with the frame pointer variable 100 = 500, a frame of 10 and arguments
// 7 and 8: variables 500 and 499 receive them, the frame pointer drops to 490
// and is 500 again after the return through the embedded E9, which gives
// every by-variable argument the word at the lowered frame pointer.
TEST_F(CallStack, LocalFrameCall) {
  SetVar(100, 500);
  SetVar(40, 5);
  Script s;
  FrameCall(s, "callee", 100, 10, {{0, 7}, {0, 8}, {1, Var(40)}});
  Set(s, 50, 1);
  s.Op(0x21A).LabelRef("end");
  s.Label("callee");
  Set(s, 60, Var(100));
  // 490 is the lowered frame pointer, so this 77 is what variable 40 receives on return.
  Set(s, 490, 77);
  s.Op(0x21C);
  s.Label("end");
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(500), 7);
  EXPECT_EQ(GetVar(499), 8);
  EXPECT_EQ(GetVar(498), 5);
  EXPECT_EQ(GetVar(60), 490);
  EXPECT_EQ(GetVar(100), 500);
  EXPECT_EQ(GetVar(40), 77);
  EXPECT_EQ(GetVar(50), 1);
  EXPECT_EQ(SocStackDepth, 0);
}

// Nested frame calls stack their frames below each other.
TEST_F(CallStack, NestedFrameCalls) {
  SetVar(100, 1000);
  Script s;
  FrameCall(s, "outer", 100, 4, {{0, 1}});
  s.Op(0x21A).LabelRef("end");
  s.Label("outer");
  FrameCall(s, "inner", 100, 4, {{0, 2}});
  s.Op(0x21C);
  s.Label("inner");
  Set(s, 60, Var(100));
  s.Op(0x21C);
  s.Label("end");
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(1000), 1);
  EXPECT_EQ(GetVar(996), 2);
  EXPECT_EQ(GetVar(60), 992);
  EXPECT_EQ(GetVar(100), 1000);
}

TEST_F(CallStack, BrokenFrameCallsAreFatal) {
  struct Row {
    const char* name;
    std::vector<FrameArg> args;
    int lengthDelta;
  };
  const Row rows[] = {
      {"tag 2", {{0, 7}, {2, 8}}, 0},
      {"inner length too short", {}, -8},
      {"inner length past the text", {}, 4000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ResetScriptEngine();
    SetVar(100, 500);
    Script s;
    Set(s, 10, 1);
    FrameCall(s, "callee", 100, 10, r.args, r.lengthDelta);
    s.Label("callee");
    Set(s, 11, 1);
    EXPECT_TRUE(RunScript(s));
    ExpectBox(u8"命令が壊れています(16) (INIT.SO4)");
    // The callee was not entered, and the empty stack shows that no return offset was left behind.
    EXPECT_EQ(GetVar(11), 0);
    EXPECT_EQ(SocStackDepth, 0);
  }
}

// The returns of label event handlers pop the offset and wait states.
TEST_F(CallStack, EventReturnsPopWaitStates) {
  Script s;
  s.Op(0x21B).LabelRef("handler");
  Set(s, 10, 1);
  s.Op(0x21B).LabelRef("handler2");
  Set(s, 11, 1);
  s.Op(0x21A).LabelRef("end");
  s.Label("handler");
  s.Op(43);
  s.Label("handler2");
  s.Op(0xEA).Value(2);
  s.Label("end");
  PushWaitState(WaitClick);
  PushWaitState(WaitTime);
  PushWaitState(WaitRun);
  RunText(s.Build());
  // Each return ends the slice (result 1) and pops its states.
  EXPECT_EQ(StepInstruction(), 0);
  // Opcode 43 takes off one state, the WaitRun on top, which uncovers WaitTime.
  EXPECT_EQ(StepInstruction(), 1);
  EXPECT_EQ(CurrentWaitState, WaitTime);
  // WaitTime goes, and two WaitRun are put over WaitClick, so that the EA with operand 2 has
  // exactly two states to remove.
  PopWaitState();
  PushWaitState(WaitRun);
  PushWaitState(WaitRun);
  EXPECT_EQ(StepInstruction(), 0);
  EXPECT_EQ(StepInstruction(), 0);
  EXPECT_EQ(StepInstruction(), 1);
  EXPECT_EQ(CurrentWaitState, WaitClick);
  EXPECT_EQ(RunUntilStop(), 3);
  ExpectNoBox();
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_EQ(GetVar(11), 1);
}

}  // namespace
