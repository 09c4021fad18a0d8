// MIDI files: the input is the file. An accepted file must point inside the
// input and have a finite, non-negative length and at least one track. An
// accepted file in SMPTE time must turn into ticks a quarter note, and the
// result must read again with the same tracks, notes and last tick.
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
  std::vector<uint8_t> ticks;
  int converted = MidiFileToTicks(info, &ticks);
  if (converted != ((info.division & 0x8000) ? 1 : 0)) abort();
  if (converted) {
    MidiFileInfo again;
    if (!MidiFileRead(ticks.data(), ticks.size(), &again)) abort();
    if (again.tracks != info.tracks || again.notes != info.notes || again.lastTick != info.lastTick ||
        (again.division & 0x8000))
      abort();
    if (std::fabs(again.lengthMs - info.lengthMs) > 1.0 + info.lengthMs * 1e-6) abort();
  }
  return 0;
}
