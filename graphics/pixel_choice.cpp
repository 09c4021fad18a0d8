// Which vector width each pixel operation runs at. The widest vectors are
// not always the quickest (a processor may split its widest registers or
// run its masked stores slower than two narrower plain ones), so at an
// operation's first use every width the processor offers runs it over a
// small fixture shaped like the real work (a sprite on a key colour for
// the keyed copies, noise for the blends), a few rounds taken in turn so
// that a slow moment hits every width alike; the best round of each is
// compared and the quickest width kept, the narrower one on a tie. All of
// it takes a few tenths of a millisecond per operation. Tests and
// benchmarks may force one width for all.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

#include "graphics/blend_rows.h"
#include "graphics/pixel_ops.h"
#include "platform/pixels/cpu.h"

static std::atomic<int> Forced{0};
static std::atomic<int> Chosen[PixelKernelCount];
static std::mutex Measuring;

int SetPixelVectorLevel(int level) {
  if (level == PixelVectorMeasured) {
    Forced = 0;
    return 0;
  }
  int widest = std::max(CpuVectorLevel(), (int)PixelVectorSse2);
  if (level < PixelVectorSse2 || level > widest) level = widest;
  Forced = level;
  return level;
}

namespace {

// Rows as wide as a screen, enough of them that the 24-bit operations
// read and write more than the processor's first-level cache holds, as the
// rows of a whole surface do (smaller fixtures favour other widths than
// whole surfaces). The buffers share one block, the RGBA pixels lying over
// the blends' second operand and mask, so that few fresh pages are touched.
const int FixtureW = 800, FixtureH = 16;

struct Fixture {
  std::vector<BYTE> block;
  BYTE *s8, *a24, *b24, *m24, *d24, *d8, *rgba;
  uint32_t pal[256];
};

// The keyed sources hold an opaque shape on key colour 0 whose edges move
// from row to row; the blends' operands are noise (their rows take the
// same time on any values), one row of it repeated.
void MakeFixture(Fixture* f) {
  const size_t n = (size_t)FixtureW * FixtureH;
  f->block.resize(13 * n);
  f->s8 = f->block.data();
  f->a24 = f->s8 + n;
  f->b24 = f->a24 + 3 * n;
  f->m24 = f->b24 + 3 * n;
  f->d24 = f->m24 + 3 * n;
  f->d8 = f->d24;
  f->rgba = f->b24;
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (BYTE)(seed >> 16); };
  BYTE noise[6 * FixtureW];
  for (BYTE& b : noise) b = next();
  for (int y = 0; y < FixtureH; y++) {
    size_t row = (size_t)y * FixtureW;
    for (int x = 0; x < FixtureW; x++) {
      bool inside = x > 100 + 11 * y && x < 700 - 7 * y;
      BYTE v = inside ? (BYTE)(noise[x + y] | 1) : 0;
      f->s8[row + x] = v;
      for (int k = 0; k < 3; k++) f->a24[3 * (row + x) + k] = v;
    }
    memcpy(f->b24 + 3 * row, noise, 3 * FixtureW);
    memcpy(f->m24 + 3 * row, noise + 3 * FixtureW, 3 * FixtureW);
  }
  for (int j = 0; j < 256; j++) f->pal[j] = (uint32_t)j * 0x010203u;
}

void Run(int kernel, int level, Fixture* f) {
  const PixelRows* p = PixelRowsAt(level);
  const BlendRows* b = BlendRowsAt(level);
  static const BYTE key[3] = {0, 0, 0}, lev[3] = {64, 200, 128};
  const int w = FixtureW;
  for (int y = 0; y < FixtureH; y++) {
    size_t i = (size_t)y * w;
    BYTE *d8 = f->d8 + i, *d24 = f->d24 + 3 * i;
    const BYTE *s8 = f->s8 + i, *a = f->a24 + 3 * i, *bb = f->b24 + 3 * i, *m = f->m24 + 3 * i;
    switch (kernel) {
      case KernelFill24: p->fill24(d24, w, lev); break;
      case KernelKeyed8: p->keyed8(d8, s8, w, 0); break;
      case KernelKeyed24: p->keyed24(d24, a, w, key); break;
      case Kernel8To24: p->to24(d24, 3 * w, s8, w, w, 1, f->pal, 0); break;
      case KernelTone: b->tone(d24, a, w, lev); break;
      case KernelBlendConst: b->blendConst(d24, a, bb, w, lev); break;
      case KernelBlendMask: b->blendMask(d24, a, bb, m, w); break;
      case KernelBlendRgba: b->blendRgba(d24, f->rgba + 4 * i, w); break;
    }
  }
}

}  // namespace

// A first run of every width warms the caches; widths half as slow again
// as the quickest there are out. The rest run `rounds` times in turn, each
// timed run the fixture's rows `reps` times over (so that it lasts a few
// microseconds), and each keeps its best.
static int Measure(int kernel, int64_t ns[4]) {
  int widest = std::max(CpuVectorLevel(), (int)PixelVectorSse2);
  for (int l = 0; l < 4; l++) ns[l] = 0;
  if (widest == PixelVectorSse2) return PixelVectorSse2;
  // Built at the first measurement and kept: every operation measures on
  // the same rows.
  static Fixture* f = nullptr;
  if (!f) {
    f = new Fixture;
    MakeFixture(f);
  }
  int64_t warm[4] = {}, quickest = INT64_MAX;
  for (int l = PixelVectorSse2; l <= widest; l++) {
    int64_t t0 = CpuNanos();
    Run(kernel, l, f);
    warm[l] = std::max<int64_t>(CpuNanos() - t0, 1);
    quickest = std::min(quickest, warm[l]);
  }
  const int rounds = 5;
  int reps = (int)std::clamp<int64_t>(4000 / quickest, 1, 32);
  for (int round = 0; round < rounds; round++)
    for (int l = PixelVectorSse2; l <= widest; l++) {
      if (2 * warm[l] > 3 * quickest) continue;
      int64_t t0 = CpuNanos();
      for (int r = 0; r < reps; r++) Run(kernel, l, f);
      int64_t t = std::max<int64_t>(CpuNanos() - t0, 1);
      if (ns[l] == 0 || t < ns[l]) ns[l] = t;
    }
  // A width left out counts at its warm run's pace.
  for (int l = PixelVectorSse2; l <= widest; l++)
    if (ns[l] == 0) ns[l] = warm[l] * reps;
  int best = PixelVectorSse2;
  for (int l = PixelVectorSse2 + 1; l <= widest; l++)
    if (ns[l] < ns[best]) best = l;
  return best;
}

int MeasurePixelKernel(int kernel, int64_t ns[4]) {
  std::lock_guard<std::mutex> hold(Measuring);
  return Measure(kernel, ns);
}

int PixelKernelLevel(int kernel) {
  int forced = Forced.load(std::memory_order_relaxed);
  if (forced) return forced;
  int level = Chosen[kernel].load(std::memory_order_acquire);
  if (level) return level;
  std::lock_guard<std::mutex> hold(Measuring);
  level = Chosen[kernel].load(std::memory_order_acquire);
  if (!level) {
    int64_t ns[4];
    level = Measure(kernel, ns);
    Chosen[kernel].store(level, std::memory_order_release);
  }
  return level;
}
