// The three programs as a user starts them: games packed the way each
// program's built-in configuration looks for them (no configuration file),
// start values read back from inside the running program, the options a
// newcomer tries first, the reasons a failed start gives on standard error,
// the exit status of every kind of end, the archive named when it cannot
// supply the first script, saves in a folder that cannot be written, a
// display that cannot be opened, a script that re-creates record 0 and
// ends, and the temporaries a killed write leaves behind.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "commands/lib_dispatch.h"
#include "tests/files/game_folder.h"
#include "tests/support/archive_writer.h"
#include "tests/support/picture_writers.h"
#include "tests/support/program_run.h"
#include "tests/support/script_builder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unprivileged.h"

namespace {

using namespace sb;

constexpr uint16_t OpCreateWindow = 2, OpWait = 8, OpSaveVars = 46, OpRecreateDib = 164;

struct Program {
  const char* name;
  const char* archive;      // the archive its built-in table names
  const char* firstScript;  // its first script inside that archive
};
const Program Programs[] = {
    {"navre", "NAVRE", "INIT.SO4"},
    {"setup", "NAVRE", "SETUP.SO4"},
    {"peldrin", "NAVRS", "UNINST.SO4"},
};

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class ProgramStartRun : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    UseJapaneseLocale();
  }

  // The game as the program's own table finds it: its first script packed
  // in the archive that table names.
  void PutPackedGame(const Program& p, Script& s) {
    TestArchive a;
    a.Add(p.firstScript, s.BuildFile());
    WriteArchiveFiles(a, game.string(), p.archive);
  }
  void PutPackedBytes(const Program& p, const std::vector<uint8_t>& bytes) {
    TestArchive a;
    a.Add(p.firstScript, bytes);
    WriteArchiveFiles(a, game.string(), p.archive);
  }
  void FreshFolder() {
    std::filesystem::remove_all(game);
    std::filesystem::create_directories(game);
  }
  // A loose first script with a configuration file (the player's).
  void PutLooseGame(Script& s, const std::string& mutex = "TARVI_STARTRUN") {
    const char* lines[19] = {"tarvi", "800", "600", "42000", "30096", "INIT.SO4", "", "", "", "", "1632", "1204",
                             "",      "1632", "1204", "",     "tarvi", "disc", mutex.c_str()};
    std::string cfg;
    for (const char* l : lines) cfg += std::string(l) + "\r\n";
    Put("NAVRE.cfg", cfg);
    Put("INIT.SO4", Text(s.BuildFile()));
  }
  ProgramRunResult Play(const char* program, std::vector<std::string> args = {},
                        const std::vector<std::string>& env = {}, int timeoutMs = 30000) {
    std::string bin = ProgramBinary(program);
    if (bin.empty()) return {};
    args.insert(args.begin(), {"--headless", "--game-dir", game.string()});
    return RunProgramPlain(bin, args, env, timeoutMs);
  }
  std::vector<int32_t> Vars(const std::string& rel) {
    std::string bytes = Get(rel);
    std::vector<int32_t> v(bytes.size() / 4);
    if (!v.empty()) memcpy(v.data(), bytes.data(), v.size() * 4);
    return v;
  }
  static void ExpectCleanEnd(const ProgramRunResult& r, const std::string& what) {
    EXPECT_FALSE(r.timedOut) << what << ": did not end\n" << r.err;
    EXPECT_EQ(r.code, 0) << what << "\n" << r.err;
    EXPECT_EQ(r.err.find("box"), std::string::npos) << what << "\n" << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << what << "\n" << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << what << "\n" << r.err;
  }
};

#define NEED(program) \
  if (ProgramBinary(program).empty()) GTEST_SKIP() << program << " is not built"

}  // namespace

// The anti-aliasing weights are in place from the start in every program:
// the script reads them back and draws a double-size character into a
// 24-bit window, whose edge pixels must blend the text into the background.
TEST_F(ProgramStartRun, AntiAliasingWeightsAreSetFromTheStartInEveryProgram) {
  constexpr uint32_t Weights = 300, DoubleSize = 304, Pixels = 400;
  constexpr int W = 32, H = 20;
  for (const Program& p : Programs) {
    NEED(p.name);
    std::filesystem::remove_all(game);
    std::filesystem::create_directories(game);
    Script s;
    for (int which = 1; which <= 4; which++) s.Op(LibMes).Byte(2).Ref(Weights + which - 1).Value(which);
    s.Op(LibMes).Byte(2).Ref(DoubleSize).Value(0);
    s.Op(0x200).Ref(1020).Value(0);  // plain text: no shadow colour to confuse the count
    s.Op(OpCreateWindow).Value(1).Value(0).Value(0).Value(0).Value(64).Value(32).Value(0).Value(0);
    s.Op(OpRecreateDib).Value(1).Value(24);
    s.Op(LibMes).Byte(1).Value(0).Value(1);  // double size
    s.Op(LibMes).Byte(0).Value(1).Str("亜");
    s.Op(LibGradationCopy).Dword(37).Value(1).Value(0).Value(0).Value(W).Value(H).Ref(Pixels);
    s.Op(OpSaveVars).Ref(Weights).Value(Pixels - Weights + W * H * 3 / 4).Str("OUT.DAT");
    s.End();
    PutPackedGame(p, s);
    ProgramRunResult r = Play(p.name);
    ExpectCleanEnd(r, p.name);
    std::vector<int32_t> v = Vars("OUT.DAT");
    ASSERT_EQ(v.size(), (size_t)(Pixels - Weights + W * H * 3 / 4)) << p.name << "\n" << r.err;
    // One to three quarters of a block keep some background; four none.
    EXPECT_EQ(v[0], 1) << p.name;
    EXPECT_EQ(v[1], 1) << p.name;
    EXPECT_EQ(v[2], 1) << p.name;
    EXPECT_EQ(v[3], 0) << p.name;
    EXPECT_EQ(v[DoubleSize - Weights], 0) << p.name;
    const uint8_t* px = (const uint8_t*)&v[Pixels - Weights];
    std::set<uint32_t> colours;
    for (int i = 0; i < W * H; i++) colours.insert(px[3 * i] | px[3 * i + 1] << 8 | px[3 * i + 2] << 16);
    // Background, text colour and blends between them.
    EXPECT_GE(colours.size(), 4u) << p.name << ": the glyph was drawn without blending";
  }
}

TEST_F(ProgramStartRun, HelpVersionAndUnknownOptions) {
  for (const Program& p : Programs) {
    NEED(p.name);
    std::string bin = ProgramBinary(p.name);
    ProgramRunResult help = RunProgramPlain(bin, {"--help"});
    EXPECT_EQ(help.code, 0) << p.name;
    EXPECT_EQ(help.out.rfind(std::string("Usage: ") + p.name + " ", 0), 0u) << help.out;
    for (const char* option : {"--game-dir", "--headless", "--box-answers", "--dialog-answers", "--cd", "--version",
                               "/DSN", "LANG=ja_JP.UTF-8"})
      EXPECT_NE(help.out.find(option), std::string::npos) << p.name << " help lacks " << option;
    EXPECT_TRUE(help.err.empty()) << help.err;

    ProgramRunResult version = RunProgramPlain(bin, {"--version"});
    EXPECT_EQ(version.code, 0) << p.name;
    EXPECT_EQ(version.out.rfind(std::string(p.name) + " (tarvi) ", 0), 0u) << version.out;

    // A mistyped option is named and nothing starts (no game folder is
    // needed to say so).
    ProgramRunResult unknown = RunProgramPlain(bin, {"--headles", "--game-dir", game.string()});
    EXPECT_NE(unknown.code, 0) << p.name;
    EXPECT_NE(unknown.err.find("unknown option --headles"), std::string::npos) << unknown.err;
    EXPECT_EQ(unknown.err.find("box"), std::string::npos) << unknown.err;
  }
}

// The engine reads its own switches off the command line: DSN inside one
// switch word turns DirectSound off, and the words of "/D S N" apart do not.
// A bare word, wherever it stands among the options, is said in one line
// and left out, and the game runs; a mistyped double-dash option still stops
// the start. The script starts DirectSound and keeps whether it is ready.
TEST_F(ProgramStartRun, EngineSwitchesAndBareWords) {
  NEED("navre");
  constexpr uint8_t DsoundIsReady = 41, DsoundInit = 42;
  Script s;
  s.Op(0x200).Ref(100).Value(7);
  s.Op(LibMixer).Byte(DsoundInit);
  s.Op(LibMixer).Byte(DsoundIsReady).Ref(101);
  s.Op(OpSaveVars).Ref(100).Value(2).Str("RAN.DAT");
  s.End();
  PutLooseGame(s);
  const std::string g = game.string();
  const std::string game8 = (const char*)u8"ゲーム";  // as a UTF-8 terminal gives it
  auto passedOver = [](const std::string& word) {
    return "navre: " + word + " is not an option; the engine passes over it unless it holds the switch /DSN (--help lists the options)\n";
  };
  struct Case {
    std::vector<std::string> args;
    int code;
    int ready;  // DirectSound ready after the script started it; -1 the game did not run
    std::string said;
  } cases[] = {
      {{"--headless", "--game-dir", g}, 0, 1, ""},
      {{"--headless", "--game-dir", g, "/DSN"}, 0, 0, ""},
      {{"-dsn", "--game-dir", g, "--headless"}, 0, 0, ""},
      {{"--headless", "/xDsNx", "--game-dir=" + g}, 0, 0, ""},
      {{"--headless", "/D SN", "--game-dir", g}, 0, 1, ""},
      {{"--headless", "/D", "S", "N", "--game-dir", g}, 0, 1, passedOver("S") + passedOver("N")},
      {{"game", "--headless", "--game-dir", g}, 0, 1, passedOver("game")},
      {{"--game-dir", g, "extra", "/DSN", "--headless"}, 0, 0, passedOver("extra")},
      // A bare word reaches the engine as it stands: a switch inside it
      // acts, and a character outside ASCII ends the engine's reading of
      // its switches.
      {{"--headless", "--game-dir", g, "my-dsn-game"}, 0, 0, passedOver("my-dsn-game")},
      {{"--headless", "--game-dir", g, game8, "/DSN"}, 0, 1, passedOver(game8)},
      // A switch word does end it.
      {{"--headless", "--game-dir", g, "/\xC3\xA9", "/DSN"}, 0, 1, ""},
      {{"--headless", "--game-dir", g, "/DSN", "--xyz", "word"}, 1, -1,
       "navre: unknown option --xyz (--help lists the options)\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE("navre" + line);
    std::filesystem::remove(game / "RAN.DAT");
    ProgramRunResult r = RunProgramPlain(ProgramBinary("navre"), c.args);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.err, c.said);
    if (c.ready < 0) {
      EXPECT_FALSE(std::filesystem::exists(game / "RAN.DAT")) << "the game ran";
      continue;
    }
    EXPECT_EQ(Vars("RAN.DAT"), (std::vector<int32_t>{7, c.ready}));
  }
  // The installer and the uninstaller say a bare word the same way and run.
  for (const char* program : {"setup", "peldrin"}) {
    NEED(program);
    FreshFolder();
    PutPackedGame(*std::find_if(std::begin(Programs), std::end(Programs),
                                [&](const Program& p) { return strcmp(p.name, program) == 0; }),
                  s);
    ProgramRunResult r = Play(program, {"/D", "S"});
    ExpectCleanEnd(r, program);
    EXPECT_EQ(r.err, std::string(program) + ": S is not an option; the engine passes over it unless it holds the switch /DSN (--help lists the options)\n");
    std::vector<int32_t> v = Vars("RAN.DAT");
    ASSERT_EQ(v.size(), 2u) << program;
    EXPECT_EQ(v[0], 7) << program;
  }
}

// The drives a game sees, as the user's guide lists them: G:\GAME is the
// game folder and the rest of G: a folder of the user's own, C: another,
// D: the folder given with --cd, and Z: the root of the host's file
// system, through which the game reads, writes and deletes files anywhere
// the user may; no other letter exists. Each file the script writes lands
// where the guide says.
TEST_F(ProgramStartRun, TheDrivesAGameSees) {
  NEED("navre");
  constexpr uint16_t OpLoadVars = 47, OpDeleteFile = 70, OpGetDriveType = 132;
  std::filesystem::path outside = root / "outside", cd = root / "cd";
  std::filesystem::create_directories(outside);
  std::filesystem::create_directories(cd);
  std::ofstream(outside / "IN.DAT", std::ios::binary) << std::string("\x2A\0\0\0", 4);
  std::ofstream(outside / "DEL.DAT") << "x";
  std::string z = "Z:" + outside.string();
  std::replace(z.begin(), z.end(), '/', '\\');
  const std::filesystem::path data = root / "data" / "tarvi";
  struct Case {
    std::string win;               // where the script writes
    std::filesystem::path host;    // where it must land; empty: nowhere
    int32_t driveType;             // of the drive's root
  } cases[] = {
      {"G:\\GAME\\G1.DAT", game / "G1.DAT", DRIVE_FIXED},
      {"G:\\G2.DAT", data / "drive_g" / "G2.DAT", DRIVE_FIXED},
      {"C:\\WINDOWS\\C1.DAT", data / "drive_c" / "WINDOWS" / "C1.DAT", DRIVE_FIXED},
      {"D:\\D1.DAT", cd / "D1.DAT", DRIVE_CDROM},
      {z + "\\Z1.DAT", outside / "Z1.DAT", DRIVE_FIXED},
      {"E:\\E1.DAT", {}, DRIVE_NO_ROOT_DIR},
      {"A:\\A1.DAT", {}, DRIVE_NO_ROOT_DIR},
  };
  Script s;
  s.Op(OpLoadVars).Ref(100).Str(z + "\\IN.DAT");
  int n = 0;
  for (const Case& c : cases) {
    s.Op(OpSaveVars).Ref(100).Value(1).Str(c.win).Ref(200 + n);
    s.Op(OpGetDriveType).Ref(300 + n).Str(c.win.substr(0, 3));
    n++;
  }
  s.Op(OpDeleteFile).Str(z + "\\DEL.DAT");
  s.Op(OpSaveVars).Ref(200).Value(200).Str("RESULTS.DAT");
  s.End();
  PutLooseGame(s);
  ProgramRunResult r = Play("navre", {"--cd", cd.string()});
  ExpectCleanEnd(r, "drives");
  std::vector<int32_t> v = Vars("RESULTS.DAT");
  ASSERT_EQ(v.size(), 200u) << r.err;
  n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.win);
    EXPECT_EQ(v[100 + n], c.driveType);
    if (c.host.empty()) {
      EXPECT_EQ(v[n], 1) << "written";
    } else {
      EXPECT_EQ(v[n], 0) << "not written";
      std::ifstream in(c.host, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(bytes, std::string("\x2A\0\0\0", 4)) << c.host;
    }
    n++;
  }
  EXPECT_FALSE(std::filesystem::exists(outside / "DEL.DAT")) << "not deleted through Z:";
}

// Every line a program writes on standard error starts with its name: the
// lines of the no-display notice, the box log and the answers files'
// leftovers alike.
TEST_F(ProgramStartRun, EveryLineOnStandardErrorStartsWithTheProgramsName) {
  for (const Program& p : Programs) {
    NEED(p.name);
    std::filesystem::remove_all(game);
    std::filesystem::create_directories(game);
    Script s;
    s.Op(47).Ref(100).Str("MISSING.DAT");  // a box; Cancel ends the game
    s.End();
    PutPackedGame(p, s);
    Put("boxes.txt", "cancel\nretry\n");
    Put("dialogs.txt", "114 press 1\n");
    ProgramRunResult r = RunProgramPlain(ProgramBinary(p.name),
                                         {"--game-dir", game.string(), "--box-answers", (game / "boxes.txt").string(),
                                          "--dialog-answers", (game / "dialogs.txt").string()},
                                         {"DISPLAY=", "WAYLAND_DISPLAY="}, 60000);
    EXPECT_FALSE(r.timedOut) << p.name << "\n" << r.err;
    std::string prefix = std::string(p.name) + ": ";
    // A line that starts with `text`.
    auto lineStarts = [&](const std::string& text) {
      return r.err.rfind(text, 0) == 0 || r.err.find("\n" + text) != std::string::npos;
    };
    for (const char* expected : {"no display", "box [", "box answers: never used: retry",
                                 "dialog answers: never used: 114 press 1"})
      EXPECT_TRUE(lineStarts(prefix + expected)) << p.name << " lacks " << expected << "\n" << r.err;
    int lines = 0;
    for (size_t at = 0; at < r.err.size(); at = r.err.find('\n', at) + 1, lines++)
      EXPECT_EQ(r.err.compare(at, prefix.size(), prefix), 0) << p.name << " line " << lines << "\n" << r.err;
    EXPECT_GE(lines, 4) << r.err;
  }
}

// Without HOME the user's folders are kept in the home the password
// database names; for a user it names none (nobody) the start is refused
// with a line that says so, and nothing lands in the shared /tmp. A relative
// HOME is no home. The profile folder a script asks for shows which home
// the player took.
TEST_F(ProgramStartRun, WithoutHomeTheFoldersComeFromThePasswordDatabaseOrNothingStarts) {
  NEED("navre");
  if (geteuid() != 0) GTEST_SKIP() << "running the player as a user without a home needs root";
  Script s;
  s.Op(219).Value(1).Value(0).Value(0x28);  // the profile folder into string 1
  s.Op(OpSaveVars).Ref(7064).Value(64).Str("PROFILE.DAT");
  s.End();
  PutLooseGame(s);
  std::string data = (root / "data").string(), config = (root / "config").string();
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(config);
  for (const std::string& folder : {game.string(), data, config}) OpenToEveryone(root.string(), folder);
  chmod((game / "NAVRE.cfg").c_str(), 0666);
  chmod((game / "INIT.SO4").c_str(), 0666);
  std::string rootHome;
  ASSERT_TRUE(HostPathToWin(getpwuid(0)->pw_dir, &rootHome));
  const char* shared[] = {"/tmp/.local/share/tarvi", "/tmp/.config/tarvi"};
  bool sharedBefore[2] = {std::filesystem::exists(shared[0]), std::filesystem::exists(shared[1])};
  const std::string noHome = "navre: no home folder: HOME is ";
  const std::string noEntry = " and the password database names no home folder for user 65534; set HOME to your "
                              "home folder\n";
  struct Case {
    const char* what;
    bool asNobody;
    std::vector<std::string> env;
    int code;
    std::string said;     // all of standard error
    std::string profile;  // the profile folder the script got
  } cases[] = {
      {"root without HOME", false, {"HOME=", "XDG_DATA_HOME=" + data, "XDG_CONFIG_HOME=" + config}, 0, "", rootHome},
      {"root with a relative HOME", false, {"HOME=home", "XDG_DATA_HOME=" + data, "XDG_CONFIG_HOME=" + config}, 0, "",
       rootHome},
      {"nobody without HOME", true, {"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME="}, 1, noHome + "unset" + noEntry, ""},
      {"nobody with a relative HOME", true, {"HOME=home", "XDG_DATA_HOME=", "XDG_CONFIG_HOME="}, 1,
       noHome + "\"home\", not an absolute path" + noEntry, ""},
      {"nobody without HOME, data folder only", true, {"HOME=", "XDG_DATA_HOME=" + data, "XDG_CONFIG_HOME="}, 1,
       noHome + "unset" + noEntry, ""},
      {"nobody without HOME, both folders", true, {"HOME=", "XDG_DATA_HOME=" + data, "XDG_CONFIG_HOME=" + config}, 0,
       "", ""},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(game / "PROFILE.DAT");
    ProgramRunResult r = c.asNobody ? RunProgramUnprivileged(ProgramBinary("navre"),
                                                             {"--headless", "--game-dir", game.string()}, c.env)
                                    : Play("navre", {}, c.env, 60000);
    const std::string& err = r.err;
    EXPECT_FALSE(r.timedOut) << c.what;
    EXPECT_EQ(r.code, c.code) << c.what << "\n" << err;
    EXPECT_EQ(err, c.said) << c.what;
    if (c.code == 0) {
      std::vector<int32_t> v = Vars("PROFILE.DAT");
      ASSERT_EQ(v.size(), 64u) << c.what;
      EXPECT_STREQ((const char*)v.data(), c.profile.c_str()) << c.what;
    } else {
      EXPECT_FALSE(std::filesystem::exists(game / "PROFILE.DAT")) << c.what << ": the game ran";
    }
    for (int i = 0; i < 2; i++)
      if (!sharedBefore[i]) EXPECT_FALSE(std::filesystem::exists(shared[i])) << c.what << ": " << shared[i];
  }
}

// The engine's own switches (DirectSound off, the relaunch switches an
// uninstaller's copy is started with) still reach it and start the game.
TEST_F(ProgramStartRun, EngineSwitchesStillStartTheGame) {
  NEED("navre");
  Script s;
  s.Op(0x200).Ref(100).Value(7);
  s.Op(OpSaveVars).Ref(100).Value(1).Str("RAN.DAT");
  s.End();
  PutLooseGame(s);
  ProgramRunResult r = Play("navre", {"/DSN", "/w12", "/dC:\\GAME\\NAVRE.EXE", "/rC:\\GAME", "/f13", "/e"});
  ExpectCleanEnd(r, "switches");
  EXPECT_EQ(Vars("RAN.DAT"), std::vector<int32_t>{7});
}

// A loop holding every kind of block, a call and in-place statements, run
// by the player from its start: each statement's answer over a thousand
// passes, with the blocks' cache words written on every pass.
TEST_F(ProgramStartRun, LoopsOfEveryShapeGiveTheirAnswers) {
  NEED("navre");
  Script s;
  s.Op(0x222).Value(Var(10) < 1000);  // while
  s.Op(0x25C).Ref(10);
  s.Op(0x21D).Value(Var(10) % 4);  // switch
  for (int c = 0; c < 4; c++) {
    s.Op(0x21F).Value(c);  // case
    s.Op(0x269).Ref(11).Value(c + 1);
    s.Op(0x221);  // break
  }
  s.Op(0x21E).Dword(0).Byte(0);                 // endswitch
  s.Op(0x228).Value((Var(10) & 1) == 0);        // if
  s.Op(0x269).Ref(12).Value(3);
  s.Op(0x22A);                                  // else
  s.Op(0x269).Ref(12).Value(1);
  s.Op(0x22D);                                  // endif
  s.Op(0x22E).Ref(13).Value(1).Value(3).Value(1);  // for
  s.Op(0x269).Ref(14).Value(Var(13));
  s.Op(0x22F).Dword(0).Dword(0).Dword(0).Dword(0);  // endfor
  s.Op(0x21B).LabelRef("sub");                      // gosub
  s.Op(0x225);                                      // do
  s.Op(0x25C).Ref(16);
  s.Op(0x226).Dword(0).Value(0);  // loop
  s.Op(0x200).Ref(17).Value((Var(17) * 3 + Var(10)) % 1000003);  // set, four operands
  s.Op(0x224).Dword(0);                                           // endwhile
  s.Op(OpSaveVars).Ref(10).Value(8).Str("OUT.DAT");
  s.End();
  s.Label("sub");
  s.Op(0x269).Ref(15).Value(2);
  s.Op(0x21C);  // return
  PutLooseGame(s);
  ProgramRunResult r = Play("navre");
  ExpectCleanEnd(r, "loops");
  int32_t mixed = 0;
  for (int32_t i = 1; i <= 1000; i++) mixed = (mixed * 3 + i) % 1000003;
  EXPECT_EQ(Vars("OUT.DAT"), (std::vector<int32_t>{1000, 2500, 2000, 3, 6000, 2000, 1000, mixed}));
}

// A failed start says on standard error what the box cannot: where the file
// was looked for and what is wrong with it; the boxes keep their texts.
TEST_F(ProgramStartRun, FailedStartsNameTheHostPathAndTheReason) {
  NEED("navre");
  Script s;
  s.End();
  std::string dir = game.string();
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string expected;
    const char8_t* box;
  } cases[] = {
      {"first script missing", [&] { std::filesystem::remove(game / "INIT.SO4"); },
       "navre: first script " + dir + "/INIT.SO4: missing", u8"初期化に失敗しました(InitNext)"},
      {"first script is a folder",
       [&] {
         std::filesystem::remove(game / "INIT.SO4");
         std::filesystem::create_directory(game / "INIT.SO4");
       },
       "navre: first script " + dir + "/INIT.SO4: a folder", u8"初期化に失敗しました(InitNext)"},
      {"first script not a script", [&] { Put("INIT.SO4", std::string("\x08\0\0\0\x10\0\0\0", 8)); },
       "navre: first script " + dir + "/INIT.SO4: found", u8"初期化に失敗しました(InitNext)"},
      {"configuration file is a folder",
       [&] {
         std::filesystem::remove(game / "NAVRE.cfg");
         std::filesystem::create_directory(game / "NAVRE.cfg");
       },
       "navre: configuration file " + dir + "/NAVRE.cfg: a folder", u8"初期化に失敗しました(InitPre)"},
  };
  for (Case& c : cases) {
    std::filesystem::remove_all(game);
    std::filesystem::create_directories(game);
    PutLooseGame(s);
    c.make();
    ProgramRunResult r = Play("navre", {}, {}, 60000);
    EXPECT_FALSE(r.timedOut) << c.what;
    EXPECT_EQ(r.code, 1) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find((const char*)c.box), std::string::npos) << c.what << "\n" << r.err;
  }

  // An unreadable file (the superuser reads everything).
  if (geteuid() != 0) {
    std::filesystem::remove_all(game);
    std::filesystem::create_directories(game);
    PutLooseGame(s);
    chmod((game / "INIT.SO4").c_str(), 0);
    ProgramRunResult r = Play("navre", {}, {}, 60000);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("navre: first script " + dir + "/INIT.SO4: not readable"), std::string::npos) << r.err;
  }

  // Archives: the player's table names NAVRE.DAT, .LST and .TAG; a data
  // file that is missing is named with its folder, and only it.
  std::filesystem::remove_all(game);
  std::filesystem::create_directories(game);
  TestArchive a;
  a.Add("INIT.SO4", s.BuildFile());
  WriteArchiveFiles(a, dir, "NAVRE");
  std::filesystem::remove(game / "NAVRE.DAT");
  Put("answers", "cancel\ncancel\ncancel\ncancel\n");
  ProgramRunResult r = Play("navre", {"--box-answers", (game / "answers").string()}, {}, 60000);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("navre: archive data file " + dir + "/NAVRE.DAT: missing"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("NAVRE.LST"), std::string::npos) << r.err;

  // The language: which variable chose it and what the engine needs.
  std::filesystem::remove_all(game);
  std::filesystem::create_directories(game);
  PutLooseGame(s);
  for (auto env : {std::vector<std::string>{"LANG=C"}, std::vector<std::string>{"LC_ALL=en_US.UTF-8"}}) {
    ProgramRunResult l = Play("navre", {}, env, 60000);
    EXPECT_EQ(l.code, 1) << l.err;
    EXPECT_NE(l.err.find("LANG=ja_JP.UTF-8"), std::string::npos) << l.err;
    EXPECT_NE(l.err.find(env[0].substr(0, env[0].find('='))), std::string::npos) << l.err;
    EXPECT_NE(l.err.find((const char*)u8"日本語に対応してません"), std::string::npos) << l.err;
  }
}

// Every program's exit status tells a caller whether the run failed: the
// script's own end gives 0; an end through a fatal box (a broken
// instruction, a file the script cannot do without) gives 1, as a failed
// start does.
TEST_F(ProgramStartRun, FatalEndsExitNonZeroAndTheScriptsEndExitsZero) {
  Script ending;
  ending.Op(0x200).Ref(100).Value(1);
  ending.End();
  Script badLength;
  badLength.Op(0x200).Ref(100).Value(1).ForceLength(2);
  Script pastEnd;
  pastEnd.Op(0x200).Ref(100).Value(1).ForceLength(0xFFFF);
  Script needsFile;
  needsFile.Op(47).Ref(100).Str("MISSING.DAT");  // loading variables from a file that is nowhere
  needsFile.End();
  Script afterWork;  // a thousand sound instructions, then a broken one
  for (int i = 0; i < 1000; i++) afterWork.Op(0x200).Ref(100 + i % 50).Value(i);
  afterWork.Op(0x200).Ref(101).Value(1).ForceLength(2);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int code;
    const char8_t* box;  // the box the end shows, or null for none
  } cases[] = {
      {"the script's end", ending.BuildFile(), 0, nullptr},
      {"empty first script", {}, 1, u8"命令が壊れています(0)"},
      {"instruction of length 2", badLength.BuildFile(), 1, u8"命令が壊れています(0)"},
      {"instruction past the end", pastEnd.BuildFile(), 1, u8"命令が壊れています(0)"},
      {"broken after a thousand instructions", afterWork.BuildFile(), 1, u8"命令が壊れています("},
      {"a file the script needs is missing", needsFile.BuildFile(), 1, u8"MISSING.DAT が open できません"},
  };
  for (const Program& p : Programs) {
    if (ProgramBinary(p.name).empty()) continue;
    for (const Case& c : cases) {
      std::string what = std::string(p.name) + ", " + c.what;
      FreshFolder();
      PutPackedBytes(p, c.bytes);
      ProgramRunResult r = Play(p.name, {}, {}, 60000);
      EXPECT_FALSE(r.timedOut) << what;
      EXPECT_EQ(r.code, c.code) << what << "\n" << r.err;
      if (c.box) {
        EXPECT_NE(r.err.find((const char*)c.box), std::string::npos) << what << "\n" << r.err;
      } else {
        ExpectCleanEnd(r, what);
      }
      EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << what << "\n" << r.err;
    }
  }
}

// A first script that is nowhere: the archive the program's table names is
// said too, with why it could not supply the script (a part missing, a
// damaged directory, a directory without the name).
TEST_F(ProgramStartRun, FirstScriptNowhereNamesTheArchiveAndWhy) {
  std::string dir = game.string();
  Script other;
  other.End();
  for (const Program& p : Programs) {
    if (ProgramBinary(p.name).empty()) continue;
    std::string a = p.archive, first = p.firstScript, prefix = std::string(p.name) + ": ";
    std::string lst = dir + "/" + a + ".LST", dat = dir + "/" + a + ".DAT", tag = dir + "/" + a + ".TAG";
    auto notOpened = [&](const std::string& part, const std::string& ext) {
      return prefix + "archive data file " + dat + ": not opened, since its " + part + " " + a + ext +
             " could not be read; " + first + " was looked for as a loose file only";
    };
    struct Case {
      const char* what;
      std::function<void()> make;
      std::vector<std::string> lines;
    } cases[] = {
        {"empty folder", [] {},
         {prefix + "first script " + dir + "/" + first + ": missing",
          prefix + "archive directory file " + lst + ": missing", notOpened("directory file", ".LST")}},
        {"directory missing",
         [&] {
           PutPackedBytes(p, other.BuildFile());
           std::filesystem::remove(lst);
         },
         {prefix + "archive directory file " + lst + ": missing", notOpened("directory file", ".LST")}},
        {"attribute file missing",
         [&] {
           PutPackedBytes(p, other.BuildFile());
           std::filesystem::remove(tag);
         },
         {prefix + "archive attribute file " + tag + ": missing", notOpened("attribute file", ".TAG")}},
        {"directory of 7 bytes",
         [&] {
           PutPackedBytes(p, other.BuildFile());
           Put(a + ".LST", std::string(7, 'x'));
         },
         {prefix + "archive directory file " + lst +
          ": damaged: 7 bytes are no whole number of 22-byte records; of its 0 whole records none is " + first}},
        {"empty directory",
         [&] {
           PutPackedBytes(p, other.BuildFile());
           Put(a + ".LST", "");
         },
         {prefix + "archive directory file " + lst + ": none of its 0 records is " + first}},
        {"directory without the name",
         [&] {
           TestArchive t;
           t.Add("OTHER.SO4", other.BuildFile());
           t.Add("MORE.SO4", other.BuildFile());
           WriteArchiveFiles(t, dir, p.archive);
         },
         {prefix + "archive directory file " + lst + ": none of its 2 records is " + first}},
    };
    for (Case& c : cases) {
      std::string what = std::string(p.name) + ", " + c.what;
      FreshFolder();
      c.make();
      ProgramRunResult r = Play(p.name, {}, {}, 60000);
      EXPECT_FALSE(r.timedOut) << what;
      EXPECT_EQ(r.code, 1) << what << "\n" << r.err;
      EXPECT_NE(r.err.find((const char*)u8"初期化に失敗しました(InitNext)"), std::string::npos) << what << "\n"
                                                                                          << r.err;
      for (const std::string& line : c.lines) {
        EXPECT_NE(r.err.find(line + "\n"), std::string::npos) << what << ": no line\n" << line << "\n" << r.err;
      }
    }
  }
}

// Saves where nothing can be written: a folder and a file that are
// read-only (the run drops root, who writes anything). With a result
// variable the script gets 1 and standard error names the path and the
// reason; without one the create box shows and its Cancel ends the run
// with status 1. The rest of the script goes on and writes elsewhere.
TEST_F(ProgramStartRun, SavesThatCannotBeWrittenAreSaid) {
  NEED("navre");
  std::string dir = game.string();
  std::string open = (root / "open").string();
  std::filesystem::create_directories(open);
  chmod(open.c_str(), 0777);
  struct Case {
    const char* what;
    bool folderReadOnly;
    bool withResult;
    int code;
    std::string line;     // on standard error, or "" for none
    const char8_t* box;   // or null for none
  } cases[] = {
      {"read-only folder, result variable", true, true, 0,
       "navre: file " + dir + "/SAVE.DAT not written: the folder is read-only\n", nullptr},
      {"read-only file, result variable", false, true, 0,
       "navre: file " + dir + "/SAVE.DAT not written: the file is read-only\n", nullptr},
      {"read-only folder, no result variable", true, false, 1, "", u8"SAVE.DAT が create できません (INIT.SO4)"},
  };
  for (const Case& c : cases) {
    FreshFolder();
    Script s;
    s.Op(0x200).Ref(100).Value(5);
    s.Op(0x200).Ref(101).Value(7);
    if (c.withResult)
      s.Op(OpSaveVars).Ref(100).Value(1).Str("SAVE.DAT").Ref(101);
    else
      s.Op(OpSaveVars).Ref(100).Value(1).Str("SAVE.DAT");
    s.Op(OpSaveVars).Ref(101).Value(1).Str("W\\RESULT.DAT");
    s.End();
    PutLooseGame(s);
    std::filesystem::create_directories(game / "W");
    OpenToEveryone(root.string(), (game / "W").string());
    if (c.folderReadOnly) {
      chmod(dir.c_str(), 0555);
    } else {
      Put("SAVE.DAT", "old!");
      chmod((game / "SAVE.DAT").c_str(), 0444);
    }
    // The child's per-user folders, where it may write.
    ProgramRunResult r = RunProgramUnprivileged(
        ProgramBinary("navre"), {"--headless", "--game-dir", dir},
        {"XDG_CONFIG_HOME=" + open + "/config", "XDG_DATA_HOME=" + open + "/data", "HOME=" + open});
    chmod(dir.c_str(), 0755);
    const std::string& err = r.err;
    EXPECT_FALSE(r.timedOut) << c.what;
    EXPECT_EQ(r.code, c.code) << c.what << "\n" << err;
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << c.what << "\n" << err;
    if (!c.line.empty()) {
      EXPECT_NE(err.find(c.line), std::string::npos) << c.what << "\n" << err;
    }
    if (c.box) {
      EXPECT_NE(err.find((const char*)c.box), std::string::npos) << c.what << "\n" << err;
    } else {
      EXPECT_EQ(err.find("box"), std::string::npos) << c.what << "\n" << err;
      // The script went on with the failure in its result variable.
      EXPECT_EQ(Vars("W/RESULT.DAT"), std::vector<int32_t>{1}) << c.what << "\n" << err;
    }
    if (!c.folderReadOnly) {
      EXPECT_EQ(Get("SAVE.DAT"), "old!") << c.what;
    } else {
      EXPECT_FALSE(std::filesystem::exists(game / "SAVE.DAT")) << c.what;
    }
  }
}

// Without a display the run goes on headless at once and says so in one
// line, instead of playing in real time in a window no one can see: the
// script's minute-long wait passes on the virtual clock. No display set,
// an X display or a Wayland display naming no server, or both: one line
// each time, and no driver that was never going to answer adds its own.
TEST_F(ProgramStartRun, DisplayThatCannotBeOpenedRunsHeadless) {
  NEED("navre");
  Script s;
  s.Op(OpWait).Value(60000);
  s.Op(0x200).Ref(100).Value(1);
  s.Op(OpSaveVars).Ref(100).Value(1).Str("END.DAT");
  s.End();
  PutLooseGame(s, "");  // no single-instance lock: one case runs without a lock folder of its own
  struct Case {
    std::vector<std::string> env;
    const char* said;
  } cases[] = {
      {{"DISPLAY=", "WAYLAND_DISPLAY="}, "navre: no display (DISPLAY and WAYLAND_DISPLAY are unset); running headless"},
      {{"DISPLAY=:199", "WAYLAND_DISPLAY="}, "navre: cannot open the display ("},
      {{"DISPLAY=", "WAYLAND_DISPLAY=tarvi-no-such-wayland"}, "navre: cannot open the display ("},
      {{"DISPLAY=:199", "WAYLAND_DISPLAY=tarvi-no-such-wayland"}, "navre: cannot open the display ("},
      {{"DISPLAY=", "WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR="},
       "navre: cannot open the display (no Wayland server at wayland-0 (XDG_RUNTIME_DIR is unset); "},
  };
  for (Case& c : cases) {
    std::filesystem::remove(game / "END.DAT");
    c.env.push_back("SDL_VIDEODRIVER=");
    ProgramRunResult r = RunProgramPlain(ProgramBinary("navre"), {"--game-dir", game.string()}, c.env, 30000);
    std::string what = c.env[0] + " " + c.env[1];
    EXPECT_FALSE(r.timedOut) << what << "\n" << r.err;
    EXPECT_EQ(r.code, 0) << what << "\n" << r.err;
    EXPECT_EQ(r.err.rfind(c.said, 0), 0u) << what << "\n" << r.err;
    EXPECT_NE(r.err.find("running headless\n"), std::string::npos) << what << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << "\n" << r.err;
    EXPECT_EQ(Vars("END.DAT"), std::vector<int32_t>{1}) << what;
  }
}

// Re-creating record 0 and then ending ends the program; so do the other
// records.
TEST_F(ProgramStartRun, CreateWindowOnAnyRecordThenEndEnds) {
  NEED("navre");
  for (int record : {0, 1, 40}) {
    for (int kind : {0, 1}) {
      Script s;
      s.Op(OpCreateWindow).Value(record).Value(kind).Value(0).Value(0).Value(320).Value(240).Value(0).Value(0);
      s.End();
      PutLooseGame(s);
      ProgramRunResult r = Play("navre", {}, {}, 60000);
      std::string what = "record " + std::to_string(record) + " kind " + std::to_string(kind);
      ExpectCleanEnd(r, what);
    }
  }
}

// Temporaries of the engine's atomic writes that a killed run left behind go
// when the folder is next written; one whose writer may still run stays,
// and so does everything in folders not written.
TEST_F(ProgramStartRun, StaleTemporariesGoWhenTheFolderIsNextWritten) {
  NEED("navre");
  pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);  // a process number no one holds now
  std::string dead = std::to_string(child), alive = std::to_string(getpid());
  const std::string stale[] = {".~tarvi-SAVE.DAT-" + dead + "-a1B2c3", ".~tarvi-registry.reg-" + dead + "-Zz9Yy8"};
  const std::string kept[] = {
      ".~tarvi-SAVE.DAT-" + alive + "-q1W2e3",  // a live writer
      ".~tarvi-SAVE.DAT-a1B2c3",                // no writer named: could be anyone's
      ".~other-SAVE.DAT-" + dead + "-a1B2c3",   // not the engine's
  };
  for (const std::string& n : stale) Put(n, std::string(4096, 'x'));
  for (const std::string& n : kept) Put(n, "x");
  Put("SUB/.~tarvi-SAVE.DAT-" + dead + "-a1B2c3", "x");
  Script s;
  s.Op(0x200).Ref(100).Value(5);
  s.Op(OpSaveVars).Ref(100).Value(1).Str("SAVE.DAT");
  s.End();
  PutLooseGame(s);
  ProgramRunResult r = Play("navre");
  ExpectCleanEnd(r, "save");
  EXPECT_EQ(Vars("SAVE.DAT"), std::vector<int32_t>{5});
  for (const std::string& n : stale) EXPECT_FALSE(std::filesystem::exists(game / n)) << n;
  for (const std::string& n : kept) EXPECT_TRUE(std::filesystem::exists(game / n)) << n;
  EXPECT_TRUE(std::filesystem::exists(game / "SUB" / (".~tarvi-SAVE.DAT-" + dead + "-a1B2c3")));
  // The write itself left nothing behind: only the two kept ones remain.
  int temps = 0;
  for (auto& e : std::filesystem::directory_iterator(game)) temps += e.path().filename().string().rfind(".~tarvi-", 0) == 0;
  EXPECT_EQ(temps, 2);
}

// The gradation copy lib's 8-to-24 loader in the running player: key -2 no
// transparent colour, -1 the picture's own, else a palette index; mode + 1
// is the position mode.
TEST_F(ProgramStartRun, EightToTwentyFourLoaderPlacesAndKeysAsItsRowSays) {
  NEED("navre");
  // Four pixels, stored key 1, stored position (2, 1).
  TestPicture pic{4, 1, {0, 1, 2, 1}};
  Grph256Header head;
  head.key = 1, head.x = 2, head.y = 1;
  std::vector<uint8_t> file = WriteGrph256(pic, head, {0x00AA0000, 0x0000BB00, 0x000000CC});
  Put("E.GRP", Text(file));
  struct {
    int32_t key, mode;
    int x, y;       // where pixel 0 lands
    bool keyDrawn;  // pixel 1 (the stored key) drawn
  } cases[] = {
      {-2, -1, 5, 3, true},   // no key, at the given point
      {-1, -2, 2, 1, false},  // the picture's key and place
      {1, 0, 7, 4, false},    // palette index 1 left out; the given point plus the picture's
      {-2, 1, 5, 3, true},    // any other mode: the given point
  };
  constexpr int W = 16, H = 8, PerRecord = W * H * 3 / 4, First = 1000 + 1024;
  Script s;
  int n = 0;
  for (auto& c : cases) {
    int rec = 1 + n;
    s.Op(OpCreateWindow).Value(rec).Value(0).Value(0).Value(0).Value(W).Value(H).Value(0).Value(0);
    s.Op(OpRecreateDib).Value(rec).Value(24);
    s.Op(LibGradationCopy).Dword(35).Value(rec).Value(c.key).Value(c.mode).Value(5).Value(3).Str("E.GRP");
    s.Op(LibGradationCopy).Dword(37).Value(rec).Value(0).Value(0).Value(W).Value(H).Ref(First + n * PerRecord);
    n++;
  }
  s.Op(OpSaveVars).Ref(First).Value(n * PerRecord).Str("PIX.DAT");
  s.End();
  PutLooseGame(s);
  ProgramRunResult r = Play("navre");
  ExpectCleanEnd(r, "8-to-24");
  std::vector<int32_t> v = Vars("PIX.DAT");
  ASSERT_EQ(v.size(), (size_t)(n * PerRecord)) << r.err;
  for (int i = 0; i < n; i++) {
    const auto& c = cases[i];
    const uint8_t* px = (const uint8_t*)&v[i * PerRecord];
    auto at = [&](int x, int y) {
      const uint8_t* p = px + 3 * (y * W + x);
      return (uint32_t)(p[0] | p[1] << 8 | p[2] << 16);
    };
    EXPECT_EQ(at(c.x, c.y), 0xAA0000u) << c.key << "/" << c.mode;
    EXPECT_EQ(at(c.x + 1, c.y), c.keyDrawn ? 0x00BB00u : 0u) << c.key << "/" << c.mode;
    EXPECT_EQ(at(c.x + 2, c.y), 0x0000CCu) << c.key << "/" << c.mode;
  }
}

// A choice-layer depth no surface can have: the surface's own Retry/Cancel
// box, Retry asks again, Cancel ends the program, a failed run, with no
// other box.
TEST_F(ProgramStartRun, ChoiceLayerDepthNoSurfaceTakesAsksRetryOrCancel) {
  NEED("navre");
  Script s;
  s.Op(201).Value(16);
  s.Op(0x200).Ref(100).Value(1);
  s.Op(OpSaveVars).Ref(100).Value(1).Str("AFTER.DAT");
  s.End();
  PutLooseGame(s);
  Put("answers", "retry\ncancel\n");
  ProgramRunResult r = Play("navre", {"--box-answers", (game / "answers").string()}, {}, 60000);
  EXPECT_FALSE(r.timedOut) << r.err;
  EXPECT_EQ(r.code, 1) << r.err;
  std::string box = (const char*)u8"画面が確保できません(CreateDIB)";
  size_t first = r.err.find(box);
  ASSERT_NE(first, std::string::npos) << r.err;
  EXPECT_NE(r.err.find(box, first + 1), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find((const char*)u8"初期化に失敗しました(Select)"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(game / "AFTER.DAT"));
}
