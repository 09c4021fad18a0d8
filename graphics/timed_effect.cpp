// The timed fill and copy records and their steps. The records keep record
// numbers and the identity of the surfaces they started on; every step
// takes the surfaces again and ends the wait when one has gone or changed.
#include "graphics/timed_effect.h"

#include <cstring>

#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_surface.h"

// Dissolves a solid colour or a copied picture into a rectangle over several paced passes. A start
// function fills the single fill or copy record; the matching step, called once per pass, waits
// out the pacing, paints the pixels EffectRowMask selects for the current phase, then advances the
// phase. Both steps share these masks, which are zero and select nothing until
// InitTransitionPatterns or StoreWipePattern fills them. Each step pops the wait state itself when
// its record finishes or is idle.
BYTE WipePatterns[16][64];

// Slot k serves effect k + 2; a slot outside 0 to 15 is ignored.
void StoreWipePattern(int slot, const BYTE pattern[64]) {
  if (slot >= 0 && slot < 16) memcpy(WipePatterns[slot], pattern, 64);
}

namespace {

// Eight row masks per phase. The last phase selects every pixel, so a wipe with this pattern ends
// fully painted.
const BYTE DefaultPattern[64] = {
    0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18,  // phase 0
    0x3C, 0x18, 0x00, 0x00, 0x00, 0x00, 0x18, 0x3C,  // 1
    0x7E, 0x3C, 0x18, 0x00, 0x00, 0x18, 0x3C, 0x7E,  // 2
    0x7E, 0x7E, 0x3C, 0x00, 0x00, 0x3C, 0x7E, 0x7E,  // 3
    0xFF, 0x7E, 0x3C, 0x18, 0x18, 0x3C, 0x7E, 0xFF,  // 4
    0xFF, 0xFF, 0x7E, 0x3C, 0x3C, 0x7E, 0xFF, 0xFF,  // 5
    0xFF, 0xFF, 0xFF, 0x7E, 0x7E, 0xFF, 0xFF, 0xFF,  // 6
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 7
};

// What a step needs to find again: the surface it started on, unchanged.
struct SurfaceId {
  HBITMAP bitmap;
  int width, height, bitsPerPixel;
};

SurfaceId IdOf(const WindowSurface* s) { return {s->bitmap, s->width, s->height, s->bitsPerPixel}; }

// Returns the surface as it is now, so a step uses the current bits and row size rather than a
// saved pointer.
const WindowSurface* Recheck(int n, const SurfaceId& id) {
  const WindowSurface* s = RecordSurface(n);
  if (!s || s->bitmap != id.bitmap || s->width != id.width || s->height != id.height ||
      s->bitsPerPixel != id.bitsPerPixel)
    return nullptr;
  return s;
}

struct ClsRecord {
  int n, x, y, w, h, effect;
  int32_t colour;
  BYTE bgr[3];
  SurfaceId id;
  int phase;  // 0: none running
  int32_t ticks;
};

struct CopyRecord {
  int src, sx, sy, dst, dx, dy, w, h, effect;
  int key8;
  bool keyed24;
  BYTE keyBgr[3];
  SurfaceId srcId, dstId;
  // Separate from phase because a copy starts at phase 0, which for a fill means idle.
  bool running;
  int phase;
  int32_t ticks;
};

ClsRecord ClsTransition;
CopyRecord CopyTransition;

BYTE* PixelAt(const WindowSurface* s, int x, int y) {
  return s->bits + (size_t)y * s->rowBytes + (size_t)x * (s->bitsPerPixel / 8);
}

// One pass of the pacing: true when a step runs on this pass.
bool PaceStep(int32_t* ticks) {
  // Saturates so that a long wait cannot overflow the counter.
  if (*ticks < INT32_MAX) ++*ticks;
  // With a pacing of 2, passes 1 and 2 return false and pass 3 runs the step; 0 or less runs one
  // on every pass.
  if (*ticks <= GetVar(VarEffectPacing)) return false;
  *ticks = 0;
  return true;
}

// Columns count from the rectangle's left edge, top bit first, and the mask repeats every 8
// pixels.
bool Selected(BYTE mask, int c) { return mask & (0x80 >> (c & 7)); }

}  // namespace

void InitTransitionPatterns() {
  for (auto& slot : WipePatterns) memcpy(slot, DefaultPattern, sizeof slot);
  CopyTransition.phase = 0;
  CopyTransition.running = false;
}

void ClsReset() { ClsTransition.phase = 0; }

BYTE EffectRowMask(int effect, int phase, int row, int height) {
  if (effect == 1) {
    if (phase < 1 || phase > 8) return 0;
    int r = height - row;
    // Staggers the rows: r mod 4 of 0, 1, 2, 3 gives g of 0, 4, 2, 6. With r = 1 in phase 1 the
    // shift is (0 - 4) & 7 = 4, so the mask is 0x08; phases 1 to 8 select each column once.
    int g = (r & 2) | ((r & 1) << 2);
    return (BYTE)(0x80 >> ((phase - 1 - g) & 7));
  }
  if (effect < 2 || effect > 17 || phase < 0 || phase > 7) return 0;
  // Rows read the eight bytes backwards after the first: row 0 takes byte 0, row 1 byte 7, row 7
  // byte 1.
  return WipePatterns[effect - 2][phase * 8 + (8 - row % 8) % 8];
}

// The steps do not clip, so the rectangle must already lie inside the surface. Without a surface
// the previous record stays as it was.
void StartClsTransition(int n, int x, int y, int w, int h, int effect, int32_t colour, const BYTE bgr[3]) {
  const WindowSurface* s = RecordSurface(n);
  if (!s) return;
  ClsTransition = {n, x, y, w, h, effect, colour, {bgr[0], bgr[1], bgr[2]}, IdOf(s), 1, 0};
}

void StartCopyTransition(int effect, int src, int sx, int sy, int w, int h, int dst, int dx, int dy,
                         int key8, const BYTE* keyBgr) {
  const WindowSurface* s = RecordSurface(src);
  const WindowSurface* d = RecordSurface(dst);
  if (!s || !d) return;
  CopyRecord& t = CopyTransition;
  // Also resets phase and ticks to 0.
  t = {};
  t.src = src, t.sx = sx, t.sy = sy, t.dst = dst, t.dx = dx, t.dy = dy, t.w = w, t.h = h;
  t.effect = effect;
  t.key8 = key8;
  t.keyed24 = keyBgr != nullptr;
  if (keyBgr) memcpy(t.keyBgr, keyBgr, 3);
  t.srcId = IdOf(s);
  t.dstId = IdOf(d);
  t.running = true;
}

void ClsStep() {
  ClsRecord& t = ClsTransition;
  if (t.phase == 0) {
    PopWaitState();
    return;
  }
  if (!PaceStep(&t.ticks)) return;
  const WindowSurface* s = Recheck(t.n, t.id);
  if (!s) {
    t.phase = 0;
    PopWaitState();
    return;
  }
  for (int i = 0; i < t.h; i++) {
    BYTE mask = EffectRowMask(t.effect, t.phase, i, t.h);
    if (!mask) continue;
    BYTE* p = PixelAt(s, t.x, t.y + i);
    for (int c = 0; c < t.w; c++) {
      if (!Selected(mask, c)) continue;
      if (s->bitsPerPixel == 8)
        p[c] = (BYTE)t.colour;
      else
        memcpy(p + 3 * c, t.bgr, 3);
    }
  }
  t.phase++;
  UpdateWindowRect(t.n, t.x, t.y, t.w, t.h);
  // Effect 1 ends after painting phases 1 to 8; the others run through phase 9, though phases 8
  // and 9 select nothing.
  if ((t.effect == 1 && t.phase >= 9) || t.phase >= 10) {
    t.phase = 0;
    PopWaitState();
  }
}

void TransitionStep() {
  CopyRecord& t = CopyTransition;
  if (!t.running) {
    PopWaitState();
    return;
  }
  if (!PaceStep(&t.ticks)) return;
  const WindowSurface* s = Recheck(t.src, t.srcId);
  const WindowSurface* d = Recheck(t.dst, t.dstId);
  if (!s || !d) {
    t.running = false;
    t.phase = 0;
    PopWaitState();
    return;
  }
  for (int i = 0; i < t.h; i++) {
    BYTE mask = EffectRowMask(t.effect, t.phase, i, t.h);
    if (!mask) continue;
    const BYTE* sp = PixelAt(s, t.sx, t.sy + i);
    BYTE* dp = PixelAt(d, t.dx, t.dy + i);
    for (int c = 0; c < t.w; c++) {
      if (!Selected(mask, c)) continue;
      if (s->bitsPerPixel == 8) {
        int v = sp[c];
        // A key outside 0 to 255 matches no pixel, so everything selected is copied.
        if (v == t.key8) continue;
        if (d->bitsPerPixel == 8) {
          dp[c] = (BYTE)v;
        } else {
          uint32_t rgb = BasePalette[v];
          dp[3 * c] = (BYTE)rgb, dp[3 * c + 1] = (BYTE)(rgb >> 8), dp[3 * c + 2] = (BYTE)(rgb >> 16);
        }
      } else {
        const BYTE* q = sp + 3 * c;
        if (t.keyed24 && q[0] == t.keyBgr[0] && q[1] == t.keyBgr[1] && q[2] == t.keyBgr[2]) continue;
        BYTE b = q[0], g = q[1], r = q[2];
        dp[3 * c] = b, dp[3 * c + 1] = g, dp[3 * c + 2] = r;
      }
    }
  }
  t.phase++;
  UpdateWindowRect(t.dst, t.dx, t.dy, t.w, t.h);
  // A copy takes ten steps, phases 0 to 9; effect 1 paints nothing in the first and last of them.
  if (t.phase > 9) {
    t.phase = 0;
    t.running = false;
    PopWaitState();
  }
}
