// The system status lib's rows run from scripts on the headless engine: the
// status selectors in each build, the engine's strings, run-ahead and
// activity, the system version, the prompt dialogs with and without expanded
// texts, saving and restoring the call position across text levels, and the
// relaunch from a temporary copy with the real player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "builds/build.h"
#include "commands/lib_dispatch.h"
#include "app/timer_pass.h"
#include "app/wndproc.h"
#include "core/base/config.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "core/script/dispatch.h"
#include "core/script/script_text.h"
#include "core/script/soc_stack.h"
#include "dialogs/script_dialogs.h"
#include "graphics/display_mode.h"
#include "graphics/fill_copy.h"
#include "platform/host/headless.h"
#include "platform/kernel/sjis.h"
#include "platform/windows/window.h"
#include "sound/cd_audio.h"
#include "sound/volume_control.h"
#include "tests/core/statement_run.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/program_run.h"
#include "text/mes_display.h"

using namespace sb;
using namespace snd;

namespace {

struct SystemStatusLib : SoundTest {
  // The engine switches other tests rely on, put back after each test.
  int32_t mmx = 0, refresh = 0, mesWarning = 0;
  int cdLoop = 0, mixerNoCallback = 0;
  void SetUp() override {
    SoundTest::SetUp();
    mmx = MmxAvailable;
    refresh = RefreshRateOption;
    mesWarning = MesOverflowWarning;
    cdLoop = CdGetLoopMethod();
    mixerNoCallback = MixerNoCallback;
    DialogClearAnswers();
    DialogLogClear();
    SetDialogInspector(nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(BoxUnscriptedCount(), 0);
    EXPECT_EQ(DialogAnswersLeft(), 0);
    SetDialogInspector(nullptr);
    DialogClearAnswers();
    SetMmxAvailable(mmx);
    SetRefreshRateOption(refresh);
    SetMesOverflowWarning(mesWarning);
    CdSetLoopMethod(cdLoop);
    SetMixerNoCallback(mixerNoCallback);
    SetWave32kSupported(0);
    SetNonstop(0);
    HeadlessSetCsdVersion("");
    SoundTest::TearDown();
  }
  // The row's instruction: opcode 226, the sub-command, then operands.
  static Script& Row(Script& s, uint8_t sub) { return s.Op(LibSystemStatus).Byte(sub); }
  void Run(Script& s) { ASSERT_TRUE(RunScript(s)); }
  void ExpectNoBox() { EXPECT_TRUE(BoxLog().empty()) << BoxLog().front().text; }
  void PutScript(const std::string& name, Script& script) {
    std::vector<uint8_t> file = script.BuildFile();
    Put(name, std::string(file.begin(), file.end()));
  }
  void Queue(std::initializer_list<const char*> lines) {
    for (const char* l : lines) ASSERT_TRUE(DialogQueueAction(l));
  }
  std::string Utf8String(int32_t n, int32_t k = 0) { return SjisToUtf8Lossy(StringVarText(n, k)); }
};

TEST_F(SystemStatusLib, SelectorsSetAndRead) {
  struct Case {
    int32_t selector, value;
    int32_t (*engine)();  // where the engine keeps it
  } cases[] = {
      {0, 1, [] { return MmxAvailable; }},
      {1, 1, [] { return (int32_t)Wave32kSupported; }},
      {2, 0, [] { return (int32_t)NoUpsample22k; }},
      {3, 5, [] { return MesOverflowWarning; }},
      {4, 1, [] { return RefreshRateOption; }},
      {5, 2, [] { return (int32_t)CdGetLoopMethod(); }},
      {6, 1, [] { return (int32_t)MixerNoCallback; }},
      {7, 1, [] { return (int32_t)GetDsLocalFocus(); }},
      {8, 3, [] { return (int32_t)GetDsLevelIndex(); }},
      {9, 250, [] { return (int32_t)GetMuteWait(); }},
  };
  for (const Case& c : cases) {
    SetVar(100, -77);
    Script s;
    Row(s, 1).Value(c.selector).Value(c.value);
    Row(s, 0).Ref(100).Value(c.selector);
    Run(s);
    EXPECT_EQ(c.engine(), c.value) << c.selector;
    EXPECT_EQ(GetVar(100), c.value) << c.selector;
  }
  ExpectNoBox();
}

TEST_F(SystemStatusLib, SelectorsOutsideTheTableAndTheUninstallersSix) {
  struct Case {
    const BuildConfig* build;
    int32_t selector;
    bool kept;
  } cases[] = {
      {&NavreBuild, 10, false},   {&NavreBuild, -1, false}, {&NavreBuild, INT32_MIN, false},
      {&PeldrinBuild, 5, true},   {&PeldrinBuild, 6, false}, {&PeldrinBuild, 9, false},
      {&SetupBuild, 9, true},
  };
  for (const Case& c : cases) {
    CurrentBuild = c.build;
    SetMuteWait(40);
    CdSetLoopMethod(0);
    for (int i = 100; i <= 103; i++) SetVar(i, -77);
    Script s;
    Row(s, 0).Ref(100).Value(c.selector);
    // Both operands are read even when nothing is set.
    Row(s, 1).Value(c.selector).Value(Assign(Var(101), 6));
    Set(s, 102, 1);
    Row(s, 0).Ref(103).Value(c.selector);
    Run(s);
    EXPECT_EQ(GetVar(100), c.kept ? (c.selector == 5 ? 0 : 40) : -77) << c.selector;
    EXPECT_EQ(GetVar(101), 6) << c.selector;
    EXPECT_EQ(GetVar(102), 1) << c.selector;
    EXPECT_EQ(GetVar(103), c.kept ? 6 : -77) << c.selector;
    EXPECT_EQ(GetMuteWait(), c.kept && c.selector == 9 ? 6u : 40u) << c.selector;
  }
  ExpectNoBox();
}

// Turning the 22050 Hz switch off doubles the rate of the next loaded wave.
TEST_F(SystemStatusLib, NoUpsampleSwitchReachesTheWaveLoader) {
  Put("A.WAV", AsString(RiffFile(1, 22050, 16, Pcm16(Sine(2205, 1, 440, 22050, 8000)))));
  auto rateOf = [](int slot) {
    DWORD rate;
    std::memcpy(&rate, SoundSlot(slot).bytes.data() + 24, 4);
    return rate;
  };
  ASSERT_EQ(LoadWave(1, "A.WAV"), 0);
  EXPECT_EQ(rateOf(1), 22050u);
  Script s;
  Row(s, 1).Value(2).Value(0);
  Run(s);
  ASSERT_EQ(LoadWave(2, "A.WAV"), 0);
  EXPECT_EQ(rateOf(2), 44100u);
  EXPECT_EQ(SoundSlot(2).size, 44u + 2u * 2205 * 2);
}

TEST_F(SystemStatusLib, EngineStrings) {
  char savedPath[ConfigEntrySize], savedBase[ConfigEntrySize];
  std::strcpy(savedPath, ModulePath);
  std::strcpy(savedBase, ModuleBaseName);
  std::strcpy(InstallDir, "C:\\GAMES\\TEST\\");
  std::strcpy(CdromDir, "Q:\\");
  std::strcpy(ModulePath, "C:\\GAMES\\TEST\\NAVRE.EXE");
  std::strcpy(ModuleBaseName, "NAVRE");
  struct Case {
    uint8_t row;
    std::string want;
  } cases[] = {
      {2, SjisToUtf8Lossy(ConfigString(CfgCaption))}, {3, "C:\\GAMES\\TEST\\"}, {4, "Q:\\"},
      {5, "NAVRE"}, {6, "C:\\GAMES\\TEST\\NAVRE.EXE"},
  };
  for (const Case& c : cases) {
    StoreStringVar(3, 0, "previous text that is longer");
    Script s;
    Row(s, c.row).Value(3);
    Run(s);
    EXPECT_EQ(Utf8String(3), c.want) << (int)c.row;
  }
  // Empty folders give empty strings; a number that is no string takes
  // nothing.
  InstallDir[0] = 0;
  Script s;
  Row(s, 3).Value(3);
  Row(s, 6).Value(-1);
  Row(s, 6).Value(StringVarCount);
  Set(s, 100, 1);
  Run(s);
  EXPECT_EQ(Utf8String(3), "");
  EXPECT_EQ(GetVar(100), 1);
  std::strcpy(ModulePath, savedPath);
  std::strcpy(ModuleBaseName, savedBase);
  CdromDir[0] = 0;
}

TEST_F(SystemStatusLib, NonstopActiveAndRunAhead) {
  SetNonstop(1);
  SetActiveFlag(0);
  Script s;
  Row(s, 7).Ref(100);
  Row(s, 10).Ref(101);
  Run(s);
  EXPECT_EQ(GetVar(100), 1);
  EXPECT_EQ(GetVar(101), 0);
  SetActiveFlag(1);
  // Every instruction run takes one off a positive count, the row itself too.
  ResetScriptMachine();
  ClearRunAhead();
  Script r;
  Row(r, 8).Value(10);
  Row(r, 9).Ref(100);
  Row(r, 8).Value(0);
  Row(r, 9).Ref(101);
  Row(r, 10).Ref(102);
  Run(r);
  EXPECT_EQ(GetVar(100), 9);
  EXPECT_EQ(GetVar(101), 7);
  EXPECT_EQ(GetVar(102), 1);
  // The count saturates instead of overflowing.
  ClearRunAhead();
  Script big;
  Row(big, 8).Value(INT32_MAX);
  Row(big, 8).Value(INT32_MAX);
  Row(big, 9).Ref(100);
  Run(big);
  EXPECT_EQ(GetVar(100), INT32_MAX - 1);
  ClearRunAhead();
  Script low;
  Row(low, 8).Value(INT32_MIN);
  Row(low, 8).Value(INT32_MIN);
  Row(low, 9).Ref(100);
  Run(low);
  EXPECT_EQ(GetVar(100), INT32_MIN);
  ClearRunAhead();
}

TEST_F(SystemStatusLib, SystemVersion) {
  HeadlessSetVersion(VER_PLATFORM_WIN32_WINDOWS, 4, 10, 2222);
  HeadlessSetCsdVersion(" A ");
  StoreStringVar(4, 0, "abcdefgh");
  Script s;
  Row(s, 11).Ref(100).Ref(101).Ref(102).Ref(103);
  Row(s, 12).Value(4).Value(3);
  // A constant is no variable: nothing is written.
  Row(s, 11).Value(7).Ref(104).Value(7).Value(7);
  Run(s);
  EXPECT_EQ(GetVar(100), 4);
  EXPECT_EQ(GetVar(101), 10);
  EXPECT_EQ(GetVar(102), 2222);
  EXPECT_EQ(GetVar(103), 1);
  EXPECT_EQ(GetVar(104), 10);
  EXPECT_EQ(Utf8String(4), "abc A ");
  EXPECT_EQ(GetVar(7), 0);
  HeadlessSetVersion(VER_PLATFORM_WIN32_NT, 5, 1, 2600);
}

TEST_F(SystemStatusLib, UndefinedRowsShowTheBoxAndSkipTheOperands) {
  for (uint8_t sub : {15, 25, 0x7F, 0x80, 0xFF}) {
    BoxLogClear();
    BoxQueueAnswer(IDOK);
    SetVar(100, 0);
    Script s;
    Row(s, sub).Ref(100).Value(Var(5) + 1).Str("operands the row would read");
    Set(s, 100, 1);
    Run(s);
    ASSERT_EQ(BoxLog().size(), 1u) << (int)sub;
    EXPECT_EQ(BoxLog()[0].text, BoxText(u8"system status lib:未定義命令です (INIT.SO4)"));
    EXPECT_EQ(BoxLog()[0].flags, 48u);
    EXPECT_EQ(GetVar(100), 1) << (int)sub;
  }
}

// Rows cut off by the text's end read zeros and empty texts, and crash
// nothing.
TEST_F(SystemStatusLib, RowsWithoutTheirOperands) {
  for (uint8_t sub : {0, 1, 2, 8, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 23, 24}) {
    ResetScriptMachine();
    BoxLogClear();
    if (sub == 24) BoxQueueAnswer(IDOK);
    Script s;
    Row(s, sub);
    std::vector<uint8_t> text = s.Build();
    text.resize(text.size() - 4);  // no end statement: the row is the text's last bytes
    RunText(text);
    int32_t r = StepInstruction();
    EXPECT_TRUE(r == 0 || r == 1) << (int)sub;
  }
  DialogLogClear();
}

TEST_F(SystemStatusLib, FolderAndTextPromptsExpandFlaggedTexts) {
  std::string title, prompt, ok;
  static std::string* Seen[3];
  Seen[0] = &title;
  Seen[1] = &prompt;
  Seen[2] = &ok;
  SetDialogInspector([](HWND dlg, int) {
    char b[512];
    GetWindowText(dlg, b, sizeof b);
    *Seen[0] = SjisToUtf8Lossy(b);
    GetDlgItemText(dlg, 1012, b, sizeof b);
    *Seen[1] = SjisToUtf8Lossy(b);
    GetDlgItemText(dlg, 1, b, sizeof b);
    *Seen[2] = SjisToUtf8Lossy(b);
  });
  SetVar(10, 42);
  Queue({"110 text 1010 D:\\SAVE", "110 press 1"});
  Script s;
  Row(s, 13).Ref(100).Value(5).Value(2).Value(64).Value(1).Str("T$AR10").Value(0).Str("P$AR10");
  StoreStringVar(5, 0, "ab");
  Run(s);
  EXPECT_EQ(GetVar(100), 1);
  EXPECT_EQ(Utf8String(5), "abD:\\SAVE");
  EXPECT_EQ(title, "T42");
  EXPECT_EQ(prompt, "P$AR10");
  // The text prompt: Cancel gives 0; typed text stays in the string.
  Queue({"111 text 1010 typed", "111 press 2"});
  Script t;
  Row(t, 14).Ref(100).Value(6).Value(0).Value(4).Value(1).Str("a").Value(1).Str("b$AR10").Value(1).Str("OK$AR10")
      .Value(0).Str("NO");
  Run(t);
  EXPECT_EQ(GetVar(100), 0);
  EXPECT_EQ(Utf8String(6), "typ");
  EXPECT_EQ(prompt, "b42");
  EXPECT_EQ(ok, "OK42");
  ASSERT_EQ(DialogLog().size(), 2u);
  EXPECT_EQ(DialogLog()[1].id, 111);
}

TEST_F(SystemStatusLib, RadioDialogShowsEachTextInItsOwnControl) {
  static std::string Shown[6];
  SetDialogInspector([](HWND dlg, int) {
    char b[4096];
    GetWindowText(dlg, b, sizeof b);
    Shown[0] = b;
    const int ids[] = {1029, 1027, 1028, 1, 2};
    for (int i = 0; i < 5; i++) {
      GetDlgItemText(dlg, ids[i], b, sizeof b);
      Shown[i + 1] = b;
    }
  });
  SetVar(10, 7);
  std::string longText(3000, 'x');  // cut to its 2048-byte area
  Queue({"155 check 1028 1", "155 press 2"});
  SetVar(101, 0);
  Script s;
  Row(s, 18).Ref(100).Ref(101).Value(1).Str("title$AR10").Value(1).Str("message").Value(0).Str("left$AR10")
      .Value(1).Str("right").Value(0).Str(longText).Value(1).Str("cancel");
  Run(s);
  EXPECT_EQ(GetVar(100), 0);
  EXPECT_EQ(GetVar(101), 1);  // written back after Cancel too
  EXPECT_EQ(Shown[0], "title7");
  EXPECT_EQ(Shown[1], "message");
  EXPECT_EQ(Shown[2], "left$AR10");
  EXPECT_EQ(Shown[3], "right");
  EXPECT_EQ(Shown[4].size(), 2047u);
  EXPECT_EQ(Shown[4].find_first_not_of('x'), std::string::npos);
  EXPECT_EQ(Shown[5], "cancel");
  // Row 17 takes its texts as written and starts from the selection.
  Queue({"155 press 1"});
  Script t;
  Row(t, 17).Ref(100).Ref(101).Str("t$AR10").Str("m").Str("a").Str("b").Str("OK").Str("NO");
  Run(t);
  EXPECT_EQ(GetVar(100), 1);
  EXPECT_EQ(GetVar(101), 1);
  EXPECT_EQ(Shown[0], "t$AR10");
}

TEST_F(SystemStatusLib, DefaultTextAndCheckMessageDialogs) {
  Queue({"168 press 4", "168 press 1"});
  Script s;
  Row(s, 19).Ref(100).Value(8).Value(0).Value(32).Str("t").Str("p").Str("default").Str("OK").Str("NO").Str("D");
  Run(s);
  EXPECT_EQ(GetVar(100), 1);
  EXPECT_EQ(Utf8String(8), "default");
  SetVar(10, 3);
  Queue({"168 press 4", "168 press 1"});
  Script t;
  Row(t, 20).Ref(100).Value(8).Value(0).Value(32).Value(0).Str("t").Value(0).Str("p").Value(1).Str("v$AR10")
      .Value(0).Str("OK").Value(0).Str("NO").Value(0).Str("D");
  Run(t);
  EXPECT_EQ(Utf8String(8), "v3");
  // The check box reaches the variable only through OK.
  struct Case {
    uint8_t row;
    const char* button;
    int32_t result, check;
  } cases[] = {{21, "169 press 2", 0, 1}, {22, "169 press 1", 1, 0}};
  for (const Case& c : cases) {
    SetVar(101, 1);
    Queue({"169 check 1068 0", c.button});
    Script u;
    Row(u, c.row).Ref(100).Ref(101);
    for (int i = 0; i < 4; i++) {
      if (c.row == 22) u.Value(1);
      u.Str("x");
    }
    Run(u);
    EXPECT_EQ(GetVar(100), c.result) << (int)c.row;
    EXPECT_EQ(GetVar(101), c.check) << (int)c.row;
  }
}

// The dialog rows yield with the release wait, and builds without the
// dialog give result 0 without opening anything.
TEST_F(SystemStatusLib, DialogProtocolAndBuildsWithoutTheDialog) {
  Queue({"169 press 1"});
  Script s;
  Row(s, 21).Ref(100).Ref(101).Str("t").Str("m").Str("c").Str("OK");
  RunText(s.Build());
  EXPECT_EQ(StepInstruction(), 1);
  EXPECT_EQ(CurrentWaitState, WaitRelease);
  EXPECT_EQ(GetVar(100), 1);
  struct Case {
    const BuildConfig* build;
    uint8_t row;
  } cases[] = {{&SetupBuild, 19}, {&SetupBuild, 20}, {&SetupBuild, 21}, {&SetupBuild, 22},
               {&PeldrinBuild, 17}, {&PeldrinBuild, 18}};
  for (const Case& c : cases) {
    CurrentBuild = c.build;
    DialogLogClear();
    SetVar(100, 9);
    SetVar(101, 1);
    Script t;
    Row(t, c.row).Ref(100);
    if (c.row == 19 || c.row == 20) t.Value(8).Value(0).Value(32);
    else t.Ref(101);
    int texts = c.row <= 20 ? 6 : 4;
    for (int i = 0; i < texts; i++) {
      if (c.row % 2 == 0) t.Value(1);
      t.Str("x");
    }
    Set(t, 102, 1);
    Run(t);
    EXPECT_EQ(GetVar(100), 0) << (int)c.row;
    EXPECT_EQ(GetVar(101), 1) << (int)c.row;
    EXPECT_EQ(GetVar(102), 1) << (int)c.row;
    EXPECT_TRUE(DialogLog().empty()) << (int)c.row;
  }
}

// A buffer outside the string array or of no size edits nothing.
TEST_F(SystemStatusLib, TextPromptBuffersStayInsideTheArray) {
  Queue({"111 text 1010 abcdef", "111 press 1", "111 text 1010 abcdef", "111 press 1"});
  Script s;
  Row(s, 14).Ref(100).Value(-3).Value(0).Value(64).Value(0).Str("a").Value(0).Str("b").Value(0).Str("c").Value(0)
      .Str("d");
  uint32_t lastByte = (ScriptVarCount - (uint32_t)StringBaseTable[StringVarCount - 1]) * 4 - 3;
  Row(s, 14).Ref(101).Value(StringVarCount - 1).Value((int32_t)lastByte).Value(64).Value(0).Str("a").Value(0)
      .Str("b").Value(0).Str("c").Value(0).Str("d");
  Run(s);
  EXPECT_EQ(GetVar(100), 1);
  EXPECT_EQ(GetVar(101), 1);
  EXPECT_STREQ(StringVarText(StringVarCount - 1, (int32_t)lastByte), "ab");
}

// --- call state ------------------------------------------------------------

struct CallState : SystemStatusLib {
  // Steps until the script ends or `until` holds.
  template <class Until>
  void StepUntil(Until until) {
    for (int i = 0; i < 10000 && !until(); i++)
      if (StepInstruction() == -1) return;
  }
};

// Saved in the main text, restored two owned levels deeper: both levels are
// left (their texts freed), the stack is back at its depth, and the main text
// runs on after the saving row.
TEST_F(CallState, RestoreLeavesTheLevelsAboveTheSavedOne) {
  Script inner;
  Row(inner, 23).Ref(240);
  Row(inner, 24).Ref(300);
  Set(inner, 231, 1);  // never reached
  PutScript("SUB2.SO4", inner);
  Script outer;
  Set(outer, 220, 1);
  outer.Op(29).Str("SUB2.SO4");
  Set(outer, 221, 1);  // never reached
  PutScript("SUB1.SO4", outer);
  Script s;
  Row(s, 23).Ref(200);
  s.Op(0x25C).Ref(210);
  s.Op(0x24E).LabelRef("done").Value(Var(210) >= 2);
  // A copy of the state works as well as the original.
  for (int i = 0; i < 3; i++) Set(s, 300 + i, Var(200 + i));
  s.Op(29).Str("SUB1.SO4");
  Set(s, 211, 1);  // never reached
  s.Label("done");
  Set(s, 212, 1);
  RunText(s.Build());
  StepUntil([] { return GosubTextLevel == 2; });
  ASSERT_EQ(GosubTextLevel, 2);
  std::weak_ptr<ScriptTextData> level1 = GosubTextStack[1].text, level2 = GosubTextStack[2].text;
  StepUntil([] { return false; });
  ExpectNoBox();
  EXPECT_EQ(GetVar(240), 2);  // depth and level inside the inner text
  EXPECT_EQ(GetVar(241), 2);
  EXPECT_EQ(GetVar(200), 0);
  EXPECT_EQ(GetVar(201), 0);
  EXPECT_EQ(GetVar(210), 2);
  EXPECT_EQ(GetVar(220), 1);
  EXPECT_EQ(GetVar(211) + GetVar(221) + GetVar(231), 0);
  EXPECT_EQ(GetVar(212), 1);
  EXPECT_EQ(GosubTextLevel, 0);
  EXPECT_EQ(SocStackDepth, 0);
  EXPECT_TRUE(level1.expired());
  EXPECT_TRUE(level2.expired());
}

// A level that borrows a library text is cleared, the library stays loaded.
TEST_F(CallState, BorrowedLibraryLevelIsOnlyCleared) {
  Script lib;
  Row(lib, 24).Ref(200);
  PutScript("LIB.SO4", lib);
  Script outer;
  Row(outer, 23).Ref(200);
  outer.Op(0x25C).Ref(210);
  outer.Op(0x24E).LabelRef("back").Value(Var(210) >= 2);
  outer.Op(0x247).Value(3);
  outer.Label("back");
  outer.Op(30);
  PutScript("SUB1.SO4", outer);
  Script s;
  s.Op(0x249).Value(3).Str("LIB.SO4");
  s.Op(29).Str("SUB1.SO4");
  Set(s, 212, Var(210));
  Run(s);
  ExpectNoBox();
  EXPECT_EQ(GetVar(201), 1);
  EXPECT_EQ(GetVar(212), 2);
  EXPECT_NE(LibTable[3], nullptr);
  EXPECT_EQ(GosubTextLevel, 0);
  EXPECT_EQ(SocStackDepth, 0);
}

// States that no longer name a place: the row shows its box and the script
// goes on after it, with the levels and the stack as they were.
TEST_F(CallState, StatesThatNoLongerHoldAreRefused) {
  Script saver;  // saves inside a called text and returns
  Row(saver, 23).Ref(200);
  saver.Op(30);
  PutScript("SAVER.SO4", saver);
  Script next;
  Row(next, 24).Ref(200);
  Set(next, 250, 1);
  PutScript("NEXT.SO4", next);
  struct Case {
    const char* what;
    std::function<void(Script&)> build;
  } cases[] = {
      {"the saved level was left",
       [](Script& s) {
         s.Op(29).Str("SAVER.SO4");
         Row(s, 24).Ref(200);
         Set(s, 250, 1);
       }},
      {"the saved level holds another text",
       [this](Script& s) {
         Script both;  // saves on its first call, restores on its second
         both.Op(0x24E).LabelRef("restore").Value(Var(260) != 0);
         Row(both, 23).Ref(200);
         both.Op(30);
         both.Label("restore");
         Row(both, 24).Ref(200);
         Set(both, 250, 1);
         both.Op(30);
         PutScript("BOTH.SO4", both);
         s.Op(29).Str("BOTH.SO4");
         Set(s, 260, 1);
         s.Op(29).Str("BOTH.SO4");
       }},
      {"the main text was replaced",
       [](Script& s) {
         Row(s, 23).Ref(200);
         s.Op(23).Str("NEXT.SO4");
       }},
      {"values not made by the saving row",
       [](Script& s) {
         Set(s, 200, 0);
         Set(s, 201, 0);
         Set(s, 202, 0);
         Row(s, 24).Ref(200);
         Set(s, 250, 1);
       }},
      {"a block past the array",
       [](Script& s) {
         Row(s, 23).Ref(ScriptVarCount - 2);
         Row(s, 24).Ref(ScriptVarCount - 2);
         Set(s, 250, 1);
       }},
      {"no variable",
       [](Script& s) {
         Row(s, 24).Value(5);
         Set(s, 250, 1);
       }},
  };
  for (const Case& c : cases) {
    ResetScriptEngine();
    SetGameFolder(game.c_str());
    BoxLogClear();
    BoxQueueAnswer(IDOK);
    Script s;
    c.build(s);
    Run(s);
    ASSERT_EQ(BoxLog().size(), 1u) << c.what;
    std::string text = BoxText(u8"_restore_call_state の呼び出し位置が無効です");
    text += std::string(" (") + (&c == &cases[2] ? "NEXT" : "INIT") + ".SO4)";
    EXPECT_EQ(BoxLog()[0].text, text) << c.what;
    EXPECT_EQ(BoxLog()[0].flags, 48u);
    EXPECT_EQ(GetVar(250), 1) << c.what;
  }
}

// The saving row writes only inside the array.
TEST_F(CallState, SaveAtTheArraysEnd) {
  SetVar(0, 55);
  Script s;
  Set(s, 100, 1);
  s.Op(29).Str("SUB.SO4");
  Script sub;
  Row(sub, 23).Ref(ScriptVarCount - 1);
  Row(sub, 23).Value(9);
  sub.Op(30);
  PutScript("SUB.SO4", sub);
  Run(s);
  ExpectNoBox();
  EXPECT_EQ(GetVar(ScriptVarCount - 1), 1);
  EXPECT_EQ(GetVar(0), 55);
}

// --- relaunch ----------------------------------------------------------------

// The player relaunches itself from a temporary copy and ends at once; the
// copy runs the same game (the marker file tells it it is the second run).
TEST_F(SystemStatusLib, RelaunchStartsTheCopyAndEndsTheScript) {
  std::string navre = ProgramBinary("navre");
  if (navre.empty()) GTEST_SKIP() << "the player is not built";
  Script s;
  s.Op(45).Ref(100).Str("G:\\GAME\\FIRST.DAT");
  s.Op(0x24E).LabelRef("second").Value(Var(100) != 0);
  s.Op(46).Ref(101).Value(1).Str("G:\\GAME\\FIRST.DAT");
  Row(s, 16);
  Set(s, 102, 9);
  s.Op(46).Ref(102).Value(1).Str("G:\\GAME\\AFTER.DAT");
  s.End();
  s.Label("second");
  Set(s, 102, 5);
  s.Op(46).Ref(102).Value(1).Str("G:\\GAME\\OUT.DAT");
  std::vector<uint8_t> f = s.BuildFile();
  Put("INIT.SO4", std::string(f.begin(), f.end()));
  std::string err;
  ASSERT_EQ(RunProgramCapture(navre, game.string(), {}, &err), 0) << err;
  for (int i = 0; i < 1500 && Get("OUT.DAT").size() < 4; i++) usleep(20000);
  usleep(100000);
  ASSERT_EQ(Get("OUT.DAT").size(), 4u);
  EXPECT_EQ(Get("OUT.DAT")[0], 5);
  EXPECT_TRUE(Get("AFTER.DAT").empty());
}

}  // namespace
