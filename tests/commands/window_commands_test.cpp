// The window, surface and display commands from scripts, on the headless
// engine whose windows run the engine's own procedures: creation and
// re-creation of records, their fields by number, placement and the window
// rectangle, the surface swap (only between equal surfaces), the zoom, full
// screen against scripted display answers, the host's facts, and window
// numbers outside the table, which reach nothing.
#include <gtest/gtest.h>

#include "graphics/frame.h"
#include "app/wndproc.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "core/script/dispatch.h"
#include "graphics/display.h"
#include "graphics/display_mode.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/host/headless.h"
#include "platform/windows/box.h"
#include "tests/core/statement_run.h"
#include "tests/support/graphics_env.h"
#include "tests/support/window_env.h"

using namespace sb;

namespace {

// Each test queues these opcodes into a script, runs the whole script in one go and only then
// checks the script variables, so a value read before and after a change needs a separate variable
// for each reading.
constexpr uint16_t OpCreate = 2, OpClose = 3, OpGetRect = 24, OpExists = 52, OpClickTolerance = 60;
constexpr uint16_t OpFindWindow = 90, OpShowWindow = 91, OpSetPar = 92, OpDesktopSize = 96, OpGetCursor = 101;
constexpr uint16_t OpSetCursor = 102, OpClientToScreen = 104, OpScreenToClient = 105, OpDragAll = 112;
constexpr uint16_t OpSetPar2 = 113, OpMetrics = 114, OpMove = 115, OpDrag = 116, OpScreenSize = 117;
constexpr uint16_t OpChangeDisplay = 126, OpRestoreDisplay = 127, OpTestMode = 128, OpEnumDisplay = 129;
constexpr uint16_t OpDeviceCaps = 130, OpSwap = 151, OpDragMargins = 153, OpGetField = 157, OpSetField = 158;
constexpr uint16_t OpGetFullscreen = 159, OpCreate2 = 160, OpRecreate = 164, OpGetBits = 165, OpSetMode = 177;

class WindowCommandsTest : public ::testing::Test {
 protected:
  // Must name the current engine's main window: a test that resets the engine again has to store
  // the new handle here, because TearDown uses it.
  HWND main = 0;
  void SetUp() override { main = ResetWindowedEngine(); }
  void TearDown() override {
    // A box nobody queued an answer for fails the test, so a test that expects boxes queues its
    // answers first.
    EXPECT_EQ(BoxUnscriptedCount(), 0);
    // Runs even when an ASSERT left the test early, for instance between a display switch and its
    // restore.
    RestoreDisplayAtExit(main);
  }
  // Runs `s` up to the wait put after it, so the windows stay; the result of
  // the handler that stopped it (1 for the wait, -1 after a quit).
  int32_t Run(Script& s) {
    // The wait is appended to the caller's script, so a Script is meant for one Run. Resetting the
    // wait state then clears the wait in which an earlier Run of the same test stopped.
    s.Op(8).Value(1000000);
    ResetWaitState();
    RunText(s.Build());
    // A step returns 0 while the script goes on. The bound turns a script that never stops into a
    // result of 0, which matches neither 1 nor -1 and so fails the caller's check instead of
    // hanging.
    for (int i = 0; i < 10000; i++)
      if (int32_t r = StepInstruction()) return r;
    return 0;
  }
  static void Create(Script& s, int n, int kind, int x, int y, int w, int h) {
    s.Op(OpCreate).Value(n).Value(kind).Value(x).Value(y).Value(w).Value(h).Value(0).Value(0);
  }
};

TEST_F(WindowCommandsTest, CreateReplacesARecordAndFieldsReadAndWriteByNumber) {
  Script s;
  Create(s, 7, 1, 10, 20, 64, 32);
  // This form takes one more value than Create, after the kind: the 5 here becomes the record's
  // zOrder.
  s.Op(OpCreate2).Value(8).Value(1).Value(5).Value(0).Value(0).Value(16).Value(16).Value(0).Value(0);
  Create(s, 7, 1, 30, 40, 48, 24);  // replaces the first
  s.Op(OpExists).Ref(100).Value(7);
  s.Op(OpExists).Ref(101).Value(9);
  s.Op(OpExists).Ref(102).Value(-5);
  s.Op(OpGetBits).Ref(103).Value(7);
  s.Op(OpRecreate).Value(7).Value(24);
  s.Op(OpGetBits).Ref(104).Value(7);
  // Read after the re-creation, so 48 shows two things: the second creation replaced the width of
  // 64, and the change to 24 bits kept the width.
  s.Op(OpGetField).Ref(105).Value(7).Value(2);   // width
  s.Op(OpSetField).Value(7).Value(30).Value(1);  // drag flag
  s.Op(OpGetField).Ref(106).Value(7).Value(30);
  s.Op(OpGetField).Ref(107).Value(7).Value(42);  // no such field: unchanged
  s.Op(OpGetField).Ref(108).Value(300).Value(2); // no such record: unchanged
  s.Op(OpSetField).Value(300).Value(2).Value(5);
  s.Op(OpGetBits).Ref(109).Value(261);
  // Building a script runs nothing, so these values are in place before the first statement. They
  // are nonzero to tell "left alone" from "written as 0", which is what the exists query gives for
  // a bad number.
  SetVar(107, 77), SetVar(108, 78), SetVar(109, 79);
  ASSERT_EQ(Run(s), 1);
  EXPECT_EQ(GetVar(100), 1);
  EXPECT_EQ(GetVar(101), 0);
  EXPECT_EQ(GetVar(102), 0);
  EXPECT_EQ(GetVar(103), 8);
  EXPECT_EQ(GetVar(104), 24);
  EXPECT_EQ(RecordSurface(7)->bitsPerPixel, 24);
  EXPECT_EQ(GetVar(105), 48);
  EXPECT_EQ(GetVar(106), 1);
  EXPECT_EQ(GetVar(107), 77);
  EXPECT_EQ(GetVar(108), 78);
  EXPECT_EQ(GetVar(109), 79);
  EXPECT_EQ(WindowTable[7].style & (int32_t)WS_POPUP, (int32_t)WS_POPUP);
  EXPECT_EQ(WindowTable[8].zOrder, 5);
  // Record 8's key 5 puts it above record 7 (key 0).
  EXPECT_EQ(GetWindow(RecordWindow(8), GW_HWNDNEXT), RecordWindow(7));

  // Runs on the same engine with the records of the first script still there. Reaching the wait
  // shows that closing a free or impossible number does not end the program.
  Script close;
  close.Op(OpClose).Value(7);
  close.Op(OpClose).Value(7);     // already free
  close.Op(OpClose).Value(5000);  // outside the table
  ASSERT_EQ(Run(close), 1);
  EXPECT_FALSE(RecordInUse(7));
  EXPECT_TRUE(RecordInUse(8));
}

TEST_F(WindowCommandsTest, CreationOutsideTheTableOrOfABadDepthEndsTheProgram) {
  const std::string text = BoxText(u8"初期化に失敗しました(create_window) (INIT.SO4)");
  for (int which = 0; which < 2; which++) {
    SCOPED_TRACE(which);
    // The first round ends in a quit, so each round needs a fresh engine.
    main = ResetWindowedEngine();
    Script s;
    if (which == 0) Create(s, 261, 0, 0, 0, 8, 8);
    else s.Op(OpRecreate).Value(0).Value(16);
    // Follows the failing command; variable 10 staying 0 proves that no later statement ran.
    Set(s, 10, 1);
    // A depth no surface can have asks Retry/Cancel as any surface that
    // cannot be made does; after Cancel the command reports its own failure.
    if (which == 1) BoxQueueAnswer(IDCANCEL);
    // Answers are taken in the order queued: with a bad depth, Cancel goes to the surface box and
    // this OK to the command's own box; otherwise OK answers the only box.
    BoxQueueAnswer(IDOK);
    EXPECT_EQ(Run(s), -1);
    EXPECT_EQ(GetVar(10), 0);
    // An ASSERT, because the lines below index into the list and would read past a shorter one.
    ASSERT_EQ(BoxTexts().size(), which == 1 ? 2u : 1u);
    if (which == 1) EXPECT_EQ(BoxTexts()[0], BoxText(u8"画面が確保できません(CreateDIB) (INIT.SO4)"));
    EXPECT_EQ(BoxTexts().back(), text);
  }
}

TEST_F(WindowCommandsTest, SwapTakesOnlySurfacesOfTheSameSizeAndDepth) {
  ASSERT_TRUE(MakeRecord(10, 0, 0, 0, 8, 4, 8));
  ASSERT_TRUE(MakeRecord(11, 0, 0, 0, 8, 4, 8));
  ASSERT_TRUE(MakeRecord(12, 0, 0, 0, 16, 4, 8));
  ASSERT_TRUE(MakeRecord(13, 0, 0, 0, 8, 4, 24));
  // The handles are noted before the script runs, since a swap shows only as bitmaps changing
  // places between records.
  HBITMAP b10 = RecordSurface(10)->bitmap, b11 = RecordSurface(11)->bitmap, b12 = RecordSurface(12)->bitmap;
  HBITMAP b13 = RecordSurface(13)->bitmap;
  Script s;
  s.Op(OpSwap).Value(10).Value(11);
  s.Op(OpSwap).Value(10).Value(12);   // other width
  s.Op(OpSwap).Value(10).Value(13);   // other depth
  s.Op(OpSwap).Value(10).Value(14);   // no surface
  s.Op(OpSwap).Value(10).Value(999);  // outside the table
  ASSERT_EQ(Run(s), 1);
  // Only the first swap counts: had a later one gone through, record 10 would hold another bitmap
  // than b11.
  EXPECT_EQ(RecordSurface(10)->bitmap, b11);
  EXPECT_EQ(RecordSurface(11)->bitmap, b10);
  // The record keeps its own copy of the bitmap handle, which must follow the surface.
  EXPECT_EQ(WindowTable[10].bitmap, b11);
  EXPECT_EQ(RecordSurface(12)->bitmap, b12);
  EXPECT_EQ(RecordSurface(13)->bitmap, b13);
  EXPECT_FALSE(RecordInUse(14));
}

TEST_F(WindowCommandsTest, RectangleMoveShowAndDragBand) {
  ASSERT_TRUE(MakePopup(6, 100, 50, 40, 30));
  // Where the main window's client area starts on the screen. Selector 0 of the rectangle and move
  // commands counts from there and selector 1 from the screen's corner, so x reads 100 in one form
  // and 100 + origin.x in the other.
  POINT origin{0, 0};
  ClientToScreen(main, &origin);
  Script s;
  s.Op(OpGetRect).Value(0).Value(6).Ref(100).Ref(101).Ref(102).Ref(103);
  s.Op(OpGetRect).Value(1).Value(6).Ref(104).Ref(105).Ref(106).Ref(107);
  s.Op(OpMove).Value(0).Value(6).Value(7).Value(9);
  s.Op(OpGetRect).Value(0).Value(6).Ref(108).Ref(109).Ref(110).Ref(111);
  s.Op(OpMove).Value(1).Value(6).Value(300).Value(200);
  // Variables 110 and 111 are used again because the size is checked below on the window itself.
  s.Op(OpGetRect).Value(1).Value(6).Ref(112).Ref(113).Ref(110).Ref(111);
  s.Op(OpMove).Value(1).Value(40).Value(0).Value(0);  // an off-screen or free record moves nothing
  s.Op(OpDrag).Value(6).Value(1);
  s.Op(OpDragMargins).Value(6).Value(1).Value(2).Value(3).Value(4);
  // The order matters: this replaces the margins just given to record 6 and reaches record 200 as
  // well, while the margins set for record 7 afterwards stand.
  s.Op(OpDragAll).Value(-1).Value(0).Value(0).Value(0);
  s.Op(OpDragMargins).Value(7).Value(5).Value(6).Value(7).Value(8);
  s.Op(OpShowWindow).Value(6).Value(SW_HIDE);
  s.Op(OpClickTolerance).Value(9).Value(11);
  ASSERT_EQ(Run(s), 1);
  EXPECT_EQ(GetVar(100), 100);
  EXPECT_EQ(GetVar(101), 50);
  EXPECT_EQ(GetVar(102), 40);
  EXPECT_EQ(GetVar(103), 30);
  EXPECT_EQ(GetVar(104), 100 + origin.x);
  EXPECT_EQ(GetVar(105), 50 + origin.y);
  EXPECT_EQ(GetVar(108), 7);
  EXPECT_EQ(GetVar(109), 9);
  EXPECT_EQ(GetVar(112), 300);
  EXPECT_EQ(GetVar(113), 200);
  RECT client;
  GetClientRect(RecordWindow(6), &client);
  EXPECT_EQ(client.right, 40);
  EXPECT_EQ(client.bottom, 30);
  EXPECT_EQ(WindowTable[6].dragFlag, 1);
  EXPECT_EQ(WindowTable[6].dragLeft, -1);
  EXPECT_EQ(WindowTable[200].dragLeft, -1);
  EXPECT_EQ(WindowTable[7].dragLeft, 5);
  EXPECT_EQ(WindowTable[7].dragBottom, 8);
  EXPECT_FALSE(IsWindowVisible(RecordWindow(6)));
  EXPECT_EQ(ClickMoveSlopX, 9);
  EXPECT_EQ(ClickMoveSlopY, 11);
}

TEST_F(WindowCommandsTest, ZoomAndTheWindowModeSwitch) {
  ASSERT_TRUE(MakePopup(6, 10, 10, 40, 30));
  Script s;
  s.Op(OpScreenSize).Ref(100).Ref(101);
  // One value sets both directions; the two-value form below sets width and height apart.
  s.Op(OpSetPar).Value(150);
  s.Op(OpScreenSize).Ref(102).Ref(103);
  s.Op(OpSetPar2).Value(100).Value(200);
  s.Op(OpScreenSize).Ref(104).Ref(105);
  // Moved at 200% height, the popup keeps its zoomed size.
  s.Op(OpMove).Value(0).Value(6).Value(20).Value(30);
  ASSERT_EQ(Run(s), 1);
  RECT client;
  GetClientRect(RecordWindow(6), &client);
  EXPECT_EQ(client.right, WindowTable[6].zoomClientWidth);
  EXPECT_EQ(client.bottom, WindowTable[6].zoomClientHeight);
  // Zoom is taken from the unzoomed size and does not build up: 30 at 200% is 60, where 150%
  // followed by 200% would give 90.
  EXPECT_EQ(client.bottom, 60);

  Script off;
  // Turns record 6 to kind 0 without freeing it, so it still exists afterwards.
  off.Op(OpSetMode).Value(6).Value(0);
  off.Op(OpExists).Ref(106).Value(6);
  ASSERT_EQ(Run(off), 1);
  EXPECT_EQ(GetVar(100), 100);
  EXPECT_EQ(GetVar(101), 100);
  EXPECT_EQ(GetVar(102), 150);
  EXPECT_EQ(GetVar(103), 150);
  EXPECT_EQ(GetVar(104), 100);
  EXPECT_EQ(GetVar(105), 200);
  EXPECT_EQ(GetVar(106), 1);
  EXPECT_EQ(WindowTable[6].kind, 0);
}

TEST_F(WindowCommandsTest, DisplayModesAnswerFromTheHost) {
  static const DisplayModeInfo modes[] = {{640, 480, 8, 60}, {800, 600, 32, 60}};
  HeadlessSetDisplayModes(modes, 2);
  Script s;
  // Modes count from 0, so 1 is the 800x600 entry. The first variable gets 0 when the mode exists
  // and 1 past the last, where the width is written as 0.
  s.Op(OpEnumDisplay).Ref(100).Ref(101).Ref(102).Ref(103).Value(1);
  s.Op(OpEnumDisplay).Ref(104).Ref(105).Ref(106).Ref(107).Value(2);  // past the last
  s.Op(OpTestMode).Ref(108).Value(800).Value(600).Value(32);
  s.Op(OpTestMode).Ref(109).Value(1234).Value(567).Value(32);
  s.Op(OpDeviceCaps).Ref(110).Value(HORZRES);
  s.Op(OpDeviceCaps).Ref(111).Value(BITSPIXEL);
  s.Op(OpGetFullscreen).Ref(112).Value(0);
  s.Op(OpGetFullscreen).Ref(113).Value(1);
  // The 9 must be overwritten by the "past the last" answer, while the 55 must survive a selector
  // that the command does not answer.
  SetVar(104, 9), SetVar(113, 55);
  ASSERT_EQ(Run(s), 1);
  EXPECT_EQ(GetVar(100), 0);
  EXPECT_EQ(GetVar(101), 800);
  EXPECT_EQ(GetVar(102), 600);
  EXPECT_EQ(GetVar(103), 32);
  EXPECT_EQ(GetVar(104), 1);
  EXPECT_EQ(GetVar(105), 0);
  EXPECT_EQ(GetVar(108), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(GetVar(109), DISP_CHANGE_BADMODE);
  // Neither listed mode is 1024 wide: the width comes from the host's screen, not from the mode
  // list.
  EXPECT_EQ(GetVar(110), 1024);
  EXPECT_EQ(GetVar(111), 32);
  EXPECT_EQ(GetVar(112), 0);
  EXPECT_EQ(GetVar(113), 55);

  // The switch ends the slice; the restore goes back.
  Script full;
  full.Op(OpChangeDisplay).Value(640).Value(480).Value(8).Value(0).Value(0);
  Set(full, 120, 1);
  ResetWaitState();
  RunText(full.Build());
  // Stepped once by hand, because Run also returns 1 for its closing wait and could not show that
  // the switch itself stopped the slice. Variable 120 is still 0, as the next statement has not
  // run.
  EXPECT_EQ(StepInstruction(), 1);
  EXPECT_EQ(FullScreenFlag, 1);
  EXPECT_EQ(GetVar(120), 0);
  Script back;
  // The new text replaces the one stopped above, but full screen belongs to the engine and carries
  // over, so this reads 1 before the restore and 0 after it.
  back.Op(OpGetFullscreen).Ref(121).Value(0);
  back.Op(OpRestoreDisplay);
  back.Op(OpGetFullscreen).Ref(122).Value(0);
  ASSERT_EQ(Run(back), 1);
  EXPECT_EQ(GetVar(121), 1);
  EXPECT_EQ(GetVar(122), 0);
  // The restore counts as a switch too, hence two entries, the first being the change to 640.
  ASSERT_EQ(HeadlessModeSwitches().size(), 2u);
  EXPECT_EQ(HeadlessModeSwitches()[0].width, 640u);
}

TEST_F(WindowCommandsTest, DesktopCursorAndPointConversions) {
  HeadlessSetScreen(1280, 1024);
  POINT origin{0, 0};
  ClientToScreen(main, &origin);
  Script s;
  s.Op(OpDesktopSize).Ref(100).Ref(101);
  s.Op(OpMetrics).Ref(102).Value(SM_CXSCREEN);
  s.Op(OpSetCursor).Value(321).Value(123);
  s.Op(OpGetCursor).Ref(103).Ref(104);
  s.Op(OpClientToScreen).Ref(105).Ref(106).Value(10).Value(20);
  // The operands are variables read when the statement runs, so it must follow the conversion that
  // fills them. The round trip gives back 10 and 20 wherever the window lies.
  s.Op(OpScreenToClient).Ref(107).Ref(108).Value(Var(105)).Value(Var(106));
  s.Op(OpFindWindow).Ref(109).Str("TARVI_Main").Str("");
  s.Op(OpFindWindow).Ref(110).Str("NO_SUCH_CLASS").Str("");
  ASSERT_EQ(Run(s), 1);
  EXPECT_EQ(GetVar(100), 1280);
  EXPECT_EQ(GetVar(101), 1024);
  EXPECT_EQ(GetVar(102), 1280);
  EXPECT_EQ(GetVar(103), 321);
  EXPECT_EQ(GetVar(104), 123);
  EXPECT_EQ(GetVar(105), 10 + origin.x);
  EXPECT_EQ(GetVar(106), 20 + origin.y);
  EXPECT_EQ(GetVar(107), 10);
  EXPECT_EQ(GetVar(108), 20);
  // The handle travels through a 32-bit script variable and is cast back for the comparison; a
  // class that is not found gives 0.
  EXPECT_EQ((HWND)GetVar(109), main);
  EXPECT_EQ(GetVar(110), 0);
}

}  // namespace
