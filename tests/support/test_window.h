// A plain top-level window of a test's own procedure on the headless
// backend, for tests that watch what reaches a window.
#pragma once
#include "platform/windows/window.h"

namespace sb {

// Resets the headless backend, registers class `name` on `proc` and opens a
// visible overlapped window of it at (x, y), `w` x `h`, then dispatches what
// the opening queued. The window, or 0 when the class could not be made.
HWND OpenTestWindow(const char* name, WNDPROC proc, int x, int y, int w, int h);
// Dispatches every queued message.
void DrainMessages();

}  // namespace sb
