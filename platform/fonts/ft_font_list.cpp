// The fonts module's list of Japanese faces: fontconfig's families that
// cover Japanese, sorted by name.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>

#include "platform/fonts/font_module.h"
#include "platform/kernel/sjis.h"

namespace {

const struct {
  const char* family;
  const char* sjis;
} SystemNames[] = {
    {"IPAGothic", "ＭＳ ゴシック"},
    {"IPAPGothic", "ＭＳ Ｐゴシック"},
    {"IPAMincho", "ＭＳ 明朝"},
};

// The family name a Japanese program would see: a system face's own name,
// else the Japanese name when the font has one, else its first name.
std::string FamilyName(FcPattern* font) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; i++)
    for (const auto& s : SystemNames)
      if (strcasecmp((const char*)name, s.family) == 0) return s.sjis;
  std::string chosen;
  FcChar8* lang = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; i++) {
    if (i == 0) chosen = (const char*)name;
    if (FcPatternGetString(font, FC_FAMILYLANG, i, &lang) == FcResultMatch && strcmp((const char*)lang, "ja") == 0)
      chosen = (const char*)name;
  }
  std::string sjis;
  if (chosen.empty() || !Utf8ToSjis(chosen.c_str(), &sjis)) return "";
  return sjis;
}

std::vector<FontFamilyInfo> SystemList() {
  std::vector<FontFamilyInfo> list;
  if (!FcInit()) return list;
  FcPattern* pat = FcPatternCreate();
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, (const FcChar8*)"ja");
  FcPatternAddLangSet(pat, FC_LANG, langs);
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_SPACING, FC_OUTLINE, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  for (int i = 0; set && i < set->nfont; i++) {
    FcPattern* font = set->fonts[i];
    FontFamilyInfo f;
    f.name = FamilyName(font);
    if (f.name.empty()) continue;
    FcBool outline = FcFalse;
    f.outline = FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
    // Dual spacing is the Japanese monospace: half and full widths.
    f.fixedPitch = spacing >= FC_DUAL;
    bool seen = false;
    for (FontFamilyInfo& g : list)
      if (g.name == f.name) {
        // Styles of one family: it counts as fixed only when all are.
        g.fixedPitch = g.fixedPitch && f.fixedPitch;
        g.outline = g.outline || f.outline;
        seen = true;
      }
    if (!seen) list.push_back(f);
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcLangSetDestroy(langs);
  FcPatternDestroy(pat);
  std::sort(list.begin(), list.end(),
            [](const FontFamilyInfo& a, const FontFamilyInfo& b) { return a.name < b.name; });
  return list;
}

}  // namespace

std::vector<FontFamilyInfo> FtJapaneseFamilies() { return SystemList(); }
