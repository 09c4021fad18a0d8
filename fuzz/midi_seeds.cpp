// MIDI files as the tests write them, in both formats, in SMPTE time, and
// one wrapped as a RIFF "RMID" file.
#include "fuzz/fuzz_target.h"
#include "tests/support/midi_writer.h"

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  seeds->push_back({"format0", MidiTune(6, 250, 0)});
  seeds->push_back({"format1", MidiTune(4, 100, 1)});
  std::vector<MidiNote> chord = {{0, 480, 60, 90, 0}, {0, 480, 64, 90, 1}, {240, 960, 67, 90, 9}};
  seeds->push_back({"chord", WriteMidiFile(chord, 1, 96, 600000, 19)});
  // 25 frames of 40 ticks a second, and 29.97 frames of 100 ticks.
  seeds->push_back({"smpte25", WriteMidiFile(chord, 1, 0xE728, 600000, 19)});
  seeds->push_back({"smpte2997", WriteMidiFile(chord, 0, 0xE364, 500000, 0)});
  std::vector<uint8_t> smf = MidiTune(3, 200, 0);
  std::vector<uint8_t> riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
  uint32_t n = (uint32_t)smf.size();
  for (int i = 0; i < 4; i++) riff.push_back((uint8_t)(n >> (8 * i)));
  riff.insert(riff.end(), smf.begin(), smf.end());
  uint32_t whole = (uint32_t)riff.size() - 8;
  for (int i = 0; i < 4; i++) riff[4 + i] = (uint8_t)(whole >> (8 * i));
  seeds->push_back({"rmid", riff});
}
