// The window procedures' shared state (see window_state.h).
#include "core/base/window_state.h"

#include "platform/windows/input.h"

// Holds window flags and the click slop as globals that the setters overwrite unchecked. Of the
// functions here, SetCursorPosSafe alone acts on one of them.
int ActiveTracking = 1;
int32_t ActiveFlag = 1;
int32_t MenuRevealed = 0;
int32_t ClickMoveSlopX = 3;
int32_t ClickMoveSlopY = 3;

void SetActiveTracking(int on) { ActiveTracking = on; }

void SetActiveFlag(int32_t on) { ActiveFlag = on; }

void SetMenuRevealed(int32_t on) { MenuRevealed = on; }

void ResetMenuReveal() { MenuRevealed = 0; }

void SetClickMoveSlop(int32_t dx, int32_t dy) { ClickMoveSlopX = dx, ClickMoveSlopY = dy; }

int SetCursorPosSafe(int x, int y) {
  if (MenuRevealed) return 0;
  return SetCursorPos(x, y);
}

void ResetWindowState() {
  // These values repeat the initialisers above and must change together with them.
  ActiveTracking = 1;
  ActiveFlag = 1;
  MenuRevealed = 0;
  ClickMoveSlopX = ClickMoveSlopY = 3;
}
