// Players that share a home, and the registry store's troubles, through the
// real player: two players writing win.ini and the registry at the same time
// lose none of each other's entries; a damaged store that is set aside and a
// store that cannot be made are said on standard error with their paths.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/files/game_folder.h"
#include "tests/support/program_run.h"
#include "tests/support/script_builder.h"
#include "tests/support/unprivileged.h"

namespace {

using namespace sb;

constexpr uint16_t OpExistFile = 45, OpSaveVars = 46, OpRegWriteStr = 55, OpWriteProfile = 199;
constexpr uint16_t OpSet = 0x200, OpWhile = 0x222, OpEndWhile = 0x224;

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// NAVRE.cfg for a loose INIT.SO4, with no single-instance lock.
std::string Config() {
  const char* lines[19] = {"tarvi", "800", "600", "42000", "30096", "INIT.SO4", "", "", "", "",
                           "1632",  "1204", "",  "1632",  "1204",  "",         "tarvi", "disc", ""};
  std::string cfg;
  for (const char* l : lines) cfg += std::string(l) + "\r\n";
  return cfg;
}

class SharedHomeRun : public GameFolderTest {
 protected:
  std::string navre = ProgramBinary("navre");
  std::filesystem::path data, config;

  void SetUp() override {
    GameFolderTest::SetUp();
    UseJapaneseLocale();
    data = root / "data";
    config = root / "config";
  }

  // A game folder of its own under the test's root.
  std::filesystem::path PutGame(const std::string& name, Script& s) {
    std::filesystem::path dir = root / name;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "NAVRE.cfg", std::ios::binary) << Config();
    std::ofstream(dir / "INIT.SO4", std::ios::binary) << Text(s.BuildFile());
    return dir;
  }
  ProgramRunResult Play(const std::filesystem::path& dir, const std::vector<std::string>& env, int timeoutMs = 60000) {
    return RunProgramPlain(navre, {"--headless", "--game-dir", dir.string()}, env, timeoutMs);
  }
  std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

#define NEED_PLAYER() \
  if (navre.empty()) GTEST_SKIP() << "the player is not built"

// Player `self` of two: marks itself ready on the shared drive C:, waits
// for the other to be ready, then writes `count` win.ini keys and then as many
// registry values of its own, one command each, and marks its end.
Script RacingScript(char self, char other, int count) {
  const std::string ready = std::string("C:\\") + self + ".RDY", otherReady = std::string("C:\\") + other + ".RDY";
  constexpr uint32_t Seen = 100;
  Script s;
  s.Op(OpSaveVars).Ref(Seen).Value(1).Str(ready);
  // However late the other starts: the run's time limit ends a wait for
  // one that never does.
  s.Op(OpWhile).Value(Var(Seen) == 0);
  s.Op(OpExistFile).Ref(Seen).Str(otherReady);
  s.Op(OpEndWhile).Dword(0);
  for (int i = 0; i < count; i++)
    s.Op(OpWriteProfile).Str("Race").Str(self + std::to_string(i)).Str(std::to_string(i));
  for (int i = 0; i < count; i++)
    s.Op(OpRegWriteStr).Str("1:\\SOFTWARE\\Race\\" + (self + std::to_string(i))).Str(std::to_string(i));
  s.Op(OpSaveVars).Ref(Seen).Value(1).Str("SEEN.DAT");
  s.End();
  return s;
}

}  // namespace

// Two players sharing a home write 150 win.ini keys and 150 registry values
// each at the same time: every one of the 300 of each is there at the end.
TEST_F(SharedHomeRun, TwoPlayersWritingAtOnceLoseNothing) {
  NEED_PLAYER();
  constexpr int Count = 150;
  Script a = RacingScript('A', 'B', Count), b = RacingScript('B', 'A', Count);
  std::filesystem::path gameA = PutGame("a", a), gameB = PutGame("b", b);
  const std::vector<std::string> env = {"XDG_DATA_HOME=" + data.string(), "XDG_CONFIG_HOME=" + config.string()};
  ProgramRunResult ra, rb;
  std::thread other([&] { rb = Play(gameB, env); });
  ra = Play(gameA, env);
  other.join();
  for (const ProgramRunResult* r : {&ra, &rb}) {
    EXPECT_FALSE(r->timedOut) << r->err;
    EXPECT_EQ(r->code, 0) << r->err;
    EXPECT_EQ(r->err, "");
  }
  // Each waited for the other before it wrote, so the writes overlapped.
  for (const std::filesystem::path& g : {gameA, gameB}) EXPECT_EQ(Read(g / "SEEN.DAT"), std::string("\1\0\0\0", 4));

  std::filesystem::path ini;
  for (auto& e : std::filesystem::recursive_directory_iterator(data))
    if (e.path().filename() == "WIN.INI") ini = e.path();
  ASSERT_FALSE(ini.empty()) << "no WIN.INI was written";
  std::string iniText = Read(ini), store = Read(config / "tarvi" / "registry.reg");
  int lostIni = 0, lostReg = 0;
  for (char who : {'A', 'B'}) {
    for (int i = 0; i < Count; i++) {
      std::string key = std::string(1, who) + std::to_string(i), value = std::to_string(i);
      lostIni += iniText.find("\r\n" + key + "=" + value + "\r\n") == std::string::npos;
      lostReg += store.find("[HKEY_CURRENT_USER\\SOFTWARE\\Race]") == std::string::npos ||
                 store.find("\"" + key + "\"=\"" + value + "\"\n") == std::string::npos;
    }
  }
  EXPECT_EQ(lostIni, 0) << "win.ini keys lost of " << 2 * Count;
  EXPECT_EQ(lostReg, 0) << "registry values lost of " << 2 * Count;
  // One section, not one per writer.
  size_t first = iniText.find("[Race]");
  EXPECT_NE(first, std::string::npos);
  EXPECT_EQ(iniText.find("[Race]", first + 1), std::string::npos) << iniText;
}

// The registry store's troubles said on standard error beside the registry's
// box: a damaged store kept whole aside before it is written anew (both
// paths), a store that cannot be made because the home is closed to
// writing, or because its own folder is (the path and the reason). The
// runs that cannot write go as user nobody, as root writes anything.
TEST_F(SharedHomeRun, RegistryStoreTroublesAreSaid) {
  NEED_PLAYER();
  Script s;
  s.Op(OpRegWriteStr).Str("1:\\SOFTWARE\\Tarvi\\Name").Str("new");
  s.Op(OpSet).Ref(100).Value(1);
  s.Op(OpSaveVars).Ref(100).Value(1).Str("AFTER.DAT");
  s.End();
  std::filesystem::path dir = PutGame("g", s);
  std::filesystem::path home = root / "home", open = root / "open";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(open / "config" / "tarvi");
  OpenToEveryone(root.string(), dir.string());
  OpenToEveryone(root.string(), (open / "data").string());
  chmod(home.c_str(), 0555);
  chmod((open / "config").c_str(), 0777);
  chmod((open / "config" / "tarvi").c_str(), 0555);
  const std::string damaged =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Tarvi]\n\"Kept\"=\"old\"\n\"Half\"=dword:12\nnoise\n";
  std::string store = (config / "tarvi" / "registry.reg").string();
  struct Case {
    const char* what;
    bool asNobody;
    std::vector<std::string> env;
    int code;
    std::string line;  // the line said
  } cases[] = {
      {"damaged store", false, {"XDG_DATA_HOME=" + data.string(), "XDG_CONFIG_HOME=" + config.string()}, 0,
       "navre: registry store " + store + ": damaged (2 lines could not be read); kept whole as " + store +
           ".damaged and written anew without them\n"},
      {"home closed to writing", true, {"HOME=" + home.string(), "XDG_DATA_HOME=" + (open / "data").string(),
                                        "XDG_CONFIG_HOME="},
       1,
       "navre: registry store " + home.string() + "/.config/tarvi/registry.reg: not written: its folder " +
           home.string() + "/.config/tarvi cannot be made (Permission denied)\n"},
      {"store folder closed to writing", true,
       {"HOME=" + home.string(), "XDG_DATA_HOME=" + (open / "data").string(),
        "XDG_CONFIG_HOME=" + (open / "config").string()},
       1,
       "navre: registry store " + (open / "config" / "tarvi" / "registry.reg").string() +
           ": not written: the folder is read-only\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir / "AFTER.DAT");
    if (!c.asNobody) {
      std::filesystem::create_directories(config / "tarvi");
      std::ofstream(store, std::ios::binary) << damaged;
    }
    std::vector<std::string> args = {"--headless", "--game-dir", dir.string()};
    if (c.code) {
      // Retry once, then Cancel.
      std::ofstream(dir / "answers", std::ios::binary) << "retry\ncancel\n";
      chmod((dir / "answers").c_str(), 0644);
      args.insert(args.end(), {"--box-answers", (dir / "answers").string()});
    }
    ProgramRunResult r = c.asNobody ? RunProgramUnprivileged(navre, args, c.env)
                                    : RunProgramPlain(navre, args, c.env, 60000);
    EXPECT_FALSE(r.timedOut) << c.what;
    EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.line), std::string::npos) << c.what << ": no line\n" << c.line << r.err;
    // Said once, although the box asked twice where it asks.
    EXPECT_EQ(r.err.find(c.line), r.err.rfind(c.line)) << c.what << "\n" << r.err;
    if (c.code == 0) {
      EXPECT_EQ(Read(store + ".damaged"), damaged) << c.what;
      EXPECT_NE(Read(store).find("\"Kept\"=\"old\""), std::string::npos) << c.what;
      EXPECT_NE(Read(store).find("\"Name\"=\"new\""), std::string::npos) << c.what;
      EXPECT_TRUE(std::filesystem::exists(dir / "AFTER.DAT")) << c.what;
    } else {
      EXPECT_NE(r.err.find((const char*)u8"box [tarvi] RegCreateKeyExができません (INIT.SO4) -> cancel"),
                std::string::npos)
          << c.what << "\n" << r.err;
      EXPECT_FALSE(std::filesystem::exists(dir / "AFTER.DAT")) << c.what << ": the game went on";
    }
  }
}
