// CD audio and MIDI against yardsticks in the same run. MIDI: a dense
// 30-second tune rendered through the "sequencer" device and the mixer,
// against FluidSynth called directly on the same file with the same
// SoundFont; the counter "x_realtime" is seconds of music per second of
// work. CD audio: a play streamed from a CUE/BIN image through the reader
// thread and the mixer, against reading the same sectors with fread;
// "cpu_share" is the share of one core that a second of CD audio takes.
#include <benchmark/benchmark.h>
#include <fluidsynth.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/host/headless.h"
#include "platform/kernel/path.h"
#include "platform/media/cd_drive.h"
#include "platform/media/mci.h"
#include "platform/media/midi_synth.h"
#include "tests/support/cd_image_writer.h"
#include "tests/support/midi_writer.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int TuneSeconds = 30;
constexpr int Chunk = 512;

std::string Folder() {
  static TempFolder folder("tarvi-media-bench");
  return folder.str();
}

// Four voices, a note every eighth on each, over 30 seconds.
std::vector<uint8_t> DenseTune() {
  std::vector<MidiNote> notes;
  for (uint32_t t = 0; t < (uint32_t)TuneSeconds * 2 * 480; t += 240)
    for (uint8_t c = 0; c < 4; c++) {
      MidiNote n;
      n.start = t;
      n.length = 220;
      n.channel = c;
      n.key = (uint8_t)(48 + c * 7 + (t / 240) % 12);
      notes.push_back(n);
    }
  return WriteMidiFile(notes, 1);
}

std::string TuneFile() {
  std::string path = Folder() + "/TUNE.MID";
  std::vector<uint8_t> b = DenseTune();
  std::ofstream(path, std::ios::binary).write((const char*)b.data(), (std::streamsize)b.size());
  return path;
}

void BM_MidiThroughDevice(benchmark::State& state) {
  HeadlessReset();
  TuneFile();
  SetGameFolder(Folder().c_str());
  AudioStart();
  // The SoundFont loads with the first device, outside the measure, as the
  // yardstick's does.
  MciParams warm;
  warm.deviceType = "sequencer";
  warm.element = "G:\\TUNE.MID";
  if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, &warm) == 0)
    mciSendCommand(warm.deviceId, MCI_CLOSE, 0, nullptr);
  std::vector<int16_t> out(Chunk * 2);
  for (auto _ : state) {
    MciParams p;
    p.deviceType = "sequencer";
    p.element = "G:\\TUNE.MID";
    if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, &p)) {
      state.SkipWithError("no sequencer");
      return;
    }
    MciParams play;
    mciSendCommand(p.deviceId, MCI_PLAY, 0, &play);
    for (int f = 0; f < TuneSeconds * (int)MixRate; f += Chunk) AudioRender(out.data(), Chunk);
    mciSendCommand(p.deviceId, MCI_CLOSE, 0, nullptr);
  }
  state.counters["x_realtime"] =
      benchmark::Counter((double)TuneSeconds * (double)state.iterations(), benchmark::Counter::kIsRate);
  HeadlessReset();
}
BENCHMARK(BM_MidiThroughDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MidiFluidSynthDirect(benchmark::State& state) {
  std::string font = MidiSoundFontPath();
  std::string tune = TuneFile();
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", MixRate);
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setint(settings, "synth.cpu-cores", 1);
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (font.empty() || fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) {
    state.SkipWithError("no SoundFont");
    return;
  }
  std::vector<int16_t> out(Chunk * 2);
  for (auto _ : state) {
    fluid_player_t* player = new_fluid_player(synth);
    fluid_player_add(player, tune.c_str());
    fluid_player_play(player);
    for (int f = 0; f < TuneSeconds * (int)MixRate; f += Chunk)
      fluid_synth_write_s16(synth, Chunk, out.data(), 0, 2, out.data(), 1, 2);
    fluid_player_stop(player);
    delete_fluid_player(player);
    fluid_synth_system_reset(synth);
  }
  state.counters["x_realtime"] =
      benchmark::Counter((double)TuneSeconds * (double)state.iterations(), benchmark::Counter::kIsRate);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
}
BENCHMARK(BM_MidiFluidSynthDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr uint32_t CdSeconds = 20;

std::string CdImage() {
  static std::string cue = WriteCdImage(Folder(), "bench", {{CdSeconds * 75, true}});
  return cue;
}

void BM_CdStreamThroughDevice(benchmark::State& state) {
  HeadlessReset();
  CdDriveSetSource(CdImage().c_str());
  AudioStart();
  std::vector<int16_t> out(Chunk * 2);
  for (auto _ : state) {
    MciParams p;
    p.deviceType = "cdaudio";
    if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, &p)) {
      state.SkipWithError("no drive");
      return;
    }
    MciParams play;
    mciSendCommand(p.deviceId, MCI_PLAY, 0, &play);
    for (uint32_t f = 0; f < CdSeconds * MixRate; f += Chunk) AudioRender(out.data(), Chunk);
    mciSendCommand(p.deviceId, MCI_CLOSE, 0, nullptr);
  }
  // Seconds of work per second of CD audio.
  state.counters["cpu_share"] = benchmark::Counter((double)CdSeconds * (double)state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  HeadlessReset();
  CdDriveSetSource(nullptr);
}
BENCHMARK(BM_CdStreamThroughDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CdSectorsWithFread(benchmark::State& state) {
  std::string bin = Folder() + "/bench.bin";
  CdImage();
  std::vector<int16_t> buf(16 * 588 * 2);
  for (auto _ : state) {
    FILE* f = fopen(bin.c_str(), "rb");
    while (fread(buf.data(), 2352, 16, f) == 16) benchmark::DoNotOptimize(buf.data());
    fclose(f);
  }
  state.counters["cpu_share"] = benchmark::Counter((double)CdSeconds * (double)state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CdSectorsWithFread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
