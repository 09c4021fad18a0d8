// Stand-ins for the CD-audio and MIDI routines the volume control calls:
// probing the CD device (so its driver rereads its volume), stopping CD
// audio and closing MIDI. The CD and MIDI player fills them.
#pragma once

void CdProbeDevice();
void CdStop();
void MidiClose();
