// Display state shared by the window code: the main window's zoom in percent
// of the script area and whether the program runs full screen.
#pragma once

extern int DisplayScaleX;   // set by SetDisplayScale (zoom.cpp)
extern int DisplayScaleY;
extern int FullScreenFlag;  // set by the display-mode switches (display_mode.cpp)

// 1 when the system offers the display-mode change with a device name (not
// on Windows 95 and NT 4).
extern int DisplayModeExAvailable;
void SetDisplayModeExAvailable(int available);
