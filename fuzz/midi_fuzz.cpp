// MIDI files: the input is the file. An accepted file must point inside the
// input and have a finite, non-negative length and at least one track.
#include <cmath>
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "platform/media/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MidiFileInfo info;
  if (!MidiFileRead(data, size, &info)) return 0;
  if (info.smf < data || info.smf + info.smfSize > data + size || info.smfSize < 14) abort();
  if (info.tracks < 1 || info.format < 0 || info.format > 2) abort();
  if (!std::isfinite(info.lengthMs) || info.lengthMs < 0) abort();
  return 0;
}
