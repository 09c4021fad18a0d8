// The gradation operations against a pixel-by-pixel reference built on the
// tables: random rectangles reaching past the surfaces, both paths, keys
// made common in the source; then the 8-bit warning, the compare-copy
// depths, the stretch, the buffer blend's bounds and the screen updates.
#include "graphics/gradation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "graphics/blend_tables.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"
#include "platform/pixels/surface.h"
#include "tests/support/graphics_env.h"
#include "tests/support/script_env.h"

using namespace sb;

namespace {

// Record numbers the tests build their surfaces in. By habit A and B are the sources, M the mask
// and D the destination, but CmpCopyDepths also uses M as a destination and D as a source. A test
// makes the records it needs itself, with the size and depth it wants, so nothing carries over in
// them from one test to the next.
constexpr int RecA = 40, RecB = 41, RecM = 42, RecD = 43;

// A private copy of a record's surface, on which the reference is computed while the record itself
// is left for the operation under test. Copying whole rows by stride brings any bytes past the
// last pixel of a row along.
struct Pixels {
  int w, h, bpp, stride;
  std::vector<BYTE> px;
  // The record must already have a surface, since the pointer is used unchecked. Later drawing in
  // the record does not reach the copy.
  explicit Pixels(int n) {
    const WindowSurface* s = RecordSurface(n);
    w = s->width, h = s->height, bpp = s->bitsPerPixel, stride = s->rowBytes;
    px.assign(s->bits, s->bits + (size_t)stride * h);
  }
  // Null for a position outside the surface is how the reference clips: the caller skips the pixel
  // as soon as one operand has none.
  BYTE* At(int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return nullptr;
    return px.data() + (size_t)y * stride + x * (bpp / 8);
  }
};

// Compares whole rows, not just the drawn rectangle, so a write beside the rectangle or past the
// last pixel of a row fails too. The record must not have been remade smaller since the copy was
// taken, as the length comes from the copy.
bool SameAsRecord(const Pixels& p, int n) {
  const WindowSurface* s = RecordSurface(n);
  return memcmp(p.px.data(), s->bits, p.px.size()) == 0;
}

// Fills every byte of every row, including any behind the last pixel, so that a stray write is
// unlikely to match what was there.
void Randomise(int n, std::mt19937& rng) {
  const WindowSurface* s = RecordSurface(n);
  for (int i = 0; i < s->rowBytes * s->height; i++) s->bits[i] = (BYTE)rng();
}

// Writes the key into every n-th pixel, counted through the rows without a break: at width 20 and
// every 3, i = 21 is row 1, column 1. Random pixels would almost never equal a 24-bit key, and the
// key branches would go untested. Works on 24-bit records only. A key of -1 writes three 255
// bytes, which puts white pixels where a switched-off key might wrongly match.
void PutKey(int n, int32_t key, int every) {
  const WindowSurface* s = RecordSurface(n);
  BYTE k[3] = {(BYTE)(key >> 16), (BYTE)(key >> 8), (BYTE)key};
  for (int i = 0; i < s->width * s->height; i += every) memcpy(s->bits + (i / s->width) * s->rowBytes + 3 * (i % s->width), k, 3);
}

// A key holds its first stored byte on top: 0x00102030 matches the bytes 10, 20, 30 (hex) in
// memory. -1 means no key and matches nothing, not even white.
bool IsKey(const BYTE* p, int32_t key) {
  return key != -1 && p[0] == (BYTE)(key >> 16) && p[1] == (BYTE)(key >> 8) && p[2] == (BYTE)key;
}

// Level byte for the stored channel k, taken from the top down: 0x000080 gives 0 for k = 0 and 1,
// and 128 for k = 2, which is red.
BYTE Lev(int32_t level, int k) { return (BYTE)((uint32_t)level >> (8 * (2 - k))); }

// One random draw of the operands every case picks from.
struct Draw {
  // The tint and clear keys may each be -1, which switches that key off.
  int32_t level, tint, clear;
  // Channel of A, of B and of D, as a byte offset 0 to 2 in the stored pixel. BlendCopyMask1 takes
  // ca as the channel of the mask instead.
  int ca, cb, cd;
  // Corners may lie outside their surfaces, and w and h may be zero or negative.
  int ax, ay, bx, by, mx, my, dx, dy, w, h;
};

// Ties an operation to its reference. Both get the same Draw, so the two lambdas have to read the
// same fields for the comparison to mean anything.
struct OpCase {
  const char* name;
  // Says which optional operands take part in clipping. With a flag wrongly false, the reference
  // would draw pixels that the operation clips at the edge of B or M.
  bool usesB, usesM;
  // Reference for one pixel that lies inside every area the case uses.
  std::function<void(const Draw&, BYTE* a, BYTE* b, BYTE* m, BYTE* d)> ref;
  std::function<void(const Draw&)> run;
};

const std::vector<OpCase>& Cases() {
  static const std::vector<OpCase> cases = {
      {"GradationCopy", false, false,
       [](const Draw& r, BYTE* a, BYTE*, BYTE*, BYTE* d) {
         // The level byte picks a row of the tone table and the source byte the entry in it,
         // separately for each channel.
         for (int k = 0; k < 3; k++) d[k] = ToneTable[Lev(r.level, k)][a[k]];
       },
       [](const Draw& r) { GradationCopy(r.level, RecA, r.ax, r.ay, r.w, r.h, RecD, r.dx, r.dy, 1); }},
      {"GradationCopyKey", false, false,
       [](const Draw& r, BYTE* a, BYTE*, BYTE*, BYTE* d) {
         // Without a key this is the plain toned copy. With one, a key pixel in A tones what the
         // destination already holds, and the other pixels are copied with no tone at all.
         if (r.tint == -1)
           for (int k = 0; k < 3; k++) d[k] = ToneTable[Lev(r.level, k)][a[k]];
         else if (IsKey(a, r.tint))
           for (int k = 0; k < 3; k++) d[k] = ToneTable[Lev(r.level, k)][d[k]];
         else
           memcpy(d, a, 3);
       },
       [](const Draw& r) { GradationCopyKey(r.level, r.tint, RecA, r.ax, r.ay, r.w, r.h, RecD, r.dx, r.dy, 1); }},
      {"GradationCopyKey2", false, false,
       [](const Draw& r, BYTE* a, BYTE*, BYTE*, BYTE* d) {
         // Tint is looked at before clear. A clear pixel leaves the destination as it is. The
         // toned copy applies only when both keys are off; with just clear set, the pixels that
         // are not clear are copied untoned.
         if (r.tint == -1 && r.clear == -1)
           for (int k = 0; k < 3; k++) d[k] = ToneTable[Lev(r.level, k)][a[k]];
         else if (IsKey(a, r.tint))
           for (int k = 0; k < 3; k++) d[k] = ToneTable[Lev(r.level, k)][d[k]];
         else if (!IsKey(a, r.clear))
           memcpy(d, a, 3);
       },
       [](const Draw& r) {
         GradationCopyKey2(r.level, r.tint, r.clear, RecA, r.ax, r.ay, r.w, r.h, RecD, r.dx, r.dy, 1);
       }},
      {"GradationCopyKey3", true, false,
       [](const Draw& r, BYTE* a, BYTE* b, BYTE*, BYTE* d) {
         // Here the keys are looked for in B: tint selects the toned A, clear the plain A, and
         // anything else B itself. With both keys off the result is B throughout, so no separate
         // branch is needed.
         if (IsKey(b, r.tint))
           for (int k = 0; k < 3; k++) d[k] = ToneTable[Lev(r.level, k)][a[k]];
         else if (IsKey(b, r.clear))
           memcpy(d, a, 3);
         else
           memcpy(d, b, 3);
       },
       [](const Draw& r) {
         GradationCopyKey3(r.level, r.tint, r.clear, RecA, r.ax, r.ay, RecB, r.bx, r.by, r.w, r.h, RecD, r.dx, r.dy,
                           1);
       }},
      {"CmpCopy", true, false,
       [](const Draw&, BYTE* a, BYTE* b, BYTE*, BYTE* d) {
         // Only pixels that differ between A and B are written; where they are equal the
         // destination keeps its value.
         if (memcmp(a, b, 3)) memcpy(d, a, 3);
       },
       [](const Draw& r) { CmpCopy(RecA, r.ax, r.ay, RecB, r.bx, r.by, r.w, r.h, RecD, r.dx, r.dy, 1); }},
      {"BlendCopyConst", true, false,
       [](const Draw& r, BYTE* a, BYTE* b, BYTE*, BYTE* d) {
         // The table yields the step from a towards b, and 256 is added because the difference can
         // be negative. With a = 200 and b = 50 the index is 106; over all byte pairs it runs from
         // 1 to 511.
         for (int k = 0; k < 3; k++) d[k] = (BYTE)(a[k] + BlendTable[Lev(r.level, k)][256 + b[k] - a[k]]);
       },
       [](const Draw& r) {
         BlendCopyConst(r.level, RecA, r.ax, r.ay, RecB, r.bx, r.by, r.w, r.h, RecD, r.dx, r.dy, 1);
       }},
      {"BlendCopyMask", true, true,
       [](const Draw&, BYTE* a, BYTE* b, BYTE* m, BYTE* d) {
         // Each channel of the mask pixel is the blend level for the same channel of the result.
         for (int k = 0; k < 3; k++) d[k] = (BYTE)(a[k] + BlendTable[m[k]][256 + b[k] - a[k]]);
       },
       [](const Draw& r) {
         BlendCopyMask(RecA, r.ax, r.ay, RecB, r.bx, r.by, RecM, r.mx, r.my, r.w, r.h, RecD, r.dx, r.dy, 1);
       }},
      {"BlendCopyMask1", true, true,
       [](const Draw& r, BYTE* a, BYTE* b, BYTE* m, BYTE* d) {
         // One mask channel, chosen by ca, is the level for all three channels.
         for (int k = 0; k < 3; k++) d[k] = (BYTE)(a[k] + BlendTable[m[r.ca]][256 + b[k] - a[k]]);
       },
       [](const Draw& r) {
         BlendCopyMask1(r.ca, RecA, r.ax, r.ay, RecB, r.bx, r.by, RecM, r.mx, r.my, r.w, r.h, RecD, r.dx, r.dy, 1);
       }},
      {"MinChannelCopy", true, false,
       [](const Draw& r, BYTE* a, BYTE* b, BYTE*, BYTE* d) { d[r.cd] = std::min(a[r.ca], b[r.cb]); },
       [](const Draw& r) {
         // Each channel argument stands directly before the record it belongs to: ca for A, cb for
         // B, cd for D. Only channel cd of the destination is written.
         MinChannelCopy(r.ca, RecA, r.ax, r.ay, r.cb, RecB, r.bx, r.by, r.w, r.h, r.cd, RecD, r.dx, r.dy, 1);
       }},
      {"MinChannelInPlace", false, false,
       [](const Draw& r, BYTE* a, BYTE*, BYTE*, BYTE* d) { d[r.cd] = std::min(d[r.cd], a[r.ca]); },
       [](const Draw& r) { MinChannelInPlace(r.ca, RecA, r.ax, r.ay, r.w, r.h, r.cd, RecD, r.dx, r.dy, 1); }},
      {"BlendCopySelf", true, false,
       [](const Draw&, BYTE* a, BYTE* b, BYTE*, BYTE* d) {
         // A's own byte serves as the level, so black in A stays black and 255 in A gives B.
         for (int k = 0; k < 3; k++) d[k] = (BYTE)(a[k] + BlendTable[a[k]][256 + b[k] - a[k]]);
       },
       [](const Draw& r) { BlendCopySelf(RecA, r.ax, r.ay, RecB, r.bx, r.by, r.w, r.h, RecD, r.dx, r.dy, 1); }},
      {"BlendCopySelfDest", false, false,
       [](const Draw&, BYTE* a, BYTE*, BYTE*, BYTE* d) {
         // The destination is the second operand, so each byte is read before it is overwritten.
         for (int k = 0; k < 3; k++) d[k] = (BYTE)(a[k] + BlendTable[a[k]][256 + d[k] - a[k]]);
       },
       [](const Draw& r) { BlendCopySelfDest(RecA, r.ax, r.ay, r.w, r.h, RecD, r.dx, r.dy, 1); }},
      {"CopyChannel", false, false, [](const Draw& r, BYTE* a, BYTE*, BYTE*, BYTE* d) { d[r.cd] = a[r.ca]; },
       [](const Draw& r) { CopyChannel(r.ca, RecA, r.ax, r.ay, r.w, r.h, r.cd, RecD, r.dx, r.dy, 1); }},
      {"SwapChannel", false, false,
       [](const Draw& r, BYTE* a, BYTE*, BYTE*, BYTE* d) { std::swap(a[r.ca], d[r.cd]); },
       [](const Draw& r) { SwapChannel(r.ca, RecA, r.ax, r.ay, r.w, r.h, r.cd, RecD, r.dx, r.dy, 1); }},
      {"SwapRect24", false, false,
       [](const Draw&, BYTE* a, BYTE*, BYTE*, BYTE* d) {
         // Changes both operands, which is why the test compares A after the run as well as D.
         for (int k = 0; k < 3; k++) std::swap(a[k], d[k]);
       },
       [](const Draw& r) { SwapRect24(RecA, r.ax, r.ay, r.w, r.h, RecD, r.dx, r.dy, 1); }},
  };
  return cases;
}

// Gives each test a fresh graphics state with a fixed random palette, and fails it if a message
// box appeared for which no answer had been queued.
class GradationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGraphics(64, 48);
    std::mt19937 rng(4);
    for (int i = 0; i < 256; i++) SetPaletteEntryFaded(i, rng() & 0xFFFFFF);
  }
  // Catches unexpected warnings in all tests of the class, including those that never look at the
  // box log.
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }
};

TEST_F(GradationTest, OperationsMatchTheReference) {
  // One fixed stream feeds all cases in order, so a failing case and round come back on the next
  // run. Adding a case or a draw shifts all the random values that follow it.
  std::mt19937 rng(2026);
  for (const OpCase& c : Cases())
    for (int round = 0; round < 120; round++) {
      // Odd rounds run with the flag set and even ones with it clear, 60 of each per case.
      MmxAvailable = round % 2;
      auto size = [&](int lo, int span) { return lo + (int)(rng() % span); };
      for (int n : {RecA, RecB, RecM, RecD}) {
        // Widths run from 20 to 79 and heights from 3 to 14, drawn separately for each record, so
        // the operands usually clip at different edges.
        ASSERT_TRUE(MakeRecord(n, 0, 0, 0, size(20, 60), size(3, 12), 24));
        Randomise(n, rng);
      }
      Draw r;
      // Neutral, full and zero levels come up often because a random level would hardly ever hit
      // these ends of the tables.
      const int32_t levels[] = {0x808080, 0x00FFFFFF, 0, (int32_t)(rng() & 0xFFFFFF)};
      r.level = levels[rng() % 4];
      r.tint = rng() % 3 ? 0x00102030 : -1;
      r.clear = rng() % 3 ? 0x00405060 : -1;
      r.ca = (int)(rng() % 3), r.cb = (int)(rng() % 3), r.cd = (int)(rng() % 3);
      // Puts a corner between 5 pixels left of the surface and 4 past its width, and between 2
      // rows above it and 1 past its height. It reads the record's size, so the record must exist
      // first.
      auto pos = [&](int n, int* x, int* y) {
        const WindowSurface* s = RecordSurface(n);
        *x = (int)(rng() % (s->width + 10)) - 5;
        *y = (int)(rng() % (s->height + 4)) - 2;
      };
      pos(RecA, &r.ax, &r.ay), pos(RecB, &r.bx, &r.by), pos(RecM, &r.mx, &r.my), pos(RecD, &r.dx, &r.dy);
      // Widths run from -2 to 77 and heights from -2 to 13. For zero and below the reference loops
      // do nothing, so the operation has to leave the surfaces unchanged.
      r.w = (int)(rng() % 80) - 2, r.h = (int)(rng() % 16) - 2;
      // The keys go in before the copies are taken, or the reference would work on other pixels
      // than the operation. Where two series meet, as at pixels 0 and 15 of A, the later call wins
      // and the pixel holds the clear key.
      PutKey(RecA, r.tint, 3), PutKey(RecA, r.clear, 5), PutKey(RecB, r.tint, 4), PutKey(RecB, r.clear, 7);
      Pixels a(RecA), b(RecB), m(RecM), d(RecD);
      for (int j = 0; j < std::max(r.h, 0); j++)
        for (int i = 0; i < std::max(r.w, 0); i++) {
          // A pixel counts only if it lies inside every operand, so cutting one rectangle shifts
          // the others along. With ax = -3 and dx = 4, three columns drop out and column 0 of A
          // lands in column 7 of D.
          BYTE* pa = a.At(r.ax + i, r.ay + j);
          // An unused operand points at its first pixel, so it is never null and cannot clip
          // anything.
          BYTE* pb = c.usesB ? b.At(r.bx + i, r.by + j) : b.px.data();
          BYTE* pm = c.usesM ? m.At(r.mx + i, r.my + j) : m.px.data();
          BYTE* pd = d.At(r.dx + i, r.dy + j);
          if (pa && pb && pm && pd) c.ref(r, pa, pb, pm, pd);
        }
      c.run(r);
      // A is compared too, since the swaps write to it and the other operations must leave it
      // alone.
      ASSERT_TRUE(SameAsRecord(d, RecD) && SameAsRecord(a, RecA)) << c.name << " round " << round;
    }
}

// Destination and sources overlapping inside one record: the result is the
// one of a pixel-by-pixel walk from the top left, on both paths.
TEST_F(GradationTest, OverlappingRectanglesWalkPixelByPixel) {
  std::mt19937 rng(31);
  for (int round = 0; round < 200; round++) {
    MmxAvailable = round % 2;
    ASSERT_TRUE(MakeRecord(RecA, 0, 0, 0, 70, 6, 24));
    Randomise(RecA, rng);
    // The two rectangles lie at most 3 pixels apart in the same rows. They can also reach past the
    // 70 columns or start left of 0, so overlap and clipping are tested together.
    int sx = (int)(rng() % 20), dx = sx + (int)(rng() % 7) - 3, w = 20 + (int)(rng() % 40);
    int32_t level = (int32_t)(rng() & 0xFFFFFF);
    Pixels p(RecA);
    for (int j = 0; j < 6; j++)
      for (int i = 0; i < w; i++) {
        BYTE* s = p.At(sx + i, j);
        BYTE* d = p.At(dx + i, j);
        if (!s || !d) continue;
        // With dx = sx + 1 the pixel written in step i is the source of step i + 1, so each result
        // feeds the next. Reading several pixels ahead before writing would give different values.
        for (int k = 0; k < 3; k++) d[k] = (BYTE)(s[k] + BlendTable[Lev(level, k)][256 + d[k] - s[k]]);
      }
    BlendCopyConst(level, RecA, sx, 0, RecA, dx, 0, w, 6, RecA, dx, 0, 0);
    ASSERT_TRUE(SameAsRecord(p, RecA)) << round;
  }
}

TEST_F(GradationTest, StatedCases) {
  ASSERT_TRUE(MakeRecord(RecA, 0, 0, 0, 8, 1, 24));
  ASSERT_TRUE(MakeRecord(RecB, 0, 0, 0, 8, 1, 24));
  ASSERT_TRUE(MakeRecord(RecD, 0, 0, 0, 8, 1, 24));
  BYTE* a = RecordSurface(RecA)->bits;
  BYTE* b = RecordSurface(RecB)->bits;
  BYTE* d = RecordSurface(RecD)->bits;
  // The values stay within a byte, up to 230 in A and down to 89 in B, and no byte of A equals its
  // counterpart in B. A result can therefore not match the wrong source by chance.
  for (int i = 0; i < 24; i++) a[i] = (BYTE)(10 * i), b[i] = (BYTE)(250 - 7 * i);
  // Constant blend at full level gives B, at zero A.
  BlendCopyConst(0x00FFFFFF, RecA, 0, 0, RecB, 0, 0, 8, 1, RecD, 0, 0, 0);
  EXPECT_EQ(memcmp(d, b, 24), 0);
  BlendCopyConst(0, RecA, 0, 0, RecB, 0, 0, 8, 1, RecD, 0, 0, 0);
  EXPECT_EQ(memcmp(d, a, 24), 0);
  // Red of A against blue of B into green only.
  memset(d, 9, 24);
  // Byte 2 of a stored pixel is red and byte 0 blue; the smaller of 50 and 40 goes into byte 1,
  // while the 9s show that its neighbours are untouched.
  a[2] = 50, b[0] = 40;
  MinChannelCopy(2, RecA, 0, 0, 0, RecB, 0, 0, 1, 1, 1, RecD, 0, 0, 0);
  EXPECT_EQ(d[0], 9);
  EXPECT_EQ(d[1], 40);
  EXPECT_EQ(d[2], 9);
  // A tone level of 128 in red alone keeps red and blackens green and blue.
  GradationCopy(0x000080, RecA, 0, 0, 8, 1, RecD, 0, 0, 0);
  EXPECT_EQ(d[0], 0);
  EXPECT_EQ(d[1], 0);
  EXPECT_EQ(d[2], a[2]);
  // Swapping twice restores both rectangles.
  std::vector<BYTE> a0(a, a + 24), b0(b, b + 24);
  SwapRect24(RecA, 1, 0, 5, 1, RecB, 2, 0, 0);
  // Without this check a swap that does nothing would pass the two comparisons below.
  EXPECT_NE(memcmp(a, a0.data(), 24), 0);
  SwapRect24(RecA, 1, 0, 5, 1, RecB, 2, 0, 0);
  EXPECT_EQ(memcmp(a, a0.data(), 24), 0);
  EXPECT_EQ(memcmp(b, b0.data(), 24), 0);
  // A channel outside 0-2 draws nothing.
  std::vector<BYTE> d0(d, d + 24);
  CopyChannel(3, RecA, 0, 0, 8, 1, 0, RecD, 0, 0, 0);
  MinChannelCopy(0, RecA, 0, 0, -1, RecB, 0, 0, 8, 1, 1, RecD, 0, 0, 0);
  EXPECT_EQ(memcmp(d, d0.data(), 24), 0);
}

TEST_F(GradationTest, EightBitRecordsWarnOnceAndStayUntouched) {
  ASSERT_TRUE(MakeRecord(RecA, 0, 0, 0, 16, 4, 8));
  ASSERT_TRUE(MakeRecord(RecB, 0, 0, 0, 16, 4, 24));
  std::mt19937 rng(3);
  Randomise(RecA, rng);
  Randomise(RecB, rng);
  Pixels a(RecA), b(RecB);
  // The 8-bit record A appears in turn as destination, as source, as one side of a swap and as the
  // target of the buffer blend.
  std::function<void()> calls[] = {
      [] { GradationCopy(0x808080, RecB, 0, 0, 16, 4, RecA, 0, 0, 1); },
      [] { BlendCopyConst(0x808080, RecA, 0, 0, RecB, 0, 0, 16, 4, RecB, 0, 0, 1); },
      [] { SwapRect24(RecA, 0, 0, 16, 4, RecB, 0, 0, 1); },
      [] {
        std::vector<BYTE> buf(16 * 4 * 4, 0);
        BlendCopyRgba(buf.data(), 16, 4, 0, 0, 16, 4, RecA, 0, 0, 1);
      },
  };
  for (auto& call : calls) {
    BoxLogClear();
    // One answer is queued per call, so a second box would have none and would also fail the
    // teardown.
    BoxQueueAnswer(IDOK);
    call();
    ASSERT_EQ(BoxLog().size(), 1u);
    EXPECT_EQ(BoxLog()[0].text, BoxText(u8"8 bit window へ gradationt copy を実行しようとしました。 (INIT.SO4)"));
  }
  EXPECT_TRUE(SameAsRecord(a, RecA));
  EXPECT_TRUE(SameAsRecord(b, RecB));
  // A record without a surface ends the operation silently.
  BoxLogClear();
  DestroyWindowRecord(RecA);
  // No answer is queued here, so a box would be noticed twice, in the log and in the teardown.
  GradationCopy(0x808080, RecB, 0, 0, 16, 4, RecA, 0, 0, 1);
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(GradationTest, CmpCopyDepths) {
  SetPaletteEntryFaded(7, 0x00AABBCC);
  ASSERT_TRUE(MakeRecord(RecA, 0, 0, 0, 8, 1, 8));   // source
  ASSERT_TRUE(MakeRecord(RecB, 0, 0, 0, 8, 1, 8));   // compare
  ASSERT_TRUE(MakeRecord(RecD, 0, 0, 0, 8, 1, 24));  // destination
  ASSERT_TRUE(MakeRecord(RecM, 0, 0, 0, 8, 1, 8));
  BYTE* s = RecordSurface(RecA)->bits;
  s[0] = 7, s[1] = 3;
  // Makes pixel 1 equal in source and compare record, so it is skipped, while pixel 0 differs as 7
  // against 0.
  RecordSurface(RecB)->bits[1] = 3;
  CmpCopy(RecA, 0, 0, RecB, 0, 0, 2, 1, RecD, 0, 0, 0);
  const BYTE* d = RecordSurface(RecD)->bits;
  // Index 7 goes through the palette on its way into 24 bits and is stored blue first.
  EXPECT_EQ(d[0], 0xCC);
  EXPECT_EQ(d[1], 0xBB);
  EXPECT_EQ(d[2], 0xAA);
  EXPECT_EQ(d[3] | d[4] | d[5], 0);
  CmpCopy(RecA, 0, 0, RecB, 0, 0, 8, 1, RecM, 0, 0, 0);
  // Between 8-bit records the index itself is copied, without the palette.
  EXPECT_EQ(RecordSurface(RecM)->bits[0], 7);
  EXPECT_EQ(RecordSurface(RecM)->bits[1], 0);
  // A 24-bit source into 8 bits: its warning after the depth mismatch, nothing drawn.
  BoxQueueAnswer(IDOK);
  BoxQueueAnswer(IDOK);
  RecordSurface(RecD)->bits[0] = 1;
  CmpCopy(RecD, 0, 0, RecB, 0, 0, 8, 1, RecM, 0, 0, 0);
  // The log has not been cleared in this test, so a count of two also shows that the earlier calls
  // raised no box.
  ASSERT_EQ(BoxLog().size(), 2u);
  EXPECT_EQ(BoxLog()[0].text, BoxText(u8"CmpCopy source と cmp の colorbit が違います。 (INIT.SO4)"));
  EXPECT_EQ(BoxLog()[1].text, BoxText(u8"CmpCopy source の colorbit が 24bit で dist の colorbit が 8bit です。 (INIT.SO4)"));
  EXPECT_EQ(RecordSurface(RecM)->bits[0], 7);
  // 24-bit source against an 8-bit compare record: compared as 24-bit pixels within its rows only.
  BoxLogClear();
  BoxQueueAnswer(IDOK);
  ASSERT_TRUE(MakeRecord(RecM, 0, 0, 0, 16, 1, 24));
  // Asks for 16 pixels although source and compare record are only 8 wide. The single warning is
  // the depth mismatch, as the destination now has 24 bits.
  CmpCopy(RecD, 0, 0, RecB, 0, 0, 16, 1, RecM, 0, 0, 0);
  EXPECT_EQ(BoxLog().size(), 1u);
}

TEST_F(GradationTest, StretchAtAnyDepth) {
  ASSERT_TRUE(MakeRecord(RecA, 0, 0, 0, 4, 2, 24));
  ASSERT_TRUE(MakeRecord(RecD, 0, 0, 0, 16, 8, 24));
  BYTE* s = RecordSurface(RecA)->bits;
  int sstride = RecordSurface(RecA)->rowBytes;
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 4; x++) memset(s + y * sstride + 3 * x, 10 * (y * 4 + x) + 1, 3);
  // Twice the size, placed partly outside: every visible pixel from its nearest source.
  StretchCopyWindow(RecA, 0, 0, 4, 2, RecD, -2, 5, 8, 4, 0);
  const WindowSurface* d = RecordSurface(RecD);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 16; x++) {
      int want = 0;
      int i = x + 2, j = y - 5;
      // Halving the offset finds the source pixel: x = 1, y = 7 gives i = 3, j = 2, hence source
      // column 1 in row 1 and the value 51. Source values start at 1, so an untouched 0 stands
      // out.
      if (i >= 0 && i < 8 && j >= 0 && j < 4) want = 10 * ((j / 2) * 4 + i / 2) + 1;
      ASSERT_EQ(d->bits[y * d->rowBytes + 3 * x], want) << x << "," << y;
    }
  // 8-bit source into 24 bits through the base palette; huge sizes stay bounded.
  SetPaletteEntryFaded(5, 0x00123456);
  ASSERT_TRUE(MakeRecord(RecB, 0, 0, 0, 8, 8, 8));
  memset(RecordSurface(RecB)->bits, 5, RecordSurface(RecB)->rowBytes * 8);
  // A source size of 8 times 1 << 30 is 2 to the 33rd, beyond 32 bits. The check looks at the red
  // byte of the last visible pixel, column 15 in row 7.
  StretchCopyWindow(RecB, 0, 0, 8, 8, RecD, 0, 0, 1 << 30, 1 << 30, 1);
  EXPECT_EQ(d->bits[d->rowBytes * 7 + 3 * 15 + 2], 0x12);
  // 24-bit into 8 bits takes the nearest base colour.
  memset(s, 0, 3);
  s[0] = 0x56, s[1] = 0x34, s[2] = 0x12;
  StretchCopyWindow(RecA, 0, 0, 1, 1, RecB, 0, 0, 1, 1, 0);
  // Compares the colour rather than the index, so any entry holding exactly this colour is
  // accepted.
  EXPECT_EQ(BasePalette[RecordSurface(RecB)->bits[0]], 0x00123456u);
}

TEST_F(GradationTest, RgbaBufferIsReadWithinItsHeight) {
  ASSERT_TRUE(MakeRecord(RecD, 0, 0, 0, 8, 8, 24));
  std::vector<BYTE> buf(4 * 4 * 2);  // 4 x 2 pixels
  // A fourth byte of 0 lets the buffer's colour replace the destination, and 255 leaves the
  // destination as it is.
  for (size_t i = 0; i < buf.size(); i += 4) buf[i] = 200, buf[i + 1] = 100, buf[i + 2] = 50, buf[i + 3] = 0;
  buf[7] = 255;  // the second pixel keeps the destination
  // Asks for 8 x 8 pixels from a 4 x 2 buffer. Drawn from (1, 1), its two rows land in rows 1 and
  // 2, and row 3 must stay 0.
  BlendCopyRgba(buf.data(), 4, 2, 0, 0, 8, 8, RecD, 1, 1, 0);
  const WindowSurface* d = RecordSurface(RecD);
  EXPECT_EQ(d->bits[d->rowBytes + 3], 200);
  EXPECT_EQ(d->bits[d->rowBytes + 5], 50);
  EXPECT_EQ(d->bits[d->rowBytes + 6], 0);
  EXPECT_EQ(d->bits[2 * d->rowBytes + 3], 200);
  EXPECT_EQ(d->bits[3 * d->rowBytes + 3], 0);  // below the buffer's two rows
  // Nothing is compared here; the call only has to return without a crash or a message box.
  BlendCopyRgba(nullptr, 4, 2, 0, 0, 8, 8, RecD, 0, 0, 0);
}

TEST_F(GradationTest, UpdatesTheShownDestinationOnly) {
  ASSERT_TRUE(MakeRecord(RecA, 1, 0, 0, 16, 8, 24));
  ASSERT_TRUE(MakeRecord(RecD, 1, 20, 0, 16, 8, 24));
  // Drops the updates recorded so far, so that the counts below belong to the operation alone.
  ClearPresented();
  // The swap changes A as well, yet only the destination is brought to the screen.
  SwapChannel(0, RecA, 0, 0, 4, 4, 1, RecD, 2, 2, 1);
  ASSERT_EQ(PresentedCount(), 1u);
  EXPECT_EQ(PresentedAt(0).hwnd, RecordWindow(RecD));
  ClearPresented();
  SwapRect24(RecA, 0, 0, 4, 4, RecD, 2, 2, 1);
  // The full swap updates both records, A first.
  ASSERT_EQ(PresentedCount(), 2u);
  EXPECT_EQ(PresentedAt(0).hwnd, RecordWindow(RecA));
  ClearPresented();
  // With 0 as its last argument the operation draws without a screen update.
  GradationCopy(0x808080, RecA, 0, 0, 4, 4, RecD, 2, 2, 0);
  EXPECT_EQ(PresentedCount(), 0u);
}

}  // namespace
