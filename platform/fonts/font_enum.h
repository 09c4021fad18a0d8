// The faces installed for Japanese text, listed the way a program picking a
// message font wants them: one entry per family, with whether it is an
// outline face and whether its characters all advance alike. Real runs ask
// fontconfig; the headless backend answers from a scripted list so tests
// are the same on every machine. GUI thread only.
#pragma once
#include <string>
#include <vector>

struct FontFamilyInfo {
  std::string name;  // Shift-JIS, as FontOpen takes it
  bool outline;      // a scalable (TrueType or OpenType) face
  bool fixedPitch;   // monospaced, full-width characters twice the half-width
};

// Every family in order. The IPA faces that stand for the system faces are
// listed under those names ("ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝"); a
// family whose name has no Shift-JIS form is left out. Under the headless
// backend: the scripted list (HeadlessSetFontFamilies).
std::vector<FontFamilyInfo> FontJapaneseFamilies();
// Always fontconfig's list, whatever the backend (tests of the real list).
std::vector<FontFamilyInfo> FontSystemJapaneseFamilies();
