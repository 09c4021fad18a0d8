// The hashed member index agrees with a walk of the directory comparing
// with _mbsicmp: same first match for every name, case folded the same way.
#include "files/archive_index.h"

#include <gtest/gtest.h>

#include "platform/kernel/sjis.h"
#include "tests/support/archive_writer.h"

namespace {

int32_t LinearFind(const TestArchive& a, const char* name) {
  for (size_t i = 0; i * LstRecordSize + LstRecordSize <= a.lst.size(); i++) {
    char member[16];
    CopyMemberName(&a.lst[i * LstRecordSize], member);
    if (_mbsicmp(member, name) == 0) return (int32_t)i;
  }
  return -1;
}

TEST(ArchiveIndexTest, AgreesWithTheDirectoryWalk) {
  TestArchive a;
  const char* const names[] = {"INIT.SO4", "init.so4", "ＡＢＣ.BMP", "ｄｅｆ.BMP", "表示.WAV", "ソ.TXT",
                               "ABCDEFGHIJKLMN" /* 14 bytes, no NUL */, "X", "x"};
  for (const char* n : names) a.Add(n, "data");
  ArchiveIndex index;
  BuildArchiveIndex(&index, a.lst.data(), (uint32_t)(a.lst.size() / LstRecordSize));
  const char* const queries[] = {"INIT.SO4", "Init.So4", "ａｂｃ.bmp", "ＤＥＦ.bmp", "表示.wav", "ソ.txt",
                                 "abcdefghijklmn", "ABCDEFGHIJKLM", "x", "MISSING", ""};
  for (const char* q : queries) EXPECT_EQ(FindInArchiveIndex(index, q), LinearFind(a, q)) << q;
  EXPECT_EQ(FindInArchiveIndex(index, "init.SO4"), 0);  // the first record of a name
  EXPECT_EQ(FindInArchiveIndex(index, "ａｂｃ.bmp"), 2);
}

TEST(ArchiveIndexTest, EmptyIndexFindsNothing) {
  ArchiveIndex index;
  EXPECT_EQ(FindInArchiveIndex(index, "A"), -1);
  BuildArchiveIndex(&index, nullptr, 0);
  EXPECT_EQ(FindInArchiveIndex(index, "A"), -1);
}

}  // namespace
