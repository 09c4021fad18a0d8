// Placeholders for media steps that start-up and shutdown call in their
// fixed order (see pending.h).
#include "sound/pending.h"

// Releases the movie graph.
void DShowShutdown() {}
// Closes an MCI movie.
void MovieShutdown() {}
// No media plays yet.
void MovieOnNotify(uintptr_t, intptr_t) {}
void DShowOnEvent() {}
// Nothing is playing.
int MovieIsPlaying() { return 0; }
int DShowIsPlaying() { return 0; }
// Closes CD audio.
void CdShutdown() {}
void CdOnNotify(uintptr_t, intptr_t) {}
void MidiOnNotify(uintptr_t, intptr_t) {}
int CdIsPlaying() { return 0; }
