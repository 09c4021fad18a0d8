// Input: the asynchronous key state and its latch, scripted input on the
// virtual clock, the order of a mouse event (key state, hit test, message),
// key routing, hooks, double clicks, the caption drag and message filters.
#include "platform/kernel/clock.h"
#include "platform/host/headless.h"
#include "platform/host/backend.h"
#include "platform/windows/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM w;
  LPARAM l;
  SHORT lbutton;  // the async state of the left button when it arrived
};
std::vector<Seen> Log;
LRESULT HitResult = HTCLIENT;

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  bool input = m == WM_NCHITTEST || (m >= WM_KEYFIRST && m <= WM_KEYLAST) ||
               (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
               (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
  if (input) Log.push_back({h, m, w, l, (SHORT)(GetKeyState(VK_LBUTTON) & 0x8000 ? 1 : 0)});
  if (m == WM_NCHITTEST && HitResult != HTCLIENT) {
    LRESULT r = DefWindowProc(h, m, w, l);
    return r == HTCLIENT ? HitResult : r;
  }
  return DefWindowProc(h, m, w, l);
}

class InputTest : public ::testing::Test {
 protected:
  HWND main = 0;
  void SetUp() override {
    HeadlessReset();
    Log.clear();
    HitResult = HTCLIENT;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "INPUT";
    ASSERT_NE(RegisterClass(&wc), 0);
    main = CreateWindowEx(0, "INPUT", "m", 0x02CB0000 | WS_VISIBLE, 100, 100, 400, 300, 0, 0, 0,
                          nullptr);
    ASSERT_EQ(GetFocus(), main);
    Drain();
    Log.clear();
  }
  static void Drain(std::vector<MSG>* out = nullptr) {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      if (out) out->push_back(m);
      DispatchMessage(&m);
    }
  }
  POINT ClientPoint(int x, int y) {
    POINT p{x, y};
    ClientToScreen(main, &p);
    return p;
  }
};

TEST_F(InputTest, AsyncStateKeepsDownBitAndLatch) {
  EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
  InputKeyEvent(VK_SPACE, 1);
  EXPECT_EQ((uint16_t)GetAsyncKeyState(VK_SPACE), 0x8001);
  EXPECT_EQ((uint16_t)GetAsyncKeyState(VK_SPACE), 0x8000);  // the latch was read
  InputKeyEvent(VK_SPACE, 0);
  EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
  // A press and release between two queries still shows in the latch.
  InputKeyEvent(VK_RETURN, 1);
  InputKeyEvent(VK_RETURN, 0);
  EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 1);
  EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
  EXPECT_LT(GetKeyState(VK_SHIFT), 1);
  InputKeyEvent(VK_LSHIFT, 1);
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetAsyncKeyState(-1), 0);
  EXPECT_EQ(GetAsyncKeyState(256), 0);
}

// GetKeyState follows the key messages the program has taken, not the
// keys of the moment: Shift+D typed and released before the program reads
// its queue still has Shift down while the D is handled.
TEST_F(InputTest, KeyStateFollowsTheMessagesTaken) {
  InputKeyEvent(VK_LSHIFT, 1);
  InputKeyEvent('D', 1);
  InputKeyEvent('D', 0);
  InputKeyEvent(VK_LSHIFT, 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // nothing taken yet
  std::vector<SHORT> shiftAtD;
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    if (m.message == WM_KEYDOWN && m.wParam == 'D') shiftAtD.push_back(GetKeyState(VK_SHIFT));
    DispatchMessage(&m);
  }
  ASSERT_EQ(shiftAtD.size(), 1u);
  EXPECT_LT(shiftAtD[0], 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetKeyState('D'), 0);
  // A state set directly, with no message, counts at once.
  InputSetKeyState(VK_CONTROL, true);
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  InputSetKeyState(VK_CONTROL, false);
}

// A busy-wait that polls a button ends: each query costs virtual time and
// takes in scripted input that has fallen due, without dispatching.
TEST_F(InputTest, BusyWaitOnKeyStateEnds) {
  DWORD t0 = timeGetTime();
  HeadlessScheduleButton(t0, VK_LBUTTON, 1);
  HeadlessScheduleButton(t0 + 300, VK_LBUTTON, 0);
  EXPECT_NE(GetAsyncKeyState(VK_LBUTTON), 0);
  int polls = 0;
  while (GetAsyncKeyState(VK_LBUTTON) & 0x8000) polls++;
  EXPECT_GT(polls, 100);
  EXPECT_GE((int32_t)(timeGetTime() - t0), 300);
  EXPECT_TRUE(Log.empty());  // nothing was dispatched
}

TEST_F(InputTest, MouseEventUpdatesStateThenHitTestsThenDelivers) {
  POINT p = ClientPoint(30, 40);
  InputMouseMoveEvent(p.x, p.y);
  InputButtonEvent(VK_LBUTTON, 1);
  Drain();
  // The hit test of the press already sees the button down.
  ASSERT_GE(Log.size(), 4u);
  std::vector<UINT> msgs;
  for (const Seen& s : Log) msgs.push_back(s.msg);
  EXPECT_EQ(msgs, (std::vector<UINT>{WM_NCHITTEST, WM_MOUSEMOVE, WM_NCHITTEST, WM_LBUTTONDOWN}));
  EXPECT_EQ(Log[2].lbutton, 1);
  EXPECT_EQ(LoWord((DWORD)Log[3].l), 30);
  EXPECT_EQ(HiWord((DWORD)Log[3].l), 40);
  EXPECT_EQ(Log[3].w & MK_LBUTTON, MK_LBUTTON);
}

TEST_F(InputTest, NonClientHitsGiveNonClientMessages) {
  RECT wr;
  GetWindowRect(main, &wr);
  InputMouseMoveEvent(wr.left + 50, wr.top + 5);  // the caption
  InputButtonEvent(VK_RBUTTON, 1);
  std::vector<MSG> got;
  Drain(&got);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_NCMOUSEMOVE);
  EXPECT_EQ(got[1].message, WM_NCRBUTTONDOWN);
  EXPECT_EQ(got[1].wParam, (WPARAM)HTCAPTION);
}

TEST_F(InputTest, CaptionDoubleClickAndClientDoubleClick) {
  RECT wr;
  GetWindowRect(main, &wr);
  InputMouseMoveEvent(wr.left + 50, wr.top + 5);
  std::vector<MSG> got;
  for (int i = 0; i < 2; i++) {
    InputButtonEvent(VK_LBUTTON, 1);
    InputButtonEvent(VK_LBUTTON, 0);
  }
  Drain(&got);
  std::vector<UINT> msgs;
  for (const MSG& m : got)
    if (m.message != WM_NCMOUSEMOVE && m.message != WM_PAINT) msgs.push_back(m.message);
  // The first press starts a caption drag that eats its release; the second
  // release lands in the client area of the window it maximised.
  EXPECT_EQ(msgs, (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK, WM_LBUTTONUP}));
  EXPECT_TRUE(IsZoomed(main));
}

TEST_F(InputTest, CaptionDragMovesTheWindow) {
  RECT before;
  GetWindowRect(main, &before);
  InputMouseMoveEvent(before.left + 50, before.top + 5);
  InputButtonEvent(VK_LBUTTON, 1);
  Drain();
  InputMouseMoveEvent(before.left + 80, before.top + 25);
  InputButtonEvent(VK_LBUTTON, 0);
  Drain();
  RECT after;
  GetWindowRect(main, &after);
  EXPECT_EQ(after.left, before.left + 30);
  EXPECT_EQ(after.top, before.top + 20);
}

TEST_F(InputTest, KeysGoToTheFocusWindowAltMakesSystemKeys) {
  InputKeyEvent('A', 1);
  InputKeyEvent('A', 0);
  InputKeyEvent(VK_MENU, 1);
  InputKeyEvent('X', 1);
  std::vector<MSG> got;
  Drain(&got);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].message, WM_KEYDOWN);
  EXPECT_EQ(got[0].hwnd, main);
  EXPECT_EQ(got[1].message, WM_KEYUP);
  EXPECT_NE(got[1].lParam & (LPARAM)0x80000000u, 0);
  EXPECT_EQ(got[2].message, WM_SYSKEYDOWN);
  EXPECT_EQ(got[3].message, WM_SYSKEYDOWN);
}

// The engine's keyboard hook turns keypad keys into arrows by posting the
// replacement and swallowing the original; posted keys are not hooked.
LRESULT KeypadHook(int code, WPARAM vk, LPARAM l) {
  if (code >= 0 && code != HC_NOREMOVE && vk == VK_NUMPAD8) {
    PostMessage(GetFocus(), (l & (LPARAM)0x80000000u) ? WM_KEYUP : WM_KEYDOWN, VK_UP, l);
    return 1;
  }
  return CallNextHookEx(0, code, vk, l);
}

TEST_F(InputTest, KeyboardHookReplacesKeys) {
  HHOOK hook = SetWindowsHookEx(WH_KEYBOARD, KeypadHook, 0, 0);
  ASSERT_NE(hook, 0u);
  InputKeyEvent(VK_NUMPAD8, 1);
  InputKeyEvent(VK_NUMPAD4, 1);
  std::vector<MSG> got;
  Drain(&got);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].wParam, VK_NUMPAD4);
  EXPECT_EQ(got[1].wParam, VK_UP);
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  InputKeyEvent(VK_NUMPAD8, 1);
  got.clear();
  Drain(&got);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, VK_NUMPAD8);
}

LRESULT RightToEscape(int code, WPARAM msg, LPARAM l) {
  if (code >= 0 && code != HC_NOREMOVE && msg == WM_RBUTTONDOWN)
    PostMessage(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
  return CallNextHookEx(0, code, msg, l);
}

TEST_F(InputTest, MouseHookSeesButtonsAsTheyAreTaken) {
  SetWindowsHookEx(WH_MOUSE, RightToEscape, 0, 0);
  POINT p = ClientPoint(10, 10);
  InputMouseMoveEvent(p.x, p.y);
  InputButtonEvent(VK_RBUTTON, 1);
  std::vector<MSG> got;
  Drain(&got);
  std::vector<UINT> msgs;
  for (const MSG& m : got) msgs.push_back(m.message);
  EXPECT_EQ(msgs, (std::vector<UINT>{WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_KEYDOWN}));
}

TEST_F(InputTest, SwappedButtonsSwapMessagesNotKeyState) {
  InputSetSwapButtons(1);
  EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
  POINT p = ClientPoint(10, 10);
  InputMouseMoveEvent(p.x, p.y);
  InputButtonEvent(VK_LBUTTON, 1);
  EXPECT_NE(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
  std::vector<MSG> got;
  Drain(&got);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].message, WM_RBUTTONDOWN);
}

TEST_F(InputTest, FiltersTakeMatchingMessagesOnly) {
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "OTHER";
  RegisterClass(&wc);
  HWND other = CreateWindowEx(0, "OTHER", "o", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  PostMessage(other, WM_USER, 1, 0);
  PostMessage(main, WM_KEYDOWN, 'Q', 0);
  PostMessage(main, WM_LBUTTONUP, 0, 0);
  PostMessage(main, WM_USER, 2, 0);
  MSG m;
  // The input flush: one of a kind, for one window, in any order asked.
  EXPECT_TRUE(PeekMessage(&m, main, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
  EXPECT_FALSE(PeekMessage(&m, main, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
  EXPECT_TRUE(PeekMessage(&m, main, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessage(&m, main, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(m.wParam, (WPARAM)'Q');
  ASSERT_TRUE(GetMessage(&m, main, 0, 0));
  EXPECT_EQ(m.hwnd, main);
  EXPECT_EQ(m.wParam, 2u);
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.hwnd, other);
  EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
}

TEST_F(InputTest, WheelGoesToTheFocusWindow) {
  InputWheelEvent(-120);
  std::vector<MSG> got;
  Drain(&got);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_MOUSEWHEEL);
  EXPECT_EQ((int16_t)HiWord((DWORD)got[0].wParam), -120);
}

TEST_F(InputTest, ScheduledInputArrivesOnTheVirtualClock) {
  DWORD t0 = timeGetTime();
  HeadlessScheduleKey(t0 + 1000, VK_ESCAPE, 1);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, 0, WM_KEYDOWN, WM_KEYDOWN));
  EXPECT_EQ(m.wParam, VK_ESCAPE);
  EXPECT_GE((int32_t)(timeGetTime() - t0), 1000);
  EXPECT_EQ(HeadlessPendingInput(), 0);
}

// The queue status sees host input (raw or already made into messages) of
// the kinds asked, never posted messages, and takes nothing away.
TEST_F(InputTest, QueueStatusReportsKeysAndButtonsWithoutTakingThem) {
  const UINT keysAndButtons = QS_KEY | QS_MOUSEBUTTON;
  EXPECT_EQ(GetQueueStatus(keysAndButtons), 0u);
  PostMessage(main, WM_KEYDOWN, 'Q', 0);
  PostMessage(main, WM_LBUTTONDOWN, 0, 0);
  EXPECT_EQ(GetQueueStatus(keysAndButtons), 0u);
  Drain();
  Log.clear();

  POINT p = ClientPoint(30, 40);
  InputMouseMoveEvent(p.x, p.y);
  EXPECT_EQ(GetQueueStatus(keysAndButtons) >> 16, 0u);  // a move is no button
  EXPECT_EQ(GetQueueStatus(QS_MOUSEMOVE) >> 16, QS_MOUSEMOVE);
  InputKeyEvent('A', 1);
  // High word: what waits; low word: what came since the last look.
  EXPECT_EQ(GetQueueStatus(keysAndButtons), (DWORD)QS_KEY << 16 | QS_KEY);
  EXPECT_EQ(GetQueueStatus(keysAndButtons), (DWORD)QS_KEY << 16);
  InputButtonEvent(VK_LBUTTON, 1);
  EXPECT_EQ(GetQueueStatus(keysAndButtons) >> 16, keysAndButtons);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, main, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  // The button press was made into its message on the way; still pending.
  EXPECT_EQ(GetQueueStatus(keysAndButtons) >> 16, QS_MOUSEBUTTON);
  ASSERT_TRUE(PeekMessage(&m, main, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
  EXPECT_EQ(GetQueueStatus(keysAndButtons) >> 16, 0u);
  // Nothing was dispatched; the hit tests of the pointer's input were sent.
  for (const Seen& seen : Log) EXPECT_EQ(seen.msg, WM_NCHITTEST);

  // Scripted input falls due while a loop polls the status.
  DWORD t0 = timeGetTime();
  HeadlessScheduleKey(t0 + 40, VK_SPACE, 1);
  while (!(GetQueueStatus(QS_KEY) >> 16)) {
  }
  EXPECT_GE((int32_t)(timeGetTime() - t0), 40);
}

}  // namespace
