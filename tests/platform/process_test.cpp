// Starting programs: the Windows command-line rules both ways, the mapping
// of our three programs to their binaries, and a real start of a stand-in
// binary that reports what it was given.
#include "platform/host/headless.h"
#include "platform/kernel/path.h"
#include "platform/kernel/process.h"
#include "platform/kernel/system.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

using Args = std::vector<std::string>;

// Each row pairs a raw command line with the words expected from it, and a failing row prints its
// line. In the row for p "a\\", the two backslashes stand before the closing quote: they give one
// backslash, and the quote still closes the argument.
TEST(CommandLineTest, SplitsByWindowsRules) {
  struct Case {
    const char* line;
    Args args;
  } cases[] = {
      {"NAVRE.EXE a b", {"NAVRE.EXE", "a", "b"}},
      {"  p   x  ", {"p", "x"}},
      {"\"C:\\Program Files\\X\\SETUP.EXE\" /w1", {"C:\\Program Files\\X\\SETUP.EXE", "/w1"}},
      {"C:\\a\\b.exe c\\d", {"C:\\a\\b.exe", "c\\d"}},       // the program keeps its backslashes
      {"p \"a b\" c", {"p", "a b", "c"}},
      {"p a\\\\b", {"p", "a\\\\b"}},                          // not before a quote: literal
      {"p a\\\"b", {"p", "a\"b"}},                            // 1 backslash + quote: a quote
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},                    // 2 + quote: 1 and the quote opens
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},                      // 3 + quote: 1 and a quote
      {"p \"a\"\"b\"", {"p", "a\"b"}},                        // doubled quote inside quotes
      {"p \"\"", {"p", ""}},
      {"p a\"b c\"d", {"p", "ab cd"}},
      {"p \"a\\\\\"", {"p", "a\\"}},
      {"p \t x", {"p", "x"}},
      {"", {}},
      // A double-byte character whose trail byte is 0x5C is no backslash.
      {"\"表\\表.exe\" \"表\" x", {"表\\表.exe", "表", "x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

// The quoted form must read back as the same argument, also when it is empty, holds a tab, ends in
// a backslash or has a double-byte character.
TEST(CommandLineTest, QuotingRoundTrips) {
  Args args{"plain", "two words", "", "quote\"inside", "trail\\", "tr ail\\", "a\\\\\"b", "\t",
            "表", "表 表"};
  // The leading p takes the program's place, because the first word is split by its own rule, in
  // which backslashes stay literal. It is dropped again before the comparison.
  std::string line = "p";
  for (const std::string& a : args) line += " " + QuoteCommandArg(a);
  Args back = SplitCommandLine(line.c_str());
  // Erasing the first element of an empty vector is undefined, so the test stops here if nothing
  // came back.
  ASSERT_FALSE(back.empty());
  back.erase(back.begin());
  EXPECT_EQ(back, args);
  EXPECT_EQ(QuoteCommandArg("plain"), "plain");
  EXPECT_EQ(QuoteCommandArg("a b"), "\"a b\"");
  EXPECT_EQ(QuoteCommandArg("x\\ y\\"), "\"x\\ y\\\\\"");
}

// Only the last part of the path counts, in any case and with or without .EXE. A folder called
// NAVRE or a further extension does not match, and no match gives an empty string.
TEST(CommandLineTest, OurProgramsByName) {
  struct Case {
    const char* path;
    const char* own;
  } cases[] = {{"NAVRE.EXE", "navre"},           {"c:\\games\\x\\Setup.exe", "setup"},
               {"G:\\GAME\\PELDRIN.EXE", "peldrin"},     {"navre", "navre"},
               {"C:\\WINDOWS\\NOTEPAD.EXE", ""},   {"NAVRE.EXE.BAK", ""},
               {"C:\\NAVRE\\OTHER.EXE", ""},       {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(OwnProgramFor(c.path), c.own) << c.path;
}

// Gives each test a fresh folder with two halves: bin holds the shell scripts that are started,
// and game is what the tests address as G:\GAME.
class ProcessTest : public ::testing::Test {
 protected:
  std::string root, bin, game;
  void SetUp() override {
    HeadlessReset();
    root = MakeTempFolder("tarvi-proc");
    // With an empty root the paths below would become /bin and /game.
    ASSERT_FALSE(root.empty());
    bin = root + "/bin";
    game = root + "/game";
    mkdir(bin.c_str(), 0700);
    mkdir(game.c_str(), 0700);
    mkdir((game + "/sub").c_str(), 0700);
    // A stand-in for our setup program: it writes its arguments and folder.
    std::string script = bin + "/setup";
    // The output goes beside the script, as bin/setup.out. The folder line truncates the file and
    // the argument lines append; the brackets make blanks and empty arguments visible. The
    // temporary stream closes at the end of the statement, so the script is complete before it is
    // run.
    std::ofstream(script) << "#!/bin/sh\n"
                             "out=\"$0.out\"\n"
                             "pwd > \"$out\"\n"
                             "for a in \"$@\"; do echo \"[$a]\" >> \"$out\"; done\n"
                             "exit 7\n";
    chmod(script.c_str(), 0700);
    SetOwnProgramDir(bin.c_str());
    SetGameFolder(game.c_str());
  }
  void TearDown() override {
    SetOwnProgramDir(nullptr);
    RemoveTemp(root);
  }
};

TEST_F(ProcessTest, StartsOurProgramWithItsArgumentsAndFolder) {
  PROCESS_INFORMATION info{};
  // Preset to a value that success does not give, so the check for 0 proves that the call wrote
  // it.
  DWORD error = 99;
  // The game folder holds no SETUP.EXE; the name alone leads to the script in bin. On the command
  // line the last argument is c\"d, which the program must receive as c"d. SUB finds the folder
  // sub.
  ASSERT_TRUE(CreateProcess("G:\\GAME\\SETUP.EXE \"a b\" c\\\"d", "G:\\GAME\\SUB", &info, &error));
  EXPECT_EQ(error, 0u);
  // The output may be read only after the script has ended, or it could be incomplete.
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(CloseHandle(info.hProcess));
  std::ifstream in(bin + "/setup.out");
  std::stringstream got;
  got << in.rdbuf();
  // The expected folders are in resolved form, in case the temporary folder is reached through a
  // symbolic link.
  char realGame[PATH_MAX];
  ASSERT_NE(realpath(game.c_str(), realGame), nullptr);
  // The working folder comes first, then the options put before the caller's own arguments. The
  // game directory is the folder of the program's path, not the working folder.
  std::string want = std::string(realGame) + "/sub\n[--headless]\n[--game-dir]\n[" + realGame +
                     "]\n[a b]\n[c\"d]\n";
  EXPECT_EQ(got.str(), want);
}

// An unquoted path with blanks runs as on Windows: the shortest prefix
// that names a program is the program, the rest are its arguments.
TEST_F(ProcessTest, UnquotedProgramPathsWithBlanks) {
  mkdir((game + "/Program Files").c_str(), 0700);
  mkdir((game + "/Program Files/My Game").c_str(), 0700);
  struct Case {
    const char* line;
    const char* args;  // what the program got after its options
  } cases[] = {
      {"G:\\GAME\\Program Files\\My Game\\SETUP.EXE a \"b c\"", "[a]\n[b c]\n"},
      {"  G:\\GAME\\Program Files\\My Game\\setup.exe", ""},
      {"\"G:\\GAME\\Program Files\\My Game\\SETUP.EXE\" x", "[x]\n"},
  };
  char realGame[PATH_MAX];
  ASSERT_NE(realpath(game.c_str(), realGame), nullptr);
  // In the first row, G:\GAME\Program and G:\GAME\Program Files\My name no program; the prefix
  // ending in SETUP.EXE does, and the rest splits into a and b c.
  for (const Case& c : cases) {
    // Without this, a start that wrote nothing could pass on the output of the row before.
    unlink((bin + "/setup.out").c_str());
    PROCESS_INFORMATION info{};
    DWORD error = 99;
    ASSERT_TRUE(CreateProcess(c.line, nullptr, &info, &error)) << c.line << " " << error;
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    CloseHandle(info.hProcess);
    std::ifstream in(bin + "/setup.out");
    std::stringstream got;
    got << in.rdbuf();
    std::string out = got.str();
    std::string options = "[--headless]\n[--game-dir]\n[" + std::string(realGame) + "/Program Files/My Game]\n";
    // The first line is the working folder, which is not compared here as the call names none.
    size_t at = out.find('\n');
    ASSERT_NE(at, std::string::npos) << c.line;
    EXPECT_EQ(out.substr(at + 1), options + c.args) << c.line;
  }
  // No prefix names a program: the first word is the program, as before.
  PROCESS_INFORMATION info{};
  DWORD error = 0;
  // The first word is G:\GAME\No, whose folder exists, hence a missing file and not a missing
  // path.
  EXPECT_FALSE(CreateProcess("G:\\GAME\\No Such\\SETUP.EXE", nullptr, &info, &error));
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
}

// Each kind of failure has its own code: unknown or absent program, bad working folder, and
// missing folder in the program's path.
TEST_F(ProcessTest, OtherProgramsAndBadFoldersFailHonestly) {
  PROCESS_INFORMATION info{};
  DWORD error = 0;
  EXPECT_FALSE(CreateProcess("C:\\WINDOWS\\NOTEPAD.EXE x", nullptr, &info, &error));
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  // The error is reported both through the pointer and as the last error.
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(CreateProcess("NAVRE.EXE", nullptr, &info, &error));  // no such binary here
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(CreateProcess("SETUP.EXE", "G:\\GAME\\NOWHERE", &info, &error));
  EXPECT_EQ(error, ERROR_DIRECTORY);
  EXPECT_FALSE(CreateProcess("G:\\GAME\\NOWHERE\\SETUP.EXE", nullptr, &info, &error));
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(CreateProcess("", nullptr, &info, &error));
  EXPECT_EQ(WaitForSingleObject(0, 0), WAIT_FAILED);
}

TEST_F(ProcessTest, WaitWithATimeout) {
  // Long enough to be still running at the first wait, and far below the 5000 ms of the second.
  // The script ends with the status of sleep, 0.
  std::ofstream(bin + "/peldrin") << "#!/bin/sh\nsleep 0.2\n";
  chmod((bin + "/peldrin").c_str(), 0700);
  PROCESS_INFORMATION info{};
  // The error pointer may be null.
  ASSERT_TRUE(CreateProcess("PELDRIN.EXE", nullptr, &info, nullptr));
  // A timeout of 0 only looks and returns at once.
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 0u);
  CloseHandle(info.hProcess);
}

}  // namespace
