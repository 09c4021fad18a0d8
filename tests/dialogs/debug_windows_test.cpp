// The file-name, variable and window-record debug windows on the headless
// engine: their rows, opening and closing by hot key and by their own key,
// the stored positions, scrolling by the keys within the ranges the size
// sets, the variable edit by a click through the text-input dialog, and
// the record switch by a click.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/base/script_vars.h"
#include "core/base/text_names.h"
#include "dialogs/debug_window.h"
#include "dialogs/debug_windows.h"
#include "files/file_loc.h"
#include "graphics/window_record.h"
#include "platform/windows/input.h"
#include "platform/windows/scroll.h"
#include "sound/channels.h"
#include "tests/support/window_env.h"

using namespace sb;

namespace {

class DebugWindowsTest : public ::testing::Test {
 protected:
  HWND main = 0;
  void SetUp() override {
    main = ResetWindowedEngine();
    ASSERT_TRUE(RegisterRegWin() && RegisterFileWin() && RegisterWinWin());
    for (int i = 0; i < FileLocSlotCount; i++) SetFileLoc(i, FileLocUnset);
    DialogClearAnswers();
  }
  void TearDown() override {
    for (HWND h : {FileWinWindow(), RegWinWindow(), WinWinWindow()})
      if (h) DestroyWindow(h);
    EXPECT_EQ(DialogAnswersLeft(), 0);
    DialogClearAnswers();
  }
  std::string Row(void (*text)(int, char*, int), int r) {
    char row[512];
    text(r, row, sizeof row);
    return row;
  }
  void Click(HWND hwnd, int column, int row) {
    SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON,
                (LPARAM)MakeLong((WORD)(column * DebugCharW + 2), (WORD)(row * DebugCharH + 2)));
  }
};

TEST_F(DebugWindowsTest, FileWinRowsShowTheNamesAndTheSoundMode) {
  SetTextName(NameExistFile, "SAVE\\A.DAT");
  EXPECT_EQ(Row(FileWinRowText, 9), "filename_exist_file     :SAVE\\A.DAT");
  EXPECT_EQ(Row(FileWinRowText, 30), "filename_lib            :");
  ResetSoundMode();
  EXPECT_EQ(Row(FileWinRowText, 31), "direct sound:FALSE");
  DisableDirectSound();
  EXPECT_EQ(Row(FileWinRowText, 31), "direct sound:DISABLE");
}

TEST_F(DebugWindowsTest, HotKeyTogglesAndOwnKeyClosesKeepingTheFlag) {
  struct Case {
    void (*toggle)(HANDLE);
    HWND (*window)();
    int slot;
    char key;
  } cases[] = {
      {ToggleFileWin, FileWinWindow, FileLocFileWin, 'F'},
      {ToggleRegWin, RegWinWindow, FileLocRegWin, 'R'},
      {ToggleWinWin, WinWinWindow, FileLocWinWin, 'W'},
  };
  for (const Case& c : cases) {
    c.toggle(0);
    HWND w = c.window();
    ASSERT_NE(w, 0u) << c.key;
    EXPECT_EQ(GetFileLoc(c.slot), 1);
    MoveWindow(w, 40, 50, 300, 200, TRUE);
    c.toggle(0);
    EXPECT_EQ(c.window(), 0u);
    EXPECT_EQ(GetFileLoc(c.slot), 0);
    EXPECT_EQ(GetFileLoc(c.slot + 1), 40);
    EXPECT_EQ(GetFileLoc(c.slot + 4), 200);
    // Reopened where it was; its own letter closes it but it reopens at
    // the next start.
    c.toggle(0);
    w = c.window();
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.bottom - r.top, 200);
    SendMessage(w, WM_KEYDOWN, (WPARAM)c.key, 0);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(c.window(), 0u);
    EXPECT_EQ(GetFileLoc(c.slot), 1);
  }
}

TEST_F(DebugWindowsTest, RegWinRowShowsValueBytesAndText) {
  ScriptVars[5] = 0x41424344;
  ScriptVars[6] = 0;
  EXPECT_EQ(Row(RegWinRowText, 5), "[00000000005]  01094861636 (0X41424344) DCBA DCBA");
  ScriptVars[6] = -1;
  strcpy((char*)&ScriptVars[7], "hello");
  EXPECT_EQ(Row(RegWinRowText, 6).substr(0, 45), "[00000000006]  -00000000001(0XFFFFFFFF) .... ");
  EXPECT_EQ(Row(RegWinRowText, 7).substr(40), "hell hello");
  // The last variable's text stops at the end of the array.
  ScriptVars[ScriptVarCount - 1] = 0x44434241;
  EXPECT_EQ(Row(RegWinRowText, (int)ScriptVarCount - 1).substr(45), "ABCD");
}

TEST_F(DebugWindowsTest, RegWinClickEditsThroughTheTextInput) {
  ToggleRegWin(0);
  HWND w = RegWinWindow();
  ASSERT_NE(w, 0u);
  ScriptVars[3] = 7;
  ASSERT_TRUE(DialogQueueAction("111 text 1010 -1234"));
  ASSERT_TRUE(DialogQueueAction("111 press 1"));
  Click(w, 20, 3);
  EXPECT_EQ(ScriptVars[3], -1234);
  // A text edit from column 40 on; Cancel changes nothing.
  ASSERT_TRUE(DialogQueueAction("111 text 1010 abcdefg"));
  ASSERT_TRUE(DialogQueueAction("111 press 1"));
  Click(w, 45, 4);
  EXPECT_STREQ((const char*)&ScriptVars[4], "abcdefg");
  ASSERT_TRUE(DialogQueueAction("111 text 1010 zzz"));
  ASSERT_TRUE(DialogQueueAction("111 press 2"));
  Click(w, 45, 4);
  EXPECT_STREQ((const char*)&ScriptVars[4], "abcdefg");
  // Near the end of the array the text is cut to fit.
  ASSERT_TRUE(DialogQueueAction("111 text 1010 0123456789"));
  ASSERT_TRUE(DialogQueueAction("111 press 1"));
  SendMessage(w, WM_KEYDOWN, VK_END, 0);
  RECT c;
  GetClientRect(w, &c);
  int lastRow = (int)ScriptVarCount - 1 - GetScrollPos(w, SB_VERT);
  ASSERT_LT(lastRow * DebugCharH, c.bottom);
  ScriptVars[ScriptVarCount - 2] = 0;
  ScriptVars[ScriptVarCount - 1] = 0;
  Click(w, 45, lastRow - 1);
  EXPECT_EQ(memcmp(&ScriptVars[ScriptVarCount - 2], "0123456", 8), 0);
}

TEST_F(DebugWindowsTest, ScrollingStaysWithinTheRangeTheSizeSet) {
  SetFileLoc(FileLocRegWinLine, 50);
  ToggleRegWin(0);
  HWND w = RegWinWindow();
  ASSERT_NE(w, 0u);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 50);
  RECT c;
  GetClientRect(w, &c);
  int page = c.bottom / DebugCharH;
  int minPos, maxPos;
  ASSERT_TRUE(GetScrollRange(w, SB_VERT, &minPos, &maxPos));
  EXPECT_EQ(maxPos, (int)ScriptVarCount - page);
  SendMessage(w, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 50 + page);
  SendMessage(w, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), maxPos);
  SendMessage(w, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), maxPos);
  SendMessage(w, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
  // Narrow the window: the columns beyond it scroll by eight.
  MoveWindow(w, 0, 0, 120, 300, TRUE);
  GetClientRect(w, &c);
  int maxLeft = (DebugContentColumns * DebugCharW - c.right) / DebugCharW;
  SendMessage(w, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(GetScrollPos(w, SB_HORZ), std::min(8, maxLeft));
  for (int i = 0; i < 10; i++) SendMessage(w, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(GetScrollPos(w, SB_HORZ), maxLeft);
  SendMessage(w, WM_VSCROLL, MakeLong(SB_THUMBTRACK, 7), 0);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 7);
  // The first visible row is kept for the next start.
  ToggleRegWin(0);
  EXPECT_EQ(GetFileLoc(FileLocRegWinLine), 7);
}

TEST_F(DebugWindowsTest, WinWinRowsAndTheRecordSwitch) {
  EXPECT_EQ(Row(WinWinRowText, 3), "003: --------------------");
  ASSERT_EQ(MakePopup(3, 10, 20, 64, 48), 1);
  std::string row = Row(WinWinRowText, 3);
  EXPECT_EQ(row.substr(0, 26), "003: size64, 48     type1 ");
  EXPECT_NE(row.find("locate10,20"), std::string::npos) << row;
  ToggleWinWin(0);
  HWND w = WinWinWindow();
  ASSERT_NE(w, 0u);
  Click(w, 5, 3);
  EXPECT_EQ(WindowTable[3].kind, 0);
  Click(w, 5, 3);
  EXPECT_EQ(WindowTable[3].kind, 1);
  // Record 0 and a free record are only repainted.
  int32_t mainKind = WindowTable[0].kind;
  Click(w, 5, 0);
  Click(w, 5, 9);
  EXPECT_EQ(WindowTable[0].kind, mainKind);
  EXPECT_EQ(WindowTable[9].bitmap, 0u);
}

}  // namespace
