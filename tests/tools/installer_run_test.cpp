// An installer and its uninstaller as a user runs them, headless, through
// the real setup and peldrin programs in a home of the test's own: the
// launchers that shortcuts get on the desktop and in the start menu follow
// their links when the uninstaller deletes, renames or moves them or
// removes their group; the desktop folder is made where the user's folder
// settings put it, and a desktop that cannot be made is named with the
// reason; a copy killed half way leaves the old file or none under the
// target's name, and what it left half written neither stays as data nor
// keeps the folder from being removed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "commands/lib_dispatch.h"
#include "tests/support/archive_writer.h"
#include "tests/support/program_run.h"
#include "tests/support/script_builder.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace sb;
namespace fs = std::filesystem;

constexpr uint16_t OpSaveVars = 46, OpGetSpecialFolder = 219, OpCreateDir = 66, OpRemoveDir = 67;
constexpr uint16_t OpPatternExists = 68, OpCopyFile = 69, OpDeleteFile = 70, OpProgman = 74;
constexpr uint16_t OpCopyMetered = 176, OpShortcut = 220;
constexpr uint8_t RowRename = 27, RowCopyKvxMetered = 41, RowCopyPlain = 42;
constexpr int32_t CsidlPrograms = 0x02, CsidlDesktop = 0x10;
constexpr uint32_t Done = 100, Result = 101;

std::string U8(const char8_t* s) { return std::string((const char*)s); }

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class InstallerRun : public ::testing::Test {
 protected:
  fs::path root, game, home, data, config;
  std::vector<std::string> env;

  void SetUp() override {
    if (ProgramBinary("setup").empty() || ProgramBinary("peldrin").empty()) GTEST_SKIP() << "programs not built";
    root = MakeTempFolder("tarvi-installrun");
    ASSERT_FALSE(root.empty());
    game = root / "game";
    home = root / "home";
    data = root / "data";
    config = root / "config";
    for (const fs::path& p : {game, home}) fs::create_directories(p);
    env = {"LANG=ja_JP.UTF-8", "LC_ALL=",       "LC_MESSAGES=",        "HOME=" + home.string(),
           "XDG_DATA_HOME=" + data.string(), "XDG_CONFIG_HOME=" + config.string(), "XDG_DESKTOP_DIR="};
  }
  void TearDown() override {
    if (!root.empty()) RemoveTemp(root);
  }

  // The installer's first script in its archive, the uninstaller's in its own.
  void PutSetup(Script& s) { Put("NAVRE", "SETUP.SO4", s); }
  void PutUninstaller(Script& s) { Put("NAVRS", "UNINST.SO4", s); }
  void Put(const char* archive, const char* name, Script& s) {
    s.Op(0x200).Ref(Done).Value(1);
    s.Op(OpSaveVars).Ref(Done).Value(1).Str(std::string(name) + ".END");
    s.End();
    TestArchive a;
    a.Add(name, s.BuildFile());
    WriteArchiveFiles(a, game.string(), archive);
  }
  bool Ended(const char* name) { return fs::exists(game / (std::string(name) + ".END")); }
  ProgramRunResult Run(const char* program, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--headless", "--game-dir", game.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgramPlain(ProgramBinary(program), args, env, 120000);
  }
  fs::path Menu() const { return data / "applications"; }
};

// The shortcuts an installer makes: two on the desktop, two in its start
// menu group, one in a second group, and a Program Manager group.
void InstallShortcuts(Script& s) {
  s.Op(OpGetSpecialFolder).Value(1).Value(0).Value(CsidlDesktop);
  s.Op(OpGetSpecialFolder).Value(2).Value(0).Value(CsidlPrograms);
  s.Op(OpShortcut).Str("G:\\GAME\\NAVRE.EXE").Str("$S1\\遊ぶ.lnk");
  s.Op(OpShortcut).Str("G:\\GAME\\NAVRE.EXE").Str("$S1\\移す.lnk");
  s.Op(OpCreateDir).Str("$S2\\ゲーム");
  s.Op(OpShortcut).Str("G:\\GAME\\README.TXT").Str("$S2\\ゲーム\\説明.lnk");
  s.Op(OpShortcut).Str("G:\\GAME\\NAVRE.EXE").Str("$S2\\ゲーム\\遊ぶ.lnk");
  s.Op(OpCreateDir).Str("$S2\\別");
  s.Op(OpShortcut).Str("G:\\GAME\\NAVRE.EXE").Str("$S2\\別\\別.lnk");
  s.Op(OpProgman).Str("[CreateGroup(Tarvi)][AddItem(G:\\GAME\\NAVRE.EXE,Play)]");
}

// Each way an uninstaller takes a shortcut away, run by the real
// uninstaller after the real installer: the launchers go with their links
// (or move with them, still starting the game), and nothing else goes.
TEST_F(InstallerRun, LaunchersFollowTheirShortcutsThroughTheUninstaller) {
  struct Case {
    const char* what;
    std::function<void(Script&)> uninstall;
    std::vector<std::string> gone, kept;  // UTF-8, relative to the root
    std::string renamed;                  // a launcher that must carry this name and the game's command
  } cases[] = {
      {"a desktop link deleted",
       [](Script& s) { s.Op(OpDeleteFile).Str("$S1\\遊ぶ.lnk"); },
       {U8(u8"home/Desktop/遊ぶ.lnk"), U8(u8"home/Desktop/遊ぶ.desktop")},
       {U8(u8"home/Desktop/移す.desktop"), U8(u8"data/applications/Programs/ゲーム/遊ぶ.desktop")}},
      {"a desktop link renamed",
       [](Script& s) {
         s.Op(LibFileTime).Byte(RowRename).Ref(Result).Str("$S1\\移す.lnk").Str("$S1\\移した.lnk");
       },
       {U8(u8"home/Desktop/移す.lnk"), U8(u8"home/Desktop/移す.desktop")},
       {U8(u8"home/Desktop/移した.lnk"), U8(u8"home/Desktop/遊ぶ.desktop")},
       U8(u8"home/Desktop/移した.desktop")},
      {"a start menu link moved onto the desktop",
       [](Script& s) {
         s.Op(LibFileTime).Byte(RowRename).Ref(Result).Str("$S2\\ゲーム\\遊ぶ.lnk").Str("$S1\\もう一つ.lnk");
       },
       {U8(u8"data/applications/Programs/ゲーム/遊ぶ.desktop")},
       {U8(u8"data/applications/Programs/ゲーム/説明.desktop")},
       U8(u8"home/Desktop/もう一つ.desktop")},
      {"a desktop link moved into the game folder",
       [](Script& s) {
         s.Op(LibFileTime).Byte(RowRename).Ref(Result).Str("$S1\\遊ぶ.lnk").Str("G:\\GAME\\遊ぶ.lnk");
       },
       {U8(u8"home/Desktop/遊ぶ.desktop")},
       {U8(u8"game/遊ぶ.lnk"), U8(u8"home/Desktop/移す.desktop")}},
      {"the links of a start menu group deleted and its folder removed",
       [](Script& s) {
         s.Op(OpDeleteFile).Str("$S2\\ゲーム\\説明.lnk");
         s.Op(OpDeleteFile).Str("$S2\\ゲーム\\遊ぶ.lnk");
         s.Op(OpRemoveDir).Str("$S2\\ゲーム");
       },
       {U8(u8"data/applications/Programs/ゲーム")},
       {U8(u8"data/applications/Programs/別/別.desktop"), U8(u8"home/Desktop/遊ぶ.desktop"),
        U8(u8"data/applications/Tarvi/Play.desktop")}},
      {"a start menu group deleted through the Program Manager",
       [](Script& s) { s.Op(OpProgman).Str("[DeleteGroup(別)]"); },
       {U8(u8"data/applications/Programs/別"), U8(u8"data/tarvi/drive_c/WINDOWS/Start Menu/Programs/別")},
       {U8(u8"data/applications/Programs/ゲーム/遊ぶ.desktop"), U8(u8"data/applications/Tarvi/Play.desktop")}},
      {"a Program Manager group deleted",
       [](Script& s) { s.Op(OpProgman).Str("[DeleteGroup(Tarvi)]"); },
       {U8(u8"data/applications/Tarvi")},
       {U8(u8"data/applications/Programs/別/別.desktop"), U8(u8"home/Desktop/遊ぶ.desktop")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& p : {game, home, data, config}) {
      fs::remove_all(p);
      fs::create_directories(p);
    }
    fs::create_directories(home / "Desktop");
    Script setup;
    InstallShortcuts(setup);
    PutSetup(setup);
    ProgramRunResult r = Run("setup");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(Ended("SETUP.SO4")) << r.err;
    std::string playCommand = ReadText(home / "Desktop" / u8"遊ぶ.desktop");
    ASSERT_NE(playCommand.find("Exec="), std::string::npos);
    playCommand = playCommand.substr(playCommand.find("Exec="));
    playCommand = playCommand.substr(0, playCommand.find('\n'));

    Script uninstall;
    uninstall.Op(OpGetSpecialFolder).Value(1).Value(0).Value(CsidlDesktop);
    uninstall.Op(OpGetSpecialFolder).Value(2).Value(0).Value(CsidlPrograms);
    c.uninstall(uninstall);
    PutUninstaller(uninstall);
    r = Run("peldrin");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Ended("UNINST.SO4")) << r.err;
    EXPECT_EQ(r.err.find("box"), std::string::npos) << r.err;
    for (const std::string& g : c.gone) EXPECT_FALSE(fs::exists(root / fs::u8path(g))) << g;
    for (const std::string& k : c.kept) EXPECT_TRUE(fs::exists(root / fs::u8path(k))) << k;
    if (!c.renamed.empty()) {
      fs::path launcher = root / fs::u8path(c.renamed);
      std::string text = ReadText(launcher);
      std::u8string stem = launcher.stem().u8string();
      std::string name(stem.begin(), stem.end());
      EXPECT_NE(text.find("\nName=" + name + "\n"), std::string::npos) << text;
      EXPECT_NE(text.find(playCommand + "\n"), std::string::npos) << text;
      EXPECT_TRUE((fs::status(launcher).permissions() & fs::perms::owner_exec) != fs::perms::none);
    }
  }
}

// A desktop shortcut in a home without a desktop folder: the folder is made
// where the user's folder settings put it, as xdg-user-dir finds it, and
// one that cannot be made is named on standard error with the reason.
TEST_F(InstallerRun, TheDesktopFolderIsMadeWhereTheUserKeepsIt) {
  struct Case {
    const char* what;
    std::string userDirs;        // user-dirs.dirs, none when empty
    std::string variable;        // XDG_DESKTOP_DIR in the environment
    std::string desktop;         // where the link lands, relative to the home
    std::string blocker;         // a file that stands in the desktop's path
  } cases[] = {
      {"no settings", "", "", "Desktop", ""},
      {"a folder in user-dirs.dirs",
       U8(u8"# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n"), "", U8(u8"デスクトップ"), ""},
      {"the last of two settings, blanks around the sign",
       "XDG_DESKTOP_DIR=\"$HOME/Old\"\n  XDG_DESKTOP_DIR = \"${HOME}/New Desk\"\nXDG_MUSIC_DIR=\"$HOME/M\"\n", "",
       "New Desk", ""},
      {"the environment's folder", "", "/ENV/Schreibtisch", "ENV/Schreibtisch", ""},
      {"a folder that cannot be made", "XDG_DESKTOP_DIR=\"$HOME/blocker/Desktop\"\n", "", "blocker/Desktop",
       "blocker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& p : {game, home, data, config}) {
      fs::remove_all(p);
      fs::create_directories(p);
    }
    if (!c.userDirs.empty()) std::ofstream(config / "user-dirs.dirs") << c.userDirs;
    if (!c.blocker.empty()) std::ofstream(home / c.blocker) << "a file";
    env.back() = "XDG_DESKTOP_DIR=" + (c.variable.empty() ? "" : home.string() + c.variable);
    Script s;
    s.Op(OpGetSpecialFolder).Value(1).Value(0).Value(CsidlDesktop);
    s.Op(OpShortcut).Str("G:\\GAME\\NAVRE.EXE").Str("$S1\\遊ぶ.lnk");
    PutSetup(s);
    ProgramRunResult r = Run("setup");
    fs::path desktop = home / fs::u8path(c.desktop);
    if (c.blocker.empty()) {
      EXPECT_EQ(r.code, 0) << r.err;
      EXPECT_TRUE(Ended("SETUP.SO4")) << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(fs::exists(desktop / u8"遊ぶ.lnk"));
      EXPECT_TRUE(fs::exists(desktop / u8"遊ぶ.desktop"));
      if (c.desktop != "Desktop") EXPECT_FALSE(fs::exists(home / "Desktop"));
    } else {
      // The user's Cancel in the shortcut's box ends the installer.
      EXPECT_NE(r.code, 0) << r.err;
      EXPECT_FALSE(Ended("SETUP.SO4"));
      EXPECT_NE(r.err.find("setup: the desktop folder " + desktop.string() +
                           " cannot be made: a file stands where a folder of its path should be\n"),
                std::string::npos)
          << r.err;
      EXPECT_NE(r.err.find(U8(u8"short cut の作成に失敗しました")), std::string::npos) << r.err;
    }
  }
}

// How far a copy into `target` has got: the size of the temporary it
// writes under, or of the target itself when that is not the old file.
size_t Written(const fs::path& target, size_t oldSize) {
  size_t most = 0;
  std::error_code ec;
  std::string prefix = ".~tarvi-" + target.filename().string() + "-";
  for (const fs::directory_entry& e : fs::directory_iterator(target.parent_path(), ec))
    if (e.path().filename().string().rfind(prefix, 0) == 0) most = std::max<size_t>(most, e.file_size(ec));
  uintmax_t size = fs::file_size(target, ec);
  if (!ec && size != oldSize) most = std::max<size_t>(most, size);
  return most;
}

// Each copy an installer makes, killed half way as a crash or a user's
// kill ends it: the target keeps its old contents, or is not there when it
// was not; the uninstaller that then lists the folder finds only data in
// it, and removes it.
TEST_F(InstallerRun, ACopyKilledHalfWayLeavesTheOldFileOrNone) {
  constexpr size_t Size = 4 << 20, Fed = 1 << 20, Chunk = 65536;
  std::vector<uint8_t> source(Size);
  for (size_t i = 0; i < Size; i++) source[i] = (uint8_t)(i * 7 + i / 4096);
  signal(SIGPIPE, SIG_IGN);
  auto bar = [](Script& s) {
    for (int i = 0; i < 8; i++) s.Value(0);
  };
  struct Case {
    const char* what;
    bool fromArchive;  // else from a pipe fed a part, so the copy waits half way
    std::function<void(Script&)> copy;
  } cases[] = {
      {"the metered copy", false,
       [&](Script& s) {
         s.Op(OpCopyMetered).Str("G:\\GAME\\SRC.BIN").Str("G:\\GAME\\INST\\BIG.BIN").Value((int32_t)Chunk);
         bar(s);
       }},
      {"the plain copy", false,
       [](Script& s) { s.Op(OpCopyFile).Str("G:\\GAME\\SRC.BIN").Str("G:\\GAME\\INST\\BIG.BIN"); }},
      {"the copy with the three times", false,
       [](Script& s) {
         s.Op(LibFileTime).Byte(RowCopyPlain).Str("G:\\GAME\\SRC.BIN").Str("G:\\GAME\\INST\\BIG.BIN");
       }},
      {"the metered copy out of the archive", true,
       [&](Script& s) {
         s.Op(LibFileTime).Byte(RowCopyKvxMetered).Str("SRC.BIN").Str("G:\\GAME\\INST\\BIG.BIN").Value((int32_t)Chunk);
         bar(s);
       }},
  };
  const std::string old = "the old contents";
  for (const Case& c : cases) {
    for (bool targetThere : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (targetThere ? ", over an old file" : ", a new file"));
      for (const fs::path& p : {game, home, data, config}) {
        fs::remove_all(p);
        fs::create_directories(p);
      }
      fs::path inst = game / "INST";
      fs::create_directories(inst);
      if (targetThere) std::ofstream(inst / "BIG.BIN") << old;
      Script s;
      c.copy(s);
      s.Op(0x200).Ref(Done).Value(1);
      s.Op(OpSaveVars).Ref(Done).Value(1).Str("SETUP.SO4.END");
      s.End();
      TestArchive a;
      a.Add("SETUP.SO4", s.BuildFile());
      if (c.fromArchive) a.Add("SRC.BIN", source);
      WriteArchiveFiles(a, game.string(), "NAVRE");
      if (!c.fromArchive) ASSERT_EQ(mkfifo((game / "SRC.BIN").c_str(), 0600), 0);

      ProgramRun run = StartProgramPlain(ProgramBinary("setup"), {"--headless", "--game-dir", game.string()}, env);
      ASSERT_GT(run.pid, 0);
      int64_t deadline = 0;
      {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        deadline = now.tv_sec * 1000 + now.tv_nsec / 1000000 + 60000;
      }
      auto beforeDeadline = [&] {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return now.tv_sec * 1000 + now.tv_nsec / 1000000 < deadline;
      };
      // The pipe takes a part of the source once the copy has opened it;
      // the copy then waits for the rest.
      int feed = -1;
      size_t fed = 0;
      size_t want = c.fromArchive ? Chunk : Fed;
      while (Written(inst / "BIG.BIN", targetThere ? old.size() : 0) < want && beforeDeadline()) {
        if (!c.fromArchive && feed < 0) feed = open((game / "SRC.BIN").c_str(), O_WRONLY | O_NONBLOCK);
        if (feed >= 0 && fed < Fed) {
          ssize_t n = write(feed, source.data() + fed, Fed - fed);
          if (n > 0) fed += (size_t)n;
        }
        usleep(2000);
      }
      size_t got = Written(inst / "BIG.BIN", targetThere ? old.size() : 0);
      ProgramRunResult killed = KillProgram(&run);
      if (feed >= 0) close(feed);
      ASSERT_GE(got, want) << "the copy never got half way\n" << killed.err;
      ASSERT_FALSE(Ended("SETUP.SO4")) << "the copy ended before the kill";
      if (targetThere)
        EXPECT_EQ(ReadText(inst / "BIG.BIN"), old);
      else
        EXPECT_FALSE(fs::exists(inst / "BIG.BIN"));

      // The uninstaller finds nothing but the old file and removes the folder.
      Script u;
      if (targetThere) u.Op(OpDeleteFile).Str("G:\\GAME\\INST\\BIG.BIN");
      u.Op(OpPatternExists).Ref(Result).Str("G:\\GAME\\INST\\*BIG*");
      u.Op(OpSaveVars).Ref(Result).Value(1).Str("LISTED.DAT");
      u.Op(OpRemoveDir).Str("G:\\GAME\\INST");
      PutUninstaller(u);
      ProgramRunResult r = Run("peldrin");
      EXPECT_EQ(r.code, 0) << r.err;
      EXPECT_EQ(r.err.find("box"), std::string::npos) << r.err;
      EXPECT_EQ(ReadText(game / "LISTED.DAT"), std::string(4, '\0'));
      EXPECT_FALSE(fs::exists(inst));
    }
  }
}

}  // namespace
