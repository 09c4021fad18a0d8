// The list of Japanese faces: the fonts module's (fontconfig's), or the
// headless backend's scripted list.
#include "platform/fonts/font_enum.h"

#include "platform/fonts/font_module.h"
#include "platform/host/backend.h"
#include "platform/host/headless.h"

namespace {

// What the headless backend lists until a test scripts another list: the
// three faces the platform always has.
std::vector<FontFamilyInfo> DefaultScripted() {
  return {
      {"ＭＳ ゴシック", true, true},
      {"ＭＳ Ｐゴシック", true, false},
      {"ＭＳ 明朝", true, true},
  };
}

std::vector<FontFamilyInfo> Scripted = DefaultScripted();

}  // namespace

std::vector<FontFamilyInfo> FontJapaneseFamilies() {
  if (Backend() == &HeadlessBackend) return Scripted;
  return FontSystemJapaneseFamilies();
}

void HeadlessSetFontFamilies(const std::vector<FontFamilyInfo>* list) {
  Scripted = list ? *list : DefaultScripted();
}

std::vector<FontFamilyInfo> FontSystemJapaneseFamilies() {
  const FontModuleEntries* m = FontModule();
  return m ? m->japaneseFamilies() : std::vector<FontFamilyInfo>{};
}
