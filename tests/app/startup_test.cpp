// The program's start and end, run in-process through the entry with the
// headless backend: configuration file or string table, the locale check,
// the single instance, the first script, the run to the end, the failures
// and their boxes, and the exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "builds/build.h"
#include "core/base/config.h"
#include "graphics/frame.h"
#include "core/base/error.h"
#include "core/script/call_stack.h"
#include "dialogs/script_dialogs.h"
#include "files/disc_prompt.h"
#include "core/base/next_program.h"
#include "core/base/random.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "app/wndproc.h"
#include "graphics/window_record.h"
#include "graphics/display.h"
#include "platform/windows/box.h"
#include "platform/kernel/path.h"
#include "platform/kernel/sjis.h"
#include "platform/kernel/system.h"
#include "platform/windows/window.h"
#include "sound/pending.h"
#include "tests/support/game_root.h"
#include "tests/support/script_builder.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace sb;

class StartupTest : public ::testing::Test {
 protected:
  std::filesystem::path root, game;
  std::string mutexName;

  void SetUp() override {
    ASSERT_TRUE(MakeGameRoot("tarvi-startup", &root, &game));
    // Tests run in parallel processes: each takes a mutex of its own.
    mutexName = "TARVI_TEST_" + std::to_string(getpid());
  }
  void TearDown() override {
    // Later tests in this process see no configuration.
    for (auto& entry : ConfigEntry) entry[0] = 0;
    RemoveTemp(root);
  }

  void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(game / name, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
  }
  void PutText(const std::string& name, const std::string& text) { std::ofstream(game / name, std::ios::binary) << text; }

  // A configuration file: the entries in the file's line order (1-8, 18,
  // 9-17, 19); `overrides` replace entries by id.
  void PutConfig(std::vector<std::pair<int, std::string>> overrides = {}) {
    std::string entries[20] = {"",     "テスト", "800", "600", "42000", "30096", "INIT.SO4", "", "",   "",
                               "1632", "1204",   "",    "1632", "1204", "",      "テスト",   "", "",   mutexName};
    for (auto& [id, value] : overrides) entries[id] = value;
    std::string text;
    for (int id : ConfigFileOrder) text += entries[id] + "\r\n";
    PutText("NAVRE.cfg", text);
  }

  int Run(std::vector<std::string> extra = {}, const BuildConfig* build = &NavreBuild) {
    std::vector<std::string> args = {"navre", "--headless", "--game-dir", game.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The file layer keeps the game folder of its first use; point it here.
    SetGameFolder(game.c_str());
    SetCdromFolder(nullptr);
    argv.push_back(nullptr);
    return TarviMain((int)args.size(), argv.data(), build);
  }

  // Box captions and texts are logged in UTF-8.
  static std::string U8(const char8_t* s) { return (const char*)s; }

  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const BoxLogEntry& e : BoxLog()) texts.push_back(e.text);
    return texts;
  }
};

// A script that counts in a loop and ends.
std::vector<uint8_t> CountingScript() {
  Script s;
  s.Op(0x200).Ref(100).Value(0);
  s.Label("loop");
  s.Op(0x20C).Ref(100).Value(Var(100)).Value(1);
  s.Op(0x24E).LabelRef("loop").Value(Var(100) < 1000);
  s.End();
  return s.BuildFile();
}

// A script whose only instruction is undefined: its box shows that the
// script ran, with the caption and the main text's name.
std::vector<uint8_t> UndefinedScript() {
  Script s;
  s.Op(0x0FFF);
  s.End();
  return s.BuildFile();
}

}  // namespace

TEST_F(StartupTest, RunsTheFirstScriptToItsEndAndExitsZero) {
  PutConfig();
  Put("INIT.SO4", CountingScript());
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(BoxLog().size(), 0u) << (BoxLog().empty() ? "" : BoxLog()[0].text);
  EXPECT_EQ(EngineStopped(), 1);
}

TEST_F(StartupTest, ErrorBoxNamesTheMainTextAndCarriesTheCaption) {
  PutConfig({{1, "*の冒険"}});
  Put("INIT.SO4", UndefinedScript());
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_EQ(BoxLog()[0].caption, U8(u8"NAVREの冒険"));  // "*" is the program's base name
  EXPECT_EQ(BoxLog()[0].text, U8(u8"未定義命令です(0) (INIT.SO4)"));
}

// The rooms below the shell reach it only through hooks; the entry sets them
// before anything runs, so a box of the running script is owned by the main
// window even when nothing set the hooks before.
TEST_F(StartupTest, TheEntrySetsTheHooksOfTheRoomsBelow) {
  SetErrorBoxOwner(nullptr);
  SetEngineReset(nullptr);
  SetDiscDialog(nullptr);
  PutConfig();
  Put("INIT.SO4", UndefinedScript());
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_NE(BoxLog()[0].owner, 0u);
  EXPECT_EQ(DiscDialog, &DiscFolderDialog);
}

TEST_F(StartupTest, MissingFirstScriptShowsTheBoxAndFails) {
  PutConfig();
  EXPECT_NE(Run(), 0);
  std::vector<std::string> texts = BoxTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), U8(u8"初期化に失敗しました(InitNext)"));
  EXPECT_EQ(BoxLog().back().caption, U8(u8"テスト"));
}

TEST_F(StartupTest, SecondInstanceEndsSilently) {
  PutConfig();
  Put("INIT.SO4", CountingScript());
  BOOL exists = FALSE;
  HANDLE held = CreateMutex(mutexName.c_str(), TRUE, &exists);
  ASSERT_NE(held, 0u);
  ASSERT_FALSE(exists);
  EXPECT_EQ(Run(), 0);  // quietly, with success
  EXPECT_EQ(BoxLog().size(), 0u);
  CloseHandle(held);

  // With the first instance gone the program starts again.
  EXPECT_EQ(Run(), 0);
}

TEST_F(StartupTest, MutexNameBeginningWithADoubleByteCharacterAllowsSeveralInstances) {
  PutConfig({{19, "多重"}});
  Put("INIT.SO4", CountingScript());
  HANDLE held = CreateMutex(Utf8ToSjisLossy((const char*)u8"多重").c_str(), TRUE, nullptr);
  EXPECT_EQ(Run(), 0);
  CloseHandle(held);
}

TEST_F(StartupTest, NonJapaneseLocaleIsRefused) {
  PutConfig();
  Put("INIT.SO4", CountingScript());
  setenv("LANG", "C", 1);
  EXPECT_NE(Run(), 0);
  std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], U8(u8"日本語に対応してません (INIT.SO4)"));
  EXPECT_EQ(texts[1], U8(u8"初期化に失敗しました(InitNext)"));
}

TEST_F(StartupTest, StringTableServesWithoutAConfigurationFile) {
  Put("INIT.SO4", UndefinedScript());
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_EQ(BoxLog()[0].caption, "tarvi");
  EXPECT_STREQ(ConfigString(CfgArchiveData), "NAVRE.DAT");
  EXPECT_STREQ(ConfigString(CfgMutexName), "TARVI_NAVRE_MAIN");
  EXPECT_STREQ(ConfigString(CfgVersionFile), "NAVRE.VER");
}

TEST_F(StartupTest, EachBuildRunsItsOwnFirstScriptWithItsOwnTable) {
  struct Case {
    const BuildConfig* build;
    const char* script;
    const char8_t* caption;
  } cases[] = {
      {&NavreBuild, "INIT.SO4", u8"tarvi"},
      {&SetupBuild, "SETUP.SO4", u8"【tarvi】セットアップ"},
      {&PeldrinBuild, "UNINST.SO4", u8"【tarvi】アンインストール"},
  };
  for (const Case& c : cases) {
    // No configuration file: the build's own string table.
    Put(c.script, UndefinedScript());
    EXPECT_EQ(Run({}, c.build), 0) << c.script;
    ASSERT_EQ(BoxLog().size(), 1u) << c.script;
    EXPECT_EQ(BoxLog()[0].caption, U8(c.caption));
    EXPECT_EQ(BoxLog()[0].text, U8(u8"未定義命令です(0) (") + c.script + ")");
    // The main window as start-up placed it: the script area plus the frames of the build's style.
    const WindowRecord& main = WindowTable[MainWindowRecord];
    EXPECT_EQ((uint32_t)main.style, c.build->mainWindowStyle);
    EXPECT_EQ(main.width, 800);
    EXPECT_EQ(main.height, 600);
    EXPECT_EQ(main.kind, 1);
    EXPECT_EQ(main.outerWidth, 800 + 2 * GetFrameX(&main));
    // Before the window exists the menu bar counts with the system's height.
    EXPECT_EQ(main.outerHeight,
              600 + 2 * GetFrameY(&main) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(main.zoomOuterWidth, main.outerWidth);  // zoom 100%
    EXPECT_EQ(main.zoomOuterHeight, main.outerHeight);
    EXPECT_EQ(main.hwnd, 0u);  // gone with the end
    // Every build's class carries the menu: the window's menu bar is the one
    // counted above, so its client area stayed the script area at 100%.
    EXPECT_EQ(MenuHeight, GetSystemMetrics(SM_CYMENU)) << c.script;
    EXPECT_EQ(DisplayScaleX, 100) << c.script;
    EXPECT_EQ(DisplayScaleY, 100) << c.script;
    std::filesystem::remove(game / c.script);
  }
  EXPECT_STREQ(ConfigString(CfgInstallDirReg), "2:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\NAVRE.EXE\\Path");
}

TEST_F(StartupTest, OnlyThePlayerDrawsTheTransitionsRandomNumbersAtStart) {
  struct Case {
    const BuildConfig* build;
    const char* script;
    uint32_t seed;
    int drawn;  // values start-up takes before the script's first
  } cases[] = {
      {&NavreBuild, "INIT.SO4", 127, 127},
      {&SetupBuild, "SETUP.SO4", 1, 0},
      {&PeldrinBuild, "UNINST.SO4", 1, 0},
  };
  for (const Case& c : cases) {
    Put(c.script, CountingScript());
    SeedRandom(999);
    ASSERT_EQ(Run({}, c.build), 0) << c.script;
    int next = NextRandom();
    SeedRandom(c.seed);
    for (int i = 0; i < c.drawn; i++) NextRandom();
    EXPECT_EQ(next, NextRandom()) << c.script;
    std::filesystem::remove(game / c.script);
  }
}

TEST_F(StartupTest, EmptyTableEntriesAreEmptyAfterTheCut) {
  Put("SETUP.SO4", CountingScript());
  EXPECT_EQ(Run({}, &SetupBuild), 0);
  EXPECT_STREQ(ConfigString(CfgInstallDirReg), "");  // stored as a line break
  EXPECT_STREQ(ConfigString(CfgVersionFile), "");
}

TEST_F(StartupTest, ShortConfigurationFileLeavesTheMissingEntriesEmpty) {
  PutText("NAVRE.cfg", "短い\r\n800\r\n600\r\n42000\r\n30096\r\nINIT.SO4\r\n");
  Put("INIT.SO4", CountingScript());
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(BoxLog().size(), 0u);
  EXPECT_STREQ(ConfigString(CfgArchiveData), "");
  EXPECT_STREQ(ConfigString(CfgMutexName), "");  // no mutex
}

TEST_F(StartupTest, CaptionLineKeepsItsWholeLineAndIsCutTo255) {
  PutConfig({{1, std::string(258, 'c')}});  // with its line end, the longest line read whole
  Put("INIT.SO4", UndefinedScript());
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_EQ(BoxLog()[0].caption, std::string(255, 'c'));
  EXPECT_STREQ(ConfigString(CfgBaseWidth), "800");  // the next line is still entry 2
}

TEST_F(StartupTest, VariableCountBIsRaisedToHoldEveryStringVariable) {
  PutConfig({{4, "1000"}, {5, "0"}});
  Put("INIT.SO4", CountingScript());
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(VarCountA, 1000);                          // part of the saved games' layout
  EXPECT_EQ(VarCountB, 7000 + 64 * 1024 - 2000 - 1000);  // the array reaches the last string
}

// The screen size of entries 2 and 3 becomes record 0's surface and the main
// window's sizes; a size no surface can have fails the start with its box
// before anything is derived from it.
TEST_F(StartupTest, ScreenSizeOutsideWhatASurfaceCanHoldFailsTheStart) {
  struct Case {
    const char* width;
    const char* height;
    bool starts;
  } cases[] = {
      {"640", "480", true},          {"1", "1", true},           {"16384", "16", true},
      {"0", "600", false},           {"800", "-1", false},       {"2147483647", "600", false},
      {"800", "2147483647", false},  {"-2147483648", "600", false}, {"16385", "600", false},
      {"276447231", "600", false},   {"junk", "600", false},
  };
  Put("INIT.SO4", CountingScript());
  for (const Case& c : cases) {
    BoxLogClear();
    PutConfig({{2, c.width}, {3, c.height}});
    int code = Run();
    std::vector<std::string> texts = BoxTexts();
    if (c.starts) {
      EXPECT_EQ(code, 0) << c.width << "x" << c.height;
      EXPECT_TRUE(texts.empty()) << c.width << "x" << c.height;
    } else {
      EXPECT_NE(code, 0) << c.width << "x" << c.height;
      ASSERT_EQ(texts.size(), 1u) << c.width << "x" << c.height;
      EXPECT_EQ(texts[0], U8(u8"初期化に失敗しました(InitPre)"));
    }
  }
}

TEST_F(StartupTest, DsnSwitchTurnsDirectSoundOff) {
  PutConfig();
  Put("INIT.SO4", CountingScript());
  SoundMode = 0;
  EXPECT_EQ(Run({"/dsn"}), 0);
  EXPECT_EQ(SoundMode, 1);
}

TEST_F(StartupTest, NothingRunsAfterTheEnd) {
  PutConfig();
  Script s;
  s.End();
  s.Op(0x0FFF);  // would show a box if anything ran on
  Put("INIT.SO4", s.BuildFile());
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(BoxLog().size(), 0u);
  // A timer message that arrives late finds the engine stopped.
  EXPECT_EQ(MainWndProc(1, WM_TIMER, 100, 0), 0);
  EXPECT_EQ(BoxLog().size(), 0u);
}

TEST_F(StartupTest, ShutdownToleratesAnEngineThatNeverStarted) {
  // No build chosen yet stands for every feature, as elsewhere.
  for (const BuildConfig* build : {&NavreBuild, (const BuildConfig*)nullptr}) {
    CurrentBuild = build;
    ShutdownEngine(0);
    ShutdownEngine(0);
    EXPECT_EQ(EngineStopped(), 1);
  }
  CurrentBuild = &NavreBuild;
}

TEST_F(StartupTest, NextProgramFailureOffersRetryUntilCancel) {
  PutConfig();
  Put("INIT.SO4", CountingScript());
  ASSERT_EQ(Run(), 0);
  strcpy(NextProgramCmd, "NOSUCH.EXE /x");
  strcpy(NextProgramDir, "C:\\GAMES");
  BoxQueueAnswer(IDRETRY);
  BoxQueueAnswer(IDCANCEL);
  StartNextProgram();
  std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], U8(u8"NOSUCH.EXE /x の起動に失敗しました dir:C:\\GAMES"));
  EXPECT_EQ(BoxLog()[0].caption, U8(u8"テスト"));
  NextProgramCmd[0] = 0;
}
