// The headless backend: no display, a virtual clock, input from a timeline
// on that clock, and boxes answered from the scripted answers. Waiting
// moves the clock to the next thing that can happen, so a run takes only
// the processor time it needs and repeats exactly.
#include "platform/host/headless.h"
#include "platform/kernel/report.h"
#include "platform/audio/mixer.h"
#include "platform/media/mci.h"
#include "platform/host/backend.h"
#include "platform/media/filter_graph.h"
#include "platform/media/movie_clip.h"
#include "platform/windows/box.h"
#include "platform/windows/clipboard.h"
#include "platform/kernel/clock.h"
#include "platform/windows/input.h"
#include "platform/kernel/system.h"
#include "platform/pixels/surface.h"
#include "platform/windows/user_action.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

// Supplies the functions behind the HeadlessBackend table and the controls tests use to script
// them. Scheduled events go into Timeline, nearest first; HeadlessWait moves the clock to the
// front event, and HeadlessPump hands whatever is due to the input and user-action entries. Mode
// switches are answered from a queue or, when it is empty, from the mode list. The state is static
// to the file and shared by all of these, and HeadlessResetState puts it back to the defaults.
enum EventKind : uint8_t { EvKey, EvMove, EvButton, EvWheel, EvClose, EvMaximise, EvSize, EvApp, EvText };

struct TimedInput {
  DWORD at;
  uint64_t seq;
  EventKind kind;
  // The meaning depends on kind: a code and its down state, a point, a wheel delta, a window with
  // a packed size, an activation flag, or an index into Texts.
  int a, b;
};

static std::vector<TimedInput> Timeline;
// Texts stay here after their event has fired, because pending events hold indexes into the list;
// it is emptied only together with Timeline.
static std::vector<std::string> Texts;  // typed texts, by the event's a  // in order of time, then scheduling
static uint64_t TimelineSeq = 0;
static DWORD BoxDuration = 200;

static void Schedule(DWORD at, EventKind kind, int a, int b) {
  TimedInput e{at, TimelineSeq++, kind, a, b};
  DWORD now = ClockNow();
  // Wrap-safe order: by distance from now.
  auto later = [now](const TimedInput& x, const TimedInput& y) {
    // The unsigned difference read as signed survives the clock's wrap: with now at 0xFFFFFFF0, an
    // event at 0x10 is 32 ms ahead, not far in the past. This holds for events less than 2^31 ms
    // from now.
    int32_t dx = (int32_t)(x.at - now), dy = (int32_t)(y.at - now);
    // Equal times fall back to the sequence number, so a press and a release scheduled for the
    // same ms arrive in the order they were scheduled.
    return dx != dy ? dx < dy : x.seq < y.seq;
  };
  Timeline.insert(std::upper_bound(Timeline.begin(), Timeline.end(), e, later), e);
}

void HeadlessScheduleKey(DWORD at, UINT vk, BOOL down) { Schedule(at, EvKey, (int)vk, down); }
void HeadlessScheduleMouseMove(DWORD at, int x, int y) { Schedule(at, EvMove, x, y); }
void HeadlessScheduleButton(DWORD at, UINT vk, BOOL down) { Schedule(at, EvButton, (int)vk, down); }
void HeadlessScheduleWheel(DWORD at, int delta) { Schedule(at, EvWheel, delta, 0); }
void HeadlessScheduleClose(DWORD at, HWND hwnd) { Schedule(at, EvClose, (int)hwnd, 0); }
void HeadlessScheduleMaximise(DWORD at, HWND hwnd) { Schedule(at, EvMaximise, (int)hwnd, 0); }
void HeadlessScheduleSize(DWORD at, HWND hwnd, int clientWidth, int clientHeight) {
  // Both sizes share one int, width in the low half: 640 x 480 becomes 0x01E00280. Each side keeps
  // 16 bits, so values outside 0 to 65535 do not survive.
  Schedule(at, EvSize, (int)hwnd,
           (int)((uint32_t)(clientWidth & 0xFFFF) | ((uint32_t)(clientHeight & 0xFFFF) << 16)));
}
void HeadlessScheduleAppActive(DWORD at, BOOL active) { Schedule(at, EvApp, active ? 1 : 0, 0); }
void HeadlessScheduleText(DWORD at, const char* utf8) {
  Texts.push_back(utf8 ? utf8 : "");
  Schedule(at, EvText, (int)Texts.size() - 1, 0);
}
int HeadlessPendingInput() { return (int)Timeline.size(); }

static void HeadlessPump() {
  // A hit test that asks the key state from inside an event must not feed
  // the next event before this one is queued: events arrive one at a time.
  static bool pumping = false;
  // A nested call does nothing; the outer loop delivers what is still due.
  if (pumping) return;
  pumping = true;
  // The clock is read again for each event, so time that passes during a dispatch can make the
  // next one due in the same call.
  while (!Timeline.empty() && TimeReached(ClockNow(), Timeline.front().at)) {
    // Copied and removed before dispatch, so a handler that changes Timeline cannot disturb the
    // event in hand.
    TimedInput e = Timeline.front();
    Timeline.erase(Timeline.begin());
    switch (e.kind) {
      case EvKey: InputKeyEvent((UINT)e.a, e.b); break;
      case EvMove: InputMouseMoveEvent(e.a, e.b); break;
      case EvButton: InputButtonEvent((UINT)e.a, e.b); break;
      case EvWheel: InputWheelEvent(e.a); break;
      case EvClose: UserCloseWindow((HWND)e.a); break;
      case EvMaximise: UserMaximiseWindow((HWND)e.a); break;
      case EvSize: UserSizeWindow((HWND)e.a, (int)((uint32_t)e.b & 0xFFFF), (int)((uint32_t)e.b >> 16)); break;
      case EvApp: UserActivateApp(e.a); break;
      case EvText: InputTextEvent(Texts[(size_t)e.a].c_str()); break;
    }
  }
  pumping = false;
}

static void HeadlessWait(DWORD timeoutMs) {
  DWORD now = ClockNow();
  if (!Timeline.empty()) {
    // With now at 1000, a timeout of 500 and input at 1200, the clock stops at 1200; with a
    // timeout of 100 it stops at 1100. Overdue input gives a negative distance and ends the wait
    // at once, as the clock never moves backwards.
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
    // Testing for equality reports once, after 100 empty waits of 100 real ms; the loop then keeps
    // waiting.
    if (waited == 10000)
      ReportLine("headless run waits with no timer, input or message pending");
  }
}

// Nothing to end here: HeadlessWait blocks only inside QueueWaitForPost, which returns when a post
// comes.
static void HeadlessWake() {}

static int HeadlessBox(HWND, const std::string&, const std::string&, UINT) { return 0; }

// ---- cursor ----

static bool CursorVisible = true;
static POINT LastWarp{-1, -1};
static void HeadlessShowCursor(bool visible) { CursorVisible = visible; }
static void HeadlessWarp(int x, int y) { LastWarp = POINT{x, y}; }
BOOL HeadlessCursorVisible() { return CursorVisible ? 1 : 0; }
POINT HeadlessLastWarp() { return LastWarp; }

// ---- display modes ----

static const DisplayModeInfo DefaultDesktop{1024, 768, 32, 60};
static DisplayModeInfo Desktop = DefaultDesktop;
static std::vector<DisplayModeInfo> Modes;
static std::deque<LONG> DisplayAnswers;
static std::vector<DisplayModeInfo> Switches;

static void DefaultModes() {
  Modes.clear();
  static const DWORD Sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}};
  // Depth varies fastest, giving nine modes; index 4 is 800 x 600 at 16 bits.
  for (const auto& sz : Sizes)
    for (DWORD bpp : {8u, 16u, 32u}) Modes.push_back({sz[0], sz[1], bpp, 60});
}

static bool HeadlessEnumMode(DWORD index, DisplayModeInfo* out) {
  if (index >= Modes.size()) return false;
  *out = Modes[index];
  return true;
}

static void HeadlessDesktopMode(DisplayModeInfo* out) { *out = Desktop; }

static LONG HeadlessSwitchMode(const DisplayModeInfo& m, bool test) {
  LONG answer;
  // A queued answer overrides the mode list, and a test call uses one up too: a program that tests
  // and then switches takes two.
  if (!DisplayAnswers.empty()) {
    answer = DisplayAnswers.front();
    DisplayAnswers.pop_front();
  } else {
    auto fits = [&m](const DisplayModeInfo& x) {
      // The refresh rate is not compared, so a listed size and depth is accepted at any rate.
      return x.width == m.width && x.height == m.height && x.bitsPerPixel == m.bitsPerPixel;
    };
    answer = fits(Desktop) || std::any_of(Modes.begin(), Modes.end(), fits) ? DISP_CHANGE_SUCCESSFUL
                                                                              : DISP_CHANGE_BADMODE;
  }
  // Records the mode as requested, even when a queued answer accepted one that is not listed.
  if (!test && answer == DISP_CHANGE_SUCCESSFUL) Switches.push_back(m);
  return answer;
}

void HeadlessSetDisplayModes(const DisplayModeInfo* modes, int count) {
  // A count of zero or less empties the list, leaving the desktop mode as the only one that fits.
  Modes.assign(modes, modes + (count > 0 ? count : 0));
}
void HeadlessQueueDisplayAnswer(LONG answer) { DisplayAnswers.push_back(answer); }
int HeadlessDisplayAnswersLeft() { return (int)DisplayAnswers.size(); }
// This is the live list, so a reference kept by a test sees later switches and is emptied by a
// reset.
const std::vector<DisplayModeInfo>& HeadlessModeSwitches() { return Switches; }

// ---- refused window moves ----

static int MovesAllowed = 0;
static int MoveRefusals = 0;
// With count 2 and after 1, the first move passes, the next two are refused and later ones pass
// again. A new call replaces both counters.
void HeadlessRefuseWindowMoves(int count, int after) {
  MoveRefusals = count > 0 ? count : 0;
  MovesAllowed = after > 0 ? after : 0;
}
bool WindowMoveRefused() {
  if (MoveRefusals <= 0) return false;
  if (MovesAllowed > 0) {
    MovesAllowed--;
    return false;
  }
  MoveRefusals--;
  return true;
}

// Entries are matched by position, so a change to the order of PlatformBackend's members must be
// repeated here. The null clipboard pair makes the layer keep its own clipboard.
const PlatformBackend HeadlessBackend = {
    "headless",         HeadlessPump,       HeadlessWait,      HeadlessWake,
    HeadlessBox,        nullptr,            nullptr,           HeadlessShowCursor,
    HeadlessWarp,       HeadlessEnumMode,   HeadlessDesktopMode, HeadlessSwitchMode,
    nullptr,            nullptr,           nullptr,          nullptr};

void HeadlessSetBoxDuration(DWORD ms) { BoxDuration = ms; }
DWORD HeadlessBoxDuration() { return BoxDuration; }
void HeadlessSetScreen(int width, int height) {
  // Only the size changes; depth and rate stay. The new desktop size is accepted by
  // HeadlessSwitchMode even when Modes does not list it.
  Desktop.width = (DWORD)width;
  Desktop.height = (DWORD)height;
  DisplayReset();
}
void HeadlessSetAppActive(BOOL active) { WindowSetAppActive(active != 0); }

void HeadlessResetState() {
  Timeline.clear();
  Texts.clear();
  TimelineSeq = 0;
  BoxDuration = 200;
  CursorVisible = true;
  LastWarp = POINT{-1, -1};
  Desktop = DefaultDesktop;
  // Modes is empty at program start, so this also fills it for the first time.
  DefaultModes();
  DisplayAnswers.clear();
  Switches.clear();
  MoveRefusals = MovesAllowed = 0;
}

void HeadlessReset() {
  SetBackend(&HeadlessBackend);
  GraphResetAll();
  ClipResetAll();
  ClockUseVirtual(true);
  ClockReset();
  WindowsReset();
  QueueReset();
  TimersReset();
  HooksReset();
  InputReset();
  // Drops scripted input, queued answers and refusals, so tests must set theirs up after
  // HeadlessReset.
  HeadlessResetState();
  BoxClearAnswers();
  BoxLogClear();
  ClipboardReset();
  // Runs after HeadlessResetState, when Desktop and Modes already hold their defaults again.
  DisplayReset();
  HeadlessSetVersion(VER_PLATFORM_WIN32_NT, 5, 1, 2600);
  HeadlessSetCsdVersion("");
  MciReset();
  AudioReset();
  // Null brings back the default list of three faces.
  HeadlessSetFontFamilies(nullptr);
  ScreenImagesKeep(true);
}
