// The headless backend: no display, a virtual clock, input from a timeline
// on that clock, and boxes answered from the scripted answers. Waiting
// moves the clock to the next thing that can happen, so a run takes only
// the processor time it needs and repeats exactly.
#include "platform/headless.h"
#include "platform/backend.h"
#include "platform/box.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/system.h"

#include <algorithm>
#include <cstdio>
#include <vector>

enum EventKind : uint8_t { EvKey, EvMove, EvButton, EvWheel };

struct TimedInput {
  DWORD at;
  uint64_t seq;
  EventKind kind;
  int a, b;
};

static std::vector<TimedInput> Timeline;  // in order of time, then scheduling
static uint64_t TimelineSeq = 0;
static DWORD BoxDuration = 200;

static void Schedule(DWORD at, EventKind kind, int a, int b) {
  TimedInput e{at, TimelineSeq++, kind, a, b};
  DWORD now = ClockNow();
  // Wrap-safe order: by distance from now.
  auto later = [now](const TimedInput& x, const TimedInput& y) {
    int32_t dx = (int32_t)(x.at - now), dy = (int32_t)(y.at - now);
    return dx != dy ? dx < dy : x.seq < y.seq;
  };
  Timeline.insert(std::upper_bound(Timeline.begin(), Timeline.end(), e, later), e);
}

void HeadlessScheduleKey(DWORD at, UINT vk, BOOL down) { Schedule(at, EvKey, (int)vk, down); }
void HeadlessScheduleMouseMove(DWORD at, int x, int y) { Schedule(at, EvMove, x, y); }
void HeadlessScheduleButton(DWORD at, UINT vk, BOOL down) { Schedule(at, EvButton, (int)vk, down); }
void HeadlessScheduleWheel(DWORD at, int delta) { Schedule(at, EvWheel, delta, 0); }
int HeadlessPendingInput() { return (int)Timeline.size(); }

static void HeadlessPump() {
  while (!Timeline.empty() && TimeReached(ClockNow(), Timeline.front().at)) {
    TimedInput e = Timeline.front();
    Timeline.erase(Timeline.begin());
    switch (e.kind) {
      case EvKey: InputKeyEvent((UINT)e.a, e.b); break;
      case EvMove: InputMouseMoveEvent(e.a, e.b); break;
      case EvButton: InputButtonEvent((UINT)e.a, e.b); break;
      case EvWheel: InputWheelEvent(e.a); break;
    }
  }
}

static void HeadlessWait(DWORD timeoutMs) {
  DWORD now = ClockNow();
  if (!Timeline.empty()) {
    int32_t toInput = (int32_t)(Timeline.front().at - now);
    if (timeoutMs == INFINITE || toInput < (int32_t)timeoutMs) {
      ClockAdvanceTo(Timeline.front().at);
      return;
    }
  }
  if (timeoutMs != INFINITE) {
    ClockAdvanceTo(now + timeoutMs);
    return;
  }
  // No timer and no scripted input: only another thread can post now.
  int waited = 0;
  while (!QueueWaitForPost(100)) {
    waited += 100;
    if (waited == 10000)
      fprintf(stderr, "tarvi: headless run waits with no timer, input or message pending\n");
  }
}

static void HeadlessWake() {}

static int HeadlessBox(HWND, const std::string&, const std::string&, UINT) { return 0; }

const PlatformBackend HeadlessBackend = {"headless", HeadlessPump, HeadlessWait, HeadlessWake,
                                         HeadlessBox, nullptr};

void HeadlessSetBoxDuration(DWORD ms) { BoxDuration = ms; }
DWORD HeadlessBoxDuration() { return BoxDuration; }
void HeadlessSetScreen(int width, int height) { ScreenSetSize(width, height); }
void HeadlessSetAppActive(BOOL active) { WindowSetAppActive(active != 0); }

void HeadlessResetState() {
  Timeline.clear();
  TimelineSeq = 0;
  BoxDuration = 200;
}

void HeadlessReset() {
  SetBackend(&HeadlessBackend);
  ClockUseVirtual(true);
  ClockReset();
  WindowsReset();
  QueueReset();
  TimersReset();
  HooksReset();
  InputReset();
  HeadlessResetState();
  BoxClearAnswers();
  BoxLogClear();
  ScreenSetSize(1024, 768);
  HeadlessSetVersion(VER_PLATFORM_WIN32_NT, 5, 1, 2600);
}
