// The gauge overlay and the extension state (see gauge.h).
#include "graphics/gauge.h"

#include <algorithm>
#include <cstdlib>

#include "core/base/build.h"
#include "graphics/effect_tables.h"
#include "graphics/fill_copy.h"
#include "graphics/gradation.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"

// Keeps the state of a bar, needle, cursor, drop marker and flash, and draws them over one target
// record. Setters turn per-mille values into pixel targets; each DrawGauges pass then moves the
// shown positions toward them, draws the parts into the target's surface and updates the screen
// once. GaugeTick does this from the timer, and only while animation is on and the overlay is not
// hidden. Positions and phases advance even when the target or artwork cannot be drawn.
GaugeState Gauge;

// Artwork records and where the overlay lies in its target.
constexpr int BarArt = 32, MarkerArt = 33, CursorArt = 34, FlashArt = 35;
constexpr int OverlayX = 348, OverlayY = 4, OverlayWidth = 452, OverlayHeight = 51;
// The drop marker is drawn at its position plus 339, so 9 puts it exactly on OverlayX, 348.
constexpr int CursorLow = 9;

// The product is formed in 64 bits, and out-of-range input is clamped to lo..GaugeLength rather
// than refused.
int32_t GaugePixels(int32_t perMille, int32_t lo) {
  int64_t p = (int64_t)GaugeLength * perMille / 1000;
  return (int32_t)std::clamp<int64_t>(p, lo, GaugeLength);
}

int32_t GaugePerMille(int32_t pixels) { return (int32_t)((int64_t)1000 * pixels / GaugeLength); }

// Moves an eighth of the gap, at least 2 and at most 6 pixels, but never past the target: a gap of
// 100 moves 6, 40 moves 5, 8 moves 2 and 1 moves 1. The motion therefore slows down as it arrives.
int32_t StepToward(int32_t shown, int32_t target) {
  if (shown == target) return shown;
  int64_t gap = std::llabs((int64_t)target - shown);
  int64_t d = std::clamp<int64_t>(gap >> 3, 2, 6);
  if (d > gap) d = gap;
  return (int32_t)(target > shown ? shown + d : shown - d);
}

// Animation goes off even when the overlay is being shown, so SetGaugeAnimate has to come after
// this call for the timer to draw.
void SetOverlayHidden(int32_t hidden) {
  Gauge.animate = 0;
  Gauge.overlayHidden = hidden;
}

void StopGauges() {
  Gauge.animate = 0;
  if (Gauge.overlayHidden == 0) GaugeReset();
}

void SetGaugeAnimate(int32_t animate) { Gauge.animate = animate; }
void SetOverlayTarget(int32_t record) { Gauge.overlayTarget = record; }

void SetCursorGauge(int32_t perMille, int jump) {
  Gauge.cursorTarget = GaugePixels(perMille, CursorLow);
  if (jump) Gauge.cursorShown = Gauge.cursorTarget;
}

void SetDropMarker(int32_t perMille) {
  // 0 is kept apart as "no marker"; any other value gives at least 9, so a tiny one cannot hide
  // the marker by rounding to 0.
  Gauge.dropPos = perMille == 0 ? 0 : GaugePixels(perMille, CursorLow);
  Gauge.dropPhase = 0;
}

void DropMarkerToLoop() { Gauge.dropPhase = 6; }

void SetBarGauge(int32_t perMille, int jump) {
  Gauge.barTarget = GaugePixels(perMille, 0);
  if (jump) Gauge.barShown = Gauge.barTarget;
}

void SetBarSplit(int32_t perMille) { Gauge.barSplit = perMille == -1 ? -1 : GaugePixels(perMille, 0); }

void StartFrameFlash() { Gauge.flashPhase = 1; }

// Only a jump can show or hide the needle: DrawNeedle skips it while needleShown is -1, and
// without a jump -1 is clamped to position 0.
void SetNeedleGauge(int32_t perMille, int jump) {
  if (jump) {
    Gauge.needleTarget = Gauge.needleShown = perMille == -1 ? -1 : GaugePixels(perMille, 0);
    return;
  }
  Gauge.needleTarget = GaugePixels(perMille, 0);
}

// Bar and cursor positions are left as they are; only the cursor's frame starts over.
int32_t GaugeReset() {
  Gauge.cursorFrame = 0;
  Gauge.dropPos = 0;
  Gauge.flashPhase = 0;
  Gauge.barSplit = -1;
  Gauge.needleShown = -1;
  Gauge.needleTarget = -1;
  return -1;
}

// A part of the overlay is drawn only when its artwork and the target are
// 24-bit surfaces: anything else would warn on every timer tick.
static bool Usable24(int n) {
  const WindowSurface* s = RecordSurface(n);
  return s && s->bitsPerPixel == 24;
}

// Draws without effect, key or screen update, as DrawGauges shows the whole overlay at the end.
static void CopyArt(int art, int sx, int sy, int w, int h, int dx, int dy) {
  CopyWindowRect(0, -1, 0, art, sx, sy, w, h, Gauge.overlayTarget, dx, dy, 0);
}

// Art blended over the target through its mask (0 shows the art, 255 the
// target).
static void BlendArt(int art, int ax, int ay, int mx, int my, int w, int h, int dx, int dy) {
  int t = Gauge.overlayTarget;
  BlendCopyMask(art, ax, ay, t, dx, dy, art, mx, my, w, h, t, dx, dy, 0);
}

static void DrawBar(bool draw) {
  Gauge.barShown = StepToward(Gauge.barShown, Gauge.barTarget);
  if (!draw || !Usable24(BarArt)) return;
  int b = Gauge.barShown, s = Gauge.barSplit;
  // Past the split the bar has three pieces, from art rows 51, 0 and 102. With s 100 and b 150
  // they cover columns 0-112, 113-162 and 163-441, so they join without a gap.
  if (s != -1 && b > s) {
    CopyArt(BarArt, 0, 51, s + 13, 51, OverlayX, OverlayY);
    CopyArt(BarArt, s + 13, 0, b - s, 51, s + 361, OverlayY);
  } else {
    CopyArt(BarArt, 0, 51, b + 13, 51, OverlayX, OverlayY);
  }
  CopyArt(BarArt, b + 13, 102, 429 - b, 51, b + 361, OverlayY);
}

static void DrawNeedle(bool draw) {
  if (Gauge.needleShown == -1) return;
  Gauge.needleShown = StepToward(Gauge.needleShown, Gauge.needleTarget);
  if (draw && Usable24(MarkerArt)) BlendArt(MarkerArt, 156, 0, 156, 26, 2, 26, Gauge.needleShown + 360, 13);
}

static void DrawCursor(bool draw, int32_t flag) {
  Gauge.cursorShown = StepToward(Gauge.cursorShown, Gauge.cursorTarget);
  int x = std::max(Gauge.cursorShown + OverlayX, OverlayX);
  // Four cells of 36 pixels lie side by side, with their masks 51 rows below.
  int frameX = 36 * (Gauge.cursorFrame & 3);
  if (draw && Usable24(CursorArt)) BlendArt(CursorArt, frameX, 0, frameX, 51, 36, 51, x, OverlayY);
  if (flag) Gauge.cursorFrame = Gauge.cursorFrame >= 3 ? 0 : Gauge.cursorFrame + 1;
}

// The drop marker by phase: source x, row and height in record 33, and the
// row it lands on in the target.
struct DropFrame {
  int sx, sy, h, y;
};
// In phases 0-3 the source row falls as the height grows, so the marker slides in from the top
// edge bottom first; phases 4-6 lower it to row 23.
static const DropFrame DropFrames[13] = {
    {39, 29, 3, 4},  {39, 22, 10, 4}, {39, 14, 18, 4}, {39, 2, 30, 4},  {39, 0, 32, 9},
    {39, 0, 32, 16}, {0, 0, 32, 23},  {39, 0, 32, 23}, {78, 0, 32, 23}, {117, 0, 32, 23},
    {78, 0, 32, 23}, {39, 0, 32, 23}, {0, 0, 32, 23},
};

static void DrawDropMarker(bool draw, int32_t flag) {
  if (Gauge.dropPos == 0) return;
  int phase = Gauge.dropPhase;
  // Phases outside the table (a loop past 12) show the loop's first frame.
  const DropFrame& f = DropFrames[phase >= 0 && phase <= 12 ? phase : 12];
  int x = std::max(Gauge.dropPos + 339, OverlayX);
  if (draw && Usable24(MarkerArt)) BlendArt(MarkerArt, f.sx, f.sy, f.sx, f.sy + 32, 39, f.h, x, f.y);
  // Phases 0-6 play once, then 7-12 repeat. A zero flag redraws the same phase.
  if (flag) Gauge.dropPhase = phase == 6 || phase >= 12 ? 7 : phase + 1;
}

static void DrawFlash(bool draw) {
  int phase = Gauge.flashPhase;
  if (phase < 1 || phase > 13) return;
  // Each picture lasts four phases: 1-4 use row 0, 5-8 row 84, 9-12 row 168, and 13 row 252.
  int y = 84 * ((phase - 1) / 4);
  if (draw && Usable24(FlashArt)) BlendArt(FlashArt, 0, y, 0, y + 42, 434, 41, 358, OverlayY);
  // Phase 13 is not advanced, so the last picture is drawn on each pass until GaugeReset or a new
  // flash.
  if (phase < 13) Gauge.flashPhase = phase + 1;
}

void DrawGauges(int32_t flag) {
  int t = Gauge.overlayTarget;
  bool draw = Usable24(t);
  // The bar goes first because it is copied opaquely, wiping the blended parts of the previous
  // pass; the others are then blended on top.
  DrawBar(draw);
  DrawNeedle(draw);
  DrawCursor(draw, flag);
  DrawDropMarker(draw, flag);
  DrawFlash(draw);
  if (draw && WindowTable[t].kind == 1) UpdateWindowRect(t, OverlayX, OverlayY, OverlayWidth, OverlayHeight);
}

void DrawGaugesIfShown(int32_t flag) {
  if (Gauge.overlayHidden == 0) DrawGauges(flag);
}

void GaugeTick() {
  if (Gauge.animate != 0 && Gauge.overlayHidden == 0) DrawGauges(1);
}

void InitExtension() {
  if (CurrentBuild && CurrentBuild->kind == BuildNavre) BuildRandomTable();
  // Any nonzero value hides the overlay, so nothing is drawn by the timer until
  // SetOverlayHidden(0) and SetGaugeAnimate have been called.
  Gauge.overlayHidden = -1;
  Gauge.animate = 0;
}
