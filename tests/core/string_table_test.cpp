// The three builds' string tables and the loader that reads them by id.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "builds/build.h"
#include "resources/string_table.h"

namespace {
// Checks the string table and the limits of each build by pointing the global CurrentBuild at one
// record at a time. A BuildScope keeps the earlier pointer before its constructor body replaces
// it, and puts it back on leaving the block, even when an ASSERT returns early. Load then reads an
// entry through LoadStringA, which takes no build argument, so a scope has to be alive before the
// call.
struct BuildScope {
  const BuildConfig* saved = CurrentBuild;
  explicit BuildScope(const BuildConfig* b) { CurrentBuild = b; }
  ~BuildScope() { CurrentBuild = saved; }
};

// The returned count must equal the text length without its terminator. Keep size between 1 and
// 300: a larger one exceeds buf, and with 0 nothing is written, so strlen would read uninitialised
// bytes.
std::string Load(UINT id, int size = 260) {
  char buf[300];
  int n = LoadStringA(id, buf, size);
  EXPECT_EQ(n, (int)strlen(buf));
  return buf;
}
}  // namespace

TEST(StringTable, EveryBuildHasAll19Entries) {
  for (const BuildConfig* b : {&NavreBuild, &SetupBuild, &PeldrinBuild}) {
    BuildScope scope(b);
    // An entry left blank in a build still loads as a line break, so an empty result here means
    // that the id has no entry at all.
    for (UINT id = 1; id <= 19; id++) EXPECT_FALSE(Load(id).empty()) << b->programName << " entry " << id;
    EXPECT_EQ(Load(0), "");
    EXPECT_EQ(Load(20), "");
  }
}

TEST(StringTable, ValuesPerBuild) {
  struct Case {
    const BuildConfig* build;
    UINT id;
    const char* value;
  } cases[] = {
      {&NavreBuild, 1, "tarvi"},
      {&SetupBuild, 1, "【tarvi】セットアップ"},
      {&PeldrinBuild, 1, "【tarvi】アンインストール"},
      {&NavreBuild, 6, "INIT.SO4"},
      {&SetupBuild, 6, "SETUP.SO4"},
      {&PeldrinBuild, 6, "UNINST.SO4"},
      {&PeldrinBuild, 7, "NAVRS.DAT"},
      {&PeldrinBuild, 18, "NAVRS.TAG"},
      {&NavreBuild, 9, "2:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\NAVRE.EXE\\Path"},
      {&SetupBuild, 9, "\n"},  // empty entries load as one line break
      {&PeldrinBuild, 9, "2:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\NAVRE.EXE\\Path"},
      {&NavreBuild, 10, "1632"},
      {&SetupBuild, 11, "600"},
      {&NavreBuild, 15, "2:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\NAVRE.EXE\\CDROM"},
      {&PeldrinBuild, 15, "\n"},
      {&NavreBuild, 16, "tarvi"},
      {&PeldrinBuild, 16, "セットアップ"},
      {&NavreBuild, 17, "【ＧＡＭＥＤＩＳＣ】を入れてください(ドライブを指定して下さい)"},
      {&PeldrinBuild, 17, "【ＧＡＭＥＤＩＳＣ】の入っているドライブを指定して下さい。"},
      {&NavreBuild, 19, "TARVI_NAVRE_MAIN"},
      {&SetupBuild, 19, "TARVI_NAVRE_SETUP"},
      {&PeldrinBuild, 19, "TARVI_NAVRE_PELDRIN"},
  };
  for (const Case& c : cases) {
    BuildScope scope(c.build);
    EXPECT_EQ(Load(c.id), c.value) << c.build->programName << " entry " << c.id;
  }
}

TEST(StringTable, TextIsShiftJis) {
  BuildScope scope(&SetupBuild);
  // "【" is 0x81 0x79 in code page 932.
  std::string caption = Load(1);
  ASSERT_GE(caption.size(), 2u);
  // The cast matters where char is signed: the byte 0x81 would otherwise compare as -127.
  EXPECT_EQ((unsigned char)caption[0], 0x81);
  EXPECT_EQ((unsigned char)caption[1], 0x79);
}

TEST(StringTable, LoadIsCutToTheBuffer) {
  BuildScope scope(&NavreBuild);
  // The size counts the terminator, so 5 leaves room for four characters of "INIT.SO4".
  EXPECT_EQ(Load(6, 5), "INIT");
  char buf[4] = "xyz";
  EXPECT_EQ(LoadStringA(6, buf, 0), 0);
  EXPECT_STREQ(buf, "xyz");
}

TEST(BuildRecords, LimitsAndLeftOutFeatures) {
  EXPECT_EQ(NavreBuild.regCharSizeLimit, 82);
  EXPECT_EQ(SetupBuild.regCharSizeLimit, 64);
  EXPECT_EQ(PeldrinBuild.regCharSizeLimit, 64);
  EXPECT_EQ(NavreBuild.mixerSliderCount, 7);
  EXPECT_EQ(SetupBuild.mixerSliderCount, 8);
  EXPECT_EQ(NavreBuild.lastTransition, 17);
  EXPECT_EQ(SetupBuild.lastTransition, 15);
  EXPECT_FALSE(PeldrinBuild.hasTransitions);
  EXPECT_FALSE(PeldrinBuild.hasDirectSound);
  EXPECT_FALSE(PeldrinBuild.hasVolumeControl);
  EXPECT_TRUE(PeldrinBuild.stringTable != nullptr);
  EXPECT_EQ(NavreBuild.mainWindowStyle, 0x02CB0000u);
  EXPECT_EQ(SetupBuild.mainWindowStyle, 0x02CB0000u);
  EXPECT_EQ(PeldrinBuild.mainWindowStyle, 0x00C80000u);

  BuildScope scope(&SetupBuild);
  EXPECT_TRUE(BuildHasDialog(155));
  EXPECT_FALSE(BuildHasDialog(158));
  // Plain assignments are enough here, since scope still restores the pointer saved before
  // SetupBuild was chosen.
  CurrentBuild = &PeldrinBuild;
  EXPECT_FALSE(BuildHasDialog(155));
  EXPECT_TRUE(BuildHasDialog(109));
  CurrentBuild = &NavreBuild;
  EXPECT_TRUE(BuildHasDialog(158));
}
