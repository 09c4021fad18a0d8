// Metered copies: the bar's width, the disk copy and the archive copy step
// by step with their ends (times, attributes, the empty file, a source that
// shrinks, a missing source), and command 176 on both kinds of system with
// its result variable, which the copy keeps whatever runs meanwhile.
#include "commands/copy_meter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/script/command_frame.h"
#include "core/base/script_vars.h"
#include "app/timer_pass.h"
#include "core/base/wait_state.h"
#include "files/archive.h"
#include "graphics/fill_copy.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"
#include "platform/kernel/files.h"
#include "platform/host/headless.h"
#include "platform/kernel/system.h"
#include "tests/files/game_folder.h"
#include "tests/support/archive_writer.h"
#include "tests/support/graphics_env.h"
#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"

using namespace sb;

namespace {

constexpr BYTE BarColour = 77;
const CopyMeterBar Bar = {1, 0, 0, 100, 10, 0, 50, 60};

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; i++) v[i] = (uint8_t)(i * 7 + i / 251);
  return v;
}

class CopyMeter : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    ResetGraphics();
    SetGameFolder(game.c_str());
    ASSERT_TRUE(MakeRecord(1, 0, 0, 0, 200, 20));
    ClsWindow(0, BarColour, 0, 1, 0, 0, 200, 20, 0);
  }
  void TearDown() override {
    CopyMeterShutdown();
    EXPECT_EQ(BoxUnscriptedCount(), 0);
    GameFolderTest::TearDown();
  }
  // How much of the bar row on record 0 is drawn.
  int BarDrawn() {
    const WindowSurface* s = RecordSurface(0);
    const BYTE* row = s->bits + (size_t)Bar.dstY * s->rowBytes;
    int n = 0;
    while (n < 200 && row[Bar.dstX + n] == BarColour) n++;
    return n;
  }
  void PutBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteHostFile((game / name).string(), bytes);
  }
  std::vector<uint8_t> GetBytes(const std::string& name) { return ReadHostFile((game / name).string()); }
};

TEST_F(CopyMeter, BarWidth) {
  struct {
    int32_t total, remaining, width, drawn;
  } cases[] = {
      {1000, 333, 100, 66}, {1000, 999, 100, 0},  {1000, 0, 100, 100}, {10, 10, 100, 0},
      {0, 0, 100, 100},     {-5, 3, 100, 100},    {10, -5, 100, 100},  {10, 20, 100, 0},
      {0x7FFFFFFF, 1, 100, 99}, {1000, 500, 0, 0}, {1000, 500, -20, 0},
  };
  for (const auto& c : cases) {
    ClsWindow(0, 0, 0, 0, 0, 0, 800, 600, 0);
    gCopyMeter.total = c.total;
    gCopyMeter.remaining = c.remaining;
    gCopyMeter.bar = Bar;
    gCopyMeter.bar.width = c.width;
    DrawCopyMeter();
    EXPECT_EQ(BarDrawn(), c.drawn) << c.total << " " << c.remaining << " " << c.width;
  }
}

TEST_F(CopyMeter, DiskCopyStepByStep) {
  std::vector<uint8_t> data = Pattern(10000);
  PutBytes("SRC.DAT", data);
  chmod((game / "SRC.DAT").c_str(), 0444);  // read-only travels with the copy
  ASSERT_EQ(InitCopyFileMeter("SRC.DAT", "DST.DAT", 4096, Bar, 1), 1);
  EXPECT_EQ(BarDrawn(), 0);
  EXPECT_EQ(CopyFileMeter(1), -1);
  EXPECT_EQ(BarDrawn(), 40);  // 4096 of 10000
  EXPECT_EQ(CopyFileMeter(1), -1);
  EXPECT_EQ(BarDrawn(), 81);
  EXPECT_EQ(CopyFileMeter(1), 0);
  EXPECT_EQ(BarDrawn(), 100);
  EXPECT_EQ(GetBytes("DST.DAT"), data);
  EXPECT_TRUE(GetFileAttributesA("DST.DAT") & FILE_ATTRIBUTE_READONLY);
  struct stat a, b;
  stat((game / "SRC.DAT").c_str(), &a);
  stat((game / "DST.DAT").c_str(), &b);
  EXPECT_EQ(a.st_mtime, b.st_mtime);
  chmod((game / "DST.DAT").c_str(), 0644);
}

TEST_F(CopyMeter, EmptyFileAndLargeChunk) {
  PutBytes("EMPTY.DAT", {});
  ASSERT_EQ(InitCopyFileMeter("EMPTY.DAT", "OUT0.DAT", 4096, Bar, 1), 1);
  EXPECT_EQ(BarDrawn(), 100);  // total 0: the full bar at once
  EXPECT_EQ(CopyFileMeter(1), 0);
  EXPECT_TRUE(HostFileExists((game / "OUT0.DAT").string()));

  ClsWindow(0, 0, 0, 0, 0, 0, 800, 600, 0);
  PutBytes("SMALL.DAT", Pattern(300));
  ASSERT_EQ(InitCopyFileMeter("SMALL.DAT", "OUT1.DAT", 1 << 20, Bar, 1), 1);
  EXPECT_EQ(CopyFileMeter(1), 0);
  EXPECT_EQ(BarDrawn(), 100);
  EXPECT_EQ(GetBytes("OUT1.DAT"), Pattern(300));
}

TEST_F(CopyMeter, MissingSourceAndBadChunk) {
  EXPECT_EQ(InitCopyFileMeter("NONE.DAT", "OUT.DAT", 4096, Bar, 0), 0);
  EXPECT_TRUE(BoxLog().empty());
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(InitCopyFileMeter("NONE.DAT", "OUT.DAT", 4096, Bar, 1), 0);
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_EQ(BoxLog()[0].text, BoxText(u8"NONE.DAT が open できません (INIT.SO4)"));
  // A chunk below one byte cannot be allocated.
  PutBytes("SRC.DAT", Pattern(10));
  EXPECT_EQ(InitCopyFileMeter("SRC.DAT", "OUT.DAT", 0, Bar, 0), 0);
  EXPECT_FALSE(HostFileExists((game / "OUT.DAT").string()));  // no half-made destination
}

// A source that loses its end during the copy ends it as failed.
TEST_F(CopyMeter, ShrinkingSourceFails) {
  PutBytes("SRC.DAT", Pattern(10000));
  ASSERT_EQ(InitCopyFileMeter("SRC.DAT", "OUT.DAT", 4096, Bar, 0), 1);
  EXPECT_EQ(CopyFileMeter(0), -1);
  ASSERT_EQ(truncate((game / "SRC.DAT").c_str(), 4096), 0);
  EXPECT_EQ(CopyFileMeter(0), 1);
  EXPECT_TRUE(BoxLog().empty());
  EXPECT_FALSE(HostFileExists((game / "OUT.DAT").string()));
}

TEST_F(CopyMeter, ArchiveCopy) {
  TestArchive a;
  TestMember m;
  m.name = "MEMBER.BIN";
  m.data = Pattern(5000);
  m.attr = 0x01;  // read-only
  a.Add("FIRST.BIN", std::string("xyz"));
  a.Add(m);
  WriteArchiveFiles(a, game.string(), "DATA");
  ASSERT_EQ(OpenArchiveSlot(MainArchiveSlot, "DATA.DAT", "DATA.LST", "DATA.TAG", 0), 1);
  ASSERT_EQ(InitCopyKVX2FileMeter("MEMBER.BIN", "OUT.BIN", 2000, Bar, 1), 1);
  EXPECT_EQ(CopyKVX2FileMeter(1), -1);
  EXPECT_EQ(BarDrawn(), 40);
  EXPECT_EQ(CopyKVX2FileMeter(1), -1);
  EXPECT_EQ(CopyKVX2FileMeter(1), 0);
  EXPECT_EQ(BarDrawn(), 100);
  EXPECT_EQ(GetBytes("OUT.BIN"), m.data);
  EXPECT_TRUE(GetFileAttributesA("OUT.BIN") & FILE_ATTRIBUTE_READONLY);
  // The member's time stamp (2025-01-01 12:00 local).
  struct stat st;
  stat((game / "OUT.BIN").c_str(), &st);
  struct tm t;
  localtime_r(&st.st_mtime, &t);
  EXPECT_EQ(t.tm_year + 1900, 2025);
  EXPECT_EQ(t.tm_hour, 12);
  chmod((game / "OUT.BIN").c_str(), 0644);
  CloseAllArchives();
}

// The archive copy reads through a handle of its own: the current file may
// be used meanwhile.
TEST_F(CopyMeter, ArchiveCopyKeepsItsOwnPlace) {
  TestArchive a;
  a.Add("ONE.BIN", Pattern(3000));
  a.Add("TWO.BIN", std::string(500, 'q'));
  WriteArchiveFiles(a, game.string(), "DATA");
  ASSERT_EQ(OpenArchiveSlot(MainArchiveSlot, "DATA.DAT", "DATA.LST", "DATA.TAG", 0), 1);
  ASSERT_EQ(InitCopyKVX2FileMeter("ONE.BIN", "OUT.BIN", 1000, Bar, 1), 1);
  EXPECT_EQ(CopyKVX2FileMeter(1), -1);
  DWORD size;
  ASSERT_EQ(OpenReadFile("TWO.BIN", &size), 0);
  char buf[100];
  DWORD got;
  ReadCurrentFile(buf, sizeof buf, &got);
  CloseCurrentFile();
  while (CopyKVX2FileMeter(1) == -1) {
  }
  EXPECT_EQ(GetBytes("OUT.BIN"), Pattern(3000));
  CloseAllArchives();
}

class CopyCommand : public CopyMeter {
 protected:
  std::vector<uint8_t> Script176(bool withResult) {
    Script s;
    s.Op(176).Str("SRC.DAT").Str("DST.DAT").Value(1000).Value(1).Value(0).Value(0).Value(100).Value(10).Value(0)
        .Value(50).Value(60);
    if (withResult) s.Ref(500);
    s.Op(0x200).Ref(501).Value(1);
    s.Op(8).Value(1000000);
    return s.Build();
  }
};

// Before NT 5 the run loop steps the copy; its end sets the result
// variable the command was given, whatever commands ran meanwhile.
TEST_F(CopyCommand, SteppedOnOlderSystems) {
  HeadlessSetVersion(VER_PLATFORM_WIN32_WINDOWS, 4, 10, 2222);
  PutBytes("SRC.DAT", Pattern(3500));
  RunText(Script176(true));
  SetVar(500, 9);
  TimerPass(0);
  EXPECT_EQ(CurrentWaitState, WaitCopyFileMeter);
  EXPECT_EQ(GetVar(501), 0);
  // Another command takes a result variable meanwhile.
  ErrorReportFlag = 1;
  ResultVarIndex = 502;
  int passes = 0;
  while (CurrentWaitState == WaitCopyFileMeter && passes++ < 20) TimerPass(0);
  EXPECT_EQ(passes, 4);
  EXPECT_EQ(GetVar(500), 0);
  EXPECT_EQ(GetVar(502), 0);
  EXPECT_EQ(GetBytes("DST.DAT"), Pattern(3500));
  EXPECT_EQ(BarDrawn(), 100);
  TimerPass(0);
  EXPECT_EQ(GetVar(501), 1);
}

// A step that fails in the run loop: with the result variable it receives
// 1 and the script goes on; without it the copy's box is shown and the
// program ends.
TEST_F(CopyCommand, SteppedFailureEndsTheWait) {
  for (bool withResult : {true, false}) {
    ResetScriptEngine();
    HeadlessSetVersion(VER_PLATFORM_WIN32_WINDOWS, 4, 10, 2222);
    BoxLogClear();
    PutBytes("SRC.DAT", Pattern(3500));
    RunText(Script176(withResult));
    SetVar(500, 9);
    TimerPass(0);
    ASSERT_EQ(CurrentWaitState, WaitCopyFileMeter);
    TimerPass(0);  // the first chunk
    ASSERT_EQ(truncate((game / "SRC.DAT").c_str(), 1000), 0);
    if (!withResult) BoxQueueAnswer(IDOK);
    TimerPass(0);  // the source has run out
    if (withResult) TimerPass(0);
    if (withResult) {
      EXPECT_EQ(GetVar(500), 1);
      EXPECT_EQ(GetVar(501), 1);  // the script went on
      EXPECT_TRUE(BoxLog().empty());
    } else {
      ASSERT_EQ(BoxLog().size(), 1u);
      EXPECT_EQ(BoxLog()[0].text, BoxText(u8"SRC.DAT が copy できませんでした(CopyFileMeter) (INIT.SO4)"));
      EXPECT_EQ(GetVar(501), 0);  // the program ended
    }
    EXPECT_FALSE(HostFileExists((game / "DST.DAT").string()));
  }
}

TEST_F(CopyCommand, SynchronousOnNewerSystems) {
  PutBytes("SRC.DAT", Pattern(3500));
  RunText(Script176(true));
  SetVar(500, 9);
  TimerPass(0);
  EXPECT_EQ(GetVar(500), 0);
  EXPECT_EQ(GetVar(501), 1);  // no wait: the script went on
  EXPECT_EQ(GetBytes("DST.DAT"), Pattern(3500));
  EXPECT_EQ(BarDrawn(), 100);
}

// A synchronous copy that fails stores 1.
TEST_F(CopyCommand, SynchronousFailureStoresOne) {
  RunText(Script176(true));
  SetVar(500, 9);
  TimerPass(0);
  EXPECT_EQ(GetVar(500), 1);
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(CopyCommand, FailureWithoutResultVariableAsksRetry) {
  for (bool older : {false, true}) {
    if (older) HeadlessSetVersion(VER_PLATFORM_WIN32_WINDOWS, 4, 0, 950);
    BoxLogClear();
    RunText(Script176(false));
    // Newer: the command's box, retried once. Older: the copy's own open
    // box first (retried once), then the command's.
    BoxQueueAnswer(IDRETRY);
    BoxQueueAnswer(IDCANCEL);
    if (older) BoxQueueAnswer(IDCANCEL);
    TimerPass(0);
    ASSERT_FALSE(BoxLog().empty());
    EXPECT_NE(BoxLog().back().text.find(older ? "InitCopyFileMeter" : "CopyFileExMeter"), std::string::npos)
        << BoxLog().back().text;
    EXPECT_EQ(GetVar(501), 0);  // the program ended
  }
}

}  // namespace
