// The archive merge, byte for byte against archives built by hand, and its
// refusals of incomplete inputs.
#include "files/archive_merge.h"

#include <gtest/gtest.h>

#include "tests/platform/file_fixture.h"
#include "tests/support/archive_writer.h"

namespace {

// DOS dates keep the day in their low five bits, so these are one day apart and the larger number
// is the newer.
constexpr uint16_t Day1 = 0x5A21, Day2 = 0x5A22;

// The time stays at TestMember's default in every member, so only the date can make one newer than
// another.
TestMember M(const std::string& name, const std::string& data, uint16_t date, uint8_t attr = 0x20) {
  TestMember m;
  m.name = name;
  m.data = Bytes(data);
  m.dosDate = date;
  m.attr = attr;
  return m;
}

class ArchiveMergeTest : public FileWorld {
 protected:
  std::string Dir() { return game.string(); }
  // Compares all three parts, so a wrong offset, stamp or attribute fails as surely as wrong data.
  void ExpectArchive(const std::string& base, const TestArchive& expected) {
    EXPECT_EQ(ReadHostFile(Dir() + "/" + base + ".LST"), expected.lst);
    EXPECT_EQ(ReadHostFile(Dir() + "/" + base + ".TAG"), expected.tag);
    EXPECT_EQ(ReadHostFile(Dir() + "/" + base + ".DAT"), expected.dat);
  }
};

TEST_F(ArchiveMergeTest, NewerWinsInTheFirstArchivesOrder) {
  TestArchive a, b, expected;
  a.Add(M("X.SO4", "xa", Day1));
  a.Add(M("Y.SO4", "ya", Day1));
  a.Add(M("D.SO4", "d1", Day1));
  a.Add(M("D.SO4", "d2", Day2));  // the same name again, newer
  a.Add(M("EMPTY", "", Day1));
  a.Add(M("abc", "lower", Day1));
  b.Add(M("Y.SO4", "yb-new", Day2, 0x01));  // newer than A's
  b.Add(M("X.SO4", "xb", Day1));            // a tie: A's stays
  b.Add(M("Z.SO4", "zb", Day1));
  b.Add(M("ABC", "upper", Day1));           // hashes apart from "abc": both stay
  WriteArchiveFiles(a, Dir(), "A");
  WriteArchiveFiles(b, Dir(), "B");

  // A's names keep their places, with a newer duplicate replacing the data there, and then B's
  // remaining names follow in B's order. D.SO4 appears once.
  expected.Add(M("X.SO4", "xa", Day1));
  // The attribute comes from B along with the data and date.
  expected.Add(M("Y.SO4", "yb-new", Day2, 0x01));
  expected.Add(M("D.SO4", "d2", Day2));
  expected.Add(M("EMPTY", "", Day1));
  expected.Add(M("abc", "lower", Day1));
  expected.Add(M("Z.SO4", "zb", Day1));
  expected.Add(M("ABC", "upper", Day1));

  ASSERT_EQ(MergeArchives("G:\\GAME\\A", "G:\\GAME\\B", "G:\\GAME\\OUT"), 0);
  ExpectArchive("OUT", expected);
}

TEST_F(ArchiveMergeTest, IncompleteInputsFail) {
  TestArchive good;
  good.Add(M("A.SO4", "aaaa", Day1));
  good.Add(M("B.SO4", "bbbb", Day1));
  // With 16-byte .TAG records, 20 bytes end inside the second one. The data is 4 + 4 bytes, so 6
  // cut B.SO4 in half.
  struct Case {
    const char* what;
    void (*spoil)(TestArchive&);
    bool withTag;
  } cases[] = {
      {"no .TAG", [](TestArchive&) {}, false},
      {"short .TAG", [](TestArchive& t) { t.tag.resize(20); }, true},
      {"short .DAT", [](TestArchive& t) { t.dat.resize(6); }, true},
  };
  for (const Case& c : cases) {
    TestArchive broken = good;
    c.spoil(broken);
    // A .TAG left by another case would otherwise hide that this one has none.
    std::filesystem::remove(game / "B.TAG");
    WriteArchiveFiles(good, Dir(), "A");
    WriteArchiveFiles(broken, Dir(), "B", c.withTag);
    EXPECT_EQ(MergeArchives("G:\\GAME\\A", "G:\\GAME\\B", "G:\\GAME\\OUT"), 1) << c.what;
  }
}

TEST_F(ArchiveMergeTest, OutputThatIsAnInputIsRefused) {
  TestArchive a, b;
  a.Add(M("A.SO4", "aaaa", Day1));
  b.Add(M("B.SO4", "bbbb", Day2));
  WriteArchiveFiles(a, Dir(), "A");
  WriteArchiveFiles(b, Dir(), "B");
  // Differs from input A only in case, which still names the same files on Windows.
  EXPECT_EQ(MergeArchives("G:\\GAME\\A", "G:\\GAME\\B", "G:\\GAME\\a"), 1);
  // The refusal must come before any output is opened for writing, or A would be lost.
  ExpectArchive("A", a);
}

TEST(ArchiveMergeHash, Codes) {
  // Letters, digits, "@" and "_" weigh in; other bytes count 0; the sum folds to 16 bits.
  EXPECT_EQ(MergeHashName(""), 0u);
  EXPECT_EQ(MergeHashName("0"), 0u);
  EXPECT_EQ(MergeHashName("A"), 11u);
  EXPECT_EQ(MergeHashName("@"), 10u);
  EXPECT_EQ(MergeHashName("_"), 37u);
  EXPECT_EQ(MergeHashName("a"), 38u);
  // A byte that counts 0 still shifts the sum by 64.
  EXPECT_EQ(MergeHashName("A."), 11u * 64);
  EXPECT_EQ(MergeHashName("\x82\xa0"), 0u);
  // 11 * 64 + 12 = 716, then 716 * 64 + 13 = 45837, which fits 16 bits, so the fold adds 0.
  uint32_t h = 11 * 64 + 12;
  h = h * 64 + 13;
  h = (h & 0xFFFF) + (h >> 16);
  EXPECT_EQ(MergeHashName("ABC"), h & 0xFFFF);
  EXPECT_NE(MergeHashName("ABC"), MergeHashName("abc"));
}

}  // namespace
