// The search path, the current file, the disc prompt, partial loads and the
// writers, on a real temporary game folder.
#include "files/file_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/disc_prompt.h"
#include "files/registry.h"
#include "tests/files/game_folder.h"

// u8 literals have their own character type in C++20; the box texts they are compared with are
// plain UTF-8 strings.
static std::string U8(const char8_t* s) { return std::string((const char*)s); }

static bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

class FileAccess : public GameFolderTest {
 protected:
  // Folders are given with their final backslash, and an empty string leaves that folder unset.
  // Nothing checks the lengths, so keep the paths short.
  void SetDirs(const char* cd, const char* inst, const char* prog) {
    strcpy(CdromDir, cd);
    strcpy(InstallDir, inst);
    strcpy(ProgramDir, prog);
  }
  // Reads `name` through the current file; "" when it cannot be opened.
  std::string ReadThrough(const char* name) {
    DWORD size = 0;
    if (OpenReadFile(name, &size) != 0) return "<none>";
    std::string data(size, '\0');
    DWORD got = 0;
    EXPECT_EQ(ReadCurrentFile(data.data(), size, &got), 1);
    EXPECT_EQ(got, size);
    CloseCurrentFile();
    return data;
  }
};

// The same name exists in all four places with different contents, so the data read tells which
// place won: CD-ROM, install, program, then the name as it stands.
TEST_F(FileAccess, SearchOrder) {
  SetDirs("G:\\GAME\\CD\\", "G:\\GAME\\INST\\", "G:\\GAME\\PROG\\");
  Put("CD/A.TXT", "cd");
  Put("INST/A.TXT", "install");
  Put("PROG/A.TXT", "program");
  Put("A.TXT", "itself");
  struct Step {
    const char* removeBefore;
    const char* expectData;
    const char* expectPath;
  };
  const Step steps[] = {
      {nullptr, "cd", "G:\\GAME\\CD\\A.TXT"},
      {"CD/A.TXT", "install", "G:\\GAME\\INST\\A.TXT"},
      {"INST/A.TXT", "program", "G:\\GAME\\PROG\\A.TXT"},
      {"PROG/A.TXT", "itself", "A.TXT"},
  };
  for (const Step& s : steps) {
    // The steps depend on each other: each removes the file that won the step before, which
    // uncovers the next place in the order.
    if (s.removeBefore) Remove(s.removeBefore);
    char path[MAX_PATH] = "?";
    HANDLE h = OpenFileSearch("A.TXT", GENERIC_READ, 0, path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << s.expectData;
    CloseHandle(h);
    EXPECT_STREQ(path, s.expectPath);
    // The lower-case name goes through OpenReadFile, which must follow the same order as the
    // direct search and ignore case.
    EXPECT_EQ(ReadThrough("a.txt"), s.expectData);
  }
  Remove("A.TXT");
  char path[MAX_PATH] = "?";
  EXPECT_EQ(OpenFileSearch("A.TXT", GENERIC_READ, 0, path), INVALID_HANDLE_VALUE);
  // After a failed search the path holds the name as last tried, not the "?" it started with.
  EXPECT_STREQ(path, "A.TXT");
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(FileAccess, NameWithFolderIsNotSearched) {
  SetDirs("G:\\GAME\\CD\\", "G:\\GAME\\INST\\", "");
  Put("CD/SUB/B.TXT", "cd");
  Put("INST/SUB/B.TXT", "install");
  EXPECT_FALSE(NameHasFolder("B.TXT"));
  EXPECT_TRUE(NameHasFolder("SUB\\B.TXT"));
  // Both set folders hold SUB\B.TXT, but a name with a folder is tried only as given, relative to
  // the current directory. The 1 allows the disc prompt, which does not help here either.
  EXPECT_EQ(OpenFileSearch("SUB\\B.TXT", GENERIC_READ, 1, nullptr), INVALID_HANDLE_VALUE);
  Put("SUB/B.TXT", "relative");
  EXPECT_EQ(ReadThrough("SUB\\B.TXT"), "relative");
  EXPECT_EQ(ReadThrough("G:\\GAME\\INST\\SUB\\B.TXT"), "install");
}

TEST_F(FileAccess, TrailByteBackslashIsNoFolder) {
  // 表 is 0x95 0x5C.
  EXPECT_FALSE(NameHasFolder("表.TXT"));
  // The bytes are 0x95 0x5C 0x5C: the first 0x5C belongs to the character, the second is a real
  // separator. Only a scan that steps over whole double-byte characters gets both checks right.
  EXPECT_TRUE(NameHasFolder("表\\x.TXT"));
  SetDirs("", "G:\\GAME\\INST\\", "");
  // The fixture takes the name in UTF-8 while the file layer gets it in the game's code page; both
  // must reach the same host file.
  Put(U8(u8"INST/表.TXT"), "found");
  EXPECT_EQ(ReadThrough("表.TXT"), "found");
}

TEST_F(FileAccess, EmptyDirsOpenRelativeToCurrentDirectory) {
  Put("C.TXT", "here");
  EXPECT_EQ(ReadThrough("C.TXT"), "here");
}

TEST_F(FileAccess, MissingFileAsksAndCancelGivesMinusOne) {
  // Retry makes the open try again and fail again, which brings up the second box; Cancel ends the
  // loop with -1. Hence two texts for one call.
  BoxQueueAnswer(IDRETRY);
  BoxQueueAnswer(IDCANCEL);
  DWORD size = 123;
  EXPECT_EQ(OpenReadFile("NOPE.TXT", &size), -1);
  auto texts = BoxTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(Contains(texts[0], U8(u8"NOPE.TXT が open できません"))) << texts[0];
  // A failed open still records the name, but leaves no handle behind.
  EXPECT_EQ(gCurrentFile.handle, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(gCurrentFile.name, "NOPE.TXT");
}

TEST_F(FileAccess, OpeningAnotherClosesThePlainCurrentFile) {
  Put("A.TXT", "aaaa");
  Put("B.TXT", "bb");
  // Far more opens than there are handles: each one frees the last.
  DWORD size = 0;
  // The last round is i = 2999, an odd number, so A.TXT is opened last: size 4 below, and its name
  // stays in gCurrentFile.
  for (int i = 0; i < 3000; i++) ASSERT_EQ(OpenReadFile(i % 2 ? "A.TXT" : "B.TXT", &size), 0) << i;
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(CloseCurrentFile(), 1);
  EXPECT_EQ(gCurrentFile.handle, INVALID_HANDLE_VALUE);
  // Closing when nothing is open counts as success, so callers may close without checking first.
  EXPECT_EQ(CloseCurrentFile(), 1);
  EXPECT_STREQ(gCurrentFile.name, "A.TXT");  // the name stays after the close
}

TEST_F(FileAccess, LoadFilePart) {
  Put("P.BIN", "0123456789");
  struct Case {
    DWORD capacity, offset, maximum;
    int result;
    std::string expect;
  };
  // The length loaded is the smallest of what remains after the offset, the capacity and the
  // maximum, where a maximum of 0 means no limit. With capacity 5, offset 2 and maximum 100, 8
  // bytes remain and 5 are loaded: "23456". The offset 0xFFFFFFF0 would wrap if a length were
  // added to it in 32 bits, yet must count as past the end.
  const Case cases[] = {
      {64, 0, 0, 1, "0123456789"},
      {64, 0, 4, 1, "0123"},
      {64, 3, 0, 1, "3456789"},
      {64, 3, 2, 1, "34"},
      {64, 9, 0, 1, "9"},
      {64, 10, 0, 1, ""},    // at the end: nothing
      {64, 11, 0, 1, ""},    // past the end: nothing
      {64, 0xFFFFFFF0u, 0, 1, ""},
      {5, 0, 0, 1, "01234"},  // never past the buffer
      {5, 2, 100, 1, "23456"},
  };
  for (const Case& c : cases) {
    // The filler shows overruns: the byte right after the expected data must still be '#'. The
    // longest result is 10 bytes, so that index stays inside the 64.
    std::string buf(64, '#');
    EXPECT_EQ(LoadFilePart("P.BIN", buf.data(), c.capacity, c.offset, c.maximum), c.result);
    EXPECT_EQ(buf.substr(0, c.expect.size()), c.expect) << c.offset << " " << c.maximum;
    EXPECT_EQ(buf[c.expect.size()], '#') << c.offset << " " << c.maximum;
  }
  // LoadFilePart opens through the current file and closes it again itself, also when nothing was
  // left to load.
  EXPECT_EQ(gCurrentFile.handle, INVALID_HANDLE_VALUE);
  char buf[4];
  EXPECT_EQ(LoadFilePart("NONE.BIN", buf, 4, 0, 0), 0);  // the open box answered Cancel
}

TEST_F(FileAccess, WritersPutBareNamesInTheInstallFolder) {
  SetDirs("", "G:\\GAME\\INST\\", "");
  // The folder must exist beforehand; the writers do not create it, as the SUB2 case below shows.
  std::filesystem::create_directories(game / "INST");
  char created[MAX_PATH];
  ASSERT_EQ(OpenWriteFile("S.DAT", 1, created), 0);
  EXPECT_STREQ(created, "G:\\GAME\\INST\\S.DAT");
  DWORD written = 0;
  EXPECT_EQ(WriteCurrentFile("abc", 3, &written, 1), 1);
  EXPECT_EQ(written, 3u);
  // Closing after good writes is what puts the data under its final name, so the contents are read
  // only after it.
  CloseCurrentFile();
  EXPECT_EQ(Get("INST/S.DAT"), "abc");

  EXPECT_EQ(SaveFile("SUB2\\T.DAT", "xy", 2, 0), 0);  // no such folder, no box
  EXPECT_TRUE(BoxTexts().empty());
  std::filesystem::create_directories(game / "SUB2");
  EXPECT_EQ(SaveFile("SUB2\\T.DAT", "xy", 2, 0), 1);
  EXPECT_EQ(Get("SUB2/T.DAT"), "xy");

  // Replacing an existing file.
  EXPECT_EQ(SaveFile("S.DAT", "new", 3, 1), 1);
  EXPECT_EQ(Get("INST/S.DAT"), "new");
}

TEST_F(FileAccess, CreateFailureWithBoxAsks) {
  BoxQueueAnswer(IDRETRY);
  BoxQueueAnswer(IDCANCEL);
  // The queued Retry and Cancel account for two boxes. The second call below passes 0 for the box,
  // so it fails at once and the count stays at 2.
  EXPECT_EQ(OpenWriteFile("NOFOLDER\\X.DAT", 1), -1);
  auto texts = BoxTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(Contains(texts[1], U8(u8"NOFOLDER\\X.DAT が create できません"))) << texts[1];
  EXPECT_EQ(OpenWriteFile("NOFOLDER\\X.DAT", 0), -1);
  EXPECT_EQ(BoxTexts().size(), 2u);
}

TEST_F(FileAccess, WriteWithoutCurrentFileFails) {
  DWORD written = 9;
  // SetUp closed the current file, so there is no handle to write to. Without a box the call only
  // returns 0; with one, Cancel is needed to leave it.
  EXPECT_EQ(WriteCurrentFile("a", 1, &written, 0), 0);
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(WriteCurrentFile("a", 1, &written, 1), 0);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_TRUE(Contains(BoxTexts()[0], U8(u8"が書き込めません")));
}

// Looks at the folder itself only, not below it, and leaves subfolders out of the count.
static int FilesIn(const std::filesystem::path& dir) {
  int n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

// New data must not reach the old name until every write has succeeded. The cases cover the ways a
// failed write can end: closing, opening another file, Cancel in the box, and the whole-file
// writer.
TEST_F(FileAccess, AFailedWriteNeverReplacesTheOldFile) {
  Put("S.DAT", "old save");
  Put("OTHER.TXT", "other");
  const std::string big(4096, 'x');
  // Set after the fixtures are written and in force to the end of the test; each 4096-byte write
  // below crosses it.
  WriteLimit limit(1000);
  DWORD written = 0;

  // Without a box the write fails quietly; closing then gives the file up.
  ASSERT_EQ(OpenWriteFile("G:\\GAME\\S.DAT", 0), 0);
  EXPECT_EQ(WriteCurrentFile(big.data(), (DWORD)big.size(), &written, 0), 0);
  // The close returns 0 here, though it returns 1 after good writes or with nothing open. That is
  // how a caller who ignored the quiet failure still learns that the file was not saved.
  EXPECT_EQ(CloseCurrentFile(), 0);
  EXPECT_EQ(Get("S.DAT"), "old save");

  // Opening another file after a failed write gives it up as well.
  ASSERT_EQ(OpenWriteFile("G:\\GAME\\S.DAT", 0), 0);
  EXPECT_EQ(WriteCurrentFile(big.data(), (DWORD)big.size(), &written, 0), 0);
  // OpenReadFile closes the unfinished file on its way. That implicit close must drop the partial
  // data just as an explicit one does.
  EXPECT_EQ(ReadThrough("OTHER.TXT"), "other");
  EXPECT_EQ(Get("S.DAT"), "old save");

  // With a box: Retry writes again, Cancel gives the file up.
  BoxQueueAnswer(IDRETRY);
  BoxQueueAnswer(IDCANCEL);
  ASSERT_EQ(OpenWriteFile("G:\\GAME\\S.DAT", 1), 0);
  EXPECT_EQ(WriteCurrentFile(big.data(), (DWORD)big.size(), &written, 1), 0);
  auto texts = BoxTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(Contains(texts[1], U8(u8"G:\\GAME\\S.DAT が書き込めません"))) << texts[1];
  // Cancel gives the file up inside WriteCurrentFile, so no later close is needed, unlike after a
  // quiet failure.
  EXPECT_EQ(gCurrentFile.handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Get("S.DAT"), "old save");

  // The whole-file writer: an old file stays, a new one is not left behind.
  EXPECT_EQ(SaveFile("G:\\GAME\\S.DAT", big.data(), (DWORD)big.size(), 0), 0);
  EXPECT_EQ(SaveFile("G:\\GAME\\NEW.DAT", big.data(), (DWORD)big.size(), 0), 0);
  EXPECT_EQ(Get("S.DAT"), "old save");
  EXPECT_FALSE(Exists("NEW.DAT"));
  EXPECT_EQ(FilesIn(game), 2);  // no temporary left behind
}

TEST_F(FileAccess, FinishingAWrittenFile) {
  Put("S.DAT", "old save");
  DWORD written = 0;
  // The order matters: 0 comes first and leaves "old save" in place, which the round with 1
  // expects to find before it replaces it.
  for (int keep : {0, 1}) {
    ASSERT_EQ(OpenWriteFile("G:\\GAME\\S.DAT", 1), 0);
    ASSERT_EQ(WriteCurrentFile("new", 3, &written, 1), 1);
    // Even after a successful write the old contents stay visible under the name until the file is
    // finished.
    EXPECT_EQ(Get("S.DAT"), "old save");
    EXPECT_EQ(FinishWriteFile(keep), keep);
    EXPECT_EQ(gCurrentFile.handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Get("S.DAT"), keep ? "new" : "old save");
  }
  ASSERT_EQ(OpenWriteFile("G:\\GAME\\FRESH.DAT", 1), 0);
  ASSERT_EQ(WriteCurrentFile("new", 3, &written, 1), 1);
  // For a name that did not exist before, giving up must leave nothing at all, not even an empty
  // file.
  AbandonCurrentFile();
  EXPECT_FALSE(Exists("FRESH.DAT"));
  EXPECT_TRUE(BoxTexts().empty());
}

// ---- The disc prompt ----

static std::string gDialogAnswerFolder;
// The fake is called through a plain function pointer and cannot hold state of its own, so its
// answer and its records live in file-level variables.
static int gDialogAnswer;
static int gDialogCalls;
static std::string gDialogTitle;

static int FakeDiscDialog(char* folder, DWORD size, const char* title, const char* text) {
  gDialogCalls++;
  gDialogTitle = title;
  // The dialog edits the folder in place whatever the answer.
  snprintf(folder, size, "%s", gDialogAnswerFolder.c_str());
  return gDialogAnswer;
}

// Puts the fake in place of the disc dialog for each test. Tests set the answer and the folder
// themselves before searching; only the call count is reset here.
class DiscPrompt : public FileAccess {
 protected:
  DiscDialogFn saved;
  void SetUp() override {
    FileAccess::SetUp();
    saved = DiscDialog;
    DiscDialog = FakeDiscDialog;
    gDialogCalls = 0;
  }
  void TearDown() override {
    // The hook is global to the program, so it must be put back or later tests would call the
    // fake.
    DiscDialog = saved;
    FileAccess::TearDown();
  }
};

TEST_F(DiscPrompt, CancelRestoresTheCdromFolder) {
  SetDirs("G:\\GAME\\OLDCD\\", "", "");
  // The fake writes this folder into the buffer even though it answers Cancel, so the old folder
  // can come back only from a copy kept by the prompt.
  gDialogAnswerFolder = "G:\\GAME\\ELSEWHERE";
  gDialogAnswer = 0;
  char path[MAX_PATH] = "?";
  EXPECT_EQ(OpenFileSearch("D.DAT", GENERIC_READ, 1, path), INVALID_HANDLE_VALUE);
  EXPECT_EQ(gDialogCalls, 1);
  EXPECT_STREQ(CdromDir, "G:\\GAME\\OLDCD\\");
  EXPECT_STREQ(path, "D.DAT");
}

TEST_F(DiscPrompt, AcceptedFolderIsUsedAndRemembered) {
  SetDirs("G:\\GAME\\OLDCD\\", "", "");
  Put("DISC/D.DAT", "disc");
  gDialogAnswerFolder = "G:\\GAME\\DISC\\";
  gDialogAnswer = 1;
  char path[MAX_PATH] = "?";
  HANDLE h = OpenFileSearch("D.DAT", GENERIC_READ, 1, path);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // The accepted folder is searched again within the same call, so the caller gets the handle and
  // the path on the new disc.
  EXPECT_STREQ(path, "G:\\GAME\\DISC\\D.DAT");
  EXPECT_STREQ(CdromDir, "G:\\GAME\\DISC\\");
  // The player's string table names the value; it holds the folder without
  // its final separator.
  char value[MAX_PATH] = {};
  char regPath[] = "2:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\NAVRE.EXE\\CDROM";
  // One byte less than the zeroed array is offered, so the value stays terminated even if it fills
  // all of it.
  ASSERT_EQ(RegRead(regPath, value, sizeof value - 1), 1);
  EXPECT_STREQ(value, "G:\\GAME\\DISC");
}

TEST_F(DiscPrompt, EmptyResourceEntryUsesTheFolderWithoutStoringIt) {
  // TearDown restores the build saved in SetUp, so this change does not outlast the test.
  CurrentBuild = &SetupBuild;  // its entry 15 is empty
  SetDirs("G:\\GAME\\OLDCD\\", "", "");
  Put("DISC/D.DAT", "disc");
  gDialogAnswerFolder = "G:\\GAME\\DISC";
  gDialogAnswer = 1;
  HANDLE h = OpenFileSearch("D.DAT", GENERIC_READ, 1, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // The answer came without a final backslash; one is added because file names are appended
  // directly to CdromDir.
  EXPECT_STREQ(CdromDir, "G:\\GAME\\DISC\\");
  char regPath[] = "2:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\NAVRE.EXE\\CDROM";
  EXPECT_EQ(RegExists(regPath), 0);
}

TEST_F(DiscPrompt, ShownOnlyForABareNameMissingFromASetCdromFolder) {
  // Cancel, so a prompt shown by mistake is counted and ends, instead of asking again and again.
  gDialogAnswer = 0;
  Put("CD/HERE.DAT", "x");
  SetDirs("", "", "");
  EXPECT_EQ(OpenFileSearch("D.DAT", GENERIC_READ, 1, nullptr), INVALID_HANDLE_VALUE);  // no CD-ROM folder
  SetDirs("G:\\GAME\\CD\\", "", "");
  EXPECT_EQ(OpenFileSearch("SUB\\D.DAT", GENERIC_READ, 1, nullptr), INVALID_HANDLE_VALUE);  // a folder
  EXPECT_EQ(OpenFileSearch("D.DAT", GENERIC_READ, 0, nullptr), INVALID_HANDLE_VALUE);  // not allowed
  HANDLE h = OpenFileSearch("HERE.DAT", GENERIC_READ, 1, nullptr);  // found
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // One count covers all four searches above, so each of the conditions kept the dialog away.
  EXPECT_EQ(gDialogCalls, 0);
  DWORD size;
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(OpenReadFile("D.DAT", &size), -1);  // loaders never prompt
  EXPECT_EQ(gDialogCalls, 0);
}

TEST_F(DiscPrompt, AskedAgainUntilTheFileIsThere) {
  SetDirs("G:\\GAME\\OLDCD\\", "", "");
  Put("DISC/D.DAT", "disc");
  gDialogAnswerFolder = "G:\\GAME\\WRONG";
  gDialogAnswer = 1;
  // The fake answers a wrong folder twice, then the right one.
  static int calls;
  // Reset on entry because a static keeps its value if the test is repeated in the same process.
  calls = 0;
  // Captures nothing, since only such a lambda converts to the function pointer; that is why the
  // counter is static.
  DiscDialog = [](char* folder, DWORD size, const char* title, const char* text) {
    calls++;
    // Calls 1 and 2 give the wrong folder, call 3 the right one. Each accepted folder without the
    // file must bring the prompt up again within a single search.
    snprintf(folder, size, "%s", calls < 3 ? "G:\\GAME\\WRONG" : "G:\\GAME\\DISC");
    return 1;
  };
  HANDLE h = OpenFileSearch("D.DAT", GENERIC_READ, 1, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(calls, 3);
  EXPECT_STREQ(CdromDir, "G:\\GAME\\DISC\\");
}
