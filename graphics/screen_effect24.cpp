// ScreenEffect24: the blend transitions 101-111 on 24-bit surfaces (see
// screen_effect24.h). Every per-pixel level comes from a table (the ramp,
// tone and sine tables); the blends themselves run through the gradation
// row kernels, one row of levels at a time.
#include "graphics/screen_effect24.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/blend_tables.h"
#include "graphics/effect_tables.h"
#include "graphics/fill_copy.h"
#include "graphics/gradation.h"
#include "graphics/transition_frame.h"
#include "graphics/window_surface.h"

namespace {

// A running blend effect: A's pixels, B's layers and the effect's roles.
struct Blend24 {
  EffectRun run;
  BYTE* a;
  int aStride;
  const BYTE* b;
  int bStride;
  int64_t bRows;
  int w, h;                   // the frame cut to A's surface and B's width
  int overlay, mask, base;    // layers; -1: none
  std::vector<BYTE> levels;   // one row of per-channel levels
};

BYTE IdentityLevels[256];

BYTE* RowOfA(Blend24* e, int y) { return e->a + (size_t)y * e->aStride; }

// Row y of layer n; null where B ends before it.
const BYTE* RowOfLayer(const Blend24* e, int n, int y) {
  int64_t r = (int64_t)n * e->run.h + y;
  return n >= 0 && r < e->bRows ? e->b + (size_t)r * e->bStride : nullptr;
}

void CopyLayer(Blend24* e, int n) {
  for (int y = 0; y < e->h; y++)
    if (const BYTE* s = RowOfLayer(e, n, y)) memcpy(RowOfA(e, y), s, (size_t)3 * e->w);
}

// d := blend(o, d, t) over n pixels, t taken per pixel from levels[3i].
void BlendSpan(Blend24* e, BYTE* d, const BYTE* o, int n) {
  BlendMaskRow(d, o, d, e->levels.data(), -1, n, MmxAvailable);
}

// Columns x0..x1 - 1 of row y get the overlay through the mask, each
// pixel's level being map[m] for its mask value m.
void CompositeSpan(Blend24* e, int y, int x0, int x1, const BYTE* map) {
  const BYTE* o = RowOfLayer(e, e->overlay, y);
  const BYTE* m = RowOfLayer(e, e->mask, y);
  x0 = std::max(x0, 0), x1 = std::min(x1, e->w);
  if (!o || !m || x0 >= x1) return;
  BYTE* lv = e->levels.data();
  for (int x = x0; x < x1; x++) lv[3 * (x - x0)] = lv[3 * (x - x0) + 1] = lv[3 * (x - x0) + 2] = map[m[3 * x]];
  BlendSpan(e, RowOfA(e, y) + 3 * x0, o + 3 * x0, x1 - x0);
}

void CompositeRow(Blend24* e, int y, const BYTE* map) {
  if (y >= 0 && y < e->h) CompositeSpan(e, y, 0, e->w, map);
}

void CompositeWhole(Blend24* e) {
  for (int y = 0; y < e->h; y++) CompositeRow(e, y, IdentityLevels);
}

// Stepped effects: input flushed first, each drawn step shown whole.
void RunSteps(Blend24* e, int steps, DWORD ms, bool skippable, void (*step)(Blend24*, int)) {
  FlushEffectInput(e->run.hwnd);
  for (int k = 0; k < steps; k++) {
    if (BeginStep(&e->run, ms)) {
      step(e, k);
      ShowEffectWhole(&e->run);
      EndStep(&e->run);
    }
    if (skippable && IsInputPending(e->run.hwnd)) return;
  }
}

// 101: the overlay comes in from the left behind a soft edge 64 pixels wide.
void SweepRightStep(Blend24* e, int k) {
  int x0 = 16 * k;
  CopyLayer(e, e->base);
  for (int y = 0; y < e->h; y++) {
    CompositeSpan(e, y, 0, x0, IdentityLevels);
    const BYTE* o = RowOfLayer(e, e->overlay, y);
    const BYTE* m = RowOfLayer(e, e->mask, y);
    if (!o || !m) continue;
    BYTE* a = RowOfA(e, y);
    for (int j = 0; j < 128 && x0 + j < e->w; j++) {
      int x = x0 + j;
      BYTE mv = m[3 * x];
      BYTE t = std::max(mv, RampTable[256 - 2 * j][mv]);
      for (int c = 0; c < 3; c++) a[3 * x + c] = BlendValue(o[3 * x + c], a[3 * x + c], t);
    }
  }
}

// 102: from the right, the soft edge on its left.
void SweepLeftStep(Blend24* e, int k) {
  int x0 = e->run.w - 16 * k;
  CopyLayer(e, e->base);
  for (int y = 0; y < e->h; y++) {
    const BYTE* o = RowOfLayer(e, e->overlay, y);
    const BYTE* m = RowOfLayer(e, e->mask, y);
    if (!o || !m) continue;
    BYTE* a = RowOfA(e, y);
    for (int x = std::max(x0, 0); x < e->w && x - x0 < 128; x++) {
      BYTE mv = m[3 * x];
      BYTE t = std::max(mv, RampTable[2 * (x - x0)][mv]);
      for (int c = 0; c < 3; c++) a[3 * x + c] = BlendValue(o[3 * x + c], a[3 * x + c], t);
    }
    CompositeSpan(e, y, std::max(x0 + 128, 0), e->w, IdentityLevels);
  }
}

// 103: every 16th row, one more row each step.
void InterleaveStep(Blend24* e, int k) {
  for (int y = k; y < e->run.h; y += 16) CompositeRow(e, y, IdentityLevels);
}

// 104: pairs of rows open outward from the middle of each 16-row band.
void BandsOpenStep(Blend24* e, int k) {
  for (int j = 0; 8 + 16 * j < e->run.h; j++) {
    CompositeRow(e, 8 + 16 * j - k - 1, IdentityLevels);
    CompositeRow(e, 8 + 16 * j + k, IdentityLevels);
  }
}

// The wave's strength at step s (106, 108): it rises to 30 and falls back.
int WaveRow(int s) { return s < 16 ? 2 * s : 63 - 2 * s; }

// 106: the overlay's rows swing sideways while it fades in.
void WaveStep(Blend24* e, int s) {
  int q = WaveRow(s), phase = 8 * s;
  const BYTE* map = ToneTable[255 - 4 * s];
  CopyLayer(e, e->base);
  for (int y = 0; y < e->h; y++) {
    const BYTE* o = RowOfLayer(e, e->overlay, y);
    const BYTE* m = RowOfLayer(e, e->mask, y);
    if (!o || !m) continue;
    int d = SineTable[q][(phase + y) & 127] - 128;
    int from = d >= 0 ? 0 : -d, to = d >= 0 ? d : 0;
    int n = e->w - std::max(from, to);
    if (n <= 0) continue;
    BYTE* lv = e->levels.data();
    for (int i = 0; i < n; i++) lv[3 * i] = lv[3 * i + 1] = lv[3 * i + 2] = map[m[3 * (from + i)]];
    BlendSpan(e, RowOfA(e, y) + 3 * to, o + 3 * from, n);
  }
}

// 108: the overlay fades in, each row's strength rippling.
void WaveFadeStep(Blend24* e, int s) {
  int q = WaveRow(s), phase = 8 * s;
  CopyLayer(e, e->base);
  for (int y = 0; y < e->h; y++) {
    int level = (SineTable[q][(phase + y) & 127] - 128) / 4 - 4 * s + 255;
    CompositeRow(e, y, ToneTable[std::clamp(level, 0, 255)]);
  }
}

// 107: the base shown for one step.
void DropInStep(Blend24* e, int) { CopyLayer(e, e->base); }

// 109: layer 0 dissolves in over layer 1 in the order of the map's values.
void MapDissolveStep(Blend24* e, int k) {
  const BYTE* ramp = RampTable[15 * k];
  CopyLayer(e, 1);
  for (int y = 0; y < e->h; y++) {
    const BYTE* target = RowOfLayer(e, 0, y);
    const BYTE* map = RowOfLayer(e, 2, y);
    if (!target || !map) continue;
    BYTE* lv = e->levels.data();
    for (int x = 0; x < e->w; x++) lv[3 * x] = lv[3 * x + 1] = lv[3 * x + 2] = ramp[map[3 * x]];
    BlendSpan(e, RowOfA(e, y), target, e->w);
  }
}

// 111: a band of rising strength moves down; above it the overlay plainly.
void WipeDownStep(Blend24* e, int k) {
  int v = 256 - 16 * k;
  CopyLayer(e, e->base);
  int start = 0, level = v;
  if (v < 0) {
    start = -v, level = 0;
    for (int y = 0; y < std::min(start, e->h); y++)
      if (const BYTE* o = RowOfLayer(e, e->overlay, y)) memcpy(RowOfA(e, y), o, (size_t)3 * e->w);
  }
  for (int y = start; y < e->h && level <= 255; y++, level++) {
    const BYTE* o = RowOfLayer(e, e->overlay, y);
    if (!o) continue;
    const BYTE each[3] = {(BYTE)level, (BYTE)level, (BYTE)level};
    BlendConstRow(RowOfA(e, y), o, RowOfA(e, y), e->w, each, MmxAvailable);
  }
}

void Negate(Blend24* e) {
  for (int y = 0; y < e->h; y++) {
    BYTE* a = RowOfA(e, y);
    for (int i = 0; i < e->aStride; i++) a[i] = (BYTE)~a[i];
  }
}

enum Ending { EndComposite, EndShowOnly };

struct Effect24Row {
  int overlay, mask, base;
  int steps;
  DWORD ms;
  bool skippable;
  void (*step)(Blend24*, int);
  int afterCopiesBase;  // the base is copied over A after the steps
  int afterComposites;  // composites after the steps, before the ending
  Ending ending;
};

const Effect24Row Effects24[] = {
    /* 101 */ {2, 3, 1, 40, 20, true, SweepRightStep, 0, 2, EndComposite},
    /* 102 */ {2, 3, 1, 40, 20, true, SweepLeftStep, 0, 2, EndComposite},
    /* 103 */ {2, 3, -1, 16, 40, true, InterleaveStep, 0, 1, EndComposite},
    /* 104 */ {2, 3, -1, 8, 80, true, BandsOpenStep, 0, 1, EndComposite},
    /* 105 */ {0, 3, -1, 0, 0, false, nullptr, 0, 1, EndComposite},
    /* 106 */ {2, 3, 1, 32, 20, true, WaveStep, 1, 1, EndComposite},
    /* 107 */ {2, 3, 1, 1, 20, false, DropInStep, 1, 1, EndComposite},
    /* 108 */ {2, 3, 1, 32, 20, true, WaveFadeStep, 1, 1, EndComposite},
    /* 109 */ {0, -1, 1, 18, 20, false, MapDissolveStep, 0, 0, EndShowOnly},
    /* 110 */ {-1, -1, -1, 0, 0, false, nullptr, 0, 0, EndShowOnly},
    /* 111 */ {2, 3, 1, 46, 20, true, WipeDownStep, 0, 2, EndComposite},
};

}  // namespace

void ScreenEffect24(HWND main, int a, int b, int32_t effect) {
  Blend24 e;
  OpenEffect(&e.run, main, a, b);
  const WindowSurface* sa = RecordSurface(a);
  const WindowSurface* sb = RecordSurface(b);
  if (!sa || !sb || sa->bitsPerPixel != 24 || sb->bitsPerPixel != 24) {
    // Not the 24-bit pictures these effects need: the first picture plainly.
    CopyEffectSource(&e.run);
    ShowEffectWhole(&e.run);
    CloseEffect(&e.run);
    return;
  }
  for (int i = 0; i < 256; i++) IdentityLevels[i] = (BYTE)i;
  e.a = sa->bits, e.aStride = sa->rowBytes;
  e.b = sb->bits, e.bStride = sb->rowBytes, e.bRows = sb->height;
  e.w = std::min({e.run.w, sa->width, sb->width});
  e.h = std::min(e.run.h, sa->height);
  e.levels.assign((size_t)3 * std::max(e.w, 0), 0);

  // Numbers outside 101-111 show the first picture.
  bool known = effect >= 101 && effect <= 111;
  const Effect24Row other = {0, -1, -1, 0, 0, false, nullptr, 0, 0, EndShowOnly};
  const Effect24Row& row = known ? Effects24[effect - 101] : other;
  e.overlay = row.overlay, e.mask = row.mask, e.base = row.base;
  if (effect == 105) Negate(&e);
  if (row.step) RunSteps(&e, row.steps, row.ms, row.skippable, row.step);
  if (effect == 109 || !known) CopyLayer(&e, 0);
  if (row.afterCopiesBase) CopyLayer(&e, e.base);
  // The sweeps and the wipe end their routine with a composite of their own.
  for (int i = 0; i < row.afterComposites; i++) CompositeWhole(&e);
  if (row.ending == EndComposite) CompositeWhole(&e);
  ShowEffectWhole(&e.run);
  CloseEffect(&e.run);
}
