// Message layout over random texts: the escape language, wrapping, both
// directions and every text style on a 24-bit and an 8-bit window, with
// registered characters, double size and the backup buffer in play. Input:
// a mode byte (bit 0 vertical, bit 1 the 8-bit window, bit 2 double size,
// bit 3 backup recording), the text flags, two spacings, the area as four
// 16-bit words, the tab step and reserve, then the message text. Every call
// must end; a page end is followed by the page clear the click would do.
#include <cstring>
#include <string>

#include "core/base/script_vars.h"
#include "graphics/palette.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "fuzz/fuzz_target.h"
#include "text/def_moji.h"
#include "text/glyph_blit.h"
#include "text/kanji_window.h"
#include "text/mes_display.h"
#include "text/mes_layout.h"
#include "text/text_attrs.h"
#include "text/text_font.h"

namespace {

constexpr int Rec24 = 1, Rec8 = 2, Pic = 3;

void MakeRecord(int n, int w, int h, int bpp) {
  WindowRecord& r = WindowTable[n];
  r.kind = 0;
  r.width = w;
  r.height = h;
  CreateDIB(0, n, EngineColourTable, bpp);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzHeadlessEngine();
  BuildIdentityPalette();
  MakeRecord(Rec24, 320, 200, 24);
  MakeRecord(Rec8, 320, 200, 8);
  MakeRecord(Pic, 64, 64, 24);
  CreateKanjiWindow(0, 1632, 1204);
  InitDefMoji(0);
  for (int size : {16, 18, 34}) SetDefMoji(3, size == 18 ? 1 : 0, Pic, 0, 0, size, 2);
  create_backup_kanji_window(320, 200);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader in{data, size};
  uint8_t mode = in.Byte();
  int32_t flags = in.Byte(), sx = (int8_t)in.Byte(), sy = (int8_t)in.Byte();
  int x = (int16_t)in.Word(), y = (int16_t)in.Word(), w = (int16_t)in.Word(), h = (int16_t)in.Word();
  int tab = (int8_t)in.Byte(), reserve = (int8_t)in.Byte();
  std::vector<uint8_t> rest = in.Rest();
  std::string text(rest.begin(), rest.end());

  static int lastDouble = -1;
  int dbl = (mode >> 2) & 1;
  if (dbl != lastDouble) CreateTextFont(16, dbl, "ＭＳ ゴシック"), lastDouble = dbl;
  FuzzClearBoxes();
  SetTextVertical(mode & 1);
  SetBackupKanjiMode((mode >> 3) & 1);
  SetVar(VarTextFlags, flags);
  SetVar(VarSpacingX, sx);
  SetVar(VarSpacingY, sy);
  int rec = (mode & 2) ? Rec8 : Rec24;
  SetTextArea(rec, x, y, w, h);
  SetTabStep(rec, tab);
  SetWrapReserve(rec, reserve);

  const char* p = text.c_str();
  const char* end = p + strlen(p);
  // Each call consumes at least one byte or stops; a stop is followed by
  // the next page, so the text ends within a bounded number of calls.
  for (size_t calls = 0; *p; calls++) {
    if (calls > 4 * text.size() + 16) abort();
    const char* before = p;
    int r = DrawMesChar(rec, p, 0);
    if (p < before || p > end) abort();
    if (r == MesPageEnd) ClearTextPage(rec);
  }
  RestoreTextAttrs();
  for (int k = 1017; k <= 1023; k++) SetVar((uint32_t)k, 0);
  SetVar(VarTextColour, 255);
  return 0;
}
