// Errors said with their file and their cause, through the real programs:
// each case sets up a game (or a command line) a user could have, runs the
// program headless and reads its standard error line by line. A damaged
// archive names its data file and what is wrong with the member; a missing
// part of an archive is named alone, parts that do not fit together all; configuration files name the entry
// that is empty or too large and say how the file is read when it is
// written otherwise; a save on a read-only file system says so; a failed
// load of a saved game names the save; the game folder option says what is
// wrong with its value; a text with line breaks keeps the program's name on
// every line.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "commands/lib_dispatch.h"
#include "tests/files/game_folder.h"
#include "tests/support/archive_writer.h"
#include "tests/support/program_run.h"
#include "tests/support/script_builder.h"

namespace {

using namespace sb;

constexpr uint16_t OpSaveVars = 46, OpMessageBox = 51, OpSet = 0x200;
constexpr uint8_t RowLoadGame = 30;

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The player's configuration lines for a loose INIT.SO4, by entry id.
struct ConfigLines {
  std::string entry[20] = {"",     "tarvi", "800", "600", "42000", "30096", "INIT.SO4", "", "", "",
                           "1632", "1204",  "",    "1632", "1204", "",      "tarvi",    "disc", "", ""};
  // The file's text: lines in the file's order (1-8, 18, 9-17, 19), the
  // first `count` of them, each ended by `end`.
  std::string File(const char* end = "\r\n", int count = 19) const {
    static const int order[19] = {1, 2, 3, 4, 5, 6, 7, 8, 18, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19};
    std::string text;
    for (int i = 0; i < count; i++) text += entry[order[i]] + end;
    return text;
  }
};

// Whether `err` holds `line` as a whole line.
bool HasLine(const std::string& err, const std::string& line) {
  return err.rfind(line + "\n", 0) == 0 || err.find("\n" + line + "\n") != std::string::npos;
}

// Runs the program in a mount namespace of its own in which `folder` is
// mounted read-only, as on a read-only medium; the run's result, or a
// code of -2 when this machine gives no such namespace (it needs root).
ProgramRunResult RunOnReadOnlyFolder(const std::string& binary, const std::vector<std::string>& args,
                                     const std::string& folder) {
  return RunProgramInChild(
      [&] {
        return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
               mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
      },
      binary, args, {});
}

class NamedErrorsRun : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    UseJapaneseLocale();
  }
  void PutLooseGame(Script& s, const ConfigLines& cfg = ConfigLines()) {
    Put("NAVRE.cfg", cfg.File());
    Put("INIT.SO4", Text(s.BuildFile()));
  }
};

}  // namespace

TEST_F(NamedErrorsRun, EveryErrorNamesItsFileAndItsCause) {
  const std::string dir = game.string();
  Script ending;
  ending.Op(OpSet).Ref(100).Value(1);
  ending.End();
  const std::vector<uint8_t> endingFile = ending.BuildFile();
  const std::string cfg = "configuration file " + dir + "/NAVRE.cfg";
  const std::string readAs = "; the file is read as Shift-JIS text with CRLF or LF line ends";
  ConfigLines utf8Caption;
  utf8Caption.entry[1] = (const char*)u8"ゲーム";
  ConfigLines noFirstScript, hugeTextSurface;
  noFirstScript.entry[6] = "";
  hugeTextSurface.entry[10] = "9000";
  hugeTextSurface.entry[11] = "10000";
  // A packed save whose stream claims far more than its 16 bytes hold.
  std::string packedClaim = std::string("\x00\xFF\x80\x01", 4) + std::string("\x08\0\0\0\xFF\xFF\xFF\x7F", 8) +
                            std::string(8, '\xFF');
  auto loadGame = [](const char* name) {
    Script s;
    s.Op(LibFileTime).Byte(RowLoadGame).Str(name);
    s.End();
    return s;
  };

  struct Case {
    const char* what;
    const char* program;
    std::function<void()> make;  // the game folder's files, in a fresh folder
    std::vector<std::string> args;  // after the program's name; the game folder when empty
    bool readOnly;                  // the game folder on a read-only mount
    int code;
    std::vector<std::string> lines;    // whole lines said (without the program's name)
    std::vector<std::string> notSaid;  // texts never said
  } cases[] = {
      {"archive data file of junk", "setup",
       [&] {
         TestArchive a;
         a.Add("SETUP.SO4", endingFile);
         WriteArchiveFiles(a, dir, "NAVRE");
         Put("NAVRE.DAT", std::string(endingFile.size(), '\xFF'));
       },
       {}, false, 1,
       {"archive data file " + dir + "/NAVRE.DAT: its member SETUP.SO4, the first script, cannot be loaded: its " +
        std::to_string(endingFile.size()) + " bytes of packed data claim 4294967295 bytes, more than they can hold"},
       {"SETUP.SO4: missing"}},
      {"archive data file missing", "navre",
       [&] {
         TestArchive a;
         a.Add("INIT.SO4", endingFile);
         WriteArchiveFiles(a, dir, "NAVRE");
         Remove("NAVRE.DAT");
       },
       {}, false, 1, {"archive data file " + dir + "/NAVRE.DAT: missing"}, {"NAVRE.LST", "NAVRE.TAG", "damaged"}},
      {"archive whose directory points past its data", "navre",
       [&] {
         TestArchive a;
         a.Add("INIT.SO4", endingFile);
         a.AddRawRecord("X.BIN", 0xFFFFFFF0u, 4);
         WriteArchiveFiles(a, dir, "NAVRE");
       },
       {}, false, 1,
       {"archive data file " + dir + "/NAVRE.DAT: found; the archive is damaged or its parts do not belong together",
        "archive directory file " + dir +
            "/NAVRE.LST: found; the archive is damaged or its parts do not belong together",
        "archive attribute file " + dir +
            "/NAVRE.TAG: found; the archive is damaged or its parts do not belong together"},
       {}},
      {"configuration ending before line 6", "navre",
       [&] {
         Put("NAVRE.cfg", ConfigLines().File("\r\n", 5));
         Put("INIT.SO4", Text(endingFile));
       },
       {}, false, 1,
       {cfg + ": the file ends before line 6, the first script (entry 6), which must be the name of a file"},
       {"a folder"}},
      {"configuration with line 6 empty", "navre", [&] { Put("NAVRE.cfg", noFirstScript.File()); }, {}, false, 1,
       {cfg + ", line 6: the first script (entry 6) is empty, not the name of a file"}, {"a folder"}},
      {"text surface too large", "navre",
       [&] { PutLooseGame(ending, hugeTextSurface); }, {}, false, 1,
       {cfg + ", line 11: the width of the text surface (entry 10) is \"9000\", not a number up to 8192",
        cfg + ", line 12: the height of the text surface (entry 11) is \"10000\", not a number up to 8192",
        (const char*)u8"box [tarvi] CreateKanjiWindowに失敗しました (INIT.SO4) -> cancel (unscripted: no answer left)"},
       {}},
      {"configuration in UTF-8 with a byte-order mark", "navre",
       [&] {
         PutLooseGame(ending, utf8Caption);
         Put("NAVRE.cfg", "\xEF\xBB\xBF" + utf8Caption.File());
       },
       {}, false, 0, {cfg + ": it begins with a UTF-8 byte-order mark" + readAs}, {}},
      {"configuration in UTF-8", "navre", [&] { PutLooseGame(ending, utf8Caption); }, {}, false, 0,
       {cfg + ": it is UTF-8 text" + readAs}, {}},
      {"configuration with CR line ends", "navre",
       [&] {
         PutLooseGame(ending);
         Put("NAVRE.cfg", ConfigLines().File("\r"));
       },
       {}, false, 1,
       {cfg + ": its lines end in CR alone" + readAs,
        cfg + ": the file ends before line 2, the width of the script area (entry 2), which must be a number from 1 "
              "to 16384"},
       {}},
      {"save on a read-only file system", "navre",
       [&] {
         Script s;
         s.Op(OpSet).Ref(100).Value(5);
         s.Op(OpSaveVars).Ref(100).Value(1).Str("SAVE.DAT").Ref(101);
         s.End();
         PutLooseGame(s);
         Put("SAVE.DAT", "old!");
       },
       {}, true, 0, {"file " + dir + "/SAVE.DAT not written: the file system is read-only"},
       {"the file is read-only"}},
      {"box text with line breaks", "navre",
       [&] {
         Script s;
         s.Op(OpMessageBox).Ref(100).Value(0).Str("first line\r\nsecond line\nthird line\rfourth line");
         s.End();
         PutLooseGame(s);
       },
       {}, false, 0,
       {"box [tarvi] first line", "second line", "third line", "fourth line -> ok (unscripted: no answer left)"},
       {}},
      {"argument with a line break", "navre", [] {}, {"--headless", "--game-dir", dir, "--no\nsuch"}, false, 1,
       {"unknown option --no", "such (--help lists the options)"}, {}},
      {"loading a file that is no saved game", "navre",
       [&] {
         Script s = loadGame("BAD.DAT");
         PutLooseGame(s);
         Put("BAD.DAT", "no save here");
       },
       {}, false, 1, {"saved game " + dir + "/BAD.DAT: no saved game: it does not begin with the bytes 00 FF 80"},
       {}},
      {"loading a save shorter than its header", "navre",
       [&] {
         Script s = loadGame("SHORT.DAT");
         PutLooseGame(s);
         Put("SHORT.DAT", std::string("\x00\xFF", 2));
       },
       {}, false, 1, {"saved game " + dir + "/SHORT.DAT: shorter than the 4-byte header a saved game begins with"},
       {}},
      {"loading a packed save that claims too much", "navre",
       [&] {
         Script s = loadGame("PACKED.DAT");
         PutLooseGame(s);
         Put("PACKED.DAT", packedClaim);
       },
       {}, false, 1,
       {"saved game " + dir +
        "/PACKED.DAT: its 16 bytes of packed data claim 2147483647 bytes, more than they can hold"},
       {}},
      {"loading a save that is missing", "navre",
       [&] {
         Script s = loadGame("NOSAVE.DAT");
         PutLooseGame(s);
       },
       {}, false, 1,
       {"saved game " + dir + "/NOSAVE.DAT: missing",
        (const char*)u8"box [tarvi] NOSAVE.DAT が open できません (INIT.SO4) -> cancel (unscripted: no answer left)"},
       {}},
      {"game folder option empty", "navre", [] {}, {"--headless", "--game-dir", ""}, false, 1,
       {"--game-dir is empty: name the game folder, or leave the option out for the current folder"}, {}},
      {"game folder option naming a file", "navre", [&] { Put("file.txt", "x"); },
       {"--headless", "--game-dir", dir + "/file.txt"}, false, 1,
       {"game folder " + dir + "/file.txt: a file, not a folder"}, {}},
      {"game folder option naming nothing", "navre", [] {}, {"--headless", "--game-dir=" + dir + "/none"}, false, 1,
       {"game folder " + dir + "/none: missing"}, {}},
  };
  for (const Case& c : cases) {
    std::string bin = ProgramBinary(c.program);
    if (bin.empty()) {
      ADD_FAILURE() << c.program << " is not built";
      continue;
    }
    std::filesystem::remove_all(game);
    std::filesystem::create_directories(game);
    c.make();
    std::vector<std::string> args = c.args.empty() ? std::vector<std::string>{"--headless", "--game-dir", dir} : c.args;
    ProgramRunResult r = c.readOnly ? RunOnReadOnlyFolder(bin, args, dir) : RunProgramPlain(bin, args, {}, 60000);
    if (r.code == -2) {
      // Said, not failed: a machine without mount namespaces has no
      // read-only file system to try.
      std::cout << "[   NOTE   ] " << c.what << ": not run, no mount namespace (needs root)\n";
      continue;
    }
    EXPECT_FALSE(r.timedOut) << c.what;
    EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.err;
    std::string prefix = std::string(c.program) + ": ";
    for (const std::string& line : c.lines)
      EXPECT_TRUE(HasLine(r.err, prefix + line)) << c.what << ": no line\n" << prefix + line << "\n" << r.err;
    for (const std::string& text : c.notSaid)
      EXPECT_EQ(r.err.find(text), std::string::npos) << c.what << ": said " << text << "\n" << r.err;
    // Every line, however it came, starts with the program's name.
    for (size_t at = 0; at < r.err.size(); at = r.err.find('\n', at) + 1)
      EXPECT_EQ(r.err.compare(at, prefix.size(), prefix), 0) << c.what << "\n" << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << c.what << "\n" << r.err;
  }
}
