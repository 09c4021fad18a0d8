// The millisecond clock: the virtual clock of headless runs (charged per
// query, moved by sleeps, wrap-safe deadlines) and the host clock of
// windowing runs.
#include "platform/kernel/clock.h"
#include "platform/host/backend.h"
#include "platform/host/headless.h"

#include <gtest/gtest.h>

namespace {

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClockReset();
    ClockUseVirtual(true);
  }
  void TearDown() override {
    ClockUseVirtual(true);
    ClockReset();
  }
};

TEST_F(ClockTest, VirtualClockMovesOnlyBySleepsAndQueries) {
  HeadlessSetClock(1000);
  HeadlessSetQueryCost(250);
  EXPECT_EQ(ClockNow(), 1000u);  // looking without charging moves nothing
  EXPECT_EQ(ClockNow(), 1000u);
  EXPECT_EQ(timeGetTime(), 1000u);  // 250 us charged
  EXPECT_EQ(timeGetTime(), 1000u);  // 500 us
  EXPECT_EQ(timeGetTime(), 1000u);  // 750 us
  EXPECT_EQ(timeGetTime(), 1001u);  // a whole millisecond of queries
  Sleep(55);
  EXPECT_EQ(ClockNow(), 1056u);
}

TEST_F(ClockTest, BusyLoopOnVirtualClockEnds) {
  DWORD deadline = timeGetTime() + 55;
  int queries = 0;
  while (!TimeReached(timeGetTime(), deadline)) queries++;
  // 50 us a query: 1100 queries make 55 ms.
  EXPECT_GE(queries, 1000);
  EXPECT_LE(queries, 1200);
}

int HookCalls = 0;
DWORD HookSawMs = 0;
void CountingHook() {
  HookCalls++;
  HookSawMs = ClockNow();
}

// The hook (the mixer) runs only when a move reaches the time it asked for,
// once, and never while nothing is due; the wrap changes nothing.
TEST_F(ClockTest, AdvanceHookRunsOnlyWhenDue) {
  struct Case {
    DWORD start, due;
  } cases[] = {{1000, 1010}, {1000, 1000}, {0xFFFFFFFAu, 4}};
  ClockSetAdvanceHook(CountingHook);
  for (const Case& c : cases) {
    HeadlessSetClock(c.start);
    ClockSetNeverDue();
    HookCalls = 0;
    for (int i = 0; i < 1000; i++) timeGetTime();  // 50 ms of queries
    Sleep(100);
    EXPECT_EQ(HookCalls, 0) << c.start;
    ClockSetDue(ClockNow() + (c.due - c.start));
    DWORD before = ClockNow();
    while (HookCalls == 0 && ClockNow() - before < 1000) timeGetTime();
    EXPECT_EQ(HookCalls, 1) << c.start;
    EXPECT_EQ(HookSawMs - before, c.due - c.start) << c.start;
    for (int i = 0; i < 1000; i++) timeGetTime();
    EXPECT_EQ(HookCalls, 1) << c.start;  // forgotten once called
    // A time already past is due at the next move.
    ClockSetDue(ClockNow() - 5);
    timeGetTime();
    EXPECT_EQ(HookCalls, 2) << c.start;
  }
  ClockSetNeverDue();
  ClockSetAdvanceHook(nullptr);
}

TEST_F(ClockTest, DeadlinesCompareAcrossTheWrap) {
  HeadlessSetClock(0xFFFFFFF0u);
  DWORD deadline = timeGetTime() + 0x20;  // wraps past zero
  EXPECT_FALSE(TimeReached(timeGetTime(), deadline));
  Sleep(0x30);
  EXPECT_LT(timeGetTime(), 0x100u);
  EXPECT_TRUE(TimeReached(timeGetTime(), deadline));
}

TEST_F(ClockTest, HostClockFollowsRealTime) {
  ClockUseVirtual(false);
  DWORD t0 = timeGetTime();
  DWORD last = t0;
  for (int i = 0; i < 1000; i++) {
    DWORD now = timeGetTime();
    EXPECT_GE((int32_t)(now - last), 0);
    last = now;
  }
  Sleep(30);
  // The host clock may tick as coarsely as every 4 ms.
  int32_t passed = (int32_t)(timeGetTime() - t0);
  EXPECT_GE(passed, 26);
  EXPECT_LT(passed, 5000);
}

}  // namespace
