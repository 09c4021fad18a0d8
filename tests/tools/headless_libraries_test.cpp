// What a headless run of the real player loads: a run that plays nothing
// loads neither SDL nor FluidSynth nor FFmpeg (nor the layer's modules that
// use them); a run that plays MIDI loads the MIDI module and FluidSynth (and
// the SDL library FluidSynth needs) when the tune starts, and still ends
// cleanly. The dynamic loader's own log
// (LD_DEBUG=files) lists every library a run loads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/files/game_folder.h"
#include "tests/support/midi_writer.h"
#include "tests/support/program_run.h"
#include "tests/support/script_builder.h"

namespace {

using namespace sb;

constexpr uint16_t OpPlayMidi = 107;

class HeadlessLibraries : public GameFolderTest {
 protected:
  std::string navre = ProgramBinary("navre");

  void PutConfig() {
    std::string entry[20] = {"", "tarvi", "800", "600", "42000", "30096", "INIT.SO4", "", "", "", "1632", "1204",
                             "", "1632", "1204", "", "tarvi", "disc", "", "TARVI_LIBS_" + std::to_string(getpid())};
    Put("NAVRE.cfg", ConfigFileText(entry));
  }

  // Runs the player with the loader's log on; every library file it loaded,
  // one per line of the log.
  std::string LoadedBy(int* code, std::string* err) {
    std::filesystem::path logs = root / "ld";
    std::filesystem::create_directories(logs);
    setenv("LD_DEBUG", "files", 1);
    setenv("LD_DEBUG_OUTPUT", (logs / "log").c_str(), 1);
    *code = RunProgramCapture(navre, game.string(), {}, err, 30000);
    unsetenv("LD_DEBUG");
    unsetenv("LD_DEBUG_OUTPUT");
    std::string files;
    for (auto& entry : std::filesystem::directory_iterator(logs)) {
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        size_t at = line.find("file=");
        if (at != std::string::npos) files += line.substr(at) + "\n";
      }
    }
    return files;
  }
};

TEST_F(HeadlessLibraries, LoadedOnlyWhenPlayed) {
  if (navre.empty()) GTEST_SKIP() << "the player is not built";
  UseJapaneseLocale();
  struct Case {
    const char* what;
    bool midi;
  };
  for (const Case& c : {Case{"a run that plays nothing", false}, Case{"a run that plays MIDI", true}}) {
    SCOPED_TRACE(c.what);
    PutConfig();
    Script s;
    s.Op(0x200).Ref(100).Value(1);
    if (c.midi) {
      std::vector<uint8_t> tune = MidiTune(4, 100);
      Put("TUNE.MID", std::string(tune.begin(), tune.end()));
      s.Op(OpPlayMidi).Str("TUNE.MID").Value(1);
    }
    std::vector<uint8_t> text = s.BuildFile();
    Put("INIT.SO4", std::string(text.begin(), text.end()));
    int code = -1;
    std::string err;
    std::string files = LoadedBy(&code, &err);
    ASSERT_EQ(code, 0) << err;
    EXPECT_EQ(err.find("box"), std::string::npos) << err;
    // The log names the program's own libraries, so it was written.
    ASSERT_NE(files.find("libtarvi_platform.so"), std::string::npos) << files;
    for (const char* never : {"libtarvi_sdl.so", "libavformat", "libavcodec", "libtarvi_movie.so"})
      EXPECT_EQ(files.find(never), std::string::npos) << never << " loaded:\n" << files;
    // FluidSynth itself needs SDL's library (loaded, never started).
    if (!c.midi) EXPECT_EQ(files.find("libSDL2"), std::string::npos) << files;
    for (const char* midi : {"libtarvi_midi.so", "libfluidsynth"})
      EXPECT_EQ(files.find(midi) != std::string::npos, c.midi) << midi << "\n" << files;
  }
}

}  // namespace
