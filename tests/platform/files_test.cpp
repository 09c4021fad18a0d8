// The file layer on a real temporary folder: opening through the drive map,
// CP932 names, reads and writes, atomic replacement, rename, copy, delete,
// attributes, times, folders, temporary names and free space.
#include "platform/kernel/files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <vector>

#include "platform/kernel/sjis.h"
#include "tests/platform/file_fixture.h"

using FilesTest = FileWorld;

// Opens, sizes, reads and closes one file through the layer. A failed open comes back as the error
// number in angle brackets, so a mismatch shows its reason and a test can expect "<error 2>" for a
// file that is gone.
static std::string ReadAllOf(const char* name) {
  HANDLE h = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0x08000127, 0);
  if (h == INVALID_HANDLE_VALUE) return "<error " + std::to_string(GetLastError()) + ">";
  std::string out(GetFileSize(h, nullptr), '\0');
  DWORD got = 0;
  ReadFile(h, out.data(), (DWORD)out.size(), &got, nullptr);
  CloseHandle(h);
  // The buffer was sized from GetFileSize; trimming it to the bytes that arrived keeps a short or
  // failed read from passing as text padded with zero bytes.
  out.resize(got);
  return out;
}

// True only if the open, a complete write and the close all succeed.
static bool WriteWhole(const char* name, const std::string& text, DWORD disposition = CREATE_ALWAYS) {
  HANDLE h = CreateFileA(name, GENERIC_WRITE, 0, nullptr, disposition, 0, 0);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  bool ok = WriteFile(h, text.data(), (DWORD)text.size(), &put, nullptr) && put == text.size();
  // CloseHandle stands first in the && so that the handle is closed even after a failed write. Its
  // result counts too, because a replacement lands on disk only at the close.
  return CloseHandle(h) && ok;
}

// The host folder is called game.folder, yet it answers to \GAME on drive G:. The last spelling
// goes through a folder x that does not exist, so ".." has to be resolved on the text of the path:
// \Game\Data\.\x\..\foo.so4 becomes \Game\Data\foo.so4.
TEST_F(FilesTest, OpensAMixedCaseNameThroughTheMap) {
  Put("data/FOO.so4", "script bytes");
  for (const char* name : {"DATA\\Foo.SO4", "G:\\GAME\\data\\foo.so4", "g:/game/DATA/FOO.SO4", "\\Game\\Data\\.\\x\\..\\foo.so4"})
    EXPECT_EQ("script bytes", ReadAllOf(name)) << name;
  HANDLE h = CreateFileA("DATA\\Foo.SO4", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  EXPECT_LT(h, 0x10000u);  // a small number, never a host pointer
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));
  // A missing file and a folder opened as a file both give INVALID_HANDLE_VALUE; only the last
  // error tells them apart, so it is read right after each call.
  EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA("DATA\\BAR.SO4", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, 0));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
  EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA("DATA", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, 0));
  EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
}

// Plain literals reach the layer as CP932, while the u8 ones name the file on the host. Byte 0x5C
// is also the backslash, so splitting a path must step over whole double-byte characters or 表
// would be cut in two.
TEST_F(FilesTest, JapaneseNamesAreUtf8OnDisk) {
  ASSERT_TRUE(CreateDirectoryA("セーブ", nullptr));
  ASSERT_TRUE(WriteWhole("セーブ\\表示データ１.DAT", "save"));  // 表 ends in byte 0x5C
  EXPECT_EQ("save", GetGame((const char*)u8"セーブ/表示データ１.DAT"));
  EXPECT_EQ("save", ReadAllOf("G:\\GAME\\セーブ\\表示データ１.dat"));
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA("せーぶ\\*.*", &fd);  // hiragana is another name
  EXPECT_EQ(INVALID_HANDLE_VALUE, f);
  f = FindFirstFileA("セーブ\\表示*.dat", &fd);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  EXPECT_STREQ("表示データ１.DAT", fd.cFileName);
  EXPECT_EQ(4u, fd.nFileSizeLow);
  FindClose(f);
  // A host name that has no CP932 form stays invisible rather than garbled.
  Put((const char*)u8"セーブ/😀.dat", "x");
  f = FindFirstFileA("セーブ\\*.dat", &fd);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  EXPECT_FALSE(FindNextFileA(f, &fd));
  EXPECT_EQ(ERROR_NO_MORE_FILES, GetLastError());
  FindClose(f);
}

TEST(Wildcards, Table) {
  const struct { const char* pattern; const char* name; int match; } cases[] = {
      {"*.*", "README", 1},       {"*.*", "a.b.c", 1},        {"*", "x", 1},
      {"*.SO4", "init.so4", 1},   {"*.SO4", "init.so4x", 0},  {"*.so4", "so4", 0},
      {"?.txt", "a.txt", 1},      {"?.txt", "ab.txt", 0},     {"a??.txt", "a.txt", 1},
      {"a?c", "a.c", 0},          {"a?c", "abc", 1},          {"foo.*", "foo", 1},
      {"foo.*", "foo.bar", 1},    {"*.", "abc", 1},           {"*.", "abc.txt", 0},
      {"SAVE??.DAT", "save01.dat", 1}, {"SAVE??.DAT", "save001.dat", 0},
      {"表*", "表示.txt", 1},     {"ＤＡＴＡ*", "ｄａｔａ１", 1}, {"ア*", "あ", 0},
      {"*a*b*", "xaybz", 1},      {"*a*b*", "xbya", 0},       {"data", "DATA", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.match, MatchWildcard(c.pattern, c.name)) << c.pattern << " ~ " << c.name;
}

TEST_F(FilesTest, FindsSortedWithDotsInSubfolders) {
  // The files are made out of order so that the sorting shows; "sub/x" is there only to make Put
  // create the folder sub.
  for (const char* n : {"b.SO4", "A.so4", "c.txt", "sub/x"}) Put(std::string("dir/") + n, "1234");
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA("DIR\\*.*", &fd);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  // FindFirstFileA has already filled fd with the first entry, so the body must run before the
  // first FindNextFileA.
  do names.push_back(fd.cFileName);
  while (FindNextFileA(f, &fd));
  EXPECT_TRUE(FindClose(f));
  EXPECT_EQ((std::vector<std::string>{".", "..", "A.so4", "b.SO4", "c.txt", "sub"}), names);
  // A pattern without wildcards finds the folder's own entry, not what is inside it.
  f = FindFirstFileA("dir\\SUB", &fd);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(f);
  f = FindFirstFileA("G:\\*.*", &fd);  // the root has no dot entries; the game folder is in it
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  EXPECT_STREQ("GAME", fd.cFileName);
  EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(f);
  names.clear();
  f = FindFirstFileA("G:\\GAME\\*.*", &fd);  // a folder like any other
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  do names.push_back(fd.cFileName);
  while (FindNextFileA(f, &fd));
  FindClose(f);
  EXPECT_EQ((std::vector<std::string>{".", "..", "dir"}), names);
  // No match in an existing folder is "file not found"; a folder that does not exist is "path not
  // found".
  EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileA("dir\\*.bmp", &fd));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
  EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileA("nodir\\*.*", &fd));
  EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
  // Nothing follows the last backslash, so there is no name to look for and the search fails
  // instead of listing the folder.
  EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileA("dir\\", &fd));
  EXPECT_FALSE(FindNextFileA(0x12345, &fd));
  // File and search handles must not be mistaken for each other. The read further down succeeds
  // only if the refused FindClose left the file open.
  HANDLE file = CreateFileA("dir\\c.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, 0);
  EXPECT_FALSE(FindNextFileA(file, &fd));  // a file handle is no search
  EXPECT_FALSE(FindClose(file));
  char byte;
  DWORD got;
  EXPECT_TRUE(ReadFile(file, &byte, 1, &got, nullptr));
  CloseHandle(file);
}

TEST_F(FilesTest, ReadsSeeksAndWrites) {
  Put("f.bin", "0123456789");
  HANDLE h = CreateFileA("F.BIN", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  // Starts as 7 so that the zero checked below must have been written by GetFileSize.
  DWORD high = 7;
  EXPECT_EQ(10u, GetFileSize(h, &high));
  EXPECT_EQ(0u, high);
  EXPECT_EQ(10u, SetFilePointer(h, 0, nullptr, FILE_END));
  // From position 4 of 10 a request for 16 bytes yields 6. The rest of buf stays zero and ends the
  // string for the comparison.
  EXPECT_EQ(4u, SetFilePointer(h, 4, nullptr, FILE_BEGIN));
  char buf[16] = {};
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(h, buf, 16, &got, nullptr));  // short at the end, still success
  EXPECT_EQ(6u, got);
  EXPECT_STREQ("456789", buf);
  // At the end of the file a read still succeeds and reports 0 bytes; that count, not a failure,
  // marks the end.
  EXPECT_TRUE(ReadFile(h, buf, 16, &got, nullptr));
  EXPECT_EQ(0u, got);
  // The position is 10, so moving back 20 would land at -10.
  EXPECT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(h, -20, nullptr, FILE_CURRENT));
  EXPECT_EQ(ERROR_NEGATIVE_SEEK, GetLastError());
  // 8 back from the end of 10 is position 2. Writing "ab" there moves it to 4, and SetEndOfFile
  // cuts the file at that point, leaving "01ab".
  EXPECT_EQ(2u, SetFilePointer(h, -8, nullptr, FILE_END));
  DWORD put = 0;
  EXPECT_TRUE(WriteFile(h, "ab", 2, &put, nullptr));
  EXPECT_TRUE(SetEndOfFile(h));
  CloseHandle(h);
  EXPECT_EQ("01ab", GetGame("f.bin"));
  // Dispositions.
  EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA("f.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, 0));
  EXPECT_EQ(ERROR_FILE_EXISTS, GetLastError());
  // OPEN_ALWAYS succeeds in both cases, and the last error alone says whether the file was made or
  // already there. It must therefore be set to success for a new file, not left at the
  // ERROR_FILE_EXISTS of the call before.
  h = CreateFileA("new.bin", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, 0);
  EXPECT_EQ(ERROR_SUCCESS, GetLastError());
  CloseHandle(h);
  h = CreateFileA("NEW.BIN", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, 0);
  EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
  EXPECT_FALSE(ReadFile(h, buf, 1, &got, nullptr));  // opened for writing only
  CloseHandle(h);
  // CREATE_ALWAYS makes the file but not the folder it belongs in.
  EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA("nodir\\x.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0));
  EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
}

TEST_F(FilesTest, ReplacesAnExistingFileAtomically) {
  Put("save/SAVE01.DAT", "old contents");
  // The file is opened in lower case, but the replacement must land under the name on disk,
  // SAVE01.DAT, which the checks below read on the host.
  HANDLE h = CreateFileA("save\\save01.dat", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  // The open succeeded; here the last error only reports that an old file was there.
  EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
  DWORD put = 0;
  ASSERT_TRUE(WriteFile(h, "new", 3, &put, nullptr));
  // Until the handle closes, the disk still holds the whole old file.
  EXPECT_EQ("old contents", GetGame("save/SAVE01.DAT"));
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_EQ("new", GetGame("save/SAVE01.DAT"));
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(game / "save")) entries += e.is_regular_file();
  EXPECT_EQ(1, entries);  // no temporary left behind
}

// Every way of writing into a folder removes the temporaries that ended
// processes left there, and only those: a replacement still open in this
// process, a name without a process number and other folders stay.
TEST_F(FilesTest, WritesRemoveTemporariesOfEndedProcesses) {
  // The child ends at once and is waited for, which yields the number of a process that is no
  // longer running.
  pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);
  // A temporary's name holds the target's name, the writer's process number and a random-looking
  // tail. The three names here differ only in the number: one of an ended process, none at all,
  // and this running one.
  const std::string dead = ".~tarvi-SAVE.DAT-" + std::to_string(child) + "-AbC123";
  const std::string unnamed = ".~tarvi-SAVE.DAT-AbC123";
  const std::string live = ".~tarvi-SAVE.DAT-" + std::to_string(getpid()) + "-XyZ789";
  // On a name not yet there this makes a new file; on OLD.DAT it is a replacement that completes
  // at the close.
  auto create = [](const std::string& name) {
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0);
    return h != INVALID_HANDLE_VALUE && CloseHandle(h);
  };
  struct Write {
    const char* what;
    std::function<bool(const std::string&)> run;  // into the folder named
  } writes[] = {
      {"new file", [&](const std::string& f) { return create(f + "\\NEW.DAT"); }},
      {"replacement", [&](const std::string& f) { return create(f + "\\OLD.DAT"); }},
      {"copy", [](const std::string& f) { return CopyFileA("SRC.DAT", (f + "\\COPY.DAT").c_str(), FALSE) != 0; }},
      {"host write",
       [this](const std::string& f) { return WriteHostFileAtomic((game / f / "HOST.DAT").string(), "x", 1) != 0; }},
  };
  // Each way writes into a folder of its own: a folder just looked through
  // is not looked through again for a few seconds.
  int round = 0;
  for (const Write& w : writes) {
    std::string f = "save" + std::to_string(round++);
    Put(f + "/OLD.DAT", "old");
    Put("SRC.DAT", "src");
    Put(f + "/" + dead, std::string(1000, 'x'));
    Put(f + "/" + unnamed, "x");
    Put("other/" + dead, "x");
    // A replacement this (running) process is still writing.
    Put(f + "/" + live, "x");
    // Only the leftover of the ended process in the folder written to may go. The same name under
    // other/ must survive, since cleaning does not reach beyond that folder.
    ASSERT_TRUE(w.run(f)) << w.what;
    EXPECT_FALSE(HostExists(f + "/" + dead)) << w.what;
    EXPECT_TRUE(HostExists(f + "/" + unnamed)) << w.what;
    EXPECT_TRUE(HostExists(f + "/" + live)) << w.what;
    EXPECT_TRUE(HostExists("other/" + dead)) << w.what;
  }

  // The engine's own temporaries carry its process number (so the cleaning
  // above leaves them while it runs), and the replacement lands.
  Put("own/OPEN.DAT", "");
  // OPEN.DAT already exists, so this open starts a replacement; the handle stays open while the
  // folder is searched for its temporary.
  HANDLE open = CreateFileA("own\\OPEN.DAT", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);
  std::string temp;
  for (auto& e : std::filesystem::directory_iterator(game / "own")) {
    std::string name = e.path().filename().string();
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (name.rfind(".~tarvi-", 0) == 0) temp = name;
  }
  // If no temporary was found, temp is empty, rfind gives npos and the check fails.
  EXPECT_EQ(temp.rfind(".~tarvi-OPEN.DAT-" + std::to_string(getpid()) + "-", 0), 0u) << temp;
  DWORD put = 0;
  ASSERT_TRUE(WriteFile(open, "live", 4, &put, nullptr));
  ASSERT_TRUE(CloseHandle(open));
  EXPECT_EQ(GetGame("own/OPEN.DAT"), "live");
}

// Subfolders are not counted, so a temporary left behind shows up as one file too many.
static int RegularFilesIn(const std::filesystem::path& dir) {
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) entries += e.is_regular_file();
  return entries;
}

// Abandoning ends the handle without committing. Replacements and truncations leave the old
// contents, and files that the handle created disappear, whichever disposition created them.
TEST_F(FilesTest, AnAbandonedWriteLeavesTheOldFileOrNone) {
  Put("save/SAVE01.DAT", "old contents");
  struct Case {
    const char* name;
    DWORD disposition;
    const char* expect;  // the file afterwards; null: no file
  };
  const Case cases[] = {
      {"save\\save01.dat", CREATE_ALWAYS, "old contents"},      // a replacement is dropped
      {"save\\SAVE01.DAT", TRUNCATE_EXISTING, "old contents"},  // as is a truncation
      {"save\\new.dat", CREATE_ALWAYS, nullptr},                // a file made by the handle goes
      {"save\\new2.dat", CREATE_NEW, nullptr},
      {"save\\new3.dat", OPEN_ALWAYS, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE h = CreateFileA(c.name, GENERIC_WRITE, 0, nullptr, c.disposition, 0, 0);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD put = 0;
    ASSERT_TRUE(WriteFile(h, "partial", 7, &put, nullptr));
    EXPECT_TRUE(AbandonFile(h));
    EXPECT_FALSE(CloseHandle(h));  // the handle is gone
    // The cases that keep a file all aim at SAVE01.DAT in one spelling or another; the others must
    // end in error 2, file not found.
    if (c.expect) EXPECT_EQ(c.expect, GetGame("save/SAVE01.DAT"));
    else EXPECT_EQ("<error 2>", ReadAllOf(c.name));
  }
  // The one file is SAVE01.DAT itself, as the three new files are gone.
  EXPECT_EQ(1, RegularFilesIn(game / "save"));  // no temporary left behind

  // Data written into an existing file in place cannot be taken back, but the
  // file is not removed either.
  HANDLE h = CreateFileA("save\\SAVE01.DAT", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  DWORD put = 0;
  // Three bytes go straight over the first three of "old contents"; the other nine stay.
  ASSERT_TRUE(WriteFile(h, "OLD", 3, &put, nullptr));
  EXPECT_TRUE(AbandonFile(h));
  EXPECT_EQ("OLD contents", GetGame("save/SAVE01.DAT"));
  // The first call used up the handle, so a second one finds nothing to abandon.
  EXPECT_FALSE(AbandonFile(h));
  EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
}

TEST_F(FilesTest, AnOutputThatIsAlsoTheInputKeepsItsData) {
  Put("same.txt", "precious");
  EXPECT_EQ(1, IsSameFile("SAME.TXT", "G:\\GAME\\same.txt"));
  EXPECT_EQ(0, IsSameFile("same.txt", "other.txt"));
  // The output is opened before the input is read. Truncating here would leave nothing to copy;
  // because the old file stays until the close, the input opened next still reads all 8 bytes.
  HANDLE out = CreateFileA("same.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0);
  HANDLE in = CreateFileA("SAME.TXT", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, 0);
  ASSERT_NE(INVALID_HANDLE_VALUE, in);
  char buf[32];
  DWORD got = 0, put = 0;
  ASSERT_TRUE(ReadFile(in, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(8u, got);
  WriteFile(out, buf, got, &put, nullptr);
  CloseHandle(in);
  // Only now do the copied bytes take the old file's place. The input is closed first.
  CloseHandle(out);
  EXPECT_EQ("precious", GetGame("same.txt"));
  // The copy routines refuse it outright and leave the file alone.
  EXPECT_FALSE(CopyFileA("same.txt", "SAME.txt", FALSE));
  EXPECT_EQ(ERROR_SHARING_VIOLATION, GetLastError());
  EXPECT_EQ("precious", GetGame("same.txt"));
}

TEST_F(FilesTest, RenameRefusesAnExistingTarget) {
  Put("a.txt", "A");
  Put("b.txt", "B");
  // A plain rename on the host would silently overwrite b.txt, so the layer has to look for the
  // target itself.
  EXPECT_FALSE(MoveFileA("A.TXT", "B.TXT"));
  EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
  EXPECT_EQ("A", GetGame("a.txt"));
  EXPECT_EQ("B", GetGame("b.txt"));
  EXPECT_TRUE(MoveFileA("a.txt", "Sub C.txt"));
  EXPECT_EQ("A", GetGame("Sub C.txt"));
  EXPECT_FALSE(HostExists("a.txt"));
  // Looked up without regard to case, the target is the source file itself; that must not count as
  // an existing target.
  EXPECT_TRUE(MoveFileA("sub c.txt", "SUB C.TXT"));  // a change of case only
  EXPECT_EQ("A", GetGame("SUB C.TXT"));
  EXPECT_FALSE(MoveFileA("missing.txt", "x.txt"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
  EXPECT_FALSE(MoveFileA("b.txt", "nodir\\b.txt"));
  EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
  ASSERT_TRUE(CreateDirectoryA("d1", nullptr));
  EXPECT_TRUE(MoveFileA("D1", "d2"));  // folders move too
  EXPECT_TRUE(std::filesystem::is_directory(game / "d2"));
}

// The data pointer is the caller's vector, passed through CopyFileExA untouched; each call adds
// one pair of total and bytes done.
static DWORD CountProgress(uint64_t total, uint64_t done, void* data) {
  auto* calls = (std::vector<std::pair<uint64_t, uint64_t>>*)data;
  calls->push_back({total, done});
  return PROGRESS_CONTINUE;
}

// Lets the opening call with 0 bytes done pass and cancels at the next, so the copy stops after
// data has already moved.
static DWORD CancelProgress(uint64_t total, uint64_t done, void*) { return done > 0 ? PROGRESS_CANCEL : PROGRESS_CONTINUE; }

TEST_F(FilesTest, CopiesWithProgress) {
  // Large enough to be copied in several steps: the calls must include one at 0, one at 600000 and
  // at least one more.
  std::string big(600000, 'x');
  Put("big.bin", big);
  std::vector<std::pair<uint64_t, uint64_t>> calls;
  ASSERT_TRUE(CopyFileExA("BIG.BIN", "copy.bin", CountProgress, &calls, nullptr, 0));
  EXPECT_EQ(big, GetGame("copy.bin"));
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(std::make_pair((uint64_t)600000, (uint64_t)0), calls.front());
  EXPECT_EQ(std::make_pair((uint64_t)600000, (uint64_t)600000), calls.back());

  Put("target.bin", "keep me");
  // The cancelled copy must not have touched the existing target, though part of the data was
  // already copied.
  EXPECT_FALSE(CopyFileExA("big.bin", "target.bin", CancelProgress, nullptr, nullptr, 0));
  EXPECT_EQ(ERROR_REQUEST_ABORTED, GetLastError());
  EXPECT_EQ("keep me", GetGame("target.bin"));
  // The last argument TRUE refuses an existing target; FALSE below replaces it.
  EXPECT_FALSE(CopyFileA("big.bin", "TARGET.BIN", TRUE));
  EXPECT_EQ(ERROR_FILE_EXISTS, GetLastError());
  EXPECT_TRUE(CopyFileA("big.bin", "TARGET.BIN", FALSE));
  EXPECT_EQ(big, GetGame("target.bin"));
  // A missing source must be noticed before the target is changed, as the check of its contents
  // shows.
  EXPECT_FALSE(CopyFileA("missing.bin", "target.bin", FALSE));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
  EXPECT_EQ(big, GetGame("target.bin"));
  // With no bytes to copy, the target must still be created.
  Put("empty.bin", "");
  EXPECT_TRUE(CopyFileA("empty.bin", "empty2.bin", FALSE));
  EXPECT_TRUE(HostExists("empty2.bin"));
}

TEST_F(FilesTest, ReadOnlyAttribute) {
  Put("ro.txt", "x");
  EXPECT_EQ(FILE_ATTRIBUTE_ARCHIVE, GetFileAttributesA("RO.TXT"));
  ASSERT_TRUE(SetFileAttributesA("ro.txt", FILE_ATTRIBUTE_READONLY));
  // Only the read-only bit was set, yet the archive bit is reported as well.
  EXPECT_EQ(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, GetFileAttributesA("ro.txt"));
  EXPECT_EQ(std::filesystem::perms::none, std::filesystem::status(game / "ro.txt").permissions() & std::filesystem::perms::owner_write);
  // On a POSIX host, renaming over a file or removing it depends on the folder's permissions, not
  // the file's. Replacing, deleting and copying onto a read-only file are therefore refused only
  // if the layer checks for it.
  EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA("ro.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0));
  EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
  EXPECT_FALSE(DeleteFileA("ro.txt"));
  EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
  Put("src.txt", "y");
  EXPECT_FALSE(CopyFileA("src.txt", "ro.txt", FALSE));
  EXPECT_EQ("x", GetGame("ro.txt"));
  ASSERT_TRUE(SetFileAttributesA("ro.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileA("ro.txt"));
  EXPECT_FALSE(HostExists("ro.txt"));
  EXPECT_FALSE(DeleteFileA("ro.txt"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
  // A leading dot is the host's way of hiding a file and is reported as the hidden attribute.
  Put(".hidden", "h");
  EXPECT_EQ(FILE_ATTRIBUTE_HIDDEN, GetFileAttributesA(".hidden") & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("nothing"));
}

TEST_F(FilesTest, Folders) {
  ASSERT_TRUE(CreateDirectoryA("Program", nullptr));
  EXPECT_FALSE(CreateDirectoryA("PROGRAM", nullptr));
  EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
  // Only the last part of a path is created; the missing parent a is an error.
  EXPECT_FALSE(CreateDirectoryA("a\\b", nullptr));
  EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
  ASSERT_TRUE(WriteWhole("program\\x.txt", "x"));
  EXPECT_FALSE(RemoveDirectoryA("program"));
  EXPECT_EQ(ERROR_DIR_NOT_EMPTY, GetLastError());
  // From here relative names start in program, which is why x.txt is deleted without its folder.
  ASSERT_TRUE(SetCurrentDirectoryA("program"));
  EXPECT_TRUE(DeleteFileA("x.txt"));
  EXPECT_FALSE(RemoveDirectoryA("G:\\GAME\\PROGRAM"));  // it is the current directory
  ASSERT_TRUE(SetCurrentDirectoryA(".."));
  EXPECT_TRUE(RemoveDirectoryA("G:\\GAME\\PROGRAM"));
  EXPECT_FALSE(std::filesystem::exists(game / "Program"));
  EXPECT_FALSE(RemoveDirectoryA("program"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST_F(FilesTest, HandleTimes) {
  Put("t.txt", "t");
  // The fields are year, month, day of the week, day: 3 February 2001, 04:05:06. The day of the
  // week is left at 0 and does not affect the conversion.
  SYSTEMTIME st = {2001, 2, 0, 3, 4, 5, 6, 0};
  FILETIME ft, got;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  HANDLE h = CreateFileA("t.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
  // The two null pointers stand for the creation and access times, which are not given; only the
  // last write time is set.
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &got));
  CloseHandle(h);
  EXPECT_EQ(ft.dwLowDateTime, got.dwLowDateTime);
  EXPECT_EQ(ft.dwHighDateTime, got.dwHighDateTime);
  WIN32_FIND_DATAA fd;
  // The search runs after the handle is closed, so the time must have reached the file itself.
  HANDLE f = FindFirstFileA("T.TXT", &fd);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  FindClose(f);
  EXPECT_EQ(ft.dwLowDateTime, fd.ftLastWriteTime.dwLowDateTime);
  FileTimeToSystemTime(&fd.ftLastWriteTime, &st);
  EXPECT_EQ(2001, st.wYear);
  EXPECT_EQ(6, st.wSecond);
}

// Ticks are 100 ns units since the start of 1601, so the first case is 0. The 999 ms of the third
// case appear as 9990000 ticks at the end of its number.
TEST(FileTimes, Conversions) {
  const struct { SYSTEMTIME st; uint64_t ticks; WORD dayOfWeek; } cases[] = {
      {{1601, 1, 0, 1, 0, 0, 0, 0}, 0, 1},
      {{1970, 1, 0, 1, 0, 0, 0, 0}, 116444736000000000ull, 4},
      {{2000, 2, 0, 29, 23, 59, 59, 999}, 125963423999990000ull, 2},
      {{2024, 12, 0, 31, 12, 0, 0, 0}, 133801200000000000ull, 2},
  };
  for (const auto& c : cases) {
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
    EXPECT_EQ(c.ticks, ((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime) << c.st.wYear;
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    // The input's day of the week was 0 in every case, so this value must be worked out from the
    // date, such as 4, Thursday, for 1 January 1970.
    EXPECT_EQ(c.dayOfWeek, back.wDayOfWeek);
    EXPECT_EQ(c.st.wDay, back.wDay);
    EXPECT_EQ(c.st.wMilliseconds, back.wMilliseconds);
  }
  // 2001 is no leap year, so 29 February must be refused, not carried over into March.
  SYSTEMTIME bad = {2001, 2, 0, 29, 0, 0, 0, 0};
  FILETIME ft;
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
  // MS-DOS stamps: 2003-04-05 06:07:08.
  WORD date = (WORD)((23 << 9) | (4 << 5) | 5), time = (WORD)((6 << 11) | (7 << 5) | 4);
  ASSERT_TRUE(DosDateTimeToFileTime(date, time, &ft));
  SYSTEMTIME st;
  FileTimeToSystemTime(&ft, &st);
  EXPECT_EQ(2003, st.wYear);
  EXPECT_EQ(8, st.wSecond);
  WORD d2, t2;
  ASSERT_TRUE(FileTimeToDosDateTime(&ft, &d2, &t2));
  EXPECT_EQ(date, d2);
  EXPECT_EQ(time, t2);
  EXPECT_FALSE(DosDateTimeToFileTime(0, 0, &ft));  // month 0 is no date
  FILETIME local, utc;
  // In POSIX notation JST-9 means nine hours ahead of UTC. A fixed zone makes the difference
  // exactly 9 * 3600 * 10000000 ticks wherever the test runs; tzset makes the C library read the
  // variable again.
  setenv("TZ", "JST-9", 1);
  tzset();
  ASSERT_TRUE(DosDateTimeToFileTime(date, time, &ft));
  ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &local));
  EXPECT_EQ(9ull * 3600 * 10000000, (((uint64_t)local.dwHighDateTime << 32) | local.dwLowDateTime) -
                                        (((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime));
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
  EXPECT_EQ(ft.dwLowDateTime, utc.dwLowDateTime);
  // TZ belongs to the whole process, so it is cleared again for the tests that follow.
  unsetenv("TZ");
  tzset();
}

TEST_F(FilesTest, TemporaryNames) {
  char tempDir[MAX_PATH], name1[MAX_PATH], name2[MAX_PATH];
  GetTempPathA(sizeof tempDir, tempDir);
  // Number 0 asks the layer to choose one. It creates the file to claim the name, so the second
  // call with the same prefix must return another.
  UINT n1 = GetTempFileNameA(tempDir, "Delete", 0, name1);
  UINT n2 = GetTempFileNameA(tempDir, "Delete", 0, name2);
  ASSERT_NE(0u, n1);
  ASSERT_NE(0u, n2);
  EXPECT_NE(std::string(name1), std::string(name2));
  // Just three bytes of the prefix are used: "Delete" becomes "Del".
  EXPECT_EQ(0, strncmp(name1, "C:\\TEMP\\Del", 11)) << name1;
  EXPECT_STREQ(".TMP", name1 + strlen(name1) - 4);
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(name1));  // created empty
  // The limit of three counts bytes, so 表, which takes two, and x both fit. The number is written
  // in hexadecimal.
  EXPECT_EQ(0x1234u, GetTempFileNameA("C:\\TEMP", "表x", 0x1234, name1));
  EXPECT_STREQ("C:\\TEMP\\表x1234.TMP", name1);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(name1));  // a given number creates nothing
  EXPECT_EQ(0u, GetTempFileNameA("C:\\NO SUCH", "x", 0, name1));
}

TEST_F(FilesTest, FreeSpace) {
  DWORD spc = 0, bps = 0, freeClusters = 0, total = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &spc, &bps, &freeClusters, &total));
  EXPECT_EQ(8u, spc);
  EXPECT_EQ(512u, bps);
  // A cluster is 8 * 512 = 4096 bytes, so the total may be at most 524287 clusters; larger disks
  // have to be reported as smaller than they are.
  EXPECT_LE((uint64_t)spc * bps * total, 0x7FFFFFFFull);  // fits a signed 32-bit product
  EXPECT_GT(freeClusters, 0u);
  uint64_t mine = 0, all = 0, allFree = 0;
  ASSERT_TRUE(GetDiskFreeSpaceExA("G:\\GAME\\", &mine, &all, &allFree));
  EXPECT_GT(all, 0u);
  // What the caller may use can be less than what is free, for instance through quotas or reserved
  // blocks.
  EXPECT_LE(mine, allFree);
  // The path and the outputs that are not wanted may be null.
  EXPECT_TRUE(GetDiskFreeSpaceExA(nullptr, &mine, nullptr, nullptr));
  EXPECT_FALSE(GetDiskFreeSpaceA("Q:\\", &spc, &bps, &freeClusters, &total));
}

TEST_F(FilesTest, DeleteOnClose) {
  HANDLE h = CreateFileA("scratch.tmp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, 0);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  // The file is already visible on disk while the handle is open; closing removes it instead of
  // keeping what was made.
  EXPECT_TRUE(HostExists("scratch.tmp"));
  CloseHandle(h);
  EXPECT_FALSE(HostExists("scratch.tmp"));
}
