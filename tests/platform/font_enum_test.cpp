// The list of Japanese faces: fontconfig's families under the names FontOpen
// takes (the IPA faces as the system faces), one entry per family, sorted,
// with their pitch; and the headless backend's scripted list.
#include "platform/fonts/font_enum.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fonts/font.h"
#include "platform/host/headless.h"
#include "platform/kernel/sjis.h"

namespace {

std::string Sjis(const char8_t* utf8) { return Utf8ToSjisLossy((const char*)utf8); }

const FontFamilyInfo* Find(const std::vector<FontFamilyInfo>& list, const std::string& name) {
  for (const FontFamilyInfo& f : list)
    if (f.name == name) return &f;
  return nullptr;
}

TEST(FontEnumTest, SystemListNamesTheIpaFacesAsTheSystemFaces) {
  std::vector<FontFamilyInfo> list = FontSystemJapaneseFamilies();
  const FontFamilyInfo* gothic = Find(list, Sjis(u8"ＭＳ ゴシック"));
  const FontFamilyInfo* pgothic = Find(list, Sjis(u8"ＭＳ Ｐゴシック"));
  const FontFamilyInfo* mincho = Find(list, Sjis(u8"ＭＳ 明朝"));
  ASSERT_TRUE(gothic && pgothic && mincho);
  EXPECT_TRUE(gothic->outline && gothic->fixedPitch);
  EXPECT_TRUE(mincho->outline && mincho->fixedPitch);
  EXPECT_FALSE(pgothic->fixedPitch);
  EXPECT_FALSE(Find(list, "IPAGothic"));
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                             [](const FontFamilyInfo& a, const FontFamilyInfo& b) { return a.name < b.name; }));
  for (size_t i = 1; i < list.size(); i++) EXPECT_NE(list[i - 1].name, list[i].name);
  // Every listed name opens as that face.
  for (const FontFamilyInfo& f : list) {
    int font = FontOpen(f.name.c_str(), 16);
    EXPECT_GT(font, 0) << f.name;
    FontClose(font);
  }
}

TEST(FontEnumTest, HeadlessAnswersFromItsScriptedList) {
  HeadlessReset();
  std::vector<FontFamilyInfo> list = FontJapaneseFamilies();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, Sjis(u8"ＭＳ ゴシック"));
  std::vector<FontFamilyInfo> scripted = {{"A", true, false}, {"B", false, true}};
  HeadlessSetFontFamilies(&scripted);
  list = FontJapaneseFamilies();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].name, "B");
  EXPECT_FALSE(list[1].outline);
  HeadlessReset();
  EXPECT_EQ(FontJapaneseFamilies().size(), 3u);
}

}  // namespace
