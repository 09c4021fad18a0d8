// The drive map and Windows-path handling: parsing, case-insensitive
// resolution, the current directory, the module path and the drive queries.
#include "platform/kernel/path.h"

#include <sys/stat.h>

#include "platform/kernel/files.h"
#include "tests/platform/file_fixture.h"

using PathTest = FileWorld;

static std::string Full(const char* path) {
  char buf[MAX_PATH];
  DWORD n = GetFullPathNameA(path, sizeof buf, buf, nullptr);
  return n == 0 || n >= sizeof buf ? "<error " + std::to_string(GetLastError()) + ">" : std::string(buf);
}

TEST_F(PathTest, ParsesAgainstTheCurrentDirectory) {
  Put("DATA/SUB/x.txt", "x");
  ASSERT_TRUE(SetCurrentDirectoryA("G:\\GAME\\data\\sub"));
  const struct { const char* in; const char* out; } cases[] = {
      {"foo.txt", "G:\\GAME\\data\\sub\\foo.txt"},
      {"..\\foo.txt", "G:\\GAME\\data\\foo.txt"},
      {"..\\..\\..\\..\\foo", "G:\\foo"},
      {".\\a\\.\\b\\..\\c", "G:\\GAME\\data\\sub\\a\\c"},
      {"\\WINDOWS", "G:\\WINDOWS"},
      {"C:\\Windows\\", "C:\\Windows"},
      {"c:/program files/x", "C:\\program files\\x"},
      {"G:foo", "G:\\GAME\\data\\sub\\foo"},
      {"C:foo", "C:\\foo"},
      {"FILE.", "G:\\GAME\\data\\sub\\FILE"},
      {"name. . ", "G:\\GAME\\data\\sub\\name"},
      {"a\\\\b", "G:\\GAME\\data\\sub\\a\\b"},
      {"表\\示", "G:\\GAME\\data\\sub\\表\\示"},  // trail byte 0x5C of 表 is no separator
      {"Z:\\", "Z:\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, Full(c.in)) << c.in;
}

// A broken double-byte character whose second byte is a dot or a blank
// keeps it: trimming it would leave a lead byte that swallows the next
// separator when the path's text is read again.
TEST_F(PathTest, TrailingTrimKeepsDoubleByteCharactersWhole) {
  for (const char* in : {"G:\\GAME\\DA\xF7.\\d", "G:\\GAME\\DA\xF7 \\d", "G:\\\x81.\\\x81 .\\x"}) {
    WinPath p, again;
    ASSERT_EQ(1, ParseWinPath(in, &p)) << in;
    ASSERT_EQ(1, ParseWinPath(WinPathText(p).c_str(), &again)) << in;
    EXPECT_EQ(p.names, again.names) << in;
  }
  WinPath p;
  ASSERT_EQ(1, ParseWinPath("G:\\GAME\\DA\xF7.\\d", &p));
  EXPECT_EQ((std::vector<std::string>{"GAME", "DA\xF7.", "d"}), p.names);
}

TEST_F(PathTest, RefusesBadPaths) {
  const struct { const char* in; DWORD error; } cases[] = {
      {"", ERROR_PATH_NOT_FOUND},
      {"\\\\server\\share\\x", ERROR_BAD_NETPATH},
      {"a<b", ERROR_INVALID_NAME},
      {"a|b", ERROR_INVALID_NAME},
      {"dir*\\x", ERROR_INVALID_NAME},
      {"C:\\a:b", ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    WinPath p;
    EXPECT_EQ(0, ParseWinPath(c.in, &p)) << c.in;
    EXPECT_EQ(c.error, GetLastError()) << c.in;
  }
  std::string longName(300, 'a');
  WinPath p;
  EXPECT_EQ(0, ParseWinPath(longName.c_str(), &p));
  EXPECT_EQ(ERROR_FILENAME_EXCED_RANGE, GetLastError());
  // A lead byte followed by NUL ends the path; nothing past it is read.
  EXPECT_EQ("G:\\GAME\\ab", Full("ab\x82"));
}

TEST_F(PathTest, ResolvesEachComponentIgnoringCase) {
  Put("data/FOO.so4", "so4");
  Put((const char*)u8"セーブ/ＳＡＶＥ０１.dat", "save");
  std::string host;
  ASSERT_EQ(1, WinPathToHost("DATA\\Foo.SO4", &host));
  EXPECT_EQ((game / "data/FOO.so4").string(), host);
  ASSERT_EQ(1, WinPathToHost("G:\\game\\セーブ\\ｓａｖｅ０１.DAT", &host));
  EXPECT_EQ((game / (const char*)u8"セーブ/ＳＡＶＥ０１.dat").string(), host);
  EXPECT_EQ(0, WinPathToHost("DATA\\BAR.SO4", &host));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
  EXPECT_EQ(0, WinPathToHost("NODIR\\FOO.SO4", &host));
  EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
  ASSERT_EQ(1, WinPathToHost("Data\\New File.txt", &host, ResolveNewLeaf));
  EXPECT_EQ((game / "data/New File.txt").string(), host);
  // Half-width and full-width forms of a letter are different names.
  EXPECT_EQ(0, WinPathToHost("G:\\GAME\\セーブ\\SAVE01.DAT", &host));
  // Beside the game folder on G: lies nothing of the game's.
  EXPECT_EQ(0, WinPathToHost("G:\\DATA\\FOO.SO4", &host));
}

TEST_F(PathTest, PrefersTheExactSpellingAmongCaseVariants) {
  Put("Mix/a.txt", "upper");
  Put("mix/a.txt", "lower");
  std::string host;
  ASSERT_EQ(1, WinPathToHost("mix\\A.TXT", &host));
  EXPECT_EQ((game / "mix/a.txt").string(), host);
  ASSERT_EQ(1, WinPathToHost("MIX\\A.TXT", &host));  // no exact match: the smallest name, every time
  EXPECT_EQ((game / "Mix/a.txt").string(), host);
}

TEST_F(PathTest, MapsHostPathsBack) {
  std::string win;
  ASSERT_EQ(1, HostPathToWin((game / (const char*)u8"データ/a.txt").c_str(), &win));
  EXPECT_EQ("G:\\GAME\\データ\\a.txt", win);
  ASSERT_EQ(1, HostPathToWin(game.c_str(), &win));
  EXPECT_EQ("G:\\GAME", win);
  ASSERT_EQ(1, HostPathToWin((data / "tarvi/drive_g").c_str(), &win));
  EXPECT_EQ("G:\\", win);
  ASSERT_EQ(1, HostPathToWin((data / "tarvi/drive_c/TEMP").c_str(), &win));
  EXPECT_EQ("C:\\TEMP", win);
  ASSERT_EQ(1, HostPathToWin("/usr/lib", &win));
  EXPECT_EQ("Z:\\usr\\lib", win);
}

TEST_F(PathTest, ModuleAndSystemFolders) {
  char buf[MAX_PATH];
  ASSERT_EQ(17u, GetModuleFileNameA(buf, sizeof buf));
  EXPECT_STREQ("G:\\GAME\\NAVRE.EXE", buf);  // no host folder dots before the first "."
  PlatformSetProgramName("PELDRIN.EXE");
  GetModuleFileNameA(buf, sizeof buf);
  EXPECT_STREQ("G:\\GAME\\PELDRIN.EXE", buf);
  EXPECT_EQ(10u, GetModuleFileNameA(buf, 10));  // cut but terminated
  EXPECT_STREQ("G:\\GAME\\P", buf);

  ASSERT_EQ(10u, GetWindowsDirectoryA(buf, sizeof buf));
  EXPECT_STREQ("C:\\WINDOWS", buf);
  GetSystemDirectoryA(buf, sizeof buf);
  EXPECT_STREQ("C:\\WINDOWS\\SYSTEM", buf);
  GetTempPathA(sizeof buf, buf);
  EXPECT_STREQ("C:\\TEMP\\", buf);
  EXPECT_EQ(9u, GetTempPathA(3, buf));  // too small: the size needed
  for (const char* sub : {"WINDOWS", "WINDOWS/SYSTEM", "TEMP", "Program Files"})
    EXPECT_TRUE(std::filesystem::is_directory(data / "tarvi/drive_c" / sub)) << sub;
  EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesA("c:\\program files") & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(PathTest, CurrentDirectory) {
  Put("DATA/f.txt", "f");
  char buf[MAX_PATH];
  GetCurrentDirectoryA(sizeof buf, buf);
  EXPECT_STREQ("G:\\GAME", buf);
  ASSERT_TRUE(SetCurrentDirectoryA("data\\"));
  ASSERT_EQ(12u, GetCurrentDirectoryA(sizeof buf, buf));
  EXPECT_STREQ("G:\\GAME\\data", buf);
  EXPECT_EQ(13u, GetCurrentDirectoryA(4, buf));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("F.TXT"));
  EXPECT_FALSE(SetCurrentDirectoryA("f.txt"));
  EXPECT_FALSE(SetCurrentDirectoryA("missing"));
  EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
  GetCurrentDirectoryA(sizeof buf, buf);
  EXPECT_STREQ("G:\\GAME\\data", buf);
  // The game folder as the commands store it comes back to the game folder,
  // and the G: root holds nothing but it.
  ASSERT_TRUE(SetCurrentDirectoryA("G:\\GAME"));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("DATA\\F.TXT"));
  ASSERT_TRUE(SetCurrentDirectoryA("G:\\"));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("DATA\\F.TXT"));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("game\\data\\f.txt"));
}

TEST_F(PathTest, Drives) {
  EXPECT_EQ((1u << 2) | (1u << 6) | (1u << 25), GetLogicalDrives());
  std::filesystem::create_directories(root / "cd");
  SetCdromFolder((root / "cd").c_str());
  EXPECT_EQ((1u << 2) | (1u << 3) | (1u << 6) | (1u << 25), GetLogicalDrives());
  const struct { const char* root; UINT type; } cases[] = {
      {"C:\\", DRIVE_FIXED}, {"g:\\", DRIVE_FIXED}, {"G:", DRIVE_FIXED}, {"Z:\\", DRIVE_FIXED},
      {"D:\\", DRIVE_CDROM}, {"E:\\", DRIVE_NO_ROOT_DIR}, {"C:\\WINDOWS\\", DRIVE_NO_ROOT_DIR},
      {nullptr, DRIVE_FIXED}, {"\\", DRIVE_FIXED},
  };
  for (const auto& c : cases) EXPECT_EQ(c.type, GetDriveTypeA(c.root)) << (c.root ? c.root : "null");
  std::ofstream(root / "cd" / "DISC.TXT") << "disc";
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("D:\\disc.txt"));
  SetCdromFolder("");
  EXPECT_EQ(DRIVE_NO_ROOT_DIR, GetDriveTypeA("D:\\"));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("D:\\disc.txt"));
}

TEST_F(PathTest, ShortPathIsTheLongPath) {
  Put("Long Folder Name/file.txt", "x");
  char buf[MAX_PATH];
  ASSERT_EQ(25u, GetShortPathNameA("long folder name\\FILE.TXT", buf, sizeof buf));
  EXPECT_STREQ("long folder name\\FILE.TXT", buf);
  EXPECT_EQ(0u, GetShortPathNameA("missing.txt", buf, sizeof buf));
}

TEST_F(PathTest, FolderListingsFollowChanges) {
  Put("old/A.TXT", "a");
  // A folder untouched for an hour has its listing kept between lookups.
  auto settle = [&] {
    std::filesystem::last_write_time(game / "old", std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  };
  settle();
  std::string host;
  ASSERT_EQ(1, WinPathToHost("OLD\\a.txt", &host));
  EXPECT_EQ(0, WinPathToHost("OLD\\b.txt", &host));
  // Changes made behind the layer's back show at once.
  std::ofstream(game / "old/B.txt") << "b";
  ASSERT_EQ(1, WinPathToHost("OLD\\b.TXT", &host));
  EXPECT_EQ((game / "old/B.txt").string(), host);
  settle();
  std::filesystem::rename(game / "old/A.TXT", game / "old/c.txt");
  EXPECT_EQ(0, WinPathToHost("OLD\\a.txt", &host));
  ASSERT_EQ(1, WinPathToHost("OLD\\C.TXT", &host));
  EXPECT_EQ((game / "old/c.txt").string(), host);
}
