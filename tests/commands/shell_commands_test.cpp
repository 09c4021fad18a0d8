// Processes, shell verbs, Program Manager groups, shortcuts and self-removal
// from scripts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/script_vars.h"
#include "core/base/text_names.h"
#include "files/com_init.h"
#include "files/self_delete.h"
#include "files/shortcut.h"
#include "platform/shell/com.h"
#include "platform/kernel/path.h"
#include "platform/shell/progman.h"
#include "platform/shell/shell.h"
#include "tests/commands/command_world.h"
#include "tests/support/lnk_reader.h"
#include "tests/support/program_run.h"

using namespace sb;

namespace {

// Shell work is checked by what it leaves behind: link files, desktop entries, logged calls, box
// texts and deleted folders. Some tests go through script commands, others call the functions
// beneath them directly. Windows paths on G: stand for the game folder on the host, so a test
// often writes by one name and checks by the other. The last two tests start real programs whose
// effects arrive after the call returns, so they poll with a time limit.
class ShellCommandsTest : public CommandWorld {
 protected:
  void SetUp() override {
    CommandWorld::SetUp();
    ProgmanReset();
  }
};

TEST_F(ShellCommandsTest, ShortcutThatLnkinfoReads) {
  Put("NAVRE.EXE", "program");
  Script s;
  // The link's folder has to exist first; a link into a missing folder fails, as
  // ShortcutFailureAsks shows.
  s.Op(66).Str("G:\\GAME\\LINKS");
  s.Op(220).Str("G:\\GAME\\NAVRE.EXE").Str("G:\\GAME\\LINKS\\ゲーム.lnk");
  ASSERT_TRUE(Run(s));
  std::string host = (game / "LINKS" / u8"ゲーム.lnk").string();
  std::string bytes = Get(std::string("LINKS/") + U8(u8"ゲーム.lnk"));
  LnkInfo info = ReadLnkBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(info.valid);
  EXPECT_EQ(info.localPath, "G:\\GAME\\NAVRE.EXE");
  // The script gives no description or working directory. Both come from the target: its file name
  // after "Shortcut to ", and its folder with the trailing backslash kept.
  EXPECT_EQ(info.description, "Shortcut to NAVRE.EXE");
  EXPECT_EQ(info.workingDir, "G:\\GAME\\");
  if (LnkinfoAvailable()) {
    std::string out = RunLnkinfo(host);
    EXPECT_NE(out.find("Local path\t\t\t: G:\\GAME\\NAVRE.EXE"), std::string::npos) << out;
  }
}

// A shortcut on the desktop or in the start menu also gets a desktop entry
// the user's desktop can start; elsewhere the link is all there is.
TEST_F(ShellCommandsTest, ShortcutsOnTheDesktopAndInTheStartMenuGetLaunchers) {
  std::string home = (root / "home").string();
  std::filesystem::create_directories(home + "/Desktop");
  const char* oldHome = getenv("HOME");
  // Copied because setenv may invalidate the pointer getenv returned.
  std::string savedHome = oldHome ? oldHome : "";
  // Must precede the folder lookups below, so that they resolve inside the test's own tree and not
  // the real user's desktop.
  setenv("HOME", home.c_str(), 1);
  char desktop[MAX_PATH], programs[MAX_PATH];
  ASSERT_TRUE(GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY, desktop));
  ASSERT_TRUE(GetSpecialFolderPath(CSIDL_PROGRAMS, programs));
  std::string onDesktop = std::string(desktop) + "\\遊ぶ.lnk";
  std::string group = std::string(programs) + "\\ゲーム";
  ASSERT_TRUE(CreateDirectoryA(group.c_str(), nullptr));
  EXPECT_EQ(CreateShortcut("G:\\GAME\\NAVRE.EXE", onDesktop.c_str()), 1);
  EXPECT_EQ(CreateShortcut("G:\\GAME\\README.TXT", (group + "\\説明.lnk").c_str()), 1);
  EXPECT_EQ(CreateShortcut("G:\\GAME\\NAVRE.EXE", "G:\\GAME\\ここ.lnk"), 1);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
  else unsetenv("HOME");

  std::filesystem::path desk = std::filesystem::path(home) / "Desktop";
  EXPECT_TRUE(std::filesystem::exists(desk / u8"遊ぶ.lnk"));
  std::ifstream in(desk / u8"遊ぶ.desktop");
  std::string entry((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(entry.find("Name=" + U8(u8"遊ぶ") + "\n"), std::string::npos) << entry;
  // A program target is started through the player with its game folder; the text file further
  // down is handed to xdg-open instead.
  EXPECT_NE(entry.find("/navre --game-dir "), std::string::npos) << entry;
  EXPECT_TRUE((std::filesystem::status(desk / u8"遊ぶ.desktop").permissions() & std::filesystem::perms::owner_exec) !=
              std::filesystem::perms::none);
  // The start menu launcher goes under the Program Manager's menu folder, while the desktop one
  // sits beside its link.
  std::ifstream menuIn(std::filesystem::path(ProgmanMenuFolder()) / "Programs" / u8"ゲーム" / u8"説明.desktop");
  std::string menu((std::istreambuf_iterator<char>(menuIn)), {});
  EXPECT_NE(menu.find("Exec=xdg-open "), std::string::npos) << menu;
  EXPECT_NE(menu.find("README.TXT"), std::string::npos) << menu;
  EXPECT_FALSE(std::filesystem::exists(game / u8"ここ.desktop"));
}

TEST_F(ShellCommandsTest, ShortcutFailureAsks) {
  Script s;
  s.Op(220).Str("G:\\GAME\\NAVRE.EXE").Str("G:\\GAME\\NO\\SUCH\\X.lnk");
  ExpectCancelledBox(s, u8"short cut の作成に失敗しました");
}

TEST_F(ShellCommandsTest, OverlongShortcutPathIsRefused) {
  // 259 characters fit the link's 260-character path buffer with its NUL; 260 do not.
  std::string folder = "G:\\GAME";
  for (int i = 0; i < 23; i++) folder += "\\DDDDDDDDD";  // 7 + 23 x 10 characters
  std::string host = game.string();
  for (int i = 0; i < 23; i++) host += "/DDDDDDDDD";
  // The deep folder is made for real, so that length alone decides between the two results.
  std::filesystem::create_directories(host);
  std::string fits = folder + "\\LLLLLLLLLLLLLLLLL.lnk";   // 237 + 22 = 259
  std::string over = folder + "\\LLLLLLLLLLLLLLLLLL.lnk";  // 260
  // Guards the arithmetic above: one character off, and the pair would no longer straddle the
  // limit.
  ASSERT_EQ(fits.size(), 259u);
  EXPECT_EQ(CreateShortcut("G:\\GAME\\NAVRE.EXE", fits.c_str()), 1);
  EXPECT_EQ(CreateShortcut("G:\\GAME\\NAVRE.EXE", over.c_str()), 0);
}

// Calls are counted and only the outermost pair reaches COM. The count goes 1, 2, 1, 0 and stays
// 0, giving one CoInitialize and one CoUninitialize. ComUninitAll then drops a count of 1 to 0,
// which makes the second CoUninitialize.
TEST_F(ShellCommandsTest, ComCount) {
  ResetComCalls();
  ComInit();
  ComInit();
  ComUninit();
  ComUninit();
  ComUninit();  // at 0: nothing
  EXPECT_EQ(CoInitializeCalls(), 1);
  EXPECT_EQ(CoUninitializeCalls(), 1);
  ComInit();
  ComUninitAll();
  EXPECT_EQ(ComInitCount(), 0);
  EXPECT_EQ(CoUninitializeCalls(), 2);
}

TEST_F(ShellCommandsTest, ProgramManagerAndShellVerbs) {
  Put("README.TXT", "r");
  Script s;
  // Two commands in one string, carried out in order: the group becomes a folder and the item a
  // desktop entry inside it.
  s.Op(74).Str("[CreateGroup(Tarvi)][AddItem(G:\\GAME\\NAVRE.EXE,Play)]");
  s.Op(221).Str("open").Str("G:\\GAME\\README.TXT").Value(1);
  ASSERT_TRUE(Run(s));
  EXPECT_TRUE(std::filesystem::exists(root / "data" / "applications" / "Tarvi" / "Play.desktop"));
  ASSERT_FALSE(ShellExecuteLog().empty());
  EXPECT_EQ(ShellExecuteLog().back(), "open|G:\\GAME\\README.TXT");

  Script bad;
  bad.Op(74).Str("[NoSuchCommand()]");
  ExpectCancelledBox(bad, u8"Program Manager の起動に失敗しました");
}

TEST_F(ShellCommandsTest, CreateProcessRetriesWithFreshOperands) {
  // Not one of our programs: each try fails, and the box shows the texts as
  // expanded for that try.
  BoxQueueAnswer(IDRETRY);
  // Answers are used in order: Retry brings the second attempt, Cancel ends it, hence two boxes.
  BoxQueueAnswer(IDCANCEL);
  Script s;
  s.Op(59).Str("notepad.exe").Str("C:\\");
  s.Op(0x7FF);
  ASSERT_TRUE(Run(s));
  ASSERT_EQ(BoxTexts().size(), 2u);
  // rfind at position 0 tests for a prefix, so the box may carry more text after it.
  EXPECT_EQ(BoxTexts()[1].rfind(U8(u8"notepad.exe の起動に失敗しました dir:C:\\"), 0), 0u) << BoxTexts()[1];
  EXPECT_STREQ(TextNameSlots[NameCreateProcess1], "notepad.exe");
}

// The batch repeats the delete until the program file is gone, since a running program cannot be
// deleted on Windows. Only then can the folder be removed, and the batch deletes itself last.
TEST(SelfDeleteBatch, Text) {
  char text[1200];
  EXPECT_EQ(FormatSelfDeleteBatch(text, sizeof text, "G:\\GAME\\PELDRIN.EXE", "G:", "C:\\TEMP\\DelKQ.bat"), 1);
  const char* want =
      ":Repeat\r\ndel \"G:\\GAME\\PELDRIN.EXE\"\r\nif exist \"G:\\GAME\\PELDRIN.EXE\" goto Repeat\r\n"
      "rmdir \"G:\"\r\ndel \"C:\\TEMP\\DelKQ.bat\"\r\n";
  EXPECT_STREQ(text, want);
  // Too small by one byte, or far too small: nothing is written past the
  // buffer and no cut batch is left.
  for (size_t size : {strlen(want), (size_t)40, (size_t)1}) {
    std::vector<char> small(size, 'x');
    EXPECT_EQ(FormatSelfDeleteBatch(small.data(), size, "G:\\GAME\\PELDRIN.EXE", "G:", "C:\\TEMP\\DelKQ.bat"), 0) << size;
    EXPECT_EQ(small[0], 0) << size;
  }
  // Paths as long as the file layer allows still fit the caller's buffer.
  std::string longPath = "C:\\" + std::string(255, 'A');
  // Four paths appear in the text, the program's twice. At 258 characters each they take 1032
  // bytes, and the fixed text with its NUL takes 61, which fits in 1168.
  char full[4 * (MAX_PATH + 16) + 64];
  EXPECT_EQ(FormatSelfDeleteBatch(full, sizeof full, longPath.c_str(), longPath.c_str(), longPath.c_str()), 1);
}

TEST_F(ShellCommandsTest, WorkDirectory) {
  char dir[262];
  GetWorkDirectory(dir);
  EXPECT_STREQ(dir, "C:\\TEMP\\");
}

// The uninstaller removes its own program file and the emptied game folder
// once it has ended.
TEST_F(ShellCommandsTest, SelfRemovalAfterTheProgramEnds) {
  std::string peldrin = ProgramBinary("peldrin");
  if (peldrin.empty()) GTEST_SKIP() << "the uninstaller is not built";
  std::filesystem::path folder = root / "installed";
  std::filesystem::create_directories(folder);
  // A placeholder: the process started below is the host binary, and this is the file the batch
  // has to delete.
  std::ofstream(folder / "PELDRIN.EXE") << "uninstaller";
  std::ofstream(folder / "DATA.TXT") << "data";
  Script s;
  s.Op(70).Str("G:\\GAME\\DATA.TXT");
  // The script deletes its own file too, because rmdir removes only an empty folder.
  s.Op(70).Str("G:\\GAME\\UNINST.SO4");
  s.Op(71);
  std::vector<uint8_t> f = s.BuildFile();
  std::ofstream(folder / "UNINST.SO4", std::ios::binary).write((const char*)f.data(), (std::streamsize)f.size());
  ASSERT_EQ(RunProgram(peldrin, folder.string()), 0);
  // The batch and its twin delete themselves last, after the folder.
  std::string temp = (root / "data" / "tarvi" / "drive_c" / "TEMP").string();
  auto done = [&] {
    return !std::filesystem::exists(folder) && !std::filesystem::exists(temp + "/DelKQ.bat") &&
           !std::filesystem::exists(temp + "/DelKQ.sh");
  };
  // Removal goes on after the uninstaller has returned 0, so wait up to 300 x 20 ms, about 6
  // seconds.
  for (int i = 0; i < 300 && !done(); i++) usleep(20000);
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_FALSE(std::filesystem::exists(temp + "/DelKQ.bat"));
  EXPECT_FALSE(std::filesystem::exists(temp + "/DelKQ.sh"));
}

// The relaunch's second half: a copy of a program started from a temporary
// file on the same game folder, the file removed once the copy runs.
TEST_F(ShellCommandsTest, ProgramCopyRunsOnTheGameFolder) {
  std::string navre = ProgramBinary("navre");
  if (navre.empty()) GTEST_SKIP() << "the player is not built";
  Script s;
  s.Op(0x200).Ref(100).Value(5);
  s.Op(46).Ref(100).Value(1).Str("G:\\GAME\\OUT.DAT");
  std::vector<uint8_t> f = s.BuildFile();
  Put("INIT.SO4", std::string(f.begin(), f.end()));
  char dir[262], copy[MAX_PATH] = {};
  GetWorkDirectory(dir);
  // With 0 as its number the call creates the file, which is why the host path resolves as
  // existing and the copy must overwrite.
  ASSERT_NE(GetTempFileNameA(dir, "Del", 0, copy), 0u);
  std::string host;
  ASSERT_TRUE(WinPathToHost(copy, &host, ResolveExisting));
  std::filesystem::copy_file(navre, host, std::filesystem::copy_options::overwrite_existing);
  // The copy needs execute permission before it can be started.
  std::filesystem::permissions(host, std::filesystem::perms::owner_all);
  ASSERT_EQ(StartProgramCopy(copy, "/w1 /dG:\\GAME\\NAVRE.EXE /rG: /f0 /e"), 1);
  // The name is already gone when the call returns; a running process keeps its program image
  // without it.
  EXPECT_FALSE(std::filesystem::exists(host));
  // Waits for four bytes and not just for the file, which can exist before its data is written.
  for (int i = 0; i < 500 && Get("OUT.DAT").size() < 4; i++) usleep(20000);
  usleep(100000);
  ASSERT_EQ(Get("OUT.DAT").size(), 4u);
  // Variables are stored low byte first, so the 5 is in the first byte.
  EXPECT_EQ(Get("OUT.DAT")[0], 5);
}

}  // namespace
