// The message queue: send and post order, re-entrant sends, filters, quit,
// timers that coalesce, and posting from other threads.
#include "platform/kernel/clock.h"
#include "platform/host/headless.h"
#include "platform/windows/window.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM w;
};
// Filled by Proc in order of arrival. Log and Hook are globals, so SetUp clears them between
// tests.
std::vector<Seen> Log;
LRESULT (*Hook)(HWND, UINT, WPARAM, LPARAM) = nullptr;

// Only the messages the tests use are logged, so those that come with creating a window do not
// shift the indices. Logging comes before the hook, so an outer send is listed before the sends it
// makes.
LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER || m == WM_USER + 1 || m == WM_USER + 2 || m == WM_TIMER || m == WM_APP)
    Log.push_back({h, m, w});
  if (Hook) return Hook(h, m, w, l);
  return DefWindowProc(h, m, w, l);
}

HWND MakeWindow(const char* cls = "QTEST") {
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.cbWndExtra = 4;
  wc.lpszClassName = cls;
  RegisterClass(&wc);
  return CreateWindowEx(0, cls, "t", WS_OVERLAPPED, 10, 10, 200, 100, 0, 0, 0, nullptr);
}

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    Log.clear();
    Hook = nullptr;
  }
};

// Empties the queue and returns, where GetMessage would wait for more.
void Pump() {
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// The sent 3 is logged although 1 and 2 were posted earlier: a send calls the procedure directly,
// and posts wait for Pump.
TEST_F(QueueTest, SendRunsAtOncePostWaitsInOrder) {
  HWND h = MakeWindow();
  ASSERT_NE(h, 0u);
  PostMessage(h, WM_USER, 1, 0);
  PostMessage(h, WM_USER, 2, 0);
  EXPECT_EQ(SendMessage(h, WM_USER + 1, 3, 0), 0);
  ASSERT_EQ(Log.size(), 1u);
  EXPECT_EQ(Log[0].w, 3u);
  Pump();
  ASSERT_EQ(Log.size(), 3u);
  EXPECT_EQ(Log[1].w, 1u);
  EXPECT_EQ(Log[2].w, 2u);
}

TEST_F(QueueTest, SendIsReentrant) {
  HWND h = MakeWindow();
  Hook = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // The send with 3 ends the chain with 0 from DefWindowProc; going back out, 2 gives 2, 1 gives
    // 21 and 0 gives 210.
    if (m == WM_USER && w < 3) return 10 * SendMessage(h, WM_USER, w + 1, 0) + (LRESULT)w;
    return DefWindowProc(h, m, w, l);
  };
  // Each level returns 10 * the inner result + its own depth.
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 210);
  ASSERT_EQ(Log.size(), 4u);
  for (size_t i = 0; i < 4; i++) EXPECT_EQ(Log[i].w, i);
}

// The quit is held back until the posted messages are taken, so even the 8 posted after it arrives
// first. GetMessage then returns 0 and leaves the exit code in wParam.
TEST_F(QueueTest, QuitEndsGetMessageAfterEarlierPosts) {
  HWND h = MakeWindow();
  PostMessage(h, WM_USER, 7, 0);
  PostQuitMessage(5);
  PostMessage(h, WM_USER, 8, 0);
  MSG m;
  std::vector<WPARAM> got;
  while (GetMessage(&m, 0, 0, 0)) got.push_back(m.wParam);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 5u);
  EXPECT_EQ(got, (std::vector<WPARAM>{7, 8}));
}

TEST_F(QueueTest, PostToDeadWindowFails) {
  HWND h = MakeWindow();
  DestroyWindow(h);
  EXPECT_EQ(PostMessage(h, WM_USER, 0, 0), 0);
  // Without a window the message goes to the thread's own queue, so this post succeeds.
  EXPECT_EQ(PostMessage(0, WM_USER, 0, 0), 1);
}

TEST_F(QueueTest, TimerCoalescesAndWaitsForEmptyQueue) {
  HWND h = MakeWindow();
  DWORD t0 = timeGetTime();
  ASSERT_NE(SetTimer(h, 100, 55, nullptr), 0u);
  // A consumer that falls behind by five periods still gets one message.
  HeadlessAdvanceClock(55 * 5 + 1);
  // Posted after the timer is due, yet taken before it.
  PostMessage(h, WM_USER, 1, 0);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 100u);
  // The missed periods were merged into the one message just taken, so none is left.
  EXPECT_FALSE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  // The next one comes a period later, the virtual clock jumping to it.
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  // Subtracting before the cast keeps the difference right when the millisecond counter wraps.
  EXPECT_GE((int32_t)(timeGetTime() - t0), 55 * 6);
  EXPECT_TRUE(KillTimer(h, 100));
  EXPECT_FALSE(KillTimer(h, 100));
}

// The post may come before GetMessage is called or while it waits; both must deliver it.
TEST_F(QueueTest, PostFromAnotherThreadWakesGetMessage) {
  HWND h = MakeWindow();
  std::thread t([h] { PostMessage(h, WM_APP, 9, 0); });
  MSG m;
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  t.join();
  EXPECT_EQ(m.message, WM_APP);
  EXPECT_EQ(m.wParam, 9u);
}

// Registered messages start at 0xC000, above the WM_USER and WM_APP ranges. Names ignore case, and
// an empty name gives 0.
TEST_F(QueueTest, RegisteredMessagesAreSharedByName) {
  UINT a = RegisterWindowMessage("MSWHEEL_ROLLMSG");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("mswheel_rollmsg"), a);
  EXPECT_NE(RegisterWindowMessage("OTHER"), a);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

int ThreadTimerCalls = 0;
void ThreadTimer(HWND, UINT, UINT_PTR, DWORD) { ThreadTimerCalls++; }

TEST_F(QueueTest, TimerWithoutWindowCallsItsProcedure) {
  // With no window the passed id of 0 is not used; the returned id is the one to kill the timer
  // with.
  UINT_PTR id = SetTimer(0, 0, 20, ThreadTimer);
  ASSERT_NE(id, 0u);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.hwnd, 0u);
  DispatchMessage(&m);
  EXPECT_EQ(ThreadTimerCalls, 1);
  EXPECT_TRUE(KillTimer(0, id));
  EXPECT_EQ(SetTimer(0x7777, 1, 10, nullptr), 0u);  // no such window
}

// The quit belongs to no window, but it must pass the filter or such a loop would never end.
TEST_F(QueueTest, QuitReachesAWindowFilteredLoop) {
  HWND h = MakeWindow();
  PostQuitMessage(3);
  MSG m;
  EXPECT_FALSE(GetMessage(&m, h, 0, 0));
  EXPECT_EQ(m.wParam, 3u);
}

}  // namespace
