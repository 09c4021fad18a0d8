// Zoom and full-screen state of the main window. Both percentages are 100
// until the window is resized or a script sets the zoom.
#include "graphics/display.h"

int DisplayModeExAvailable = 0;

void SetDisplayModeExAvailable(int available) { DisplayModeExAvailable = available; }
