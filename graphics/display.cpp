// Zoom and full-screen state of the main window. Both percentages are 100
// until the window is resized or a script sets the zoom.
#include "graphics/display.h"

int DisplayScaleX = 100;
int DisplayScaleY = 100;
int FullScreenFlag = 0;
int DisplayModeExAvailable = 0;
