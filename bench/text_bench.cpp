// A page of 400 full-width characters laid out and drawn into an 800 x 600
// 24-bit window, plain and in double size with anti-aliasing, against
// FreeType rendering the same 400 glyphs itself (the cost the glyph cache
// keeps out of the drawing loop) and memcpy of the window's bytes; a line
// written to the log window, whose paint opens its font, against looking
// the face up, loading it and rendering a row's glyphs (what each paint
// cost while faces were not kept).
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/support/bench_window.h"
#include "bench/support/memcpy_yardstick.h"
#include "core/base/script_vars.h"
#include "dialogs/debug_log.h"
#include "graphics/palette.h"
#include "graphics/window_place.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/host/headless.h"
#include "platform/kernel/sjis.h"
#include "platform/windows/window.h"
#include "text/kanji_window.h"
#include "text/mes_display.h"
#include "text/mes_layout.h"
#include "text/text_attrs.h"
#include "text/text_font.h"

namespace {

const int W = 800, H = 600, Rec = 12, Chars = 400;


void SetUp() {
  static bool done = false;
  if (done) return;
  done = true;
  HWND main = OpenBenchWindow(W, H);
  MakeBenchRecord(main, Rec, 0, W, H, 24);
  CreateKanjiWindow(main, 1632, 1204);
}

// 400 different kanji from the first level of the character set.
std::string Page() {
  std::string s;
  unsigned lead = 0x88, trail = 0x9F;
  for (int i = 0; i < Chars; i++) {
    s += (char)lead;
    s += (char)trail;
    if (++trail == 0xFD) trail = 0x40, lead++;
    if (trail == 0x7F) trail++;
  }
  return s;
}

void DrawPage(benchmark::State& state, int doubleSize) {
  SetUp();
  CreateTextFont(16, doubleSize, "ＭＳ ゴシック");
  SetVar(VarTextFlags, 3);
  std::string page = Page();
  for (auto _ : state) {
    SetTextArea(Rec, 0, 0, W, H);
    const char* p = page.c_str();
    ShowMesAll(Rec, p);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed((int64_t)state.iterations() * Chars);
}

void BM_PagePlain(benchmark::State& state) { DrawPage(state, 0); }
void BM_PageDoubleSizeAntiAliased(benchmark::State& state) { DrawPage(state, 1); }
BENCHMARK(BM_PagePlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDoubleSizeAntiAliased)->Unit(benchmark::kMicrosecond);

// The file fontconfig gives for IPAGothic, as the fonts module looks it up.
std::string IpaGothicFile() {
  FcPattern* pat = FcNameParse((const FcChar8*)"IPAGothic");
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcChar8* file = nullptr;
  std::string path;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = (const char*)file;
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return path;
}

// FreeType itself rendering the same 400 one-bit glyphs at the double size.
void BM_FreeTypeRendersThePage(benchmark::State& state) {
  std::string file = IpaGothicFile();
  FT_Library lib;
  FT_Init_FreeType(&lib);
  FT_Face face;
  FT_New_Face(lib, file.c_str(), 0, &face);
  FT_Set_Pixel_Sizes(face, 0, 32);
  std::string page = Page();
  std::vector<uint32_t> codes;
  for (const char* p = page.c_str(); *p; p += 2) {
    std::string utf8;
    SjisToUtf8(p, 2, &utf8);
    const unsigned char* u = (const unsigned char*)utf8.c_str();
    codes.push_back((u[0] & 0x0F) << 12 | (u[1] & 0x3F) << 6 | (u[2] & 0x3F));
  }
  for (auto _ : state)
    for (uint32_t c : codes) FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
  state.SetItemsProcessed((int64_t)state.iterations() * Chars);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}
BENCHMARK(BM_FreeTypeRendersThePage)->Unit(benchmark::kMicrosecond);

// A line written to the log window, as every `_debug_print` writes one: the
// window's listing is drawn again with its font, opened for the paint and
// closed after it.
void BM_LogWindowLine(benchmark::State& state) {
  SetUp();
  static bool registered = false;
  if (!registered) registered = RegisterDebWin() != 0;
  DebWinPrint("the first line opens the window");
  for (auto _ : state) DebWinPrint("a line the script wrote");
  state.SetItemsProcessed((int64_t)state.iterations());
}
BENCHMARK(BM_LogWindowLine)->Unit(benchmark::kMicrosecond);

// What such a paint cost while the font was looked up and loaded afresh
// for it: fontconfig finding the face, FreeType loading it and rendering
// the glyphs of a page of log rows ("[00000000012]" and the line).
void BM_FaceLookedUpLoadedAndRenderedForAPaint(benchmark::State& state) {
  const std::string row = "[00000000012]  a line the script wrote";
  FT_Library lib;
  FT_Init_FreeType(&lib);
  for (auto _ : state) {
    std::string file = IpaGothicFile();
    FT_Face face;
    if (FT_New_Face(lib, file.c_str(), 0, &face) == 0) {
      FT_Set_Pixel_Sizes(face, 0, 16);
      for (char c : row) FT_Load_Char(face, (FT_ULong)(unsigned char)c, FT_LOAD_RENDER);
      FT_Done_Face(face);
    }
  }
  FT_Done_FreeType(lib);
  state.SetItemsProcessed((int64_t)state.iterations());
}
BENCHMARK(BM_FaceLookedUpLoadedAndRenderedForAPaint)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfTheWindow(benchmark::State& state) { MeasureMemcpy(state, (size_t)W * H * 3); }
BENCHMARK(BM_MemcpyOfTheWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
