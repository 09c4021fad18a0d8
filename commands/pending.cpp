// Placeholders for command-library steps that start-up, reset and shutdown
// call in their fixed order (see pending.h). None is left: each step lives
// in its lib.
#include "commands/pending.h"
