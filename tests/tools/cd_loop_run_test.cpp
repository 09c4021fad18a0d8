// CD plays of nothing in the real player, headless, with a CD image as drive
// D:: a stretch that ends where it starts (or before it) is refused by the
// drive, so the play fails with the drive's error code, the CD is not
// playing, the wait for it ends at once and the game goes on to play real
// music. An endless repeat of such a stretch used to hang the game on the
// play's end notices, so every run is bounded: a game that hangs fails the
// test instead of holding it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/media/mci.h"
#include "tests/files/game_folder.h"
#include "tests/support/cd_image_writer.h"
#include "tests/support/program_run.h"
#include "tests/support/script_builder.h"

namespace {

using namespace sb;

constexpr uint16_t OpWait = 8, OpSaveVars = 46, OpGetTime = 83, OpCddaPlay = 86, OpCddaWait = 88, OpCddaStatus = 89,
                   OpAssign = 0x200, LibSystemStatus = 226;

// A CD position as the script gives it: track, minutes, seconds, frames.
struct Tmsf {
  int track, minute, second, frame;
};

// What the script saves, in this order, from variable 101 on.
enum Saved { PlayResult, StatusAfter, WaitStart, WaitEnd, MusicResult, StatusAtEnd, MusicEnd, Reached, SavedCount };
constexpr uint32_t FirstSaved = 101;

class CdLoopRun : public GameFolderTest {
 protected:
  std::string navre = ProgramBinary("navre");

  void SetUp() override {
    GameFolderTest::SetUp();
    setenv("LANG", "ja_JP.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    const std::string entry[20] = {"",     "tarvi", "800", "600", "42000", "30096", "INIT.SO4", "", "", "",
                                   "1632", "1204",  "",    "1632", "1204", "",      "tarvi",    "disc", "",
                                   "TARVI_CDLOOP_" + std::to_string(getpid())};
    Put("NAVRE.cfg", ConfigFileText(entry));
  }
  static void Play(Script& s, uint32_t result, Tmsf from, Tmsf to, int repeat) {
    s.Op(OpCddaPlay).Ref(result).Value(from.track).Value(from.minute).Value(from.second).Value(from.frame)
        .Value(to.track).Value(to.minute).Value(to.second).Value(to.frame).Value(repeat);
  }
  static uint32_t At(Saved what) { return FirstSaved + what; }
};

TEST_F(CdLoopRun, APlayOfNothingFailsAndTheGameGoesOn) {
  if (navre.empty()) GTEST_SKIP() << "the player is not built";
  // Tracks of 1, 2 and 1 seconds.
  std::string sheet = WriteCdImage(game.string(), "disc", {{75, true}, {150, true}, {75, true}});
  struct Case {
    const char* what;
    Tmsf from, to;
    int repeat;
    int method;  // the CD repeat method
    bool music;  // music plays when the play of nothing comes
  } cases[] = {
      {"endless, replayed on the open device", {1, 0, 0, 0}, {1, 0, 0, 0}, 0, 0, false},
      {"endless, reopened", {1, 0, 0, 0}, {1, 0, 0, 0}, 0, 1, false},
      {"three times", {1, 0, 0, 0}, {1, 0, 0, 0}, 3, 0, false},
      {"three times, reopened", {1, 0, 0, 0}, {1, 0, 0, 0}, 3, 1, false},
      {"a thousand times", {1, 0, 0, 0}, {1, 0, 0, 0}, 1000, 0, false},
      {"a thousand times, reopened", {1, 0, 0, 0}, {1, 0, 0, 0}, 1000, 1, false},
      {"one place named two ways: track 2's start, track 1 a second in", {2, 0, 0, 0}, {1, 0, 1, 0}, 0, 0, false},
      {"inside a track", {2, 0, 1, 10}, {2, 0, 1, 10}, 0, 1, false},
      {"reversed", {2, 0, 1, 0}, {2, 0, 0, 0}, 0, 0, false},
      {"over music that plays", {3, 0, 0, 0}, {3, 0, 0, 0}, 0, 0, true},
      {"over music that plays, reopened", {3, 0, 0, 0}, {3, 0, 0, 0}, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Remove("OUT.DAT");
    Script s;
    s.Op(LibSystemStatus).Byte(1).Value(5).Value(c.method);
    if (c.music) {
      Play(s, 100, {2, 0, 0, 0}, {3, 0, 0, 0}, 0);
      s.Op(OpWait).Value(300);
    }
    Play(s, At(PlayResult), c.from, c.to, c.repeat);
    s.Op(OpCddaStatus).Ref(At(StatusAfter));
    s.Op(OpGetTime).Ref(At(WaitStart));
    s.Op(OpCddaWait);
    s.Op(OpGetTime).Ref(At(WaitEnd));
    // The drive still plays: track 1 (one second) twice.
    Play(s, At(MusicResult), {1, 0, 0, 0}, {2, 0, 0, 0}, 2);
    s.Op(OpCddaWait);
    s.Op(OpGetTime).Ref(At(MusicEnd));
    s.Op(OpCddaStatus).Ref(At(StatusAtEnd));
    s.Op(OpAssign).Ref(At(Reached)).Value(1);
    s.Op(OpSaveVars).Ref(FirstSaved).Value(SavedCount).Str("OUT.DAT");
    std::vector<uint8_t> text = s.BuildFile();
    Put("INIT.SO4", std::string(text.begin(), text.end()));
    std::string err;
    int code = RunProgramCapture(navre, game.string(), {"--cd", sheet}, &err, 20000);
    EXPECT_EQ(code, 0) << "the game hung or failed\n" << err;
    if (code != 0) continue;
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
    std::string out = Get("OUT.DAT");
    EXPECT_EQ(out.size(), 4u * SavedCount) << err;
    if (out.size() != 4u * SavedCount) continue;
    int32_t v[SavedCount];
    std::memcpy(v, out.data(), sizeof v);
    EXPECT_EQ(v[PlayResult], (int32_t)MCIERR_OUTOFRANGE);
    EXPECT_EQ(v[StatusAfter], 0);
    EXPECT_LE(v[WaitEnd] - v[WaitStart], 120) << "the wait for a failed play did not end at the next pass";
    EXPECT_EQ(v[MusicResult], 0);
    EXPECT_GE(v[MusicEnd] - v[WaitEnd], 2000 - 20);
    EXPECT_LE(v[MusicEnd] - v[WaitEnd], 2000 + 200);
    EXPECT_EQ(v[StatusAtEnd], 0);
    EXPECT_EQ(v[Reached], 1);
  }
}

}  // namespace
