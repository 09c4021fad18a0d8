// The folder browser behind the folder prompt's Browse button, on a real
// game folder: where it opens, the entries it lists, what OK gives back
// (only a folder that exists), and the chosen folder reaching the prompt's
// edit and the script's string.
#include <gtest/gtest.h>

#include <string>

#include "core/base/script_vars.h"
#include "dialogs/script_dialogs.h"
#include "platform/toolkit/folder_browser.h"
#include "tests/core/statement_run.h"
#include "tests/files/game_folder.h"

using namespace sb;

namespace {

std::vector<std::string> Listed;

void KeepList(HWND dlg, int id) {
  if (id != FolderBrowserId) return;
  Listed.clear();
  LRESULT n = SendDlgItemMessage(dlg, FolderBrowserList, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; i++) {
    char text[MAX_PATH];
    SendDlgItemMessage(dlg, FolderBrowserList, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
    Listed.push_back(text);
  }
}

class FolderBrowserTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    std::filesystem::create_directories(game / "AAA" / "CCC");
    std::filesystem::create_directories(game / "BBB");
    std::ofstream(game / "FILE.TXT") << "x";
    DialogClearAnswers();
    SetDialogInspector(KeepList);
  }
  void TearDown() override {
    SetDialogInspector(nullptr);
    EXPECT_EQ(DialogAnswersLeft(), 0);
    DialogClearAnswers();
    GameFolderTest::TearDown();
  }
  void Queue(std::initializer_list<const char*> lines) {
    for (const char* l : lines) ASSERT_TRUE(DialogQueueAction(l));
  }
};

TEST_F(FolderBrowserTest, ListsFoldersAndGivesBackAnExistingOne) {
  struct Case {
    const char* start;
    std::vector<const char*> actions;
    int result;
    const char* chosen;
    std::vector<std::string> listed;
  } cases[] = {
      {"G:\\", {"9100 select 102 2", "9100 press 1"}, 1, "G:\\BBB", {"..", "AAA", "BBB"}},
      // A folder that is not there opens at its nearest parent.
      {"G:\\AAA\\NOPE", {"9100 select 102 0", "9100 press 1"}, 1, "G:\\", {"..", "CCC"}},
      // OK on a path that names no folder keeps the browser open.
      {"G:\\AAA", {"9100 text 101 G:\\FILE.TXT", "9100 press 1", "9100 press 2"}, 0, "", {"..", "CCC"}},
      {"G:\\BBB", {"9100 text 101 G:\\AAA\\CCC\\", "9100 press 1"}, 1, "G:\\AAA\\CCC", {".."}},
  };
  for (const Case& c : cases) {
    for (const char* a : c.actions) ASSERT_TRUE(DialogQueueAction(a));
    char out[MAX_PATH] = "";
    EXPECT_EQ(BrowseForFolder(0, "t", c.start, out), c.result) << c.start;
    if (c.result) EXPECT_STREQ(out, c.chosen) << c.start;
    EXPECT_EQ(Listed, c.listed) << c.start;
  }
}

TEST_F(FolderBrowserTest, BrowseFillsTheFolderPrompt) {
  ResetScriptEngine();
  Queue({"110 text 1010 G:\\AAA", "110 press 3", "9100 select 102 1", "9100 press 1", "110 press 1"});
  Script s;
  s.Op(76).Ref(10).Value(Const(1)).Value(Const(0)).Value(Const(64)).Str("t").Str("p");
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_STREQ(StringVarText(1, 0), "G:\\AAA\\CCC");
  // Cancel in the browser leaves the edit as it was.
  Queue({"110 text 1010 G:\\BBB", "110 press 3", "9100 press 2", "110 press 1"});
  ASSERT_TRUE(RunScript(s));
  EXPECT_STREQ(StringVarText(1, 0), "G:\\BBB");
}

}  // namespace
