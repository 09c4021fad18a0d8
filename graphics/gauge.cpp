// The gauge overlay and the extension state.
#include "graphics/gauge.h"

#include "builds/build.h"
#include "graphics/effect_tables.h"

void InitExtension() {
  // The overlay's own state (hidden, not animated) comes with the overlay.
  if (CurrentBuild && CurrentBuild->kind == BuildNavre) BuildRandomTable();
}
