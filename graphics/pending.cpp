// Placeholders for graphics steps that start-up, reset and shutdown call in
// their fixed order (see pending.h).
#include "graphics/pending.h"

// Fills the tone and blend tables.
void InitBlendTables() {}
// Unloads the picture plug-ins.
void UnloadSusiePlugins() {}
