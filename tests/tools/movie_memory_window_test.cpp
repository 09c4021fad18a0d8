// Movie plays leave no memory behind: the player in a real window on a
// virtual X display plays one movie many times in one run (MCI and filter
// graph, each closed at once or played to its end), and its resident size
// is read from outside after a few plays and again after many. The script
// stops at each of the two points until the test has read the size.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/movie_writer.h"
#include "tests/support/player_window.h"
#include "tests/support/script_builder.h"
#include "tests/support/temp_folder.h"

using namespace sb;

namespace {

constexpr uint16_t Lib = 228;
constexpr uint16_t OpWait = 8, OpExistFile = 45, OpCreateDir = 66;
constexpr uint16_t OpAssign = 0x200, OpIfGoto = 0x24E;
constexpr uint32_t Result = 10, Round = 20, Seen = 21;

// The resident size of a running process in kilobytes, 0 when unknown.
long ResidentKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

struct Rounds {
  const char* what;
  bool mci;
  bool toTheEnd;  // else closed at once
  int many;       // plays between the two readings
};

// `count` plays of OP.AVI as `r` says, each checked; a play that fails
// makes the folder FAILED and ends the run.
void PlayRounds(Script& s, const Rounds& r, int count, const std::string& tag) {
  s.Op(OpAssign).Ref(Round).Value(0);
  s.Label(tag);
  if (r.mci) {
    s.Op(Lib).Byte(3).Ref(Result).Str("OP.AVI").Value(0).Value(0).Value(0).Value(0).Value(0).Value(0).Value(0).Value(1);
  } else {
    s.Op(Lib).Byte(16).Ref(Result).Str("OP.AVI").Value(0).Value(0).Value(0).Value(0).Value(0).Value(0).Value(1);
  }
  s.Op(OpIfGoto).LabelRef("failed").Value(Var(Result) != 0);
  if (r.toTheEnd) {
    s.Op(Lib).Byte(r.mci ? 6 : 18);
  } else {
    s.Op(Lib).Byte(r.mci ? 5 : 17);
  }
  s.Op(OpAssign).Ref(Round).Value(Var(Round) + 1);
  s.Op(OpIfGoto).LabelRef(tag).Value(Var(Round) < count);
}

// Makes the folder `mark`, then waits until the test makes the file `go`.
void Hold(Script& s, const char* mark, const char* go) {
  s.Op(OpCreateDir).Str(mark);
  s.Label(go);
  s.Op(OpWait).Value(20);
  s.Op(OpExistFile).Ref(Seen).Str(go);
  s.Op(OpIfGoto).LabelRef(go).Value(Var(Seen) == 0);
}

class MovieMemoryWindow : public xt::PlayerWindowTest, public ::testing::WithParamInterface<Rounds> {
 protected:
  // The resident size once the folder `mark` is there, then the file `go`
  // lets the script on; 0 when the player ended or the mark did not come.
  long ReadAt(const char* mark, const char* go) {
    for (int waited = 0; waited < 4 * StepMs; waited += 20) {
      if (std::filesystem::exists(Game() / mark)) {
        long kb = ResidentKb(player);
        WriteGameFile(go, "1");
        return kb;
      }
      if (std::filesystem::exists(Game() / "FAILED") || waitpid(player, nullptr, WNOHANG) == player) return 0;
      usleep(20 * 1000);
    }
    return 0;
  }
};

TEST_P(MovieMemoryWindow, ManyPlaysKeepTheResidentSizeFlat) {
  const Rounds& r = GetParam();
  MovieSpec spec;
  spec.frames = 3;
  spec.width = 320;
  spec.height = 240;
  ASSERT_TRUE(WriteMovie((Game() / "OP.AVI").string(), spec));
  const int warm = 10;
  Script s;
  PlayRounds(s, r, warm, "warm");
  Hold(s, "HALF", "GO1");
  PlayRounds(s, r, r.many, "many");
  Hold(s, "DONE", "GO2");
  s.End();
  s.Label("failed");
  s.Op(OpCreateDir).Str("FAILED");
  s.End();
  WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
  WriteGameFile("INIT.SO4", xt::PackedScript(s.Build()));
  // The sanitizer's quarantine of freed blocks would grow with every play
  // as a leak does; the player runs with a small one.
  const char* asan = getenv("ASAN_OPTIONS");
  ScopedEnv quarantine("ASAN_OPTIONS", std::string(asan ? asan : "") +
                                           ":quarantine_size_mb=1:thread_local_quarantine_size_kb=64");
  StartPlayer();
  long before = ReadAt("HALF", "GO1");
  ASSERT_GT(before, 0) << PlayerErrors();
  long after = ReadAt("DONE", "GO2");
  ASSERT_GT(after, 0) << PlayerErrors();
  ASSERT_EQ(WaitPlayer(StepMs), 0) << PlayerErrors();
  ASSERT_FALSE(std::filesystem::exists(Game() / "FAILED"));
  std::printf("%s: %ld KB after %d plays, %ld KB after %d more\n", r.what, before, warm, after, r.many);
  // A play that left the movie window's 300 KB image behind would add 15 MB
  // or more here.
  EXPECT_LT(after - before, 3 * 1024) << "resident " << before << " KB after " << warm << " plays, " << after
                                      << " KB after " << r.many << " more";
}

INSTANTIATE_TEST_SUITE_P(Plays, MovieMemoryWindow,
                         ::testing::Values(Rounds{"MciClosedAtOnce", true, false, 200},
                                           Rounds{"MciToTheEnd", true, true, 50},
                                           Rounds{"FilterGraphStoppedAtOnce", false, false, 200},
                                           Rounds{"FilterGraphToTheEnd", false, true, 50}),
                         [](const ::testing::TestParamInfo<Rounds>& i) { return std::string(i.param.what); });

}  // namespace
