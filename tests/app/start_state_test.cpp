// What each subsystem holds once the real start-up (the entry, InitPre, the
// main window, InitNext) has run, read back before the first timer pass, in
// each of the three programs, from a game laid out the way the program's
// built-in table looks for it. Nothing here sets state itself: a value the
// start forgets shows here as the value a fresh process has.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/input.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "app/timer_pass.h"
#include "builds/build.h"
#include "commands/menu_table.h"
#include "core/base/config.h"
#include "core/base/error.h"
#include "core/base/random.h"
#include "core/base/script_vars.h"
#include "core/script/command_table.h"
#include "files/archive.h"
#include "files/file_access.h"
#include "graphics/blend_tables.h"
#include "graphics/display.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/host/backend.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "platform/windows/box.h"
#include "platform/windows/window.h"
#include "sound/resample.h"
#include "tests/support/archive_writer.h"
#include "tests/support/game_root.h"
#include "tests/support/script_builder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_env.h"
#include "text/choices.h"
#include "text/def_moji.h"
#include "text/glyph_blit.h"
#include "text/kanji_window.h"
#include "text/text_attrs.h"
#include "text/text_font.h"

namespace {

struct Program {
  const BuildConfig* build;
  const char* argv0;
  const char* archive;
  const char* firstScript;
  int textW, textH;      // entries 10 and 11 of its table
  int selectW, selectH;  // entries 13 and 14
};

const Program Programs[] = {
    {&NavreBuild, "navre", "NAVRE", "INIT.SO4", 1632, 1204, 1632, 1204},
    {&SetupBuild, "setup", "NAVRE", "SETUP.SO4", 800, 600, 800, 600},
    {&PeldrinBuild, "peldrin", "NAVRS", "UNINST.SO4", 800, 600, 800, 600},
};

class StartState : public ::testing::Test {
 protected:
  std::filesystem::path root, game;
  HWND main = 0;
  std::string savedRuntime;
  bool hadRuntime = false;

  void SetUp() override {
    ASSERT_TRUE(MakeGameRoot("tarvi-startstate", &root, &game));
    // Each test process holds the fixed mutex names of the tables in a
    // lock folder of its own.
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    savedRuntime = runtime ? runtime : "";
    hadRuntime = runtime != nullptr;
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    std::filesystem::create_directories(root / "run");
  }
  void TearDown() override {
    Stop();
    if (hadRuntime) setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    for (auto& entry : ConfigEntry) entry[0] = 0;
    RemoveTemp(root);
  }

  // Starts program `p` as its entry does, up to the message loop; `first`
  // is its first script (by default one that sets a variable and ends).
  bool Start(const Program& p, const sb::Script* first = nullptr) {
    sb::Script s;
    s.Op(0x200).Ref(100).Value(1);
    s.End();
    if (first) s = *first;
    TestArchive a;
    a.Add(p.firstScript, s.BuildFile());
    WriteArchiveFiles(a, game.string(), p.archive);

    SetCurrentBuild(p.build);
    PlatformSetProgramName(p.build->programName);
    std::vector<std::string> args = {p.argv0, "--headless", "--game-dir", game.string()};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int argc = (int)args.size();
    SetGameFolder(game.c_str());
    SetCdromFolder(nullptr);
    if (PlatformInit(&argc, argv.data()) != 1) return false;
    ClearEngineStopped();
    SeedRandom(1);
    int code = -1;
    return StartProgram(1, PlatformCommandLine(), SW_SHOWNORMAL, &main, &code) == 1;
  }
  // Ends it as the script's end does and takes the quit from the queue.
  void Stop() {
    if (!main) return;
    QuitProgram();
    MSG msg{};
    while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
    PlatformShutdown();
    main = 0;
  }
};

}  // namespace

TEST_F(StartState, ScriptVariablesAndStringBases) {
  static const int32_t SystemStart[24] = {256, 0, 0x00FFFFFF, 256, 8, 255, 0, 0, 3, 252, 253, 251,
                                          7,   252, 253, 255, 7, 255, 0, 0, 3, 0, 0, 0};
  for (const Program& p : Programs) {
    ASSERT_TRUE(Start(p)) << p.argv0;
    ASSERT_NE(ScriptVars, nullptr);
    EXPECT_EQ(ScriptVarCount, 2000u + 42000u + 30096u) << p.argv0;
    for (int i = 0; i < 24; i++) EXPECT_EQ(GetVar(1000 + i), SystemStart[i]) << p.argv0 << " variable " << 1000 + i;
    EXPECT_EQ(GetVar(1024), 0);
    for (int n : {0, 1, 1023}) EXPECT_EQ(StringBaseTable[n], 7000 + 64 * n) << p.argv0;
    EXPECT_EQ(PrimaryButtonVk, 1);
    Stop();
  }
}

TEST_F(StartState, FilesAndArchive) {
  for (const Program& p : Programs) {
    ASSERT_TRUE(Start(p)) << p.argv0;
    size_t n = strlen(ProgramDir);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(ProgramDir[n - 1], '\\') << ProgramDir;
    EXPECT_EQ(InstallDir[0], 0) << p.argv0;
    EXPECT_EQ(CdromDir[0], 0) << p.argv0;
    // The first script came from the table's archive, which stays open.
    EXPECT_EQ(ArchiveMemberExists(p.firstScript), 1) << p.argv0;
    Stop();
  }
}

TEST_F(StartState, WindowsSurfacesAndTables) {
  for (const Program& p : Programs) {
    ASSERT_TRUE(Start(p)) << p.argv0;
    const WindowRecord& r = WindowTable[MainWindowRecord];
    EXPECT_EQ(r.width, 800);
    EXPECT_EQ(r.height, 600);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ((uint32_t)r.style, p.build->mainWindowStyle) << p.argv0;
    EXPECT_EQ(r.bitsPerPixel, 8);
    EXPECT_EQ(MainWindowHandle(), main);
    EXPECT_EQ(DisplayScaleX, 100);
    EXPECT_EQ(DisplayScaleY, 100);
    EXPECT_EQ(SelectLayerBpp, 8);
    for (int n = 256; n <= 258; n++) {
      const WindowSurface* s = RecordSurface(n);
      ASSERT_NE(s, nullptr) << p.argv0 << " layer " << n;
      EXPECT_EQ(s->width, p.selectW) << p.argv0;
      EXPECT_EQ(s->height, p.selectH) << p.argv0;
      EXPECT_EQ(s->bitsPerPixel, 8);
    }
    // The blend table halves a difference at level 128 and keeps it whole at 255.
    EXPECT_EQ(BlendTable[128][256 + 100], 50);
    EXPECT_EQ(BlendTable[255][256 - 100], -100);
    EXPECT_NE(CommandTable[0], nullptr);
    EXPECT_EQ(MenuTable[0], GetMenu(main));
    // 441 steps of 44.1 kHz against 320 of 32 kHz.
    int steps = 0;
    for (BYTE b : ResampleSteps) steps += b;
    EXPECT_EQ(steps, 320);
    Stop();
  }
}

// The first script runs as soon as the program takes messages, not one
// timer period after the start, in every program.
TEST_F(StartState, TheFirstSliceRunsAtTheFirstMessage) {
  sb::Script s;
  s.Op(0x200).Ref(100).Value(1);
  s.Op(8).Value(600000);  // holds the program
  for (const Program& p : Programs) {
    SCOPED_TRACE(p.argv0);
    ASSERT_TRUE(Start(p, &s));
    DWORD started = ClockNow();
    MSG msg{};
    for (int n = 0; n < 100 && GetVar(100) != 1 && GetMessage(&msg, 0, 0, 0); n++) DispatchMessage(&msg);
    EXPECT_EQ(GetVar(100), 1);
    EXPECT_LT(ClockNow() - started, MainTimerInterval);
    Stop();
  }
}

// The start only notes the text font; the first script's first message
// finds it, at the size the start asked for, and draws with it.
TEST_F(StartState, FirstMessageOfTheFirstScriptDrawsWithTheStartFont) {
  constexpr uint32_t Shown = 150;
  sb::Script s;
  s.Op(10).Value(0).Value(40).Value(480).Value(720).Value(96);  // the text area
  s.Op(9).Value(0).Str("あいう");
  s.Op(0x200).Ref(Shown).Value(1);
  s.Op(8).Value(600000);  // holds the screen
  ASSERT_TRUE(Start(Programs[0], &s));
  EXPECT_EQ(TextFontSize, 16);
  MSG msg{};
  for (int n = 0; n < 10000 && GetVar(Shown) != 1 && GetMessage(&msg, 0, 0, 0); n++) DispatchMessage(&msg);
  ASSERT_EQ(GetVar(Shown), 1);
  EXPECT_EQ(TextFontPixelSize(), 16);
  EXPECT_GT(sb::CountInk(MainWindowRecord, 40, 480, 720, 96, 0), 0);
}

TEST_F(StartState, TextFontSurfaceAndAntiAliasingWeights) {
  static const int32_t Weights[15] = {144, 144, 96, 144, 96, 96, 48, 144, 96, 96, 48, 96, 48, 48, 0};
  for (const Program& p : Programs) {
    // Whatever an earlier run in this process left, a start begins afresh.
    for (int32_t& w : TextAAWeights) w = 7;
    ASSERT_TRUE(Start(p)) << p.argv0;
    for (int i = 0; i < 15; i++) EXPECT_EQ(TextAAWeights[i], Weights[i] * 512) << p.argv0 << " pattern " << i + 1;
    EXPECT_EQ(TextDoubleSize, 0);
    EXPECT_EQ(TextFontSize, 16);
    EXPECT_EQ(KanjiWindow.width, p.textW) << p.argv0;
    EXPECT_EQ(KanjiWindow.height, p.textH) << p.argv0;
    EXPECT_EQ(BackupKanjiMode, 0);
    EXPECT_EQ(GetVar(VarTextFlags), 3);  // bold and shadow
    Stop();
  }
}
