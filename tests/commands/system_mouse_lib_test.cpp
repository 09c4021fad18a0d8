// The system/mouse libs from scripts: the cursor, activation switches, menus
// and the tracked pop-up, system colours, mutexes, the end that starts
// another program, key polling, disk space, message skipping, the wheel
// mapping and the input hooks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "commands/menu_table.h"
#include "commands/pending.h"
#include "core/base/input.h"
#include "core/base/input_hooks.h"
#include "core/base/next_program.h"
#include "app/startup.h"
#include "core/base/wheel.h"
#include "app/wndproc.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "graphics/window_record.h"
#include "platform/host/headless.h"
#include "platform/kernel/files.h"
#include "platform/kernel/system.h"
#include "platform/toolkit/popup_menu.h"
#include "platform/windows/input.h"
#include "tests/commands/command_world.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_env.h"
#include "text/mes_display.h"

using namespace sb;

namespace {

constexpr uint16_t SystemMouse = 229, SystemMouse2 = 230;

// Both libs take a row number as a single byte right after the opcode. The script is returned so
// that the row's operands can be chained on.
Script& Row(Script& s, uint8_t row) { return s.Op(SystemMouse).Byte(row); }
Script& Row2(Script& s, uint8_t row) { return s.Op(SystemMouse2).Byte(row); }

class SystemMouseLibTest : public CommandWorld {
 protected:
  std::unique_ptr<ScopedEnv> runtime;
  void SetUp() override {
    CommandWorld::SetUp();
    // The variable points into the test's own folder for the length of a test. TearDown ends the
    // override before the base class is torn down.
    runtime = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", root.string());
    PopupMenuClearChoices();
  }
  void TearDown() override {
    // The rows change process-wide state: the held mutex, the input hooks, the wheel tables,
    // message skipping and the next program. It is undone here so that no test inherits it.
    ReleaseInstanceMutex();
    RemoveInputHooks();
    WheelInit();
    WheelOff();
    SetMesSkip(0, 0);
    ClearNextProgram();
    runtime.reset();
    CommandWorld::TearDown();
  }
  // The process id keeps mutex names apart when two test processes run at the same time.
  std::string Name(const char* what) { return std::string(what) + std::to_string(getpid()); }
};

TEST_F(SystemMouseLibTest, CursorMovesTheDisplayCountOneStepAtMost) {
  Script s;
  // Hiding twice must count once. With a plain display count two hides would give -2, and the
  // single show below would only reach -1, still hidden.
  Row(s, 1);
  Row(s, 1);
  ASSERT_TRUE(Run(s));
  EXPECT_FALSE(HeadlessCursorVisible());
  Script show;
  Row(show, 0);
  ASSERT_TRUE(Run(show));
  EXPECT_TRUE(HeadlessCursorVisible());
  Script again;
  // If this show raised the count from 0 to 1, the hide after it would only bring it back to 0 and
  // the cursor would stay visible.
  Row(again, 0);  // already shown: no second step
  Row(again, 1);
  ASSERT_TRUE(Run(again));
  EXPECT_FALSE(HeadlessCursorVisible());
  RestoreCursorShown();  // as the engine reset does
  EXPECT_TRUE(HeadlessCursorVisible());
}

TEST_F(SystemMouseLibTest, SwitchesColoursAndMessageSkipping) {
  Script s;
  Row(s, 3).Value(0);
  Row(s, 4).Value(0);
  Row(s, 6).Ref(10).Value(15);    // button face
  Row(s, 6).Ref(11).Value(5);     // window
  Row(s, 6).Ref(12).Value(999);   // no element
  Row(s, 22).Value(1);
  Row(s, 23).Value(250);
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(ActiveTracking, 0);
  EXPECT_EQ(ActiveFlag, 0);
  // Colours come as 0xBBGGRR, so this is red 0xD4, green 0xD0 and blue 0xC8.
  EXPECT_EQ(GetVar(10), 0xC8D0D4);
  EXPECT_EQ(GetVar(11), 0xFFFFFF);
  EXPECT_EQ(GetVar(12), 0);
  EXPECT_EQ(MesSkipOn, 1);
  EXPECT_EQ(MesSkipDelay, 250);
  // Rows 3 and 4 cleared these two, and this fixture's TearDown does not set them again. Left at
  // 0, the flag would make key polling in a later test give 0.
  SetActiveTracking(1);
  SetActiveFlag(1);
}

TEST_F(SystemMouseLibTest, MenusFromTheMainMenu) {
  Script s;
  s.Op(31).Value(3).Value(0).Value(0).Value(301).Str("item");   // pop-up 3 with item 301
  s.Op(33).Value(0).Value(0).Value(0).Value(3).Str("sub");      // under the main menu
  // Depends on the instruction before it, which attached pop-up 3 at position 0 of the main menu.
  Row(s, 5).Value(7).Value(0);                                  // slot 7 := that sub-menu
  Row(s, 7).Value(9).Value(0).Value(0).Value(900).Value(0);     // a bitmap item in a new pop-up
  ASSERT_TRUE(Run(s));
  EXPECT_NE(MenuTable[7], 0u);
  // Slot 7 holds the same handle as slot 3, not a copy of the menu.
  EXPECT_EQ(MenuTable[7], MenuTable[3]);
  ASSERT_TRUE(IsMenu(MenuTable[9]));
  EXPECT_TRUE(GetMenuState(MenuTable[9], 0, MF_BYPOSITION) & MF_BITMAP);
  EXPECT_EQ(GetMenuItemID(MenuTable[9], 0), 900u);
  // Row 15 sets the slot to 0, so the handle is kept here to check that the menu itself was
  // destroyed.
  HMENU nine = MenuTable[9];
  Script d;
  Row(d, 15).Value(9);
  Row(d, 15).Value(10);  // an empty slot
  ASSERT_TRUE(Run(d));
  EXPECT_EQ(MenuTable[9], 0u);
  EXPECT_FALSE(IsMenu(nine));
  // Slots 3 and 7 and the main menu's entry are still there, and this fixture's TearDown does not
  // remove menus.
  DestroyMenus();
}

TEST_F(SystemMouseLibTest, MenuSlotsOutsideTheTableEndTheProgram) {
  BoxQueueAnswer(IDOK);
  Script s;
  Row(s, 15).Value(256);
  Set(s, 10, 1);  // never reached
  ASSERT_TRUE(Run(s));
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], BoxText(u8"menu 番号 256 は使えません (_destroy_popup_menu) (INIT.SO4)"));
  EXPECT_EQ(GetVar(10), 0);
}

TEST_F(SystemMouseLibTest, Mutexes) {
  std::string free = Name("tarvi-free-"), mine = Name("tarvi-mine-"), other = Name("tarvi-other-");
  BOOL exists = FALSE;
  HANDLE held = CreateMutex(other.c_str(), TRUE, &exists);  // another instance's
  ASSERT_NE(held, 0u);
  Script s;
  // Row 8 only tests a name, giving 1 when the mutex exists and 0 when not. Row 9 also keeps the
  // mutex in MutexHandle, so testing the same name afterwards gives 1.
  Row(s, 8).Ref(10).Str(free);
  Row(s, 8).Ref(11).Str(free);   // the test let it go again
  Row(s, 9).Ref(12).Str(mine);
  Row(s, 8).Ref(13).Str(mine);
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(10), 0);
  EXPECT_EQ(GetVar(11), 0);
  EXPECT_EQ(GetVar(12), 0);
  EXPECT_EQ(GetVar(13), 1);
  EXPECT_NE(MutexHandle, 0u);
  Script t;
  Row(t, 9).Ref(14).Str(other);
  ASSERT_TRUE(Run(t));
  EXPECT_EQ(GetVar(14), 1);
  // Row 9 gives up the earlier mutex even when the new name is already taken, so the script ends
  // up holding none.
  EXPECT_EQ(MutexHandle, 0u);  // the held one was let go for it
  ReleaseMutex(held);
  CloseHandle(held);
}

TEST_F(SystemMouseLibTest, ExecNextAndEndStopsTheScript) {
  Script s;
  Row(s, 10).Str("NEXT.EXE /x").Str("C:\\WORK");
  Set(s, 10, 1);  // never reached
  ASSERT_TRUE(Run(s));
  // The row leaves the command and the folder in these buffers; ClearNextProgram in TearDown
  // empties them again.
  EXPECT_STREQ(NextProgramCmd, "NEXT.EXE /x");
  EXPECT_STREQ(NextProgramDir, "C:\\WORK");
  EXPECT_EQ(GetVar(10), 0);
}

// Free space in the unit the script asks for; the free space may change a
// little between the two questions.
TEST_F(SystemMouseLibTest, DiskFreeSpaceNeverDividesByZero) {
  Script s;
  // The path is followed by the variables for the low and high 32 bits and then the unit. A unit
  // of 0 counts bytes, as 1 would, and -1 gives 0 in both halves.
  Row(s, 13).Str("G:\\GAME\\").Ref(10).Ref(11).Value(1024);
  Row(s, 13).Str("G:\\GAME\\").Ref(12).Ref(13).Value(0);
  Row(s, 13).Str("G:\\GAME\\").Ref(14).Ref(15).Value(-1);
  ASSERT_TRUE(Run(s));
  uint64_t mine, total, freeBytes;
  // The first result is the space available to the caller and the third is all free space; the
  // rows are compared with the third.
  ASSERT_TRUE(GetDiskFreeSpaceExA("G:\\GAME\\", &mine, &total, &freeBytes));
  // Each half goes through uint32_t first. A low half with its top bit set is a negative int32_t
  // and would otherwise fill the upper 32 bits with ones.
  uint64_t kb = (uint64_t)(uint32_t)GetVar(10) | (uint64_t)(uint32_t)GetVar(11) << 32;
  uint64_t bytes = (uint64_t)(uint32_t)GetVar(12) | (uint64_t)(uint32_t)GetVar(13) << 32;
  // Both tolerances are 1 GiB: 2^20 units of 1024 bytes here, 2^30 bytes on the next line.
  EXPECT_NEAR((double)kb, (double)(freeBytes / 1024), 1 << 20);
  EXPECT_NEAR((double)bytes, (double)freeBytes, (double)(1u << 30));
  // 4 TiB is 2^42 bytes, or 2^32 units of 1024. Below that the count fits the low half and the
  // high half must be 0.
  if (freeBytes < (uint64_t)4 << 40) EXPECT_EQ(GetVar(11), 0);
  EXPECT_EQ(GetVar(14), 0);
  EXPECT_EQ(GetVar(15), 0);
}

TEST_F(SystemMouseLibTest, DiskFreeSpaceFailureAsks) {
  // Retry asks for the space again and fails again; Cancel on the second box ends the script.
  BoxQueueAnswer(IDRETRY);
  BoxQueueAnswer(IDCANCEL);
  Script s;
  Row(s, 13).Str("Q:\\").Ref(10).Ref(11).Value(1);
  Set(s, 12, 1);  // never reached
  ASSERT_TRUE(Run(s));
  ASSERT_EQ(BoxTexts().size(), 2u);
  EXPECT_EQ(BoxTexts()[1], BoxText(u8"GetDiskFreeSpaceに失敗しました (INIT.SO4)"));
  EXPECT_EQ(GetVar(12), 0);
}

TEST_F(SystemMouseLibTest, WheelMappingAndHooks) {
  Script s;
  // Row 2 reads 1 after row 0. Row 5 reads 1 after row 3 and 0 after row 4.
  Row2(s, 0);
  Row2(s, 2).Ref(11);
  Row2(s, 3);
  Row2(s, 5).Ref(12);
  // The operands are the table entry, the message, wParam and lParam. Row 8 fills the up table,
  // row 9 the down table.
  Row2(s, 8).Value(2).Value(0x400).Value(7).Value(8);
  Row2(s, 9).Value(0).Value(0x401).Value(9).Value(10);
  // Entry 8 is ignored without ending the script: the rows after it still run, as variable 13 and
  // the installed hooks show.
  Row2(s, 9).Value(8).Value(0x402).Value(0).Value(0);  // no such entry
  Row2(s, 4);
  Row2(s, 5).Ref(13);
  Row2(s, 10).Value(1);
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(11), 1);
  EXPECT_EQ(GetVar(12), 1);
  EXPECT_EQ(GetVar(13), 0);
  EXPECT_EQ(WheelUpTable[2].message, 0x400u);
  EXPECT_EQ(WheelUpTable[2].wParam, 7u);
  EXPECT_EQ(WheelUpTable[2].lParam, 8);
  EXPECT_EQ(WheelDownTable[0].message, 0x401u);
  EXPECT_TRUE(InputHooksInstalled());
  Script t;
  // Rows 6 and 7 together empty both tables, and row 10 with 0 takes the hooks out again.
  Row2(t, 6);
  Row2(t, 7);
  Row2(t, 10).Value(0);
  Row2(t, 1);
  ASSERT_TRUE(Run(t));
  EXPECT_EQ(WheelUpTable[2].message, 0u);
  EXPECT_EQ(WheelDownTable[0].message, 0u);
  EXPECT_FALSE(InputHooksInstalled());
}

// Key polling and the tracked pop-up on the windowed engine.
class SystemMouseWindowTest : public ::testing::Test {
 protected:
  HWND main = 0;
  void SetUp() override {
    main = ResetWindowedEngine(320, 240);
    PopupMenuClearChoices();
  }
  void TearDown() override {
    // KeyPolling leaves the left button and A pressed, so they are let go here. The cast gives 'A'
    // the same type as the VK_ constants, which a braced list in a range-for needs.
    for (UINT vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, (UINT)'A', VK_SHIFT}) InputKeyUp(vk);
    Pump();
    DestroyMenus();
    // Fails the test if a box opened for which no answer was queued.
    EXPECT_EQ(BoxUnscriptedCount(), 0);
  }
  static void InputKeyUp(UINT vk) {
    if (vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON) InputButtonEvent(vk, FALSE);
    else InputKeyEvent(vk, FALSE);
  }
  // Runs the first `count` instructions (the end statement would shut the
  // engine down).
  void Poll(Script& s, int count) {
    RunText(s.Build());
    RunUntilStop(count);
  }
};

TEST_F(SystemMouseWindowTest, KeyPolling) {
  // The surface is 320 wide, so x = 330 lies just outside it.
  POINT inside = ScreenPointOf(0, 10, 10), outside = ScreenPointOf(0, 330, 10);
  InputMouseMoveEvent(outside.x, outside.y);
  InputButtonEvent(VK_LBUTTON, TRUE);
  Pump();
  Script s;
  Row(s, 11).Ref(10);                          // no keys
  // One pressed key of the list is enough: B is up, the button is down, and the result is 1. Row
  // 11 does not care where the pointer is.
  Row(s, 11).Ref(11).Value('B').Value(1);      // the primary button
  Row(s, 12).Ref(12).Value(1);                 // outside the surface
  // The button still does not count outside the surface, but A does, so the result is 1.
  Row(s, 12).Ref(13).Value(1).Value('A');
  // A value other than 0, so that the 0 expected later proves the row wrote its result.
  SetVar(10, 9);
  InputKeyEvent('A', TRUE);
  Poll(s, 4);
  EXPECT_EQ(GetVar(10), 0);
  EXPECT_EQ(GetVar(11), 1);
  EXPECT_EQ(GetVar(12), 0);
  EXPECT_EQ(GetVar(13), 1);

  InputMouseMoveEvent(inside.x, inside.y);
  Pump();
  Script t;
  Row(t, 12).Ref(10).Value(2).Value(1);        // secondary up, primary down inside
  Row(t, 4).Value(0);
  // A is still held from the first script, so the 0 can only come from the cleared active flag.
  Row(t, 12).Ref(11).Value('A');               // inactive: 0 at once
  Row(t, 4).Value(1);
  Poll(t, 4);
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_EQ(GetVar(11), 0);
}

TEST_F(SystemMouseWindowTest, TrackedPopupMenuSendsTheCommand) {
  Script s;
  s.Op(31).Value(4).Value(0).Value(0).Value(401).Str("one");
  s.Op(31).Value(4).Value(1).Value(1).Value(402).Str("grey");  // MF_GRAYED
  Row(s, 14).Value(4).Value(0).Value(50).Value(60);
  RunText(s.Build());
  // Queued before the script runs, because the pop-up takes its pick from this queue instead of
  // from a user.
  PopupMenuQueueChoice(401);
  RunUntilStop(3);
  EXPECT_EQ(CurrentWaitState, WaitRelease);  // the dialog protocol's release wait
  MSG msg;
  bool command = false;
  // Reads the queue to its end, since other messages may come before the command. The low word of
  // wParam is the item's id.
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
    if (msg.hwnd == main && msg.message == WM_COMMAND && (msg.wParam & 0xFFFF) == 401) command = true;
  EXPECT_TRUE(command);
  // A greyed item is no pick.
  EXPECT_EQ(TrackPopupMenu(MenuTable[4], TPM_RETURNCMD, 0, 0, 0, main, nullptr), FALSE);  // unscripted
  PopupMenuQueueChoice(402);
  EXPECT_EQ(TrackPopupMenu(MenuTable[4], TPM_RETURNCMD, 0, 0, 0, main, nullptr), FALSE);
  // Getting 401 here also shows that the refused choice 402 was used up and does not block the
  // next one.
  PopupMenuQueueChoice(401);
  EXPECT_EQ(TrackPopupMenu(MenuTable[4], TPM_RETURNCMD, 0, 0, 0, main, nullptr), 401);
}

}  // namespace
