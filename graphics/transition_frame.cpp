// The shared frame of the screen transitions (see transition_frame.h).
#include "graphics/transition_frame.h"

#include "graphics/effect_tables.h"
#include "graphics/fill_copy.h"
#include "graphics/window_surface.h"
#include "graphics/zoom.h"
#include "platform/kernel/clock.h"
#include "platform/windows/input.h"
#include "platform/windows/window.h"

// Gives a screen effect its pacing, input checks, copies and shows. OpenEffect must run first,
// since the other steps read the window, records and clock reference it stores in the EffectRun.
// Copies change only record a's surface; the window changes when a ShowEffect call draws that
// surface. When BeginStep returns 1 it has set the deadline that EndStep waits for. IsInputPending
// reads the high word of GetQueueStatus, which covers what is queued now, not just what arrived
// since the last call.
int IsInputPending(HWND) { return (GetQueueStatus(QS_KEY | QS_MOUSEBUTTON) >> 16) != 0 ? 1 : 0; }

int FlushEffectInput(HWND hwnd) {
  static const UINT kinds[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_LBUTTONUP,
                               WM_RBUTTONUP,   WM_KEYDOWN,     WM_KEYUP};
  MSG msg;
  for (UINT kind : kinds) PeekMessage(&msg, hwnd, kind, kind, PM_REMOVE);
  // Reading the key clears its pressed-since-the-last-call bit; the result itself is not needed.
  GetAsyncKeyState(VK_RETURN);
  return 1;
}

void OpenEffect(EffectRun* run, HWND main, int a, int b) {
  HWND own = RecordWindow(a);
  run->hwnd = own ? own : main;
  run->a = a;
  run->b = b;
  run->w = EffectWidth;
  run->h = EffectHeight;
  run->copyRefused = 0;
  run->reference = GetTickCount();
  run->deadline = run->reference;
}

void CloseEffect(EffectRun* run) { FlushEffectInput(run->hwnd); }

int BeginStep(EffectRun* run, DWORD ms) {
  DWORD deadline = GetTickCount() + ms;
  if ((int32_t)(run->reference - deadline) > 0) {
    run->reference += ms;
    return 0;
  }
  run->deadline = deadline;
  return 1;
}

void EndStep(EffectRun* run) {
  GdiFlush();
  // The signed difference survives the clock's wrap: with the deadline at 0x10 and the clock at
  // 0xFFFFFFF0 it is -32, so the wait goes on.
  while ((int32_t)(GetTickCount() - run->deadline) <= 0) {
  }
  run->reference = GetTickCount();
}

void WaitSince(DWORD start, DWORD ms, HWND input) {
  GdiFlush();
  while (GetTickCount() - start < ms)
    if (input && IsInputPending(input)) return;
}

void CopyEffectRect(EffectRun* run, int sx, int sy, int w, int h, int dx, int dy) {
  if (run->copyRefused) return;
  const WindowSurface* s = RecordSurface(run->b);
  const WindowSurface* d = RecordSurface(run->a);
  // The flag is set before the call, so this first refused copy still reaches CopyWindowRect and
  // later ones return at the top.
  if (s && d && s->bitsPerPixel == 24 && d->bitsPerPixel == 8) run->copyRefused = 1;
  CopyWindowRect(0, -1, 0, run->b, sx, sy, w, h, run->a, dx, dy, 0);
}

void CopyEffectSource(EffectRun* run) { CopyEffectRect(run, 0, 0, run->w, run->h, 0, 0); }

void ShowEffectRect(EffectRun* run, int x, int y, int w, int h) {
  const WindowSurface* s = RecordSurface(run->a);
  if (!s || w <= 0 || h <= 0) return;
  ScaledBitBlt(run->hwnd, x, y, w, h, s->bitmap, x, y, SRCCOPY);
}

void ShowEffectWhole(EffectRun* run) { ShowEffectRect(run, 0, 0, run->w, run->h); }

void ShowEffectColumns(EffectRun* run) {
  for (int x = 0; x < run->w; x += 32) ShowEffectRect(run, x, 0, 32, run->h);
}
