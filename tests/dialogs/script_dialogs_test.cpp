// The prompt and message dialogs driven headless through scripted actions:
// the record in, the actions, the record and the buffers out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "builds/build.h"
#include "core/base/script_vars.h"
#include "dialogs/script_dialogs.h"
#include "platform/kernel/sjis.h"
#include "resources/dialog_templates.h"
#include "tests/core/statement_run.h"

using namespace sb;

namespace {

// Filled by KeepEntries while a dialog is up and read after it closes, since the controls are gone
// by then.
std::vector<std::string> Entries;
int InspectedList = 0;

// Keeps the entries of the list or combo box named by InspectedList.
void KeepEntries(HWND dlg, int) {
  // Emptied on each call, so after a loop of dialogs only the entries of the last one remain.
  Entries.clear();
  // The id also picks the message family: 1026 gets list box messages, any other id combo box
  // ones.
  LRESULT n = SendDlgItemMessage(dlg, InspectedList, InspectedList == 1026 ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; i++) {
    char text[128];
    SendDlgItemMessage(dlg, InspectedList, InspectedList == 1026 ? LB_GETTEXT : CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
    Entries.push_back(SjisToUtf8Lossy(text));
  }
}

class ScriptDialogsTest : public StatementTest {
 protected:
  void SetUp() override {
    StatementTest::SetUp();
    DialogClearAnswers();
    DialogLogClear();
    SetDialogInspector(nullptr);
  }
  void TearDown() override {
    SetDialogInspector(nullptr);
    // Checked before the clearing below: an action the dialog never took fails the test, and
    // clearing then keeps it from the next test.
    EXPECT_EQ(DialogAnswersLeft(), 0);
    DialogClearAnswers();
    CurrentBuild = &NavreBuild;
    StatementTest::TearDown();
  }
  void Queue(std::initializer_list<const char*> lines) {
    // The ASSERT leaves only Queue when it fails; the calling test runs on.
    for (const char* l : lines) ASSERT_TRUE(DialogQueueAction(l));
  }
  // _input_dialog into string 1 at byte 0 with `max` bytes.
  int32_t InputDialog(int32_t max) {
    Script s;
    s.Op(77).Ref(10).Value(Const(1)).Value(Const(0)).Value(Const(max)).Str("title").Str("prompt").Str("OK").Str("NO");
    EXPECT_TRUE(RunScript(s));
    return GetVar(10);
  }
};

TEST_F(ScriptDialogsTest, TextInputReturnsTypedTextAndCancelKeepsIt) {
  // An action names the dialog, the verb, the control and its argument; in this dialog button 1
  // ends with result 1 and button 2 with 0.
  Queue({"111 text 1010 hello", "111 press 1"});
  EXPECT_EQ(InputDialog(32), 1);
  EXPECT_STREQ(StringVarText(1, 0), "hello");
  // Cancel: the result is 0 and the string keeps what was typed last.
  Queue({"111 text 1010 changed", "111 press 2"});
  EXPECT_EQ(InputDialog(32), 0);
  EXPECT_STREQ(StringVarText(1, 0), "changed");
  ASSERT_EQ(DialogLog().size(), 2u);
  EXPECT_TRUE(DialogLog()[1].scripted);
}

// The limit counts the terminating zero: with 4, "abcdef" keeps three bytes. In Shift-JIS the kana
// takes two bytes, so "ab" plus kana would need five with the zero, while "a" plus kana needs
// exactly four.
TEST_F(ScriptDialogsTest, TypedTextIsCutBeforeAHalfCharacter) {
  struct Case {
    const char* typed;  // UTF-8
    int32_t max;
    std::string stored;  // UTF-8
  } cases[] = {
      {"abcdef", 4, "abc"},
      {(const char*)u8"ab\u3042", 4, "ab"},          // the lead byte would be the last one kept
      {(const char*)u8"a\u3042b", 4, (const char*)u8"a\u3042"},    // the whole character fits
  };
  for (const Case& c : cases) {
    Queue({("111 text 1010 " + std::string(c.typed)).c_str(), "111 press 1"});
    EXPECT_EQ(InputDialog(c.max), 1);
    EXPECT_EQ(SjisToUtf8Lossy(StringVarText(1, 0)), c.stored) << c.typed;
  }
}

TEST_F(ScriptDialogsTest, UnscriptedDialogIsCancelledAndLogged) {
  uint32_t room = 0;
  // Seeded first, so a dialog that wrote an empty text would be told from one that wrote nothing.
  strcpy(StringVarBytes(1, 0, &room), "kept");
  EXPECT_EQ(InputDialog(32), 0);
  EXPECT_STREQ(StringVarText(1, 0), "kept");
  ASSERT_EQ(DialogLog().size(), 1u);
  EXPECT_EQ(DialogLog()[0].id, 111);
  EXPECT_FALSE(DialogLog()[0].scripted);
}

TEST_F(ScriptDialogsTest, FolderPromptTakesTheTypedFolder) {
  // Button 3 is pressed between the typing and OK, and the typed folder must still be there
  // afterwards.
  Queue({"110 text 1010 D:\\GAME", "110 press 3", "110 press 1"});
  Script s;
  s.Op(76).Ref(10).Value(Const(1)).Value(Const(0)).Value(Const(64)).Str("t").Str("p");
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_STREQ(StringVarText(1, 0), "D:\\GAME");
}

TEST_F(ScriptDialogsTest, TwoWayChoiceSelection) {
  struct Case {
    int32_t start;
    std::initializer_list<const char*> actions;
    int32_t result, selection;
  } cases[] = {
      {5, {"155 press 1"}, 1, 5},                 // neither button checked: the selection stays
      {0, {"155 check 1028 1", "155 press 2"}, 0, 1},  // Cancel still writes the selection
      {1, {"155 press 1"}, 1, 1},
  };
  for (const Case& c : cases) {
    Queue(c.actions);
    // The record is the dialog's input and output at once, so each case sets it afresh; the 7
    // matches no expected result, which shows that the procedure wrote one.
    RadioDlg = RadioDlgParams{"t", "m", "a", "b", "OK", "NO", c.start, 7};
    // The return value is 1 even for Cancel; which button ended the dialog is told only by the
    // record.
    EXPECT_EQ(RunScriptDialog(155, 0, RadioDlgProc), 1);
    EXPECT_EQ(RadioDlg.result, c.result);
    EXPECT_EQ(RadioDlg.selection, c.selection) << c.start;
  }
}

TEST_F(ScriptDialogsTest, CheckMessageStoresTheBoxOnlyOnOk) {
  Queue({"169 check 1068 1", "169 press 2"});
  CheckMessageDlg = CheckMessageDlgParams{"t", "m", "c", "OK", 0, 7};
  RunScriptDialog(169, 0, CheckMessageDlgProc);
  EXPECT_EQ(CheckMessageDlg.result, 0);
  EXPECT_EQ(CheckMessageDlg.checked, 0);
  // The record is not reset: the cancelled run left both fields 0, so the 1s below can only come
  // from this run.
  Queue({"169 check 1068 1", "169 press 1"});
  RunScriptDialog(169, 0, CheckMessageDlgProc);
  EXPECT_EQ(CheckMessageDlg.result, 1);
  EXPECT_EQ(CheckMessageDlg.checked, 1);
}

TEST_F(ScriptDialogsTest, DriveChoice) {
  InspectedList = 1018;
  SetDialogInspector(KeepEntries);
  struct Case {
    int32_t start;
    const char* action;
    int32_t drive;
  } cases[] = {
      {30, nullptr, -2},  // outside -1..25: nothing selected, OK stores -2
      {-1, nullptr, -1},
      // The list is created disabled: a choice on it is refused.
      {2, "114 select 1018 4", 2},
  };
  for (const Case& c : cases) {
    if (c.action) Queue({c.action});
    Queue({"114 press 1"});
    CddaDriveDlg = CddaDriveDlgParams{c.start, 0};
    RunScriptDialog(114, 0, CddaDriveDlgProc);
    EXPECT_EQ(CddaDriveDlg.result, 1);
    EXPECT_EQ(CddaDriveDlg.drive, c.drive) << c.start;
  }
  // One automatic entry and the 26 drive letters.
  ASSERT_EQ(Entries.size(), 27u);
  EXPECT_EQ(Entries[0], (const char*)u8"自動設定(OSで設定)");
  EXPECT_EQ(Entries[1].substr(0, 2), "A:");
}

TEST_F(ScriptDialogsTest, RefreshRateList) {
  InspectedList = 1026;
  SetDialogInspector(KeepEntries);
  RefreshRates.count = 0;
  Queue({"154 press 1"});
  EXPECT_EQ(RunScriptDialog(154, 0, RefreshRateDlgProc), 3);
  EXPECT_EQ(Entries, std::vector<std::string>{std::string((const char*)u8"標準の周波数")});
  // The rates follow the standard entry, so index 2 is rates[1], and OK returns 1000 + 75 = 1075.
  // With the standard entry alone OK gave 3.
  RefreshRates.count = 2;
  RefreshRates.rates[0] = 60;
  RefreshRates.rates[1] = 75;
  RefreshRates.remember = 0;
  Queue({"154 select 1026 2", "154 check 1021 1", "154 press 1"});
  EXPECT_EQ(RunScriptDialog(154, 0, RefreshRateDlgProc), 1075);
  EXPECT_EQ(RefreshRates.remember, 1);
  EXPECT_EQ(Entries[2], (const char*)u8"周波数75Hz");
  RefreshRates.remember = 0;
  // Cancel returns 2 and drops the tick, so remember stays 0.
  Queue({"154 check 1021 1", "154 press 2"});
  EXPECT_EQ(RunScriptDialog(154, 0, RefreshRateDlgProc), 2);
  EXPECT_EQ(RefreshRates.remember, 0);
}

TEST_F(ScriptDialogsTest, BuildsWithoutADialogFailAtOnce) {
  struct Case {
    const BuildConfig* build;
    int id;
  } cases[] = {{&SetupBuild, 114}, {&SetupBuild, 168}, {&SetupBuild, 169}, {&PeldrinBuild, 155}};
  for (const Case& c : cases) {
    CurrentBuild = c.build;
    // The fields checked below start nonzero, so a procedure that ran and cleared them would show.
    RadioDlg = RadioDlgParams{"t", "m", "a", "b", "OK", "NO", 1, 0};
    CddaDriveDlg = CddaDriveDlgParams{4, 0};
    CheckMessageDlg = CheckMessageDlgParams{"t", "m", "c", "OK", 1, 0};
    EXPECT_EQ(RunScriptDialog(c.id, 0, c.id == 155 ? RadioDlgProc : c.id == 114 ? CddaDriveDlgProc : CheckMessageDlgProc),
              -1);
    EXPECT_EQ(RadioDlg.selection, 1);
    EXPECT_EQ(CddaDriveDlg.drive, 4);
    EXPECT_EQ(CheckMessageDlg.checked, 1);
  }
  EXPECT_TRUE(DialogLog().empty());
  // What a build lacks is settled per dialog: this one has 109 but not 154.
  CurrentBuild = &PeldrinBuild;
  EXPECT_NE(FindDialogTemplate(109), nullptr);
  EXPECT_EQ(FindDialogTemplate(154), nullptr);
}

// Backslash and n are two characters and become CR and LF, so the length stays the same. A scan by
// single bytes would break the last case into 0x95, CR, LF.
TEST_F(ScriptDialogsTest, ExpandNewlines) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"a\\nb", "a\r\nb"},
      {"\\n\\n", "\r\n\r\n"},
      {"a\\", "a\\"},
      {"\x95\\n", "\x95\\n"},  // 0x5C is the trail byte of a character here
  };
  for (const Case& c : cases) {
    char out[64];
    ExpandNewlines(out, c.in);
    EXPECT_STREQ(out, c.out) << c.in;
  }
}

}  // namespace
