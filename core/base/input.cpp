// Mouse-button assignment (see input.h).
#include "core/base/input.h"

#include "core/base/pending.h"
#include "platform/windows/input.h"
#include "platform/windows/window.h"

// Keeps the mouse-button mapping as one consistent set: each swap query rewrites all three values,
// so a later call also undoes an earlier swap.
int PrimaryButtonVk = VK_LBUTTON;
int SecondaryButtonVk = VK_RBUTTON;
int ButtonsSwapped = 0;
unsigned WheelRollMsgId = 0;
int32_t ImeAllowed = 0;

void ReadMouseButtonSwap() {
  if (GetSystemMetrics(SM_SWAPBUTTON)) {
    PrimaryButtonVk = VK_RBUTTON;
    SecondaryButtonVk = VK_LBUTTON;
    ButtonsSwapped = 1;
  } else {
    PrimaryButtonVk = VK_LBUTTON;
    SecondaryButtonVk = VK_RBUTTON;
    ButtonsSwapped = 0;
  }
}

void RegisterWheelRollMsg(bool wanted) { WheelRollMsgId = wanted ? RegisterWindowMessage("MSWHEEL_ROLLMSG") : 0; }

void EnableImeForDialog() {
  // The flag must be up before the call and down after it: window code running during EnableIme
  // sees 1.
  ImeAllowed = 1;
  EnableIme(1);
  ImeAllowed = 0;
}
