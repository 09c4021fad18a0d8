// Placeholders for graphics steps that start-up, reset and shutdown call in
// their fixed order (see pending.h).
#include "graphics/pending.h"

// Unloads the picture plug-ins.
void UnloadSusiePlugins() {}
