// The scripted answers files of headless runs, through the real player: a
// malformed line stops the start with its line number; a dialog's answers
// are found past lines for a dialog that never opens; at the end the run
// tells which answers it never used and which boxes and dialogs nobody
// answered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/box.h"
#include "tests/files/game_folder.h"
#include "tests/support/program_run.h"
#include "tests/support/script_builder.h"

namespace {

using namespace sb;

class AnswersFileRun : public GameFolderTest {
 protected:
  std::string navre = ProgramBinary("navre");
  std::string err;

  void SetUp() override {
    GameFolderTest::SetUp();
    UseJapaneseLocale();
    // NAVRE.cfg's entries by id, written in the file's line order.
    const std::string entry[20] = {"",     "tarvi", "800", "600", "42000", "30096", "INIT.SO4", "", "",
                                   "",     "1632",  "1204", "",   "1632",  "1204",  "",         "tarvi", "disc",
                                   "",     "TARVI_ANSWERSRUN"};
    Put("NAVRE.cfg", ConfigFileText(entry));
    // The input dialog (111), then a box telling what it returned, then a
    // box with OK alone.
    Script s;
    s.Op(77).Ref(10).Value(Const(1)).Value(Const(0)).Value(Const(64)).Str("t").Str("p").Str("OK").Str("NO");
    s.Op(51).Ref(11).Value(Const(MB_OKCANCEL)).Str("got $AR10");
    s.Op(51).Ref(12).Value(Const(MB_OK)).Str("second");
    s.End();
    std::vector<uint8_t> file = s.BuildFile();
    Put("INIT.SO4", std::string(file.begin(), file.end()));
  }
  int Run(const std::string& boxes, const std::string& dialogs) {
    Put("boxes.txt", boxes);
    Put("dialogs.txt", dialogs);
    return RunProgramCapture(navre, game.string(),
                             {"--box-answers", (game / "boxes.txt").string(), "--dialog-answers",
                              (game / "dialogs.txt").string()},
                             &err, 20000);
  }
  bool Said(const std::string& text) const { return err.find(text) != std::string::npos; }
};

#define NEED_PLAYER() \
  if (navre.empty()) GTEST_SKIP() << "the player is not built"

TEST_F(AnswersFileRun, AMalformedLineStopsTheStartWithItsLineNumber) {
  NEED_PLAYER();
  struct Case {
    const char* boxes;
    const char* dialogs;
    const char* told;
  } cases[] = {
      {"ok\n", "# actions\n111 push 1\n", "dialogs.txt:2: unknown action \"push\""},
      {"ok\n", "111 press 1\n\n111 check 1018 2\n", "dialogs.txt:3:"},
      {"ok\n", "press 1\n", "dialogs.txt:1: no dialog id"},
      {"ok\n", "111 select\n", "dialogs.txt:1: no control id"},
      {"ok\n", "111 slide 1030 far\n", "dialogs.txt:1:"},
      {"ok\n", "111 press 1 2\n", "dialogs.txt:1:"},
      {"ok\n# fine\nmaybe\n", "", "boxes.txt:3: unknown box answer \"maybe\""},
  };
  for (const Case& c : cases) {
    int code = Run(c.boxes, c.dialogs);
    EXPECT_NE(code, 0) << c.told << "\n" << err;
    EXPECT_NE(code, -1) << c.told << "\n" << err;
    EXPECT_TRUE(Said(c.told)) << err;
    EXPECT_FALSE(Said("got ")) << "the game ran: " << c.told;
  }
}

TEST_F(AnswersFileRun, LinesForADialogThatNeverOpensBlockNothingAndLeftoversAreTold) {
  NEED_PLAYER();
  EXPECT_EQ(Run("ok\nok\nretry\n", "114 press 1\n111 press 1\n"), 0) << err;
  EXPECT_TRUE(Said("got 1 -> ok")) << err;
  EXPECT_TRUE(Said("dialog answers: never used: 114 press 1")) << err;
  EXPECT_TRUE(Said("box answers: never used: retry")) << err;
  EXPECT_FALSE(Said("unscripted")) << err;

  EXPECT_EQ(Run("ok\n", "# nothing for the input dialog\n"), 0) << err;
  EXPECT_TRUE(Said("got 0 -> ok")) << err;
  EXPECT_TRUE(Said("dialog answers: dialog 111 was left unscripted")) << err;
  EXPECT_TRUE(Said("box answers: box \"second\" was left unscripted")) << err;
  EXPECT_FALSE(Said("never used")) << err;
}

}  // namespace
