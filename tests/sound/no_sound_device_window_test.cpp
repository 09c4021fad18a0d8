// The real player in a real window, on the host clock, where SDL can open no
// sound device (its ALSA driver asked for a card that is not there, as on a
// machine without one): a second of MIDI and a second of CD audio still
// pass, their statuses drop to 0, the CD wait returns and the game goes on
// silently; the missing device is one line on standard error, without the
// sound libraries' own complaints.
#include <cstdlib>
#include <string>

#include "tests/support/cd_image_writer.h"
#include "tests/support/midi_writer.h"
#include "tests/support/player_window.h"
#include "tests/support/script_builder.h"

namespace {

using sb::Var;

class NoSoundDevice : public xt::PlayerWindowTest {
 protected:
  void SetUp() override {
    SaveEnv("SDL_AUDIODRIVER", &driver);
    SaveEnv("AUDIODEV", &device);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "hw:77", 1);
    xt::PlayerWindowTest::SetUp();
  }
  void TearDown() override {
    xt::PlayerWindowTest::TearDown();
    RestoreEnv("SDL_AUDIODRIVER", driver);
    RestoreEnv("AUDIODEV", device);
  }

 private:
  struct Saved {
    bool set = false;
    std::string value;
  } driver, device;
  static void SaveEnv(const char* name, Saved* s) {
    const char* v = getenv(name);
    s->set = v != nullptr;
    s->value = v ? v : "";
  }
  static void RestoreEnv(const char* name, const Saved& s) {
    if (s.set)
      setenv(name, s.value.c_str(), 1);
    else
      unsetenv(name);
  }
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

TEST_F(NoSoundDevice, MidiAndCdEndTheirStatusesDropAndTheCdWaitReturns) {
  const uint32_t Status = 10, Result = 11;
  auto cdPlay = [&](sb::Script& s) {
    // Track 1 (one second) from its start to the start of track 2, once.
    s.Op(86).Ref(Result).Value(1).Value(0).Value(0).Value(0).Value(2).Value(0).Value(0).Value(0).Value(1);
  };
  sb::Script s;
  // Each play must be under way at first; a status that never rises, or a
  // wait that does not end, holds the game in "stuck" and the test fails on
  // its time limit.
  s.Op(107).Str("TUNE.MID").Value(1);
  s.Op(149).Ref(Status);
  s.Op(0x24E).LabelRef("stuck").Value(Var(Status) == 0);
  s.Label("midi");
  s.Op(149).Ref(Status);
  s.Op(0x24E).LabelRef("midi").Value(Var(Status) != 0);
  cdPlay(s);
  s.Op(89).Ref(Status);
  s.Op(0x24E).LabelRef("stuck").Value(Var(Status) == 0 || Var(Result) != 0);
  s.Label("cd");
  s.Op(89).Ref(Status);
  s.Op(0x24E).LabelRef("cd").Value(Var(Status) != 0);
  cdPlay(s);
  s.Op(88);
  s.Op(89).Ref(Status);
  s.Op(0x24E).LabelRef("stuck").Value(Var(Status) != 0);
  s.End();
  s.Label("stuck");
  s.Op(8).Value(1000000);
  s.Op(0x24E).LabelRef("stuck").Value(1);

  WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
  WriteGameFile("INIT.SO4", xt::PackedScript(s.Build()));
  std::vector<uint8_t> tune = MidiTune(4, 250);  // one second
  WriteGameFile("TUNE.MID", std::string(tune.begin(), tune.end()));
  std::string cue = WriteCdImage(root.string(), "disc", {{75, true}, {75, true}});

  int64_t started = xt::NowMs();
  StartPlayer("navre", {"--cd", cue});
  int x, y, w, h;
  // A real window, so the run is on the host clock.
  ASSERT_NE(WaitForWindow("tarvi sample", 800, 600, StepMs, &x, &y, &w, &h), 0u) << PlayerErrors();
  ASSERT_EQ(WaitPlayer(4 * StepMs), 0) << PlayerErrors();
  // Three seconds of plays took their time.
  EXPECT_GE(xt::NowMs() - started, 2900);
  std::string errors = PlayerErrors();
  EXPECT_EQ(Count(errors, "no sound device"), 1u) << errors;
  EXPECT_EQ(Count(errors, "ALSA lib"), 0u) << errors;  // the library's own complaints
  EXPECT_EQ(Count(errors, "\n"), 1u) << errors;
  EXPECT_EQ(Count(errors, "audio:"), 0u) << errors;
}

}  // namespace
