// A headless engine with a temporary game folder, for the statement tests
// that load script texts from files (text calls, libraries, event handlers).
#pragma once
#include <string>

#include "tests/core/statement_run.h"
#include "tests/files/game_folder.h"

class ScriptFolderTest : public GameFolderTest {
 protected:
  void SetUp() override {
    sb::ResetScriptEngine();
    GameFolderTest::SetUp();
  }
  // A fresh engine on the same game folder.
  void ResetEngine() {
    sb::ResetScriptEngine();
    SetGameFolder(game.c_str());
    BoxClearAnswers();
    BoxLogClear();
  }
  // Stores `script` as a packed script file under the game folder.
  void PutScript(const std::string& name, sb::Script& script) {
    std::vector<uint8_t> file = script.BuildFile();
    Put(name, std::string(file.begin(), file.end()));
  }
  void ExpectLastBox(const char8_t* text) {
    ASSERT_FALSE(BoxLog().empty());
    EXPECT_EQ(BoxLog().back().text, sb::BoxText(text));
  }
  void ExpectNoBox() { EXPECT_TRUE(BoxLog().empty()) << BoxLog().front().text; }
};
