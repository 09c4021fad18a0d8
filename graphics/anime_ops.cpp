// The drawing operations of animation lists: one op code and its operand
// words, carried out at once. Window operands are window record numbers;
// a missing record or sprite makes the operation draw nothing.
#include <cstdint>

#include "graphics/anime.h"
#include "graphics/anime_tone_ops.h"
#include "graphics/fill_copy.h"
#include "graphics/sprites.h"
#include "graphics/window_surface.h"

// Words taken by op codes -1 to -52 (index: minus the op code), operands
// included; 0 where the code is no drawing operation.
static const int8_t OpWords[] = {
    0,                            // (0: a sprite draw, below)
    0,  0,  0,                    // -1 to -3: control
    11, 11, 8,  8,  11, 11, 8, 8,  // -4 to -11: copies and fills
    3,                            // -12: surface swap
    10, 10, 12, 12, 11, 11, 13, 13, 12, 12, 14, 14, 15, 15, 17, 17,  // -13 to -28
    12, 12, 13, 13, 15, 15, 15, 15, 16, 16, 15, 15, 11, 11, 12, 12,  // -29 to -44
    9,  9,  11, 11, 11, 11, 11, 11,                                  // -45 to -52
};
constexpr int SpriteOpWords = 5;

int AnimeOpWords(int32_t op) {
  if (op >= 0) return SpriteOpWords;
  if (op < -(int32_t)(sizeof OpWords - 1)) return 0;
  return OpWords[-op];
}

// Surfaces of equal size and depth only: the swap leaves each record
// describing the memory it then holds.
static void SwapSurfaces(int a, int b) {
  const WindowSurface* sa = RecordSurface(a);
  const WindowSurface* sb = RecordSurface(b);
  if (!sa || !sb || a == b) return;
  if (sa->width != sb->width || sa->height != sb->height || sa->bitsPerPixel != sb->bitsPerPixel ||
      sa->rowBytes != sb->rowBytes)
    return;
  SwapWindowSurfaces(a, b);
}

int RunAnimeOp(const int32_t* w, size_t count) {
  int words = AnimeOpWords(w[0]);
  if (words == 0 || (size_t)words > count) return 0;
  int32_t op = w[0];
  if (op >= 0) {
    PutSprite(op, w[1], w[2], w[3], w[4]);
    return words;
  }
  switch (op) {
    // CopyWindowRect: effect, key, source, x, y, w, h, destination, x, y.
    case -4:
    case -5:
    case -8:
    case -9:
      CopyWindowRect(w[1], w[2], op == -5 || op == -9, w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10],
                     op == -4 || op == -5);
      return words;
    // ClsWindow: effect, colour, window, x, y, w, h.
    case -6:
    case -7:
    case -10:
    case -11:
      ClsWindow(w[1], w[2], op == -7 || op == -11, w[3], w[4], w[5], w[6], w[7], op == -6 || op == -7);
      return words;
    case AnimeOpSwapSurfaces:
      SwapSurfaces(w[1], w[2]);
      return words;
    default:
      RunToneOp(op, w + 1, (op & 1) != 0);
      return words;
  }
}
