// The message box drawn by the engine in a window of its own: the text as
// a static control, one push button per answer of the box type, labelled
// as a Japanese system labels them, left to right. The first button is
// the default and has the focus; Enter and Space take the focused button,
// Tab and the arrow keys move the focus, and Escape or the window's close
// answer Cancel (or No, or OK for a box with only OK) where the box has
// such an answer. The owner is disabled while the box is up; the box's own
// loop dispatches the thread's other messages, input to other windows
// apart. Texts are UTF-8.
#pragma once
#include <string>

#include "platform/windows/window.h"

// The answer (IDOK...IDNO), or 0 when the box could not be drawn (no font,
// no window) or, under the virtual clock, no answer came within ten
// minutes of it.
int ToolkitMessageBox(HWND owner, const std::string& captionUtf8, const std::string& textUtf8, UINT flags);
// The box window while one is up (tests), else 0.
HWND ToolkitBoxWindow();
// The screen rectangle of the up box's button for answer `id`; false when
// no box is up or it has no such button.
bool ToolkitBoxButtonRect(int id, RECT* screen);
