// The choice, select-key and click-area commands read their operands and
// reach the choice screen: the list, synchronous and waiting selections,
// the fixed key values by logical key, the key warp, the layers' depth and
// the click-area table, with every number the script gives checked.
#include <gtest/gtest.h>

#include <cstring>

#include "core/base/config.h"
#include "app/input_handlers.h"
#include "core/base/script_vars.h"
#include "core/script/dispatch.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "tests/core/statement_run.h"
#include "tests/text/choice_fixture.h"

using namespace sb;

namespace {

constexpr uint16_t OpClearChoices = 20, OpAddText = 21, OpSelect = 22, OpMeasure = 25, OpAddArea = 26;
constexpr uint16_t OpSetCancel = 27, OpClearCancel = 28, OpLinks = 109, OpSetDecide = 136, OpClearDecide = 137;
constexpr uint16_t OpSetKey = 138, OpClearKey = 139, OpSelectedValue = 140, OpSelectWarp = 141;
constexpr uint16_t OpSetArea = 154, OpClearArea = 155, OpClearAreas = 156, OpKeyWarpOn = 197, OpKeyWarpOff = 198;
constexpr uint16_t OpLayerBpp = 201, OpSelectKey = 218;

class ChoiceCommands : public ChoiceScreen {
 public:
  void TearDown() override {
    EXPECT_EQ(BoxUnscriptedCount(), 0);
    ChoiceScreen::TearDown();
  }
  // Runs the script to its last instruction; the end statement would end
  // the windowed engine's program. False when a handler stopped it first.
  bool Run(Script& s) {
    s.Op(0x200).Ref(Done).Value(1);
    s.Label("done");
    s.Op(0x21A).LabelRef("done");
    RunText(s.Build());
    SetVar(Done, 0);
    for (int i = 0; i < 10000 && GetVar(Done) != 1; i++)
      if (StepInstruction() == -1) return false;
    return GetVar(Done) == 1;
  }
  static constexpr uint32_t Done = 199;
  // Runs the script until a handler yields or stops it; that result.
  int RunToYield(Script& s) {
    RunText(s.Build());
    for (int i = 0; i < 10000; i++) {
      int r = StepInstruction();
      if (r != 0) return r;
    }
    return 0;
  }
  static void TwoChoices(Script& s) {
    s.Op(OpClearChoices);
    s.Op(OpAddText).Value(1).Str("one");
    s.Op(OpAddText).Value(2).Str("two $NR101");
  }
};

TEST_F(ChoiceCommands, SynchronousSelectDrawsAndGoesOn) {
  Script s;
  TwoChoices(s);
  s.Op(OpSelect).Ref(Result).Value(On).Value(0).Value(10).Value(10).Value(200).Value(100);
  s.Op(OpSelectedValue).Ref(102);
  s.Op(OpMeasure).Ref(103).Ref(104);
  s.Op(0x200).Ref(105).Value(7);
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(105), 7);
  EXPECT_EQ(CurrentWaitState, WaitRun);
  EXPECT_EQ(GetChoiceCount(), 2);
  EXPECT_EQ(GetVar(102), 1);
  EXPECT_GT(GetVar(103), 0);
  EXPECT_EQ(GetVar(104), Choices[0].height + Choices[1].height);
  // The text is kept as written and expanded when drawn.
  EXPECT_STREQ(GetChoiceText(1), "two $NR101");
}

TEST_F(ChoiceCommands, WaitingSelectEndsByAKeyOfTheTable) {
  Script s;
  TwoChoices(s);
  s.Op(OpSetKey).Value(20).Value(9);  // F1
  s.Op(OpSetKey).Value(36).Value(9);  // no such logical key
  s.Op(OpSelect).Ref(Result).Value(On | Async).Value(0).Value(10).Value(10).Value(200).Value(100);
  s.Op(OpSelectKey).Ref(102);
  ASSERT_EQ(RunToYield(s), 1);
  EXPECT_EQ(CurrentWaitState, WaitSelect);
  SendMessage(main, WM_KEYDOWN, VK_F1, 0);
  EXPECT_EQ(CurrentWaitState, WaitRun);
  EXPECT_EQ(GetVar(Result), 9);
  ASSERT_EQ(StepInstruction(), 0);
  EXPECT_EQ(GetVar(102), VK_F1);
  int enabled = 0;
  for (int32_t e : SelectKeyEnable) enabled += e != 0;
  EXPECT_EQ(enabled, 1);
}

TEST_F(ChoiceCommands, KeyTablesByCommand) {
  Script s;
  s.Op(OpSetCancel).Value(-1);
  s.Op(OpSetDecide).Value(4);
  s.Op(OpSetKey).Value(10).Value(6);
  ASSERT_TRUE(Run(s));
  for (UINT vk : {VK_RBUTTON, VK_ESCAPE}) EXPECT_EQ(SelectKeyValue[vk], -1);
  for (UINT vk : {VK_LBUTTON, VK_RETURN}) EXPECT_EQ(SelectKeyValue[vk], 4);
  EXPECT_EQ(SelectKeyValue[VK_NUMPAD0], 6);
  Script t;
  t.Op(OpClearCancel);
  t.Op(OpClearDecide);
  t.Op(OpClearKey).Value(10);
  ASSERT_TRUE(Run(t));
  for (int32_t e : SelectKeyEnable) EXPECT_EQ(e, 0);
}

TEST_F(ChoiceCommands, KeyWarpTakesTheChoiceUnderAHeldButtonAtOnce) {
  // The button goes down (and is hit tested as it arrives) while the
  // option is on, and is still held when the selection starts.
  Script on;
  on.Op(OpKeyWarpOn);
  ASSERT_TRUE(Run(on));
  MoveTo(20, 10 + 30);  // below the first line: the second choice
  InputButtonEvent(VK_LBUTTON, TRUE);
  Pump();
  Script s;
  TwoChoices(s);
  s.Op(OpSelect).Ref(Result).Value(On | Async).Value(0).Value(10).Value(10).Value(200).Value(100);
  ASSERT_EQ(RunToYield(s), 1);
  EXPECT_EQ(CurrentWaitState, WaitRun);
  EXPECT_EQ(GetVar(Result), 2);
  InputButtonEvent(VK_LBUTTON, FALSE);
  Pump();
  Script t;
  t.Op(OpKeyWarpOff);
  ASSERT_TRUE(Run(t));
  EXPECT_EQ(SelectKeyWarp, 0);
}

TEST_F(ChoiceCommands, AreaChoicesLinksAndWarp) {
  Script s;
  s.Op(OpClearChoices);
  s.Op(OpAddArea).Value(3).Value(1).Value(5).Value(6).Value(70).Value(80);
  for (int i = 0; i < 9; i++) s.Value(i);
  s.Op(OpLinks).Value(0).Value(1).Value(2).Value(3).Value(4);
  s.Op(OpLinks).Value(5).Value(1).Value(2).Value(3).Value(4);  // no choice 5
  s.Op(OpSelectWarp).Value(1);
  ASSERT_TRUE(Run(s));
  ASSERT_EQ(GetChoiceCount(), 1);
  const ChoiceItem& c = Choices[0];
  EXPECT_EQ(c.value, 3);
  EXPECT_EQ(c.tabOrder, 1);
  EXPECT_EQ(c.width, 70);
  EXPECT_EQ(c.pressedY, 8);
  EXPECT_EQ(c.linkUp, 1);
  EXPECT_EQ(c.linkRight, 4);
  EXPECT_EQ(SelectWarp, 1);
}

TEST_F(ChoiceCommands, ClickAreaTable) {
  Script s;
  s.Op(OpSetArea).Value(3).Value(42).Value(0).Value(0).Value(0).Value(100).Value(30);
  for (int i = 0; i < 9; i++) s.Value(1);
  s.Op(OpSetArea).Value(300).Value(43);
  for (int i = 0; i < 14; i++) s.Value(1);
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(ClickAreasOn, 1);
  EXPECT_EQ(ClickAreaTable[3].commandId, 42);
  EXPECT_EQ(ClickAreaTable[3].height, 30);
  Click(10, 10);
  EXPECT_EQ(LastMenuId, 42);
  Script t;
  t.Op(OpClearArea).Value(-4);
  t.Op(OpClearArea).Value(3);
  ASSERT_TRUE(Run(t));
  EXPECT_EQ(ClickAreasOn, 0);
  Script u;
  u.Op(OpSetArea).Value(0).Value(1).Value(0).Value(0).Value(0).Value(1).Value(1);
  for (int i = 0; i < 9; i++) u.Value(1);
  u.Op(OpClearAreas);
  ASSERT_TRUE(Run(u));
  EXPECT_EQ(ClickAreasOn, 0);
  EXPECT_EQ(ClickAreaTable[0].used, 0);
}

TEST_F(ChoiceCommands, LayerDepth) {
  // The layers' size comes from the configuration.
  std::strcpy(ConfigEntry[CfgSelectWidth], "640");
  std::strcpy(ConfigEntry[CfgSelectHeight], "480");
  Script s;
  s.Op(OpLayerBpp).Value(24);
  ASSERT_TRUE(Run(s));
  for (int n = 256; n <= 258; n++) {
    ASSERT_NE(RecordSurface(n), nullptr);
    EXPECT_EQ(RecordSurface(n)->bitsPerPixel, 24);
    EXPECT_EQ(RecordSurface(n)->width, 640);
  }
  // A depth the layers cannot take gets the surface's own Retry/Cancel box:
  // Retry asks again, Cancel ends the program with no other box.
  for (int32_t depth : {16, 32, 0, -8}) {
    BoxLogClear();
    BoxQueueAnswer(IDRETRY);
    BoxQueueAnswer(IDCANCEL);
    Script t;
    t.Op(OpLayerBpp).Value(depth);
    t.Op(0x200).Ref(105).Value(1);
    EXPECT_FALSE(Run(t)) << depth;
    EXPECT_EQ(GetVar(105), 0) << depth;
    ASSERT_EQ(BoxTexts().size(), 2u) << depth;
    for (const std::string& text : BoxTexts())
      EXPECT_EQ(text.rfind(BoxText(u8"画面が確保できません(CreateDIB)"), 0), 0u) << text;
    EXPECT_EQ(BoxLog().back().flags, (UINT)(MB_RETRYCANCEL | MB_ICONEXCLAMATION));
  }
  SetSelectLayerBpp(8);
  ConfigEntry[CfgSelectWidth][0] = ConfigEntry[CfgSelectHeight][0] = 0;
}

TEST_F(ChoiceCommands, SelectWithALayerTooLargeEndsTheProgram) {
  BoxQueueAnswer(IDOK);
  Script s;
  TwoChoices(s);
  s.Op(OpSelect).Ref(Result).Value(On).Value(0).Value(0).Value(0).Value(1000000).Value(100);
  s.Op(0x200).Ref(105).Value(1);
  EXPECT_FALSE(Run(s));
  EXPECT_EQ(GetVar(105), 0);
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_EQ(BoxTexts().back().rfind(BoxText(u8"初期化に失敗しました(Select)"), 0), 0u) << BoxTexts().back();
}

}  // namespace
