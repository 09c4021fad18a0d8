// Text calls, the main text's replacement, the table text call and the
// library slots, with texts loaded from a game folder.
#include <gtest/gtest.h>

#include "core/script/events.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "core/script/soc_stack.h"
#include "core/base/text_names.h"
#include "core/base/wait_state.h"
#include "tests/core/script_folder.h"

using namespace sb;

namespace {

using ScriptTexts = ScriptFolderTest;

void GosubText(Script& s, const char* name) { s.Op(29).Str(name); }
void ReturnText(Script& s) { s.Op(30); }

// A call into a second text and back; labels and gosubs inside the called
// text are its own.
TEST_F(ScriptTexts, CallIntoAnotherTextAndBack) {
  Script sub;
  sub.Op(0x21B).LabelRef("local");
  ReturnText(sub);
  sub.Label("local");
  Set(sub, 11, Var(10) + 4);
  sub.Op(0x21C);
  PutScript("SUB1.SO4", sub);

  Script s;
  Set(s, 10, 1);
  GosubText(s, "SUB$AR10.SO4");
  Set(s, 12, Var(11) + 1);
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(11), 5);
  EXPECT_EQ(GetVar(12), 6);
  EXPECT_EQ(GosubTextLevel, 0);
  EXPECT_EQ(SocStackDepth, 0);
  EXPECT_STREQ(TextNameSlots[NameSo4GosubText], "SUB1.SO4");
}

TEST_F(ScriptTexts, ReturnTextInTheMainTextIsFatal) {
  Script s;
  ReturnText(s);
  ASSERT_TRUE(RunScript(s));
  ExpectLastBox(u8"gosub text の stack が足りません (INIT.SO4)");
}

TEST_F(ScriptTexts, MissingCalledTextIsFatal) {
  Script s;
  GosubText(s, "NOPE.SO4");
  Set(s, 10, 1);
  BoxQueueAnswer(IDCANCEL);
  ASSERT_TRUE(RunScript(s));
  ExpectLastBox(u8"NOPE.SO4(so4 file) を _gosub_text しようとしましたが読み込めません (INIT.SO4)");
  EXPECT_EQ(GetVar(10), 0);
  EXPECT_EQ(GosubTextLevel, 0);
  EXPECT_EQ(SocStackDepth, 0);
}

// A text that calls itself fills the 255 levels above the main text.
TEST_F(ScriptTexts, GosubTextDepth) {
  Script rec;
  Inc(rec, 10);
  GosubText(rec, "REC.SO4");
  PutScript("REC.SO4", rec);
  Script s;
  GosubText(s, "REC.SO4");
  ASSERT_TRUE(RunScript(s));
  ExpectLastBox(u8"REC.SO4 を呼び出しましたが gosub text の stack が足りません (INIT.SO4)");
  EXPECT_EQ(GetVar(10), GosubTextLevels - 1);
  EXPECT_EQ(GosubTextLevel, GosubTextLevels - 1);
}

// 0x244: the table entry is the offset of a file name in the running text.
TEST_F(ScriptTexts, TableTextCall) {
  Script sub;
  Set(sub, 11, 7);
  ReturnText(sub);
  PutScript("SUB.SO4", sub);
  Script s;
  s.Op(0x21A).LabelRef("go");
  uint32_t names = s.Here();
  s.Op(0x1000).Str("NONE.SO4").Str("SUB.SO4");  // skipped by the run loop
  s.Label("go");
  s.Op(0x244).Value(1).Dword(names + 4).Dword(names + 4 + 9);
  Set(s, 12, Var(11) + 1);
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(12), 8);
}

TEST_F(ScriptTexts, LibraryLoadCallAndFree) {
  Script lib;
  Set(lib, 11, Var(10) * 2);
  ReturnText(lib);
  PutScript("LIB.SO4", lib);

  Script s;
  Set(s, 10, 21);
  s.Op(0x248).Ref(20).Value(3);
  s.Op(0x249).Value(3).Str("LIB.SO4");
  s.Op(0x248).Ref(21).Value(3);
  s.Op(0x247).Value(3);
  Set(s, 12, Var(11) + 1);
  s.Op(0x248).Ref(22).Value(3);
  s.Op(0x24A).Value(3);
  s.Op(0x248).Ref(23).Value(3);
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(20), 0);
  EXPECT_EQ(GetVar(21), 1);
  EXPECT_EQ(GetVar(11), 42);
  EXPECT_EQ(GetVar(12), 43);
  EXPECT_EQ(GetVar(22), 1);  // the library stays in its slot after the call
  EXPECT_EQ(GetVar(23), 0);
  EXPECT_STREQ(TextNameSlots[NameLib], "LIB.SO4");
}

// A library that replaces and frees its own slot while it runs goes on
// running from its text until its call returns.
TEST_F(ScriptTexts, LibraryReplacedWhileRunning) {
  Script other;
  Set(other, 30, 1);
  ReturnText(other);
  PutScript("OTHER.SO4", other);
  Script lib;
  lib.Op(0x249).Value(5).Str("OTHER.SO4");
  Set(lib, 11, 1);
  lib.Op(0x24A).Value(5);
  Set(lib, 12, 1);
  ReturnText(lib);
  PutScript("LIB.SO4", lib);

  Script s;
  s.Op(0x249).Value(5).Str("LIB.SO4");
  s.Op(0x247).Value(5);
  Set(s, 13, 1);
  ASSERT_TRUE(RunScript(s));
  ExpectNoBox();
  EXPECT_EQ(GetVar(11), 1);
  EXPECT_EQ(GetVar(12), 1);
  EXPECT_EQ(GetVar(13), 1);
  EXPECT_EQ(GetVar(30), 0);
  EXPECT_FALSE(LibTable[5]);
}

TEST_F(ScriptTexts, LibraryFailures) {
  struct Row {
    const char* name;
    void (*write)(Script&);
    const char8_t* box;
  };
  const Row rows[] = {
      {"call 1024", [](Script& s) { s.Op(0x247).Value(1024); }, u8"lib 番号が異常です(1024) (INIT.SO4)"},
      {"call -1", [](Script& s) { s.Op(0x247).Value(-1); }, u8"lib 番号が異常です(-1) (INIT.SO4)"},
      {"query 2000", [](Script& s) { s.Op(0x248).Ref(10).Value(2000); }, u8"lib 番号が異常です(2000) (INIT.SO4)"},
      {"load 1024", [](Script& s) { s.Op(0x249).Value(1024).Str("LIB.SO4"); }, u8"lib 番号が異常です(1024) (INIT.SO4)"},
      {"free -5", [](Script& s) { s.Op(0x24A).Value(-5); }, u8"lib 番号が異常です(-5) (INIT.SO4)"},
      {"empty slot", [](Script& s) { s.Op(0x247).Value(9); }, u8"lib が登録されていません (INIT.SO4)"},
      {"missing file", [](Script& s) { s.Op(0x249).Value(9).Str("NO$A7.SO4"); },
       u8"NO7.SO4 がライブラリーとして読み込めません (INIT.SO4)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ResetEngine();
    Script s;
    r.write(s);
    Set(s, 20, 1);
    BoxQueueAnswer(IDCANCEL);
    ASSERT_TRUE(RunScript(s));
    ExpectLastBox(r.box);
    EXPECT_EQ(GetVar(20), 0);
    EXPECT_EQ(GosubTextLevel, 0);
  }
}

// _goto_text: the stacks are reset, label events are dropped, text events
// stay, and the new text runs from its start as the main text.
TEST_F(ScriptTexts, GotoTextReplacesTheMainText) {
  Script next;
  Set(next, 11, Var(10) + 1);
  next.Label("stay");
  next.Op(0x21A).LabelRef("stay");
  PutScript("NEXT.SO4", next);
  Script s;
  Set(s, 10, 5);
  s.Op(0x216).Value(1);
  s.Op(23).Str("NEXT.SO4");
  Set(s, 12, 1);
  RunText(s.Build());
  SetEventLabel(TimerEvent, 0);
  SetEventLabel(KeyEvent, 0);
  SavedKeyEventMode = EventLabel;
  SetEventText(MenuEvent, "MENU.SO4");
  EXPECT_EQ(RunUntilStop(50), -1);
  ExpectNoBox();
  EXPECT_EQ(GetVar(11), 6);
  EXPECT_EQ(GetVar(12), 0);
  EXPECT_EQ(SocStackDepth, 0);
  EXPECT_STREQ(MainTextName(), "NEXT.SO4");
  EXPECT_EQ(TimerEventMode, EventOff);
  EXPECT_EQ(KeyEventMode, EventOff);
  EXPECT_EQ(SavedKeyEventMode, EventOff);
  EXPECT_EQ(MenuEventMode, EventText);
}

TEST_F(ScriptTexts, GotoTextOfAMissingText) {
  Script s;
  s.Op(23).Str("GONE.SO4");
  BoxQueueAnswer(IDCANCEL);
  ASSERT_TRUE(RunScript(s));
  ExpectLastBox(u8"GONE.SO4(so4 file) が読み込めません (GONE.SO4)");
}

// The text returns that pop wait states end the slice.
TEST_F(ScriptTexts, TextReturnsPopWaitStates) {
  Script handler;
  handler.Op(213).Value(2);
  PutScript("H.SO4", handler);
  Script handler1;
  handler1.Op(44);
  PutScript("H1.SO4", handler1);
  Script s;
  GosubText(s, "H.SO4");
  GosubText(s, "H1.SO4");
  Set(s, 10, 1);
  RunText(s.Build());
  PushWaitState(WaitClick);
  PushWaitState(WaitRun);
  PushWaitState(WaitRun);
  EXPECT_EQ(StepInstruction(), 0);
  EXPECT_EQ(StepInstruction(), 1);
  EXPECT_EQ(CurrentWaitState, WaitClick);
  PushWaitState(WaitRun);
  EXPECT_EQ(StepInstruction(), 0);
  EXPECT_EQ(StepInstruction(), 1);
  EXPECT_EQ(CurrentWaitState, WaitClick);
  EXPECT_GT(RunUntilStop(), 0);
  ExpectNoBox();
  EXPECT_EQ(GetVar(10), 1);
}

}  // namespace
