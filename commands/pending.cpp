// Placeholders for command-library steps that start-up, reset and shutdown
// call in their fixed order (see pending.h).
#include "commands/pending.h"

// Clears the icon lib's selection values.
void ResetIconLibSelection() {}
// Shows the cursor when it is hidden.
void RestoreCursorShown() {}
