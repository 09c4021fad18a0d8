// The folder browser behind the folder prompt's Browse button, on a real
// game folder: where it opens, the entries it lists, what OK gives back
// (only a folder that exists), and the chosen folder reaching the prompt's
// edit and the script's string.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/base/script_vars.h"
#include "dialogs/script_dialogs.h"
#include "platform/kernel/path.h"
#include "platform/toolkit/folder_browser.h"
#include "tests/core/statement_run.h"
#include "tests/files/game_folder.h"

using namespace sb;

namespace {

std::vector<std::string> Listed;
std::string Caption;

void KeepList(HWND dlg, int id) {
  if (id != FolderBrowserId) return;
  char caption[256] = "";
  GetWindowText(dlg, caption, sizeof caption);
  Caption = caption;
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

// The game folder as the program sees it, with its closing backslash.
std::string Base() {
  char cwd[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof cwd, cwd);
  std::string b = cwd;
  if (b.empty() || b.back() != '\\') b += '\\';
  return b;
}

TEST_F(FolderBrowserTest, ListsFoldersAndGivesBackAnExistingOne) {
  std::string g = Base();
  std::string top = g.substr(0, g.size() - 1);
  struct Case {
    std::string start;
    std::vector<std::string> actions;
    int result;
    std::string chosen;
    std::vector<std::string> listed;
  } cases[] = {
      {g, {"9100 select 102 2", "9100 press 1"}, 1, g + "BBB", {"..", "AAA", "BBB"}},
      // A folder that is not there opens at its nearest parent.
      {g + "AAA\\NOPE", {"9100 select 102 0", "9100 press 1"}, 1, top, {"..", "CCC"}},
      // OK on a path that names no folder keeps the browser open.
      {g + "AAA", {"9100 text 101 " + g + "FILE.TXT", "9100 press 1", "9100 press 2"}, 0, "", {"..", "CCC"}},
      {g + "BBB", {"9100 text 101 " + g + "AAA\\CCC\\", "9100 press 1"}, 1, g + "AAA\\CCC", {".."}},
  };
  for (const Case& c : cases) {
    for (const std::string& a : c.actions) ASSERT_TRUE(DialogQueueAction(a));
    char out[MAX_PATH] = "";
    EXPECT_EQ(BrowseForFolder(0, "t", c.start.c_str(), out), c.result) << c.start;
    if (c.result) EXPECT_EQ(std::string(out), c.chosen) << c.start;
    EXPECT_EQ(Listed, c.listed) << c.start;
    EXPECT_EQ(Caption, "t") << "the title is the browser's caption";
  }
}

// A drive's root has nothing above it: it lists no "..", but its folders
// and then the other drives' roots, and a drive taken from there is given
// back as its root.
TEST_F(FolderBrowserTest, ADrivesRootListsTheOtherDrivesInsteadOfDotDot) {
  std::string root = Base().substr(0, 3);
  std::vector<std::string> others;
  DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; i++)
    if ((drives & (1u << i)) && 'A' + i != toupper((unsigned char)root[0]))
      others.push_back(std::string(1, (char)('A' + i)) + ":\\");
  ASSERT_FALSE(others.empty());
  ASSERT_TRUE(DialogQueueAction("9100 press 2"));
  char out[MAX_PATH] = "";
  EXPECT_EQ(BrowseForFolder(0, "t", root.c_str(), out), 0);
  ASSERT_GE(Listed.size(), others.size());
  EXPECT_EQ(std::count(Listed.begin(), Listed.end(), ".."), 0);
  EXPECT_EQ(std::vector<std::string>(Listed.end() - (long)others.size(), Listed.end()), others);
  // The last entry, another drive, taken with OK.
  int last = (int)Listed.size() - 1;
  ASSERT_TRUE(DialogQueueAction("9100 select 102 " + std::to_string(last)));
  ASSERT_TRUE(DialogQueueAction("9100 press 1"));
  EXPECT_EQ(BrowseForFolder(0, "t", root.c_str(), out), 1);
  EXPECT_EQ(std::string(out), others.back());
}

TEST_F(FolderBrowserTest, BrowseFillsTheFolderPrompt) {
  ResetScriptEngine();
  std::string g = Base();
  for (const std::string& a : {"110 text 1010 " + g + "AAA", std::string("110 press 3"), std::string("9100 select 102 1"),
                               std::string("9100 press 1"), std::string("110 press 1")})
    ASSERT_TRUE(DialogQueueAction(a));
  Script s;
  s.Op(76).Ref(10).Value(Const(1)).Value(Const(0)).Value(Const(64)).Str("t").Str("p");
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_EQ(std::string(StringVarText(1, 0)), g + "AAA\\CCC");
  // Cancel in the browser leaves the edit as it was.
  for (const std::string& a : {"110 text 1010 " + g + "BBB", std::string("110 press 3"), std::string("9100 press 2"),
                               std::string("110 press 1")})
    ASSERT_TRUE(DialogQueueAction(a));
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(std::string(StringVarText(1, 0)), g + "BBB");
}

}  // namespace
