// Placeholders for the CD-audio and MIDI routines (see media_pending.h).
#include "sound/media_pending.h"

void CdProbeDevice() {}
void CdStop() {}
void MidiClose() {}
