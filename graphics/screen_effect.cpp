// ScreenEffect: the table of the stepwise effects 1-17, the simple ones
// among them, and the raw surface operations they use. The effects that
// walk a path (spiral, staggered bars, sliding rows) are in
// transition_paths.cpp, the scroll in scroll_effect.cpp, the 24-bit blends
// in screen_effect24.cpp.
#include "graphics/screen_effect.h"

#include <algorithm>
#include <cstring>

#include "core/base/build.h"
#include "graphics/effect_tables.h"
#include "graphics/screen_effect24.h"
#include "graphics/transition_frame.h"
#include "graphics/transition_paths.h"
#include "graphics/window_surface.h"
#include "platform/kernel/clock.h"

// Effects 1 and 3 show bands of what A holds when they start; 8 does the
// same over a fixed 480 rows, whatever the frame's height.
static void ShowBandsDown(EffectRun* run, int k) { ShowEffectRect(run, 0, 24 * k, run->w, 24); }

static void ShowBandsFromMiddle(EffectRun* run, int k) {
  ShowEffectRect(run, 0, run->h / 2 + 12 * k, run->w, 12);
  ShowEffectRect(run, 0, run->h / 2 - 12 - 12 * k, run->w, 12);
}

static void OpenColumnsFromMiddle(EffectRun* run, int k) {
  CopyEffectRect(run, run->w / 2 - 16 - 16 * k, 0, 16, run->h, run->w / 2 - 16 - 16 * k, 0);
  CopyEffectRect(run, run->w / 2 + 16 * k, 0, 16, run->h, run->w / 2 + 16 * k, 0);
  ShowEffectColumns(run);
}

static void GrowFromLeft(EffectRun* run, int k) {
  CopyEffectRect(run, 0, 0, 32 * k + 32, run->h, 0, 0);
  ShowEffectColumns(run);
}

// B's corners move in toward the middle height.
static void CornersToMiddle(EffectRun* run, int k) {
  int w = 16 + 16 * k, h = 12 + 12 * k, W = run->w, H = run->h;
  CopyEffectRect(run, 0, 0, w, h, 0, H / 2 - h);
  CopyEffectRect(run, 0, H - h, w, h, 0, H / 2);
  CopyEffectRect(run, W - w, 0, w, h, W - w, H / 2 - h);
  CopyEffectRect(run, W - w, H - h, w, h, W - w, H / 2);
  ShowEffectColumns(run);
}

static void OpenBlinds(EffectRun* run, int k) {
  for (int y = 0; y < 480; y += 24) ShowEffectRect(run, 0, y, run->w, 2 * k);
}

static void InterleavedRows(EffectRun* run, int k) {
  for (int y = k; y < run->h; y += 16) CopyEffectRect(run, 0, y, run->w, 1, 0, y);
  ShowEffectWhole(run);
}

// Effect 2: strips from the left, each as wide as the steps since the last
// drawn one.
static void GrowingStrips(EffectRun* run) {
  int x = 0, w = 32;
  FlushEffectInput(run->hwnd);
  for (int k = 0; k < 20; k++) {
    if (BeginStep(run, 20)) {
      CopyEffectRect(run, x, 0, w, run->h, x, 0);
      ShowEffectRect(run, x, 0, w, run->h);
      EndStep(run);
      x += w;
      w = 0;
    }
    w += 32;
    if (IsInputPending(run->hwnd)) return;
  }
}

// Effect 12: B's lower half, first 40 rows down on a black frame, then in place.
static void DropInLowerHalf(EffectRun* run) {
  DWORD start = GetTickCount();
  FillSurface24(run->a, 0);
  CopyEffectRect(run, 0, run->h, run->w, run->h - 40, 0, 40);
  ShowEffectWhole(run);
  WaitSince(start, 10, 0);
  CopyEffectRect(run, 0, run->h, run->w, run->h, 0, 0);
  ShowEffectWhole(run);
}

// Effect 14: down through B's two heights in steps of 2 rows, a pause of up
// to a second, then back up in steps of 8.
static void ScrollDownAndBack(EffectRun* run) {
  const WindowSurface* s = RecordSurface(run->a);
  int32_t end = s ? 2 * s->height : 0;
  if (ScrollEffect(run->hwnd, run->a, run->b, 55, 2, end) == -1) return;
  WaitSince(GetTickCount(), 1000, run->hwnd);
  ScrollEffect(run->hwnd, run->a, run->b, 55, -8, end);
}

// Effect 16: every row grows to the right from a head start of up to 765
// bytes, for half a second whatever the input.
static void RaggedRows(EffectRun* run) {
  const WindowSurface* s = RecordSurface(run->b);
  uint64_t rowBytes = s ? (uint64_t)s->rowBytes : 0;
  FlushEffectInput(run->hwnd);
  DWORD start = GetTickCount();
  uint32_t p = 0;
  while (GetTickCount() - start < 500) {
    RaggedCopy(run->a, run->b, p);
    ShowEffectWhole(run);
    GdiFlush();
    p = (uint32_t)((uint64_t)(GetTickCount() - start) * rowBytes / 500);
  }
}

static void Negative(EffectRun* run) {
  FlushEffectInput(run->hwnd);
  NegativeCopy(run->a, run->b);
  ShowEffectWhole(run);
}

using StepDraw = void (*)(EffectRun* run, int k);

struct EffectRow {
  DWORD ms;                      // a step's length, for stepped effects
  int steps;
  StepDraw draw;                 // one step; null: `run` is the whole effect
  void (*run)(EffectRun* run);
  bool endsWithCopy;             // the ending copies and shows all of B
};

static void SpiralRun(EffectRun* run) { SpiralEffect(run); }
static void StaggeredColumnsChecked(EffectRun* run) { StaggeredColumns(run, 1); }
static void StaggeredColumnsUnchecked(EffectRun* run) { StaggeredColumns(run, 0); }
static void StaggeredRowsRun(EffectRun* run) { StaggeredRows(run); }

static const EffectRow Effects[] = {
    /* 0 */ {0, 0, nullptr, nullptr, true},
    /* 1 */ {20, 20, ShowBandsDown, nullptr, true},
    /* 2 */ {0, 0, nullptr, GrowingStrips, true},
    /* 3 */ {20, 20, ShowBandsFromMiddle, nullptr, true},
    /* 4 */ {20, 20, OpenColumnsFromMiddle, nullptr, true},
    /* 5 */ {0, 0, nullptr, SpiralRun, true},
    /* 6 */ {20, 20, GrowFromLeft, nullptr, true},
    /* 7 */ {40, 20, CornersToMiddle, nullptr, true},
    /* 8 */ {30, 12, OpenBlinds, nullptr, true},
    /* 9 */ {40, 16, InterleavedRows, nullptr, true},
    /* 10 */ {0, 0, nullptr, StaggeredColumnsChecked, true},
    /* 11 */ {0, 0, nullptr, StaggeredRowsRun, true},
    /* 12 */ {0, 0, nullptr, DropInLowerHalf, false},
    /* 13 */ {20, 60, InterlaceSlideStep, nullptr, true},
    /* 14 */ {0, 0, nullptr, ScrollDownAndBack, true},
    /* 15 */ {0, 0, nullptr, StaggeredColumnsUnchecked, true},
    /* 16 */ {0, 0, nullptr, RaggedRows, true},
    /* 17 */ {0, 0, nullptr, Negative, false},
};
constexpr int EffectCount = (int)(sizeof Effects / sizeof Effects[0]);

// Every stepped effect flushes input first and stops after a step at a key
// or button.
static void RunStepped(EffectRun* run, const EffectRow& e) {
  FlushEffectInput(run->hwnd);
  for (int k = 0; k < e.steps; k++) {
    if (BeginStep(run, e.ms)) {
      e.draw(run, k);
      EndStep(run);
    }
    if (IsInputPending(run->hwnd)) return;
  }
}

// The installer shows B's picture in the bands of 1, 3 and 8 rather than
// A's old one, and copies at once for the numbers it has no effect for.
static bool InstallerCopiesFirst(int32_t effect) {
  return effect == 0 || effect == 1 || effect == 3 || effect == 8 || effect == 14 ||
         (effect >= 16 && effect <= 100);
}

void ScreenEffect(HWND main, int a, int b, int32_t effect) {
  if ((uint32_t)effect > 100) {
    ScreenEffect24(main, a, b, effect);
    return;
  }
  int last = CurrentBuild ? CurrentBuild->lastTransition : EffectCount - 1;
  if (CurrentBuild && CurrentBuild->kind == BuildSetup && InstallerCopiesFirst(effect)) {
    EffectRun pre;
    OpenEffect(&pre, main, a, b);
    CopyEffectSource(&pre);
  }
  if (effect > last || effect >= EffectCount) effect = 0;
  const EffectRow& e = Effects[effect];
  EffectRun run;
  OpenEffect(&run, main, a, b);
  if (e.draw)
    RunStepped(&run, e);
  else if (e.run)
    e.run(&run);
  else
    CopyEffectSource(&run);
  if (e.endsWithCopy) {
    CopyEffectSource(&run);
    ShowEffectWhole(&run);
  }
  CloseEffect(&run);
}

void FillSurface24(int a, int32_t colour) {
  const WindowSurface* s = RecordSurface(a);
  if (!s) return;
  const BYTE pixel[3] = {(BYTE)(colour >> 16), (BYTE)(colour >> 8), (BYTE)colour};
  size_t bytes = (size_t)s->rowBytes * s->height / 12 * 12;
  for (size_t i = 0; i < bytes; i++) s->bits[i] = pixel[i % 3];
}

void RaggedCopy(int a, int b, uint32_t p) {
  const WindowSurface* d = RecordSurface(a);
  const WindowSurface* s = RecordSurface(b);
  if (!d || !s) return;
  int rows = std::min(d->height, s->height);
  uint64_t most = (uint64_t)std::min(s->rowBytes, d->rowBytes);
  for (int r = 0; r < rows; r++) {
    uint64_t n = std::min<uint64_t>((uint64_t)p + 3u * RandomTable[r & 127], most);
    memcpy(d->bits + (size_t)r * d->rowBytes, s->bits + (size_t)r * s->rowBytes, (size_t)n);
  }
}

void NegativeCopy(int a, int b) {
  const WindowSurface* d = RecordSurface(a);
  const WindowSurface* s = RecordSurface(b);
  if (!d || !s) return;
  int rows = std::min(d->height, s->height);
  int n = std::min(s->rowBytes, d->rowBytes);
  for (int r = 0; r < rows; r++) {
    BYTE* dp = d->bits + (size_t)r * d->rowBytes;
    const BYTE* sp = s->bits + (size_t)r * s->rowBytes;
    for (int i = 0; i < n; i++) dp[i] = (BYTE)~sp[i];
  }
}
