// The headless engine the drawing benchmarks run on: a reset platform, the
// script variables, the main and popup window classes, the shown main
// window attached as the engine's, and the identity palette.
#pragma once
#include "platform/windows/window.h"

HWND OpenBenchWindow(int width, int height);
