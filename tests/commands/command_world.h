// A headless engine on a temporary game folder for the file, save, registry
// and shell command tests: the script machine with the command table, the
// file layer's state, archives and snapshots all fresh.
#pragma once
#include "app/startup.h"
#include "files/archive.h"
#include "files/snapshots.h"
#include "tests/core/statement_run.h"
#include "tests/files/game_folder.h"

class CommandWorld : public GameFolderTest {
 protected:
  void SetUp() override {
    sb::ResetScriptEngine();
    GameFolderTest::SetUp();
    VarCountA = 42000;
    CloseAllArchives();
    FreeSnapshots();
  }
  void TearDown() override {
    EXPECT_EQ(BoxUnscriptedCount(), 0);
    CloseAllArchives();
    FreeSnapshots();
    GameFolderTest::TearDown();
  }
  // Runs the script to its end; the result of the last handler (-1 for the
  // end statement or a quit).
  bool Run(sb::Script& s) { return sb::RunScript(s); }
  static std::string U8(const char8_t* s) { return std::string((const char*)s); }
  // Runs `s` with Cancel as the answer to its box, which must be the only one
  // and begin with `start`; Cancel ends the program, so the end statement put
  // after `s` is never reached.
  void ExpectCancelledBox(sb::Script& s, const char8_t* start) {
    BoxQueueAnswer(IDCANCEL);
    s.Op(0x7FF);
    ASSERT_TRUE(Run(s));
    ASSERT_EQ(sb::BoxTexts().size(), 1u);
    EXPECT_EQ(sb::BoxTexts()[0].rfind(U8(start), 0), 0u) << sb::BoxTexts()[0];
  }
};
