// What a windowing backend feeds the layer, checked on the headless backend:
// key positions to virtual keys (the keypad's Num Lock rule), the user's
// frame actions as queued messages (close, maximise, size, move,
// activation), keys after a minimised window is brought back, the
// cursor's show count and warp, and display modes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel/clock.h"
#include "platform/pixels/display_mode.h"
#include "platform/host/headless.h"
#include "platform/windows/input.h"
#include "platform/windows/user_action.h"
#include "platform/windows/window.h"
#include "tests/support/test_window.h"

namespace {

struct Seen {
  UINT msg;
  WPARAM w;
  LPARAM l;
};
std::vector<Seen> Log;

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_SYSCOMMAND || m == WM_WINDOWPOSCHANGING || m == WM_SIZE || m == WM_MOVE || m == WM_ACTIVATEAPP ||
      m == WM_DISPLAYCHANGE)
    Log.push_back({m, w, l});
  if (m == WM_SYSCOMMAND) return 0;  // the frame commands are the program's to act on
  return DefWindowProc(h, m, w, l);
}

class HostInput : public ::testing::Test {
 protected:
  HWND main = 0;
  void SetUp() override {
    main = sb::OpenTestWindow("HOST", Proc, 100, 100, 400, 300);
    ASSERT_NE(main, 0u);
    Log.clear();
  }
  std::vector<UINT> Messages() {
    std::vector<UINT> r;
    for (const Seen& s : Log) r.push_back(s.msg);
    return r;
  }
};

TEST(HostKeys, UsagesToVirtualKeys) {
  struct {
    int usage;
    bool numLock;
    UINT vk;
  } cases[] = {
      {4, false, 'A'},         {29, false, 'Z'},         {30, false, '1'},        {39, false, '0'},
      {40, false, VK_RETURN},  {41, false, VK_ESCAPE},   {43, false, VK_TAB},     {44, false, VK_SPACE},
      {58, false, VK_F1},      {69, false, VK_F12},      {79, false, VK_RIGHT},   {80, false, VK_LEFT},
      {81, false, VK_DOWN},    {82, false, VK_UP},       {88, false, VK_RETURN},  {225, false, VK_LSHIFT},
      {224, false, VK_LCONTROL}, {230, false, VK_RMENU}, {138, false, VK_CONVERT}, {139, false, VK_NONCONVERT},
      // The keypad: digits only with Num Lock.
      {98, true, VK_NUMPAD0},  {89, true, VK_NUMPAD1},   {96, true, VK_NUMPAD8},  {97, true, VK_NUMPAD9},
      {99, true, VK_DECIMAL},  {98, false, VK_INSERT},   {90, false, VK_DOWN},    {92, false, VK_LEFT},
      {93, false, VK_CLEAR},   {94, false, VK_RIGHT},    {96, false, VK_UP},      {99, false, VK_DELETE},
      {85, false, VK_MULTIPLY}, {85, true, VK_MULTIPLY},
      {0, false, 0},           {-3, false, 0},           {100000, false, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromUsage(c.usage, c.numLock), c.vk) << c.usage << " " << c.numLock;
}

TEST_F(HostInput, FrameButtonsBecomeSystemCommandsWhenTaken) {
  UserCloseWindow(main);
  UserMaximiseWindow(main);
  UserMinimiseWindow(main);
  UserRestoreWindow(main);
  // A key-state query takes input in without dispatching anything.
  GetAsyncKeyState(VK_SPACE);
  EXPECT_TRUE(Log.empty());
  sb::DrainMessages();
  ASSERT_EQ(Log.size(), 4u);
  const WPARAM expect[] = {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(Log[i].msg, WM_SYSCOMMAND);
    EXPECT_EQ(Log[i].w, expect[i]);
  }
  EXPECT_TRUE(IsWindow(main));
  // Gone windows take nothing.
  DestroyWindow(main);
  Log.clear();
  UserCloseWindow(main);
  sb::DrainMessages();
  EXPECT_TRUE(Log.empty());
}

TEST_F(HostInput, DragsAreMovesTheProcedureSees) {
  UserSizeWindow(main, 500, 250);
  sb::DrainMessages();
  std::vector<UINT> seen = Messages();
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), WM_WINDOWPOSCHANGING);
  EXPECT_EQ(seen.back(), WM_SIZE);
  RECT c;
  GetClientRect(main, &c);
  EXPECT_EQ(c.right, 500);
  EXPECT_EQ(c.bottom, 250);
  Log.clear();
  UserMoveClient(main, 300, 200);
  sb::DrainMessages();
  POINT o{0, 0};
  ClientToScreen(main, &o);
  EXPECT_EQ(o.x, 300);
  EXPECT_EQ(o.y, 200);
  EXPECT_EQ(Messages().back(), WM_MOVE);
}

TEST_F(HostInput, ApplicationFocus) {
  UserActivateApp(FALSE);
  sb::DrainMessages();
  ASSERT_EQ(Log.size(), 1u);
  EXPECT_EQ(Log[0].msg, WM_ACTIVATEAPP);
  EXPECT_EQ(Log[0].w, 0u);
  EXPECT_EQ(GetActiveWindow(), 0u);
  UserActivateApp(TRUE);
  sb::DrainMessages();
  EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(HostInput, ScheduledFrameActions) {
  DWORD now = timeGetTime();
  HeadlessScheduleSize(now + 100, main, 320, 200);
  HeadlessScheduleClose(now + 200, main);
  MSG m;
  while (Log.size() < 3 && GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
  RECT c;
  GetClientRect(main, &c);
  EXPECT_EQ(c.right, 320);
  EXPECT_EQ(Log.back().msg, WM_SYSCOMMAND);
  EXPECT_GE((int32_t)(timeGetTime() - now), 200);
}

// A window put away and brought back takes the keys again, whichever comes
// first: the host giving the keyboard to the still minimised window (the
// backend activates it at once) or its restore, and whether the host or
// the program minimised it.
std::vector<MSG> Keys;
LRESULT KeyProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) Keys.push_back(MSG{h, m, w, l, 0, {0, 0}});
  return DefWindowProc(h, m, w, l);
}

TEST(HostRestore, KeysReachTheWindowAgain) {
  struct {
    const char* name;
    bool hostMinimises, activatedFirst;
  } cases[] = {
      {"host minimises, activated while minimised", true, true},
      {"host minimises, restored before activation", true, false},
      {"program minimises, activated while minimised", false, true},
      {"program minimises, restored before activation", false, false},
  };
  for (const auto& c : cases) {
    HWND w = sb::OpenTestWindow("KEYS", KeyProc, 100, 100, 400, 300);
    ASSERT_NE(w, 0u);
    SetActiveWindow(w);
    if (c.hostMinimises) UserMinimiseWindow(w);
    else ShowWindow(w, SW_MINIMIZE);
    UserActivateApp(FALSE);
    sb::DrainMessages();
    ASSERT_TRUE(IsIconic(w)) << c.name;
    if (c.activatedFirst) {
      UserActivateApp(TRUE);
      SetActiveWindow(w);
      sb::DrainMessages();
      UserRestoreWindow(w);
    } else {
      UserRestoreWindow(w);
      sb::DrainMessages();
      UserActivateApp(TRUE);
    }
    sb::DrainMessages();
    EXPECT_FALSE(IsIconic(w)) << c.name;
    EXPECT_EQ(GetActiveWindow(), w) << c.name;
    EXPECT_EQ(GetFocus(), w) << c.name;
    Keys.clear();
    InputKeyEvent(VK_RETURN, 1);
    InputKeyEvent(VK_RETURN, 0);
    sb::DrainMessages();
    ASSERT_EQ(Keys.size(), 1u) << c.name;
    EXPECT_EQ(Keys[0].message, (UINT)WM_KEYDOWN) << c.name;
    EXPECT_EQ(Keys[0].wParam, (WPARAM)VK_RETURN) << c.name;
  }
}

TEST_F(HostInput, CursorShowCountAndWarp) {
  EXPECT_TRUE(HeadlessCursorVisible());
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_FALSE(HeadlessCursorVisible());
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_FALSE(HeadlessCursorVisible());
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_TRUE(HeadlessCursorVisible());
  SetCursorPos(123, 45);
  EXPECT_EQ(HeadlessLastWarp().x, 123);
  EXPECT_EQ(HeadlessLastWarp().y, 45);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 123);
}

TEST_F(HostInput, DisplayModes) {
  DEVMODE dm{};
  std::vector<DWORD> widths;
  for (DWORD i = 0; EnumDisplaySettings(nullptr, i, &dm); i++) widths.push_back(dm.dmPelsWidth);
  EXPECT_EQ(widths.size(), 9u);
  ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &dm));
  EXPECT_EQ(dm.dmPelsWidth, 1024u);
  EXPECT_EQ(dm.dmBitsPerPel, 32u);
  EXPECT_FALSE(EnumDisplaySettings("\\\\.\\DISPLAY2", 0, &dm));

  DEVMODE want{};
  want.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  want.dmPelsWidth = 640;
  want.dmPelsHeight = 480;
  want.dmBitsPerPel = 8;
  // A test changes nothing.
  EXPECT_EQ(ChangeDisplaySettings(&want, CDS_TEST | CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_TRUE(Log.empty());
  // A switch changes the screen and tells every top-level window.
  EXPECT_EQ(ChangeDisplaySettings(&want, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetDisplayCaps(BITSPIXEL), 8);
  ASSERT_EQ(Log.size(), 1u);
  EXPECT_EQ(Log[0].msg, WM_DISPLAYCHANGE);
  EXPECT_EQ(Log[0].w, 8u);
  EXPECT_EQ(Log[0].l, (LPARAM)MakeLong(640, 480));
  // Stored for the next start: the mode in force stays.
  want.dmPelsWidth = 800;
  want.dmPelsHeight = 600;
  EXPECT_EQ(ChangeDisplaySettings(&want, CDS_UPDATEREGISTRY), DISP_CHANGE_RESTART);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_REGISTRY_SETTINGS, &dm));
  EXPECT_EQ(dm.dmPelsWidth, 800u);
  // No mode: back to the stored one.
  EXPECT_EQ(ChangeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  // Refusals: a mode the host lacks, a scripted answer, bad flags.
  want.dmPelsWidth = 1280;
  want.dmPelsHeight = 720;
  EXPECT_EQ(ChangeDisplaySettings(&want, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  HeadlessQueueDisplayAnswer(DISP_CHANGE_FAILED);
  want.dmPelsWidth = 640;
  want.dmPelsHeight = 480;
  EXPECT_EQ(ChangeDisplaySettings(&want, CDS_FULLSCREEN), DISP_CHANGE_FAILED);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(ChangeDisplaySettings(&want, 0x80), DISP_CHANGE_BADFLAGS);
  EXPECT_EQ(HeadlessModeSwitches().size(), 2u);
}

}  // namespace
