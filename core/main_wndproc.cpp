// The main window's procedure: the script runs from its timer, and its
// destruction ends the engine. The popup windows' procedure shares the file.
#include "core/error.h"
#include "core/shutdown.h"
#include "core/timer_pass.h"
#include "core/wndproc.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"

int ActiveTracking = 1;

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DESTROY:
      AttachMainWindow(0);
      ShutdownEngine(hwnd);
      PostQuitMessage(0);
      return 0;
    case WM_TIMER:
      // A timer message that arrives after the engine ended finds no tables.
      if (!EngineStopped()) TimerPass(hwnd);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT SubWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
