// A game that loads another game's raw save, run headless through the real
// player: the load restores the saved variables and restarts the main text
// the save names, which must end as the scripts say, within a time bound,
// whatever the two games' layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/files/game_folder.h"
#include "tests/support/program_run.h"
#include "tests/support/script_builder.h"

namespace {

using namespace sb;

constexpr uint16_t OpSaveVars = 46, OpSaveGameRaw = 48, OpLoadGameRaw = 49;
constexpr uint32_t Mark = 5, Step = 6;  // saved variables (0-999 are in every raw save)

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class RawSaveRun : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    UseJapaneseLocale();
  }
  // A configuration file naming `first` and the variable count A.
  void PutGame(const std::filesystem::path& dir, const char* first, const char* countA, Script& s) {
    const char* lines[19] = {"tarvi", "800", "600", countA, "30096", first, "", "", "", "", "1632", "1204",
                             "",      "1632", "1204", "",   "tarvi", "disc", ""};
    std::string cfg;
    for (const char* l : lines) cfg += std::string(l) + "\r\n";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "NAVRE.cfg", std::ios::binary) << cfg;
    std::ofstream(dir / first, std::ios::binary) << Text(s.BuildFile());
  }
  static std::vector<int32_t> Vars(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int32_t> v(bytes.size() / 4);
    if (!v.empty()) memcpy(v.data(), bytes.data(), v.size() * 4);
    return v;
  }
  ProgramRunResult Play(const std::filesystem::path& dir, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--headless", "--game-dir", dir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgramPlain(ProgramBinary("navre"), args, {}, 60000);
  }
};

#define NEED_PLAYER() \
  if (ProgramBinary("navre").empty()) GTEST_SKIP() << "the player is not built"

}  // namespace

// Game A saves raw with a mark; game B loads that save: its main text
// restarts with the mark set and writes what it sees.
TEST_F(RawSaveRun, AGameLoadsAnotherGamesRawSaveAndEnds) {
  NEED_PLAYER();
  struct Case {
    const char* what;
    const char* firstA;
    const char* countA;
    const char* firstB;
    const char* countB;
    bool seen;  // the loading game's text restarts and sees the mark
  } cases[] = {
      {"same layout, same first script", "INIT.SO4", "42000", "INIT.SO4", "42000", true},
      {"smaller saving game", "INIT.SO4", "100", "INIT.SO4", "42000", true},
      // The loading game reads its own layout: the name falls among the
      // saved variables.
      {"larger saving game", "INIT.SO4", "42000", "INIT.SO4", "100", false},
      {"other first script", "START.SO4", "42000", "INIT.SO4", "42000", false},
  };
  for (const Case& c : cases) {
    std::filesystem::path a = root / "a", b = root / "b";
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
    Script sa;
    sa.Op(0x200).Ref(Mark).Value(42);
    sa.Op(OpSaveGameRaw).Str("RAW.SAV");
    sa.End();
    PutGame(a, c.firstA, c.countA, sa);
    ProgramRunResult ra = Play(a);
    ASSERT_EQ(ra.code, 0) << c.what << "\n" << ra.err;
    ASSERT_TRUE(std::filesystem::exists(a / "RAW.SAV")) << c.what;

    Script sb;
    sb.Op(0x20C).Ref(Step).Value(Var(Step)).Value(1);
    sb.Op(0x24E).LabelRef("loaded").Value(Var(Mark) == Const(42));
    sb.Op(OpLoadGameRaw).Str("RAW.SAV");
    sb.Label("loaded");
    sb.Op(OpSaveVars).Ref(Mark).Value(2).Str("SEEN.DAT");
    sb.End();
    PutGame(b, c.firstB, c.countB, sb);
    std::filesystem::copy_file(a / "RAW.SAV", b / "RAW.SAV");
    ProgramRunResult rb = Play(b);
    EXPECT_FALSE(rb.timedOut) << c.what << ": did not end\n" << rb.err;
    EXPECT_EQ(rb.err.find("Sanitizer"), std::string::npos) << c.what << "\n" << rb.err;
    if (c.seen) {
      EXPECT_EQ(rb.code, 0) << c.what << "\n" << rb.err;
      EXPECT_EQ(rb.err, "") << c.what;
      // The mark came from the save; the step counter too (the restarted
      // text counted once more on top of the saved 0).
      EXPECT_EQ(Vars(b / "SEEN.DAT"), (std::vector<int32_t>{42, 1})) << c.what;
    } else {
      // The main text the save names is not there: the loader's boxes,
      // and the game ends without running on.
      EXPECT_NE(rb.err.find((const char*)u8"(so4 file) が読み込めません"), std::string::npos) << c.what << "\n"
                                                                                        << rb.err;
      EXPECT_FALSE(std::filesystem::exists(b / "SEEN.DAT")) << c.what;
    }
  }
}

// A text that loads a save naming itself starts again from its top after
// every load, as a restarted game does: the loop is the script's own. The
// engine goes on pass after pass (a variable outside the saved block
// counts the loads) and the script that stops after a thousand ends.
TEST_F(RawSaveRun, AThousandLoadsOfASaveNamingTheLoadingTextEachRestartIt) {
  NEED_PLAYER();
  constexpr uint32_t Loads = 1500;  // not in a raw save: kept across loads
  std::filesystem::path a = root / "a", b = root / "b";
  Script sa;
  sa.Op(OpSaveGameRaw).Str("RAW.SAV");
  sa.End();
  PutGame(a, "INIT.SO4", "42000", sa);
  ASSERT_EQ(Play(a).code, 0);
  Script sb;
  sb.Op(0x20C).Ref(Loads).Value(Var(Loads)).Value(1);
  sb.Op(0x24E).LabelRef("done").Value(Var(Loads) >= Const(1000));
  sb.Op(OpLoadGameRaw).Str("RAW.SAV");
  sb.Label("done");
  sb.Op(OpSaveVars).Ref(Loads).Value(1).Str("LOADS.DAT");
  sb.End();
  PutGame(b, "INIT.SO4", "42000", sb);
  std::filesystem::copy_file(a / "RAW.SAV", b / "RAW.SAV");
  ProgramRunResult r = Play(b);
  EXPECT_FALSE(r.timedOut) << r.err;
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Vars(b / "LOADS.DAT"), std::vector<int32_t>{1000});
}

