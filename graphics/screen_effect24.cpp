// ScreenEffect24 (see screen_effect24.h).
#include "graphics/screen_effect24.h"

#include "graphics/transition_frame.h"

void ScreenEffect24(HWND main, int a, int b, int32_t) {
  EffectRun run;
  OpenEffect(&run, main, a, b);
  CopyEffectSource(&run);
  ShowEffectWhole(&run);
  CloseEffect(&run);
}
