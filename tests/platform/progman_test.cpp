// Program Manager commands as freedesktop menu entries, reached through the
// DDE client as the engine reaches them.
#include "platform/shell/progman.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/shell/dde.h"
#include "platform/host/headless.h"
#include "tests/platform/file_fixture.h"

namespace {

class ProgmanTest : public FileWorld {
 protected:
  void SetUp() override {
    FileWorld::SetUp();
    HeadlessReset();
    ProgmanReset();
  }
  std::filesystem::path Menu() { return data / "applications"; }

  // One conversation per command, as the engine holds it.
  int Execute(const char* command) {
    DWORD inst = 0;
    DdeInitializeA(&inst, nullptr, APPCMD_CLIENTONLY, 0);
    HSZ name = DdeCreateStringHandleA(inst, "PROGMAN", CP_WINANSI);
    HCONV conv = DdeConnect(inst, name, name, nullptr);
    DdeFreeStringHandle(inst, name);
    HDDEDATA r = DdeClientTransaction((const BYTE*)command, (DWORD)strlen(command) + 1, conv, 0, 0, XTYP_EXECUTE,
                                      10000, nullptr);
    DdeDisconnect(conv);
    DdeUninitialize(inst);
    return r != 0;
  }
};

TEST_F(ProgmanTest, GroupsAndItems) {
  ASSERT_EQ(Execute("[CreateGroup(ゲーム)]"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(Menu() / u8"ゲーム"));
  ASSERT_EQ(Execute("[AddItem(G:\\GAME\\NAVRE.EXE,遊ぶ)]"), 1);
  ASSERT_EQ(Execute("[AddItem(\"G:\\GAME\\README.TXT\",説明)]"), 1);
  std::string entry = Get(Menu() / u8"ゲーム" / u8"遊ぶ.desktop");
  EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\nName=" + std::string((const char*)u8"遊ぶ")),
            std::string::npos)
      << entry;
  EXPECT_NE(entry.find("/navre --game-dir "), std::string::npos) << entry;
  EXPECT_NE(entry.find(game.string()), std::string::npos) << entry;
  std::string readme = Get(Menu() / u8"ゲーム" / u8"説明.desktop");
  EXPECT_NE(readme.find("Exec=xdg-open " + (game / "README.TXT").string()), std::string::npos) << readme;

  ASSERT_EQ(Execute("[DeleteItem(説明)]"), 1);
  EXPECT_FALSE(std::filesystem::exists(Menu() / u8"ゲーム" / u8"説明.desktop"));
  EXPECT_EQ(Execute("[DeleteItem(説明)]"), 0);  // gone already
  ASSERT_EQ(Execute("[ShowGroup(ゲーム,1)][DeleteGroup(ゲーム)]"), 1);
  EXPECT_FALSE(std::filesystem::exists(Menu() / u8"ゲーム"));
  // Headless runs keep every command string.
  EXPECT_EQ(ProgmanLog().size(), 6u);
}

TEST_F(ProgmanTest, RefusedCommands) {
  const char* const refused[] = {
      "[ShowGroup(Nowhere,1)]",        // no such group
      "[AddItem(G:\\GAME\\NAVRE.EXE,X)]",   // no current group yet
      "[Minimize(1)]",                 // no such command
      "CreateGroup(X)",                // no brackets
      "[CreateGroup(X)",               // unclosed
      "[DeleteGroup(..)]",             // no folder name
  };
  for (const char* c : refused) EXPECT_EQ(Execute(c), 0) << c;
}

// A quoted path with blanks and a non-ASCII name reaches the entry's Exec
// line whole; commands with no meaning for menu entries succeed.
TEST_F(ProgmanTest, QuotedPathsWithBlanksAndCommandsWithoutMenuMeaning) {
  Put("My Docs/読んで ね.txt", "x");
  ASSERT_EQ(Execute("[CreateGroup(ゲーム)][ReplaceItem(説明)]"
                    "[AddItem(\"G:\\GAME\\My Docs\\読んで ね.txt\",説明)][Reload(ゲーム)][ExitProgman(1)]"),
            1);
  std::string entry = Get(Menu() / u8"ゲーム" / u8"説明.desktop");
  std::string host = (game / u8"My Docs" / u8"読んで ね.txt").string();
  EXPECT_NE(entry.find("Exec=xdg-open \"" + host + "\"\n"), std::string::npos) << entry;
  // Our own program from a folder with a blank, with an argument.
  std::filesystem::create_directories(game / "Play Here");
  ASSERT_EQ(Execute("[AddItem(\"G:\\GAME\\Play Here\\NAVRE.EXE\" /x,遊ぶ)]"), 1);
  std::string play = Get(Menu() / u8"ゲーム" / u8"遊ぶ.desktop");
  EXPECT_NE(play.find(" --game-dir \"" + (game / "Play Here").string() + "\" /x\n"), std::string::npos) << play;
}

TEST_F(ProgmanTest, OtherServicesDoNotAnswer) {
  DWORD inst = 0;
  DdeInitializeA(&inst, nullptr, APPCMD_CLIENTONLY, 0);
  HSZ name = DdeCreateStringHandleA(inst, "SHELL", CP_WINANSI);
  EXPECT_EQ(DdeConnect(inst, name, name, nullptr), 0u);
  DdeUninitialize(inst);
}

}  // namespace
