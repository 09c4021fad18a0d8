// The plain copy and the find-file wrappers.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "files/copy_plain.h"
#include "files/find_file.h"
#include "tests/files/game_folder.h"

using CopyPlain = GameFolderTest;
using FindFile = GameFolderTest;

// File times travel in 100-nanosecond units: equal up to that.
static bool SameWriteTime(const std::filesystem::path& a, const std::filesystem::path& b) {
  // The difference can have either sign, so the check below bounds it on both sides; 99 ns apart
  // still passes and 100 ns does not.
  auto d = std::filesystem::last_write_time(a) - std::filesystem::last_write_time(b);
  long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
  return ns > -100 && ns < 100;
}

TEST_F(CopyPlain, CopiesContentsAndTimes) {
  // 3 MiB plus 17 bytes: a copy that works in large blocks must also carry over a short last one.
  std::string big(3 * 0x100000 + 17, '\0');
  // The i / 7 term stretches the pattern's period from 256 to 1792 bytes. 1 MiB is no multiple of
  // that, so a block repeated or put in the wrong place changes the contents.
  for (size_t i = 0; i < big.size(); i++) big[i] = (char)(i * 131 + i / 7);
  Put("SRC.BIN", big);
  // Fifty hours back, so a destination merely stamped with the time of the copy fails the
  // comparison.
  auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(50);
  std::filesystem::last_write_time(game / "SRC.BIN", old);
  ASSERT_EQ(CopyPlainFile("G:\\GAME\\SRC.BIN", "G:\\GAME\\DST.BIN"), 1);
  EXPECT_EQ(Get("DST.BIN"), big);
  EXPECT_TRUE(SameWriteTime(game / "DST.BIN", game / "SRC.BIN"));
}

TEST_F(CopyPlain, EmptyFile) {
  Put("E.BIN", "");
  std::filesystem::last_write_time(game / "E.BIN",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(5));
  ASSERT_EQ(CopyPlainFile("E.BIN", "E2.BIN"), 1);
  EXPECT_TRUE(Exists("E2.BIN"));
  EXPECT_EQ(Get("E2.BIN"), "");
  EXPECT_TRUE(SameWriteTime(game / "E2.BIN", game / "E.BIN"));
}

TEST_F(CopyPlain, FailuresLeaveTheDestinationAlone) {
  Put("KEEP.BIN", "precious");
  // The source has to be opened before the destination is touched, or this failure would already
  // have emptied KEEP.BIN.
  EXPECT_EQ(CopyPlainFile("MISSING.BIN", "KEEP.BIN"), 0);
  EXPECT_EQ(Get("KEEP.BIN"), "precious");
  EXPECT_EQ(CopyPlainFile("KEEP.BIN", "keep.bin"), 0);  // the same file
  EXPECT_EQ(Get("KEEP.BIN"), "precious");
  EXPECT_EQ(CopyPlainFile("KEEP.BIN", "NODIR\\KEEP.BIN"), 0);
  EXPECT_FALSE(Exists("NODIR"));
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(CopyPlain, AFailedWriteLeavesNoPartialDestination) {
  Put("SRC.BIN", std::string(8192, 's'));
  Put("KEEP.BIN", "precious");
  // The limit lies between the 8-byte KEEP.BIN and the 8192-byte source, so the copy fails partway
  // through its writing. It starts after both Puts because it binds the whole process.
  WriteLimit limit(1000);
  EXPECT_EQ(CopyPlainFile("SRC.BIN", "KEEP.BIN"), 0);
  EXPECT_EQ(Get("KEEP.BIN"), "precious");
  EXPECT_EQ(CopyPlainFile("SRC.BIN", "NEW.BIN"), 0);
  EXPECT_FALSE(Exists("NEW.BIN"));
  // Only SRC.BIN and KEEP.BIN may remain; a third file would be a temporary left under some other
  // name.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(game)) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

TEST_F(FindFile, NextWithoutFirstOrAfterTheEnd) {
  EXPECT_EQ(FindFileNext(), 0);
  Put("ONE.TXT", "1");
  ASSERT_EQ(FindFileFirst("*.TXT"), 1);
  // FindFileFirst already delivered the only match, so the first step onward is the end, and
  // asking again stays there.
  EXPECT_EQ(FindFileNext(), 0);
  EXPECT_EQ(FindFileNext(), 0);
  EXPECT_EQ(FindFileFirst("*.NONE"), 0);
  EXPECT_EQ(FindFileNext(), 0);
}

TEST_F(FindFile, ListsMatchesWithTheirDetails) {
  Put("A.TXT", "12345");
  Put("B.TXT", "");
  Put("C.DAT", "x");
  std::filesystem::create_directories(game / "SUB.TXT");
  std::set<std::string> names;
  ASSERT_EQ(FindFileFirst("*.txt"), 1);
  do {
    char name[MAX_PATH];
    FindFileName(name);
    names.insert(name);
    // Starts at a wrong value so the check below proves that the high half is written even when it
    // is zero.
    DWORD high = 99;
    DWORD low = FindFileSize(&high);
    EXPECT_EQ(high, 0u);
    if (std::string(name) == "A.TXT") {
      EXPECT_EQ(low, 5u);
      LONG t[8];
      FindFileWriteTime(t);
      EXPECT_GE(t[0], 2020);
      EXPECT_GE(t[1], 1);
      EXPECT_LE(t[1], 12);
      EXPECT_LE(t[2], 6);
      EXPECT_EQ(FindFileAttributes() & FILE_ATTRIBUTE_DIRECTORY, 0u);
    }
    if (std::string(name) == "SUB.TXT") {
      EXPECT_NE(FindFileAttributes() & FILE_ATTRIBUTE_DIRECTORY, 0u);
    }
  } while (FindFileNext());
  EXPECT_EQ(names, (std::set<std::string>{"A.TXT", "B.TXT", "SUB.TXT"}));
}
