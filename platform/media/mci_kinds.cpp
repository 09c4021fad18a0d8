// The device kinds of this build, registered once before the first open
// (see mci.h). Each kind lives in its own file; add a line here for a new one.
#include "platform/media/mci.h"

extern const MciKind CdAudioKind;     // cd_device.cpp
extern const MciKind SequencerKind;   // midi_device.cpp
extern const MciKind AviVideoKind;    // movie_device.cpp
extern const MciKind MpegVideoKind;   // movie_device.cpp

void MciRegisterKinds() {
  MciRegisterKind(&CdAudioKind);
  MciRegisterKind(&SequencerKind);
  MciRegisterKind(&AviVideoKind);
  MciRegisterKind(&MpegVideoKind);
}
