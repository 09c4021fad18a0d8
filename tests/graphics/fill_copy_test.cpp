// Fills and copies between window records against a pixel-by-pixel
// reference: random rectangles reaching past the surfaces, odd positions
// and widths, copies within one record, both paths; the key rules, the
// refused 24-to-8 copy, screen updates and the 24-bit rectangle transfers.
#include "graphics/fill_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/palette.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"
#include "platform/pixels/surface.h"
#include "tests/support/graphics_env.h"
#include "tests/support/script_env.h"
#include "tests/support/script_env.h"
#include "core/base/script_vars.h"

using namespace sb;

namespace {

// A copy of a record's pixels that the reference works on.
struct Pixels {
  // Stride is the record's own row length in bytes, which can be more than width times bytes per
  // pixel. Keeping it gives px the same layout as the surface, so the two can be compared as plain
  // memory.
  int w, h, bpp, stride;
  std::vector<BYTE> px;
  // The copy is a snapshot: later changes to the record do not reach it. Tests take it after the
  // record is filled and before the routine under test runs.
  explicit Pixels(int n) {
    const WindowSurface* s = RecordSurface(n);
    w = s->width, h = s->height, bpp = s->bitsPerPixel, stride = s->rowBytes;
    px.assign(s->bits, s->bits + (size_t)stride * h);
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  // No bounds check here, so callers ask Inside first. A pixel is 1 or 3 bytes wide: x = 5 is 5
  // bytes into an 8-bit row and 15 bytes into a 24-bit one.
  BYTE* At(int x, int y) { return px.data() + (size_t)y * stride + x * (bpp / 8); }
};

// Compares whole surfaces, including any bytes between a row's last pixel and the next row, so a
// write outside the expected rectangle fails the test as well as a wrong pixel inside it.
bool SameAsRecord(const Pixels& p, int n) {
  const WindowSurface* s = RecordSurface(n);
  return memcmp(p.px.data(), s->bits, p.px.size()) == 0;
}

// Each byte takes one of `colours` values. 256 gives arbitrary pixels; 2 or 3 gives many repeats,
// so that small key values are hit often.
void RandomiseRecord(int n, std::mt19937& rng, int colours) {
  const WindowSurface* s = RecordSurface(n);
  for (int i = 0; i < s->rowBytes * s->height; i++) s->bits[i] = (BYTE)(rng() % colours);
}

// Pixel by pixel: a pixel is copied when both its source and its
// destination lie inside their surfaces.
void RefCopy(Pixels& d, int dx, int dy, Pixels& s, int sx, int sy, int w, int h, int key8,
             const BYTE* key24) {
  // A width or height of zero or less runs no iterations and copies nothing. The order, left to
  // right and top to bottom, matters when d and s are the same object, because pixels already
  // written are then read again.
  for (int j = 0; j < h; j++)
    for (int i = 0; i < w; i++) {
      // Clipping drops single pixels without shifting the rest. With sx = -2 and dx = 3, the first
      // two steps are skipped and source column 0 lands in destination column 5.
      if (!s.Inside(sx + i, sy + j) || !d.Inside(dx + i, dy + j)) continue;
      BYTE* sp = s.At(sx + i, sy + j);
      BYTE* dp = d.At(dx + i, dy + j);
      if (s.bpp == 8) {
        // An 8-bit source is keyed on the palette index, not on the colour it stands for; -1 means
        // no key, so index 0 remains usable as one.
        if (key8 >= 0 && *sp == key8) continue;
        if (d.bpp == 8) {
          *dp = *sp;
        } else {
          // The low byte of a palette entry is blue and goes first, matching the blue, green, red
          // order of 24-bit pixels.
          uint32_t c = BasePalette[*sp];
          dp[0] = (BYTE)c, dp[1] = (BYTE)(c >> 8), dp[2] = (BYTE)(c >> 16);
        }
      } else {
        BYTE b = sp[0], g = sp[1], r = sp[2];
        if (key24 && b == key24[0] && g == key24[1] && r == key24[2]) continue;
        dp[0] = b, dp[1] = g, dp[2] = r;
      }
    }
}

// Gives each test a fresh 64 by 48 main window and a palette of repeatable random colours, so that
// a wrong palette lookup shows up as wrong pixels. A message box no test has queued an answer for
// fails the test in TearDown.
class FillCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main = ResetGraphics(64, 48);
    std::mt19937 rng(4);
    for (int i = 0; i < 256; i++) SetPaletteEntryFaded(i, rng() & 0xFFFFFF);
  }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }
  HWND main = 0;
};

TEST_F(FillCopyTest, CopiesMatchTheReference) {
  std::mt19937 rng(2024);
  // Source depth, then destination depth. 24 to 8 is left out because that copy is refused, which
  // TwentyFourIntoEightIsRefused checks.
  const int depths[3][2] = {{8, 8}, {8, 24}, {24, 24}};
  for (auto& dep : depths)
    for (int mmx = 0; mmx <= 1; mmx++)
      for (int round = 0; round < 150; round++) {
        // Setting the flag by hand sends the same kinds of rectangles through both paths, whatever
        // the processor offers.
        MmxAvailable = mmx;
        int sw = 20 + (int)(rng() % 70), sh = 4 + (int)(rng() % 20);
        int dw = 20 + (int)(rng() % 70), dh = 4 + (int)(rng() % 20);
        ASSERT_TRUE(MakeRecord(40, 0, 0, 0, sw, sh, dep[0]));
        ASSERT_TRUE(MakeRecord(41, 0, 0, 0, dw, dh, dep[1]));
        RandomiseRecord(40, rng, round % 2 ? 3 : 256);
        RandomiseRecord(41, rng, 256);
        // Sizes start at -2, so empty and negative rectangles occur too and must leave the
        // destination unchanged.
        int w = (int)(rng() % 90) - 2, h = (int)(rng() % 26) - 2;
        int sx = (int)(rng() % (sw + 10)) - 5, sy = (int)(rng() % (sh + 6)) - 3;
        int dx = (int)(rng() % (dw + 10)) - 5, dy = (int)(rng() % (dh + 6)) - 3;
        // The source column is always made odd (-4 becomes -3) and a positive width too (8 becomes
        // 7), so runs start off a two-pixel boundary and have a pixel left over. The destination
        // column may be odd or even.
        if (sx % 2 == 0) sx++;
        if (w > 0 && w % 2 == 0) w--;
        // Keys: none, a palette index (24-bit: entries 0-63 only), an RGB colour.
        int kind = (int)(rng() % 3);
        int32_t key = kind == 0 ? -1 : kind == 1 ? (int32_t)(rng() % 3) : 0;
        int keyIsRgb = 0;
        BYTE key24[3];
        const BYTE* k24 = nullptr;
        if (dep[0] == 24 && kind == 1) {
          uint32_t c = BasePalette[key];
          key24[0] = (BYTE)c, key24[1] = (BYTE)(c >> 8), key24[2] = (BYTE)(c >> 16);
          k24 = key24;
          // Make the key colour common in the source.
          const WindowSurface* s = RecordSurface(40);
          // Writes the key colour to every other pixel, counted across rows: with sw = 21, i = 22
          // is row 1, column 1. Random bytes would hardly ever form this exact colour, and the key
          // would go untested.
          for (int i = 0; i < sw * sh; i += 2) memcpy(s->bits + (i / sw) * s->rowBytes + 3 * (i % sw), key24, 3);
        } else if (dep[0] == 24 && kind == 2) {
          keyIsRgb = 1;
          key = 0x00010200;  // red 0, green 2, blue 1
          key24[0] = 1, key24[1] = 2, key24[2] = 0;
          k24 = key24;
        }
        int key8 = dep[0] == 8 && kind != 0 ? (key & 0xFF) : -1;
        // Taken only now because the key colour may just have been written into record 40.
        Pixels s(40), d(41);
        RefCopy(d, dx, dy, s, sx, sy, w, h, key8, k24);
        CopyWindowRect(0, key, keyIsRgb, 40, sx, sy, w, h, 41, dx, dy, 1);
        ASSERT_TRUE(SameAsRecord(d, 41)) << dep[0] << "->" << dep[1] << " mmx " << mmx << " round " << round;
      }
}

TEST_F(FillCopyTest, CopiesWithinOneRecordMatchTheReference) {
  std::mt19937 rng(99);
  for (int bpp : {8, 24})
    for (int mmx = 0; mmx <= 1; mmx++)
      for (int round = 0; round < 200; round++) {
        MmxAvailable = mmx;
        int sw = 30 + (int)(rng() % 90), sh = 4 + (int)(rng() % 12);
        ASSERT_TRUE(MakeRecord(42, 0, 0, 0, sw, sh, bpp));
        RandomiseRecord(42, rng, round % 2 ? 2 : 256);
        int w = 1 + (int)(rng() % sw), h = 1 + (int)(rng() % sh);
        int sx = (int)(rng() % sw) - 2, sy = (int)(rng() % sh) - 1;
        // The destination stays within four columns and one row of the source, so the two
        // rectangles usually overlap.
        int dx = sx + (int)(rng() % 9) - 4, dy = rng() % 2 ? sy : sy + (int)(rng() % 3) - 1;
        int32_t key = rng() % 2 ? -1 : (int32_t)(rng() % 2);
        BYTE key24[3];
        const BYTE* k24 = nullptr;
        if (bpp == 24 && key >= 0) {
          uint32_t c = BasePalette[key];
          key24[0] = (BYTE)c, key24[1] = (BYTE)(c >> 8), key24[2] = (BYTE)(c >> 16);
          k24 = key24;
        }
        Pixels p(42);
        // The same object is source and destination, so the expected result of an overlap is a
        // forward copy that rereads its own output, not a memmove. Copying three pixels of a b c d
        // one column to the right gives a a a a.
        RefCopy(p, dx, dy, p, sx, sy, w, h, bpp == 8 ? key : -1, k24);
        CopyWindowRect(0, key, 0, 42, sx, sy, w, h, 42, dx, dy, 0);
        ASSERT_TRUE(SameAsRecord(p, 42)) << bpp << " mmx " << mmx << " round " << round;
      }
}

TEST_F(FillCopyTest, FillsMatchTheReference) {
  std::mt19937 rng(5);
  for (int bpp : {8, 24})
    for (int mmx = 0; mmx <= 1; mmx++)
      for (int round = 0; round < 100; round++) {
        MmxAvailable = mmx;
        int sw = 10 + (int)(rng() % 90), sh = 2 + (int)(rng() % 12);
        ASSERT_TRUE(MakeRecord(43, 0, 0, 0, sw, sh, bpp));
        RandomiseRecord(43, rng, 256);
        int x = (int)(rng() % (sw + 6)) - 3, y = (int)(rng() % (sh + 4)) - 2;
        int w = (int)(rng() % (sw + 4)) - 1, h = (int)(rng() % (sh + 4)) - 1;
        int32_t colour = (int32_t)rng();
        // RGB colours are kept to 24-bit records; on an 8-bit one they bring up the warning box
        // tested below.
        int isRgb = bpp == 24 ? (int)(rng() % 2) : 0;
        uint32_t rgb = isRgb ? ScriptColourToRgb(colour) : BasePalette[colour & 0xFF];
        BYTE c[3] = {(BYTE)rgb, (BYTE)(rgb >> 8), (BYTE)(rgb >> 16)};
        // An 8-bit record stores the index itself, the low byte of the colour, instead of the
        // palette colour looked up above.
        if (bpp == 8) c[0] = (BYTE)colour;
        Pixels p(43);
        for (int j = 0; j < h; j++)
          for (int i = 0; i < w; i++)
            if (p.Inside(x + i, y + j)) memcpy(p.At(x + i, y + j), c, bpp / 8);
        ClsWindow(0, colour, isRgb, 43, x, y, w, h, 0);
        ASSERT_TRUE(SameAsRecord(p, 43)) << bpp << " mmx " << mmx << " round " << round;
      }
}

TEST_F(FillCopyTest, RgbFillOfAnEightBitRecordWarnsAndUsesTheLowByte) {
  ASSERT_TRUE(MakeRecord(44, 0, 0, 0, 8, 8, 8));
  // The answer must be queued before the call, or the box counts as unscripted and TearDown fails.
  BoxQueueAnswer(IDOK);
  ClsWindow(0, 0x123456, 1, 44, 0, 0, 8, 8, 0);
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_EQ(BoxLog()[0].text, BoxText(u8"8 bit window へ 24bit cls を実行しようとしました。 (INIT.SO4)"));
  EXPECT_EQ(RecordSurface(44)->bits[9], 0x56);
}

TEST_F(FillCopyTest, TwentyFourIntoEightIsRefused) {
  ASSERT_TRUE(MakeRecord(45, 0, 0, 0, 8, 8, 24));
  ASSERT_TRUE(MakeRecord(46, 0, 0, 0, 8, 8, 8));
  // A white source makes a copy that went ahead by mistake visible in the comparison with the
  // snapshot.
  ClsWindow(0, 0xFFFFFF, 1, 45, 0, 0, 8, 8, 0);
  Pixels before(46);
  BoxQueueAnswer(IDOK);
  EXPECT_EQ(CopyWindowRect(0, -1, 0, 45, 0, 0, 8, 8, 46, 0, 0, 1), 0);
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_EQ(BoxLog()[0].text, BoxText(u8"24bit から 8bit への copy は出来ません (INIT.SO4)"));
  EXPECT_TRUE(SameAsRecord(before, 46));
}

TEST_F(FillCopyTest, KeyZeroFromEightBitIntoTwentyFourKeepsTheDestination) {
  ASSERT_TRUE(MakeRecord(47, 0, 0, 0, 8, 1, 8));
  ASSERT_TRUE(MakeRecord(48, 0, 0, 0, 8, 1, 24));
  ClsWindow(0, 0x0000FF, 1, 48, 0, 0, 8, 1, 0);
  BYTE* s = RecordSurface(47)->bits;
  // Only these two pixels are set; the others are expected to hold index 0 from the record's
  // creation and so match the key.
  s[1] = 12, s[3] = 13;
  CopyWindowRect(0, 0, 0, 47, 0, 0, 8, 1, 48, 0, 0, 0);
  BYTE* d = RecordSurface(48)->bits;
  for (int x = 0; x < 8; x++) {
    uint32_t want = x == 1 ? BasePalette[12] : x == 3 ? BasePalette[13] : 0xFF0000;
    EXPECT_EQ((uint32_t)(d[3 * x] | d[3 * x + 1] << 8 | d[3 * x + 2] << 16), want & 0xFFFFFF) << x;
  }
}

TEST_F(FillCopyTest, PaletteKeyOfTwentyFourBitSourceIsTheUnfadedColour) {
  SetPaletteEntryFaded(10, 0x204060);
  SetVar(1000, 0);  // fade fully to black
  FadePalette();
  // Guards the test itself: unless the fade really changed entry 10, the faded and unfaded colours
  // could not be told apart below.
  ASSERT_NE(EngineColourTable[10].rgbRed, 0x20);
  ASSERT_TRUE(MakeRecord(49, 0, 0, 0, 4, 1, 24));
  ASSERT_TRUE(MakeRecord(50, 0, 0, 0, 4, 1, 24));
  ClsWindow(0, 0xFFFFFF, 1, 50, 0, 0, 4, 1, 0);
  ClsWindow(0, 10, 0, 49, 0, 0, 2, 1, 0);         // pixels 0-1: entry 10, unfaded
  ClsWindow(0, 0x000102, 1, 49, 2, 0, 2, 1, 0);   // pixels 2-3: another colour
  CopyWindowRect(0, 10, 0, 49, 0, 0, 4, 1, 50, 0, 0, 0);
  BYTE* d = RecordSurface(50)->bits;
  EXPECT_EQ(d[0], 0xFF);
  EXPECT_EQ(d[3], 0xFF);
  EXPECT_EQ(d[6], 0x00);  // copied
  EXPECT_EQ(d[8], 0x02);
}

TEST_F(FillCopyTest, KeysThatMeanNoKeyForTwentyFourBitSources) {
  ASSERT_TRUE(MakeRecord(51, 0, 0, 0, 4, 1, 24));
  ASSERT_TRUE(MakeRecord(52, 0, 0, 0, 4, 1, 24));
  struct Case {
    int32_t key;
    int isRgb;
  } cases[] = {{64, 0}, {-5, 0}, {0x01000000, 1}, {-1, 1}, {-1, 0}};
  for (const Case& c : cases) {
    // A source that holds exactly the colour the key would name, over a
    // destination of another colour: without a key everything is copied.
    uint32_t rgb = (c.isRgb ? ScriptColourToRgb(c.key) : BasePalette[c.key & 0x3F]) & 0xFFFFFF;
    // Flipping the top bit of each channel makes the destination differ from the source in every
    // byte, so checking blue alone shows whether the pixel was copied. For palette keys, the
    // colour is the one the index would reach if cut to six bits: 64 gives entry 0, -5 gives 59.
    ClsWindow(0, (int32_t)ScriptColourToRgb((int32_t)(rgb ^ 0x808080)), 1, 52, 0, 0, 4, 1, 0);
    ClsWindow(0, (int32_t)ScriptColourToRgb((int32_t)rgb), 1, 51, 0, 0, 4, 1, 0);
    CopyWindowRect(0, c.key, c.isRgb, 51, 0, 0, 4, 1, 52, 0, 0, 0);
    EXPECT_EQ(RecordSurface(52)->bits[0], (BYTE)rgb) << c.key;
  }
}

TEST_F(FillCopyTest, ScreenUpdatesGoToTheRecordsWindow) {
  ASSERT_TRUE(MakeRecord(53, 1, 5, 5, 20, 10, 24));
  // Drops whatever creating the window has presented, so that the count below covers the fill
  // alone.
  ClearPresented();
  ClsWindow(0, 0x0000FF, 1, 53, 2, 3, 4, 5, 1);
  ASSERT_EQ(PresentedCount(), 1u);
  EXPECT_EQ(PresentedAt(0).rect.left, 2);
  EXPECT_EQ(PresentedAt(0).rect.bottom, 8);
  EXPECT_EQ(ScreenPixel(53, 2, 3), 0xFF0000u);
  // Without the update the screen keeps its pixels.
  ClsWindow(0, 0x00FF00, 1, 53, 2, 3, 4, 5, 0);
  EXPECT_EQ(ScreenPixel(53, 2, 3), 0xFF0000u);
  // An off-screen record updates into the main window at the same place.
  ASSERT_TRUE(MakeRecord(54, 0, 0, 0, 20, 10, 8));
  ClsWindow(0, 7, 0, 54, 0, 0, 20, 10, 0);
  // Covers columns and rows 1 to 3, which makes (4, 4) the first pixel past the corner; it must
  // still be black.
  UpdateWindowRect(54, 1, 1, 3, 3);
  uint32_t c7 = BasePalette[7] & 0xFFFFFF;
  EXPECT_EQ(ScreenPixel(0, 1, 1), c7);
  EXPECT_EQ(ScreenPixel(0, 4, 4), 0u);
  // Another record's surface onto a window.
  BlitWindowToWindow(54, 0, 0, 2, 2, 53, 10, 0);
  EXPECT_EQ(ScreenPixel(53, 10, 0), c7);
}

TEST_F(FillCopyTest, EffectsOutsideTheRangeDrawAtOnce) {
  ASSERT_TRUE(MakeRecord(55, 1, 0, 0, 8, 8, 8));
  // The fill index follows from the effect number: 18, 127 and 104. As they differ, a skipped fill
  // would leave the previous value and be noticed.
  for (int effect : {18, -1, 1000}) {
    EXPECT_EQ(ClsWindow(effect, effect & 0x7F, 0, 55, 0, 0, 8, 8, 1), 0);
    EXPECT_EQ(RecordSurface(55)->bits[0], (BYTE)(effect & 0x7F));
  }
}

TEST_F(FillCopyTest, RecordsWithoutSurfaceAreLeftAlone) {
  EXPECT_EQ(ClsWindow(0, 1, 0, 70, 0, 0, 8, 8, 1), 0);
  EXPECT_EQ(CopyWindowRect(0, -1, 0, 70, 0, 0, 8, 8, 0, 0, 0, 1), 0);
  EXPECT_EQ(CopyWindowRect(0, -1, 0, 0, 0, 0, 8, 8, 70, 0, 0, 1), 0);
  // Larger than the 12 bytes that 2 by 2 pixels need, so the 0 comes from the absent surface and
  // not from a short buffer.
  BYTE buffer[64];
  EXPECT_EQ(SaveRect24(70, 0, 0, 2, 2, buffer, sizeof buffer), 0);
  UpdateWindowRect(70, 0, 0, 8, 8);
}

TEST_F(FillCopyTest, RectangleTransfersOfTwentyFourBitRecords) {
  ASSERT_TRUE(MakeRecord(56, 0, 0, 0, 6, 4, 24));
  std::mt19937 rng(8);
  RandomiseRecord(56, rng, 256);
  Pixels before(56);
  std::vector<BYTE> buffer(3 * 4 * 3, 0xEE);
  // (4, 1, 4, 3) reaches two pixels past the right edge: those stay as they were.
  EXPECT_EQ(SaveRect24(56, 4, 1, 4, 3, buffer.data(), buffer.size()), 1);
  for (int j = 0; j < 3; j++)
    for (int i = 0; i < 4; i++) {
      // Buffer rows are packed at width times 3 bytes, here 12, with no padding, unlike the rows
      // of a surface.
      BYTE* b = buffer.data() + j * 12 + 3 * i;
      if (i < 2)
        EXPECT_EQ(memcmp(b, before.At(4 + i, 1 + j), 3), 0);
      else
        EXPECT_EQ(b[0], 0xEE);
    }
  // Back, two pixels to the left; only what fits in the buffer and surface.
  EXPECT_EQ(RestoreRect24(buffer.data(), 20, 56, 0, 0, 4, 3, 0), 1);  // 20 bytes: one row
  EXPECT_EQ(memcmp(RecordSurface(56)->bits, before.At(4, 1), 6), 0);
  // After the first 12-byte row, 8 of the 20 bytes are left. That is less than a row, so row 1
  // must keep its old pixels.
  EXPECT_EQ(memcmp(RecordSurface(56)->bits + RecordSurface(56)->rowBytes, before.At(0, 1), 12), 0);
  // Eight-bit records are never read or written as 24-bit.
  ASSERT_TRUE(MakeRecord(57, 0, 0, 0, 6, 4, 8));
  EXPECT_EQ(SaveRect24(57, 0, 0, 2, 2, buffer.data(), buffer.size()), 0);
  EXPECT_EQ(RestoreRect24(buffer.data(), buffer.size(), 57, 0, 0, 2, 2, 0), 0);
}

}  // namespace

namespace {

TEST(DetectMmx, FindsTheInstructionsOnThisProcessor) {
  // Cleared first, so that a 1 can only come from the detection. Every x86-64 processor has MMX,
  // which is why the expected value can be fixed at compile time.
  MmxAvailable = 0;
  DetectMmx();
#if defined(__x86_64__)
  EXPECT_EQ(MmxAvailable, 1);
#else
  EXPECT_EQ(MmxAvailable, 0);
#endif
}

}  // namespace
