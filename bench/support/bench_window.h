// The headless engine the drawing benchmarks run on: a reset platform, the
// script variables, the main and popup window classes, the shown main
// window attached as the engine's, and the identity palette; and the window
// records the benchmarks draw in.
#pragma once
#include "platform/windows/window.h"

HWND OpenBenchWindow(int width, int height);
// The main window's record: w x h pixels of `bpp` bits, shown in `main`.
void MakeBenchMainRecord(HWND main, int w, int h, int bpp);
// Record n as a pop-up window of `kind` (0 off-screen, 1 shown) over `main`:
// w x h pixels of `bpp` bits at the main window's origin.
void MakeBenchRecord(HWND main, int n, int kind, int w, int h, int bpp);
// The bench window with its 8-bit main record and the off-screen records
// the pixel benchmarks draw between, all width x height: 10 and 11 of 8
// bits, 12 and 13 of 24 bits. Returns the main window.
HWND OpenBenchRecords(int width, int height);
