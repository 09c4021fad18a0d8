// ScrollEffect: frames of a tall picture in B shown through A's window, then
// the last frame copied into A (see screen_effect.h).
#include <cstdlib>

#include "graphics/screen_effect.h"
#include "graphics/transition_frame.h"
#include "graphics/window_surface.h"
#include "graphics/zoom.h"

int ScrollEffect(HWND window, int a, int b, DWORD delayMs, int32_t step, int32_t end) {
  EffectRun run;
  OpenEffect(&run, window, a, b);
  FlushEffectInput(run.hwnd);
  const WindowSurface* sa = RecordSurface(a);
  const WindowSurface* sb = RecordSurface(b);
  int64_t rows = sa ? sa->height : 0, rowBytes = sa ? sa->rowBytes : 0;
  int64_t last = (int64_t)end - rows;  // the top row of the bottom frame
  // A step of 0 would never arrive: it shows one frame.
  int64_t frames = last < 0 ? 0 : step == 0 ? 1 : last / std::llabs((int64_t)step) + 1;
  int64_t y = step > 0 ? 0 : last;
  int result = 0;
  for (int64_t f = 0; f < frames; f++) {
    if (BeginStep(&run, delayMs)) {
      if (sb && y >= 0 && y < sb->height)
        ScaledBitBlt(run.hwnd, 0, 0, (int)rowBytes, (int)rows, sb->bitmap, 0, (int)y, SRCCOPY);
      EndStep(&run);
    }
    y += step;
    if (IsInputPending(run.hwnd)) {
      result = -1;
      break;
    }
  }
  int64_t shown = step > 0 ? last : 0;
  if (shown >= INT32_MIN && shown <= INT32_MAX) {
    CopyEffectRect(&run, 0, (int)shown, run.w, run.h, 0, 0);
    if (sb && run.w > 0 && run.h > 0)
      ScaledBitBlt(run.hwnd, 0, 0, run.w, run.h, sb->bitmap, 0, (int)shown, SRCCOPY);
  }
  CloseEffect(&run);
  return result;
}
