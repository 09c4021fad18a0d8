// The settings sheet driven headless by scripts through the system/mouse
// lib: bindings on several pages, the controls shown from the variables,
// scripted actions on the tabs and controls, OK writing back exactly the
// bound variables and bits, Cancel writing nothing but the page and the
// forgotten rate, and the builds that carry no sheet.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "builds/build.h"
#include "core/base/script_vars.h"
#include "dialogs/settings_dialog.h"
#include "platform/kernel/sjis.h"
#include "resources/dialog_templates.h"
#include "tests/core/statement_run.h"

using namespace sb;

namespace {

constexpr uint16_t SystemMouse = 229;
constexpr uint32_t PageVar = 110;

Script& Row(Script& s, uint8_t row) { return s.Op(SystemMouse).Byte(row); }
void Bind(Script& s, int page, int item, uint32_t var) { Row(s, 18).Value(page).Value(item).Ref(var); }
void Param(Script& s, int page, int item, int32_t value) { Row(s, 19).Value(page).Value(item).Value(value); }
void Count(Script& s, int page, int item, int32_t value) { Row(s, 20).Value(page).Value(item).Value(value); }
void Text(Script& s, int n, const char* text) { Row(s, 21).Value(n).Str(text); }
void Open(Script& s, int32_t mask) { Row(s, 17).Value(mask).Ref(PageVar); }

// What the sheet showed just after it opened, kept by the inspector.
std::function<void(HWND)> Look;
void Inspect(HWND dlg, int id) {
  if (id == 158 && Look) Look(dlg);
}

class SettingsDialogTest : public StatementTest {
 protected:
  void SetUp() override {
    StatementTest::SetUp();
    InstallDialogTemplates();
    DialogClearAnswers();
    DialogLogClear();
    ClearConfigOptions();
    SetConfigCddaFlag(0);
    Look = nullptr;
    SetDialogInspector(Inspect);
  }
  void TearDown() override {
    SetDialogInspector(nullptr);
    Look = nullptr;
    EXPECT_EQ(DialogAnswersLeft(), 0);
    DialogClearAnswers();
    CurrentBuild = &NavreBuild;
    StatementTest::TearDown();
  }
  void Queue(std::initializer_list<const char*> lines) {
    for (const char* l : lines) ASSERT_TRUE(DialogQueueAction(l)) << l;
  }
  // Every variable but 0 (which unbound items share) with a value of its own.
  std::vector<int32_t> Fill() {
    std::vector<int32_t> before(ScriptVarCount);
    for (uint32_t n = 1; n < ScriptVarCount; n++) {
      SetVar(n, (int32_t)(n * 7 + 3));
      before[n] = GetVar(n);
    }
    return before;
  }
  // The variables (0 left out) whose values changed.
  std::vector<uint32_t> Changed(const std::vector<int32_t>& before) {
    std::vector<uint32_t> changed;
    for (uint32_t n = 1; n < ScriptVarCount; n++)
      if (GetVar(n) != before[n]) changed.push_back(n);
    return changed;
  }
  LRESULT Item(HWND dlg, int id, UINT msg, WPARAM w = 0, LPARAM l = 0) {
    HWND c = DialogFindItem(dlg, id);
    EXPECT_NE(c, 0u) << id;
    return c ? SendMessage(c, msg, w, l) : 0;
  }
  std::string ComboText(HWND dlg, int id, int index) {
    char text[ConfigStringSize + 64] = {};
    Item(dlg, id, CB_GETLBTEXT, (WPARAM)index, (LPARAM)text);
    return SjisToUtf8Lossy(text);
  }
};

// Pages 0, 2 and 10 bound; sliders, a combo box with its strings, bits of
// one variable on two check boxes, the page variable moved by a tab.
TEST_F(SettingsDialogTest, OkWritesBackExactlyTheBoundVariablesAndBits) {
  std::vector<int32_t> before = Fill();
  SetVar(100, 300);             // page 0 slider
  SetVar(101, 1);               // page 0 combo
  SetVar(102, (1 << 5) | 0x40); // page 2 checks: bit 0 clear, bit 5 set, bit 6 not bound
  SetVar(103, 0);               // page 2 combo
  SetVar(104, 0);               // page 10 check, bit 31
  SetVar(105, 75);              // the remembered rate
  SetVar(PageVar, 0);
  for (uint32_t n : {100u, 101u, 102u, 103u, 104u, 105u, PageVar}) before[n] = GetVar(n);
  Script s;
  Row(s, 16);
  Text(s, 10, "小");
  Text(s, 11, "中");
  Text(s, 12, "大");
  Bind(s, 0, 0, 100);
  Param(s, 0, 0, 0x10000 + 1000);  // only the low 16 bits count
  Bind(s, 0, 1, 101);
  Param(s, 0, 1, 10);
  Count(s, 0, 1, 3);
  Bind(s, 2, 1, 102);
  Param(s, 2, 1, 32);  // bit 0
  Bind(s, 2, 3, 102);
  Param(s, 2, 3, 5);
  Bind(s, 2, 0, 103);
  Param(s, 2, 0, 10);
  Count(s, 2, 0, 2);
  Bind(s, 10, 2, 104);
  Param(s, 10, 2, 31);
  Bind(s, 10, 4, 105);
  Open(s, 0x405);
  s.End();
  bool looked = false;
  Look = [&](HWND dlg) {
    looked = true;
    HWND tab = GetDlgItem(dlg, 1030);
    ASSERT_NE(tab, 0u);
    EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Item(dlg, 1022, TBM_GETRANGEMAX), 1000);
    EXPECT_EQ(Item(dlg, 1022, TBM_GETPOS), 300);
    EXPECT_EQ(Item(dlg, 1031, CB_GETCOUNT), 3);
    EXPECT_EQ(ComboText(dlg, 1031, 2), (const char*)u8"大");
    EXPECT_EQ(Item(dlg, 1031, CB_GETCURSEL), 1);
    // Page 2's controls are not reachable while page 0 is shown.
    EXPECT_EQ(DialogFindItem(dlg, 1037), 0u);
  };
  Queue({"158 slide 1022 700", "158 select 1031 2", "158 select 1030 1", "158 check 1037 1", "158 select 1049 1",
         "158 press 1"});
  ASSERT_TRUE(RunScript(s));
  EXPECT_TRUE(looked);
  ExpectNoBox();
  ASSERT_EQ(DialogLog().size(), 1u);
  EXPECT_EQ(DialogLog()[0].id, 158);
  EXPECT_TRUE(DialogLog()[0].scripted);
  EXPECT_EQ(GetVar(100), 700);
  EXPECT_EQ(GetVar(101), 2);
  EXPECT_EQ(GetVar(102), (1 << 5) | 0x40 | 1);
  EXPECT_EQ(GetVar(103), 1);
  EXPECT_EQ(GetVar(PageVar), 2);
  EXPECT_EQ(Changed(before), (std::vector<uint32_t>{100, 101, 102, 103, PageVar}));
}

// Cancel keeps every bound variable; only the tab switch and the rate
// button, which act at once, leave their marks.
TEST_F(SettingsDialogTest, CancelKeepsTheVariablesButThePageAndTheRate) {
  std::vector<int32_t> before = Fill();
  SetVar(PageVar, 0);
  SetVar(105, 60);
  SetVar(104, 0);
  before[PageVar] = 0;
  before[104] = 0;
  before[105] = 60;
  Script s;
  Bind(s, 10, 4, 105);
  Bind(s, 10, 3, 104);
  Bind(s, 0, 0, 100);
  Param(s, 0, 0, 500);
  Open(s, 0x401);
  s.End();
  Queue({"158 slide 1022 20", "158 select 1030 1", "158 check 1126 1", "158 press 1069", "158 press 2"});
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(PageVar), 10);
  EXPECT_EQ(GetVar(105), 0);
  EXPECT_EQ(GetVar(104), 0);
  EXPECT_EQ(GetVar(100), before[100]);
  EXPECT_EQ(Changed(before), (std::vector<uint32_t>{105, PageVar}));
  EXPECT_EQ(GetVar(0), 0);
}

TEST_F(SettingsDialogTest, TabsFollowTheMaskAndThePageVariable) {
  struct Case {
    int32_t mask, page;
    int tabs, selected, shownId;  // a control only the shown page holds
  } cases[] = {
      {0x401, 10, 2, 1, 1125},
      {0x401, 0, 2, 0, 1022},
      {0x401, 5, 2, 0, 1022},  // a page outside the mask: the first
      {0x7FF, 9, 11, 9, 1120},
      {(int32_t)0xFFFFF800, 0, 0, -1, 0},  // no page bit in range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    SetVar(PageVar, c.page);
    bool looked = false;
    Look = [&](HWND dlg) {
      looked = true;
      HWND tab = GetDlgItem(dlg, 1030);
      EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), c.tabs);
      EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), c.selected);
      if (c.shownId) EXPECT_NE(DialogFindItem(dlg, c.shownId), 0u);
      RECT r;
      EXPECT_EQ(DialogTabScreenRect(dlg, 1030, 1, &r), c.tabs > 1);
    };
    Queue({"158 press 2"});
    Script s;
    Open(s, c.mask);
    s.End();
    ASSERT_TRUE(RunScript(s));
    EXPECT_TRUE(looked);
    EXPECT_EQ(GetVar(PageVar), c.page);
  }
}

// Values the lists cannot show, the check box page 5 lacks, the drive list
// and the slider range, each after OK.
TEST_F(SettingsDialogTest, EdgesOfTheControls) {
  SetVar(120, 0xFF);  // page 5 item 2, bit 3: no such check box
  SetVar(121, 7);     // page 5 combo of two strings
  SetVar(122, 3);     // page 4 drive list: C:
  SetVar(123, 5000);  // page 0 slider beyond its range of 100
  Script s;
  Row(s, 16);
  Bind(s, 5, 2, 120);
  Param(s, 5, 2, 3 + 64);  // the bit number modulo 32
  Bind(s, 5, 0, 121);
  Param(s, 5, 0, 0);
  Count(s, 5, 0, 2);
  Bind(s, 4, 0, 122);
  Bind(s, 0, 0, 123);
  Param(s, 0, 0, 100);
  SetVar(PageVar, 5);
  Open(s, 0x31);
  s.End();
  Look = [&](HWND dlg) {
    EXPECT_EQ(Item(dlg, 1045, CB_GETCURSEL), -1);
    EXPECT_EQ(Item(dlg, 1045, CB_GETCOUNT), 2);
  };
  Queue({"158 select 1030 1", "158 press 1"});
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(120), 0xF7);
  EXPECT_EQ(GetVar(121), -1);
  EXPECT_EQ(GetVar(122), 3);
  EXPECT_EQ(GetVar(123), 100);
  EXPECT_EQ(GetVar(PageVar), 4);
}

TEST_F(SettingsDialogTest, DriveListAndTheCdAudioGroup) {
  struct Case {
    int32_t flag;
    bool cdda;
  } cases[] = {{0, false}, {1, true}, {2, false}, {-1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    SetVar(131, 0);
    SetVar(PageVar, 8);
    bool looked = false;
    Look = [&](HWND dlg) {
      looked = true;
      for (int id : {1063, 1064, 1065, 1117, 1118}) EXPECT_EQ(IsWindowEnabled(DialogFindItem(dlg, id)) != 0, c.cdda) << id;
      EXPECT_TRUE(IsWindowEnabled(DialogFindItem(dlg, 1115)));
      EXPECT_EQ(Item(dlg, 1117, CB_GETCOUNT), 27);
      EXPECT_EQ(ComboText(dlg, 1117, 0), (const char*)u8"自動設定(OSで設定)");
      EXPECT_EQ(ComboText(dlg, 1117, 1).substr(0, 2), "A:");
      EXPECT_EQ(Item(dlg, 1117, CB_GETCURSEL), 0);
    };
    Script s;
    Row(s, 16);
    Row(s, 24).Value(c.flag);
    Bind(s, 8, 2, 131);
    Open(s, 0x500);
    s.End();
    Queue({"158 select 1030 1", "158 press 2"});
    ASSERT_TRUE(RunScript(s));
    EXPECT_TRUE(looked);
    EXPECT_EQ(GetVar(PageVar), 10);
  }
}

TEST_F(SettingsDialogTest, RateButtonTextFollowsTheVariable) {
  struct Case {
    int32_t rate;
    bool enabled;
    const char8_t* text;
  } cases[] = {
      {0, false, u8"記憶している周波数のリセット(&R)"},
      {85, true, u8"記憶している周波数のリセット[85Hz](&R)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    SetVar(130, c.rate);
    SetVar(PageVar, 10);
    bool looked = false;
    Look = [&](HWND dlg) {
      looked = true;
      HWND b = DialogFindItem(dlg, 1069);
      ASSERT_NE(b, 0u);
      char text[128];
      GetWindowText(b, text, sizeof text);
      EXPECT_EQ(SjisToUtf8Lossy(text), (const char*)c.text);
      EXPECT_EQ(IsWindowEnabled(b) != 0, c.enabled);
    };
    Script s;
    Row(s, 16);
    Bind(s, 10, 4, 130);
    Open(s, 0x400);
    s.End();
    Queue({"158 press 2"});
    ASSERT_TRUE(RunScript(s));
    EXPECT_TRUE(looked);
  }
}

// The binding rows: places outside the tables store nothing, a string
// slot outside the table is reported and the script goes on, a long text is
// cut before a character that would not fit, and clearing keeps the strings.
TEST_F(SettingsDialogTest, BindingRowsKeepToTheTables) {
  std::string longText(130, 'x');
  std::string cut = std::string(126, 'y') + "あ";  // the lead byte would be byte 127
  Script s;
  Bind(s, 11, 0, 50);
  Bind(s, 0, -1, 51);
  Bind(s, 0, 6, 52);  // page 0 item 6 is page 1 item 0
  Param(s, 10, 6, 7);
  Count(s, -1, 6, 7);  // page -1 item 6 is page 0 item 0
  Text(s, 1024, "a");
  Text(s, -1, "b");
  Text(s, 1023, longText.c_str());
  Text(s, 0, cut.c_str());
  Set(s, 60, 1);
  s.End();
  BoxQueueAnswer(IDOK);
  BoxQueueAnswer(IDOK);
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(60), 1);
  ASSERT_EQ(BoxLog().size(), 2u);
  for (const BoxLogEntry& b : BoxLog()) {
    EXPECT_EQ(b.text.rfind((const char*)u8"set_configoption_stringが出来ません", 0), 0u) << b.text;
    EXPECT_EQ(b.flags, (UINT)MB_ICONEXCLAMATION);
  }
  EXPECT_EQ(ConfigOptionTables.variable[6], 52);
  EXPECT_EQ(ConfigOptionTables.count[0], 7);
  for (int i = 0; i < ConfigOptionCount; i++) {
    EXPECT_NE(ConfigOptionTables.variable[i], 50);
    EXPECT_NE(ConfigOptionTables.variable[i], 51);
    EXPECT_NE(ConfigOptionTables.parameter[i], 7);
  }
  EXPECT_EQ(strlen(ConfigOptionTables.strings[1023]), 127u);
  EXPECT_EQ(std::string(ConfigOptionTables.strings[0]), std::string(126, 'y'));
  Script clear;
  Row(clear, 16);
  clear.End();
  ASSERT_TRUE(RunScript(clear));
  EXPECT_EQ(ConfigOptionTables.variable[6], 0);
  EXPECT_EQ(ConfigOptionTables.count[0], 0);
  EXPECT_EQ(strlen(ConfigOptionTables.strings[1023]), 127u);
}

// The installer and the uninstaller carry no sheet: the row opens nothing,
// changes nothing and the script goes on.
TEST_F(SettingsDialogTest, BuildsWithoutTheSheetOpenNothing) {
  for (const BuildConfig* build : {&SetupBuild, &PeldrinBuild}) {
    CurrentBuild = build;
    DialogLogClear();
    std::vector<int32_t> before = Fill();
    SetVar(PageVar, 3);
    before[PageVar] = 3;
    Script s;
    Bind(s, 0, 0, 100);
    Open(s, 0x7FF);
    Set(s, 61, 5);
    s.End();
    ASSERT_TRUE(RunScript(s));
    EXPECT_TRUE(DialogLog().empty());
    EXPECT_EQ(Changed(before), (std::vector<uint32_t>{61}));
    ExpectNoBox();
  }
}

}  // namespace
