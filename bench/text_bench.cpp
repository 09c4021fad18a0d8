// A page of 400 full-width characters laid out and drawn into an 800 x 600
// 24-bit window, plain and in double size with anti-aliasing, against
// FreeType rendering the same 400 glyphs itself (the cost the glyph cache
// keeps out of the drawing loop) and memcpy of the window's bytes.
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

// FreeType itself rendering the same 400 one-bit glyphs at the double size.
void BM_FreeTypeRendersThePage(benchmark::State& state) {
  FcPattern* pat = FcNameParse((const FcChar8*)"IPAGothic");
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcChar8* file = nullptr;
  FcPatternGetString(match, FC_FILE, 0, &file);
  FT_Library lib;
  FT_Init_FreeType(&lib);
  FT_Face face;
  FT_New_Face(lib, (const char*)file, 0, &face);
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
  FcPatternDestroy(match);
  FcPatternDestroy(pat);
}
BENCHMARK(BM_FreeTypeRendersThePage)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfTheWindow(benchmark::State& state) { MeasureMemcpy(state, (size_t)W * H * 3); }
BENCHMARK(BM_MemcpyOfTheWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
