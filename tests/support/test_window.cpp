// Test windows on the headless backend (see test_window.h).
#include "tests/support/test_window.h"

#include "platform/host/headless.h"

namespace sb {

// Opens a window on a reset headless backend and drains its opening messages, so a test starts
// from an empty queue.
HWND OpenTestWindow(const char* name, WNDPROC proc, int x, int y, int w, int h) {
  HeadlessReset();
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  if (!RegisterClass(&wc)) return 0;
  HWND hwnd = CreateWindowEx(0, name, "m", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h, 0, 0, 0, nullptr);
  DrainMessages();
  return hwnd;
}

// Messages posted during a dispatch are taken too, timers included.
void DrainMessages() {
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

}  // namespace sb
