// Frame sizes of engine windows, derived from a window record's styles, and
// the measured menu bar and caption band of the main window. Window placement
// sizes outer rectangles with these so the client area is the script area.
#pragma once
#include "graphics/window_record.h"

// Height of the main window's menu bar (SM_CYMENU before the window exists).
extern int MenuHeight;
// The caption bar's rows in the main window's client coordinates.
struct CaptionBandRows {
  int top;
  int bottom;
};
extern CaptionBandRows CaptionBand;

// Keeps SM_CYFRAME for the vertical frame routines.
void ReadFrameMetrics();
// Width of one vertical frame edge.
int GetFrameX(const WindowRecord* rec);
// Height of the bottom frame edge.
int GetFrameY(const WindowRecord* rec);
// Everything above the client area: frame, caption and menu bar.
int GetFrameTop(const WindowRecord* rec);
void MeasureMenuHeight();
void MeasureCaptionBand();
