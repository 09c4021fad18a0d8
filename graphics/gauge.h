// The gauge overlay of the extension opcodes: a status strip drawn into one
// window record (x 348-799, rows 4-54) from the artwork records 32-35 - a
// bar, a needle, a cursor sprite, a drop-in marker and a frame flash. The
// script sets targets in per-mille; the drawn values move toward them a few
// pixels per redraw, on request or on every timer tick. Also the start-up of
// the extension state.
#pragma once
#include <cstdint>

struct GaugeState {
  int32_t overlayHidden;  // 0: shown and drawable; anything else: hidden
  int32_t animate;        // not 0: every timer tick redraws
  int32_t overlayTarget;  // the window record drawn into
  int32_t barTarget, barShown;        // bar length, 0-413 pixels
  int32_t barSplit;                   // -1 none; else the length beyond which the split band shows
  int32_t cursorTarget, cursorShown;  // 9-413
  int32_t cursorFrame;                // 0-3
  int32_t needleTarget, needleShown;  // 0-413; shown -1: no needle
  int32_t dropPos;                    // 0 none, else 9-413
  int32_t dropPhase;                  // 0-5 falling in, 6-12 the loop
  int32_t flashPhase;                 // 0 off, 1-12 running, 13 finished
};

// Read-only outside gauge.cpp; changed through the routines below.
extern GaugeState Gauge;

// The gauges' length in pixels.
constexpr int32_t GaugeLength = 413;

// A per-mille value in pixels, truncated, then kept to lo..413.
int32_t GaugePixels(int32_t perMille, int32_t lo);
// A pixel value in per-mille, truncated.
int32_t GaugePerMille(int32_t pixels);
// `shown` one redraw nearer `target`: by a gap / 8 kept to 2..6, never past it.
int32_t StepToward(int32_t shown, int32_t target);

// The script's settings (the extension command's sub-commands).
void SetOverlayHidden(int32_t hidden);       // also stops the animation
void StopGauges();                           // stops the animation; resets when shown
void SetGaugeAnimate(int32_t animate);
void SetOverlayTarget(int32_t record);
void SetCursorGauge(int32_t perMille, int jump);
void SetDropMarker(int32_t perMille);        // 0 removes it; else it falls in anew
void DropMarkerToLoop();
void SetBarGauge(int32_t perMille, int jump);
void SetBarSplit(int32_t perMille);          // -1: none
void StartFrameFlash();
void SetNeedleGauge(int32_t perMille, int jump);  // jump with -1: no needle

// Redraws the overlay into its target and shows it when the target is
// shown; `flag` not 0 also advances the cursor frame and the drop marker.
void DrawGauges(int32_t flag);
void DrawGaugesIfShown(int32_t flag);
// Clears the decorations (cursor frame, drop marker, flash, split, needle);
// bar and cursor values stay. Returns -1.
int32_t GaugeReset();
// The timer tick's redraw while animated and shown.
void GaugeTick();

// Start-up of the extension state: in the player the transitions' random
// table; the overlay hidden and not animated.
void InitExtension();
