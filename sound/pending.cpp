// Placeholders for media steps that start-up and shutdown call in their
// fixed order (see pending.h).
#include "sound/pending.h"

// Closes CD audio.
void CdShutdown() {}
// No media plays yet.
void CdOnNotify(uintptr_t, intptr_t) {}
void MidiOnNotify(uintptr_t, intptr_t) {}
// Nothing is playing.
int CdIsPlaying() { return 0; }
