// The text test engine (see text_env.h).
#include "tests/support/text_env.h"

#include "core/base/script_vars.h"
#include "graphics/window_surface.h"
#include "platform/kernel/sjis.h"
#include "tests/support/graphics_env.h"
#include "tests/support/window_env.h"
#include "text/def_moji.h"
#include "text/glyph_blit.h"
#include "text/kanji_window.h"
#include "text/mes_display.h"
#include "text/text_attrs.h"
#include "text/text_font.h"
#include "text/wait_mark.h"

namespace sb {

// Sets up the text engine on a plain or windowed graphics engine, and reads back what was drawn
// there. The base engine comes first because the text surface and the registered characters are
// set up with its main window. Afterwards tests draw and check the record surfaces, with CountInk
// reading them through RecordPixel.
HWND ResetTextEngine(bool windowed) {
  HWND main = windowed ? ResetWindowedEngine() : ResetGraphics();
  DeleteTextFonts();
  CreateTextFont(16, 0, Sjis(u8"ＭＳ ゴシック").c_str());
  CreateKanjiWindow(main, 1632, 1204);
  DeleteUserCharSheet();
  InitDefMoji(main);
  ResetMesState();
  ResetWaitMark();
  SetTextVertical(0);
  FreeBackupKanjiWindow();
  SetBackupKanjiMode(0);
  SetMesOverflowWarning(0);
  SetMesSkip(0, 0);
  ResetTextAAWeights();
  IconFree();
  return main;
}

std::string Sjis(const char8_t* utf8) {
  std::string out;
  Utf8ToSjis((const char*)utf8, &out);
  return out;
}

uint32_t RecordPixel(int n, int x, int y) {
  const WindowSurface* s = RecordSurface(n);
  if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height) return 0xFFFFFFFFu;
  const BYTE* p = s->bits + (size_t)y * s->rowBytes;
  if (s->bitsPerPixel == 8) return p[x];
  // Three bytes a pixel, lowest first: bytes 10, 20, 30 (hex) give 0x302010.
  p += 3 * x;
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
}

int CountInk(int n, int x, int y, int w, int h, uint32_t background) {
  int count = 0;
  for (int j = y; j < y + h; j++)
    for (int i = x; i < x + w; i++) {
      uint32_t p = RecordPixel(n, i, j);
      // Parts of the rectangle outside the surface are not counted. On an 8-bit record
      // `background` is a palette index.
      if (p != 0xFFFFFFFFu && p != background) count++;
    }
  return count;
}

}  // namespace sb
