// Placeholders for graphics steps that start-up, reset and shutdown call in
// their fixed order (see pending.h).
#include "graphics/pending.h"

// Redraws no gauge.
void GaugeTick() {}
