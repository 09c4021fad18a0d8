// Chips: the store's directory as chips are taken and replaced, the keys
// stored and used at each depth, part draws against a pixel reference with
// clipping, and nine-part frames.
#include "graphics/chips.h"

#include <gtest/gtest.h>

#include <random>

#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_record.h"
#include "platform/windows/box.h"
#include "platform/pixels/surface.h"
#include "tests/support/graphics_env.h"
#include "tests/support/record_pixels.h"

using namespace sb;

namespace {

class ChipsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main = ResetGraphics(64, 48);
    std::mt19937 rng(9);
    for (int i = 0; i < 256; i++) SetPaletteEntryFaded(i, rng() & 0xFFFFFF);
    ASSERT_EQ(ChipAlloc(1 << 16), 1);
  }
  void TearDown() override {
    ChipFree();
    EXPECT_EQ(BoxUnscriptedCount(), 0);
  }
  HWND main = 0;
};

TEST_F(ChipsTest, EntriesAreCreatedReplacedAndRemovedInPlace) {
  ASSERT_TRUE(MakeRecord(40, 0, 0, 0, 16, 8, 8));
  std::mt19937 rng(1);
  RandomiseRecordBytes(40, rng, 256);
  ASSERT_EQ(GetChip(40, 3, -1, 0, 0, 4, 2), 1);
  ASSERT_EQ(ChipStore.count, 4);
  for (int i = 0; i < 3; i++) {
    StoreEntry e = ReadStoreEntry(ChipStore, i);
    EXPECT_EQ(e.width, 0);
    EXPECT_EQ(e.key, -1);
    EXPECT_EQ(e.data, 80u);
  }
  EXPECT_EQ(ReadStoreEntry(ChipStore, 3).data, 80u);
  EXPECT_EQ(ChipStore.used, 80u + 8);

  ASSERT_EQ(GetChip(40, 1, 5, 2, 2, 3, 3), 1);  // 9 bytes before chip 3's
  EXPECT_EQ(ReadStoreEntry(ChipStore, 1).data, 80u);
  EXPECT_EQ(ReadStoreEntry(ChipStore, 3).data, 89u);
  EXPECT_EQ(ChipStore.used, 80u + 9 + 8);
  // Chip 3's pixels moved with it.
  const BYTE* chip3 = ChipStore.block.get() + 89;
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 4; x++) EXPECT_EQ(chip3[y * 4 + x], RecordPixel(40, x, y));

  ChipRemove(1);  // a middle chip stays as an empty entry
  EXPECT_EQ(ChipStore.count, 4);
  EXPECT_EQ(ReadStoreEntry(ChipStore, 3).data, 80u);
  ChipRemove(3);  // the last one leaves the directory
  EXPECT_EQ(ChipStore.count, 3);
  EXPECT_EQ(ChipStore.used, 60u);
}

TEST_F(ChipsTest, RoomIsStrictlyLessThanTheStore) {
  ASSERT_TRUE(MakeRecord(40, 0, 0, 0, 16, 8, 8));
  ASSERT_EQ(ChipAlloc(20 + 16), 1);
  EXPECT_EQ(GetChip(40, 0, -1, 0, 0, 4, 4), 0);  // would fill the block exactly
  EXPECT_EQ(GetChip(40, 0, -1, 0, 0, 3, 5), 1);
  EXPECT_EQ(GetChip(40, -1, -1, 0, 0, 1, 1), 0);
}

TEST_F(ChipsTest, StoredKeysKeepTheDepthApart) {
  ASSERT_TRUE(MakeRecord(40, 0, 0, 0, 4, 4, 8));
  ASSERT_TRUE(MakeRecord(41, 0, 0, 0, 4, 4, 24));
  struct Case {
    int record;
    int32_t key;
    int32_t stored;
  } cases[] = {
      {40, -1, -1},
      {40, 7, 7},
      {40, 0x107, 7},
      {40, (int32_t)0x80000000u, -1},  // would have read as a 24-bit chip
      {41, -1, (int32_t)0x80000000u},
      {41, 0, 0x1000000},               // black is a key, not "none"
      {41, 0x123456, 0x1123456},
      {41, -2, (int32_t)0x80000000u},   // -2 + 0x1000000 would be an 8-bit key
      {41, 0x1000005, 0x1000005},       // bit 24 given: still one 24-bit chip
  };
  for (const Case& c : cases) {
    ASSERT_EQ(GetChip(c.record, 0, c.key, 0, 0, 2, 2), 1);
    EXPECT_EQ(ReadStoreEntry(ChipStore, 0).key, c.stored) << c.record << " " << c.key;
  }
}

// The draw of one chip pixel: what lands on a destination pixel holding
// `dest` for each key argument.
TEST_F(ChipsTest, KeyArgumentsAtEachDepth) {
  ASSERT_TRUE(MakeRecord(40, 0, 0, 0, 4, 1, 8));
  ASSERT_TRUE(MakeRecord(41, 0, 0, 0, 4, 1, 24));
  ASSERT_TRUE(MakeRecord(42, 0, 0, 0, 4, 1, 8));
  ASSERT_TRUE(MakeRecord(43, 0, 0, 0, 4, 1, 24));
  // 8-bit row: 5 9 5 9; 24-bit row: black, red, black, red.
  for (int x = 0; x < 4; x++) {
    SetRecordPixel(40, x, 0, x % 2 ? 9 : 5);
    SetRecordPixel(41, x, 0, x % 2 ? 0xFF0000 : 0);
  }
  ASSERT_EQ(GetChip(40, 0, 5, 0, 0, 4, 1), 1);  // 8-bit, key 5
  ASSERT_EQ(GetChip(41, 1, 0, 0, 0, 4, 1), 1);  // 24-bit, black keyed
  ASSERT_EQ(GetChip(41, 2, -1, 0, 0, 4, 1), 1); // 24-bit, no key
  struct Case {
    int chip, record;
    int32_t key;
    uint32_t px0, px1;  // pixels 0 and 1 after drawing over 0x77 / 0x777777
  } cases[] = {
      {0, 42, -1, 0x77, 9},  {0, 42, -2, 5, 9},  {0, 42, 9, 5, 0x77},
      {1, 43, -1, 0x777777, 0xFF0000}, {1, 43, -2, 0, 0xFF0000},
      {1, 43, 0x0000FF, 0, 0x777777},   // script colour red
      {2, 43, -1, 0, 0xFF0000}, {2, 43, 0x0000FF, 0, 0x777777},
      {2, 43, -5, 0, 0xFF0000},
  };
  for (const Case& c : cases) {
    uint32_t fill = c.record == 42 ? 0x77 : 0x777777;
    for (int x = 0; x < 4; x++) SetRecordPixel(c.record, x, 0, fill);
    PutChip(c.chip, c.record, 0, 0, c.key, 0, 0, -1, -1, 0);
    EXPECT_EQ(RecordPixel(c.record, 0, 0), c.px0) << c.chip << " " << c.key;
    EXPECT_EQ(RecordPixel(c.record, 1, 0), c.px1) << c.chip << " " << c.key;
  }
  // An 8-bit chip into a 24-bit record takes the palette of the moment.
  SetPaletteEntryFaded(9, 0x123456);
  PutChip(0, 43, 0, 0, -2, 0, 0, -1, -1, 0);
  EXPECT_EQ(RecordPixel(43, 1, 0), 0x123456u);
  // A 24-bit chip is never drawn into an 8-bit record.
  for (int x = 0; x < 4; x++) SetRecordPixel(42, x, 0, 0x77);
  PutChip(2, 42, 0, 0, -1, 0, 0, -1, -1, 0);
  EXPECT_EQ(RecordPixel(42, 1, 0), 0x77u);
}

// Part draws at random places, reaching past the chip and the surface,
// against a pixel-by-pixel reference.
TEST_F(ChipsTest, PartDrawsMatchTheReference) {
  std::mt19937 rng(77);
  const int depths[3][2] = {{8, 8}, {8, 24}, {24, 24}};
  for (auto& dep : depths)
    for (int round = 0; round < 200; round++) {
      MmxAvailable = round % 2;
      int cw = 1 + (int)(rng() % 12), ch = 1 + (int)(rng() % 8);
      ASSERT_TRUE(MakeRecord(40, 0, 0, 0, 16, 12, dep[0]));
      ASSERT_TRUE(MakeRecord(41, 0, 0, 0, 20, 10, dep[1]));
      RandomiseRecordBytes(40, rng, 3);
      RandomiseRecordBytes(41, rng, 256);
      int gx = (int)(rng() % 20) - 4, gy = (int)(rng() % 14) - 3;
      int32_t key = round % 3 == 0 ? -1 : (int32_t)(rng() % 3);
      ASSERT_EQ(GetChip(40, 2, key, gx, gy, cw, ch), 1);
      int sx = (int)(rng() % (cw + 2)) - 1, sy = (int)(rng() % (ch + 2)) - 1;
      int w = (int)(rng() % (cw + 3)) - 1, h = (int)(rng() % (ch + 3)) - 1;
      int x = (int)(rng() % 26) - 4, y = (int)(rng() % 14) - 3;
      // What the chip holds: the source inside its surface, 0 outside.
      auto chipPixel = [&](int i, int j) -> uint32_t {
        int px = gx + i, py = gy + j;
        if (px < 0 || py < 0 || px >= 16 || py >= 12) return 0;
        return RecordPixel(40, px, py);
      };
      std::vector<uint32_t> expect(20 * 10);
      for (int j = 0; j < 10; j++)
        for (int i = 0; i < 20; i++) expect[j * 20 + i] = RecordPixel(41, i, j);
      int ew = w == -1 ? cw - sx : w, eh = h == -1 ? ch - sy : h;
      for (int j = 0; j < eh; j++)
        for (int i = 0; i < ew; i++) {
          int ci = sx + i, cj = sy + j, di = x + i, dj = y + j;
          if (ci < 0 || cj < 0 || ci >= cw || cj >= ch || di < 0 || dj < 0 || di >= 20 || dj >= 10) continue;
          uint32_t v = chipPixel(ci, cj);
          if (dep[0] == 8) {
            if (key >= 0 && v == (uint32_t)key) continue;
            expect[dj * 20 + di] = dep[1] == 8 ? v : BasePalette[v];
          } else {
            uint32_t keyRgb = key >= 0 ? (uint32_t)key << 16 : 0;  // script colour 0x0000kk: red = key
            if (key >= 0 && v == keyRgb) continue;
            expect[dj * 20 + di] = v;
          }
        }
      PutChip(2, 41, x, y, -1, sx, sy, w, h, 0);
      for (int j = 0; j < 10; j++)
        for (int i = 0; i < 20; i++)
          ASSERT_EQ(RecordPixel(41, i, j), expect[j * 20 + i])
              << dep[0] << "->" << dep[1] << " round " << round << " at " << i << "," << j;
    }
}

// A frame of columns x rows from nine 2 x 2 chips of colours 1-9: the cells
// drawn, read back at their places.
TEST_F(ChipsTest, FramesLayTheNineChips) {
  ASSERT_TRUE(MakeRecord(40, 0, 0, 0, 18, 2, 8));
  for (int c = 0; c < 9; c++)
    for (int j = 0; j < 2; j++)
      for (int i = 0; i < 2; i++) SetRecordPixel(40, 2 * c + i, j, (uint32_t)c + 1);
  for (int c = 0; c < 9; c++) ASSERT_EQ(GetChip(40, 10 + c, -1, 2 * c, 0, 2, 2), 1);
  int32_t chips[9], keys[9];
  for (int c = 0; c < 9; c++) chips[c] = 10 + c, keys[c] = -1;
  struct Case {
    int columns, rows;
    const char* cells;  // rows of cell colours, '.' where nothing is drawn
  } cases[] = {
      {1, 1, "1"},
      {2, 2, "13" "79"},
      {5, 4, "12223" "45556" "45556" "78889"},
      {3, 1, "123"},
      {1, 3, "1" "4" "7"},
      {0, 3, ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(MakeRecord(41, 1, 0, 0, 16, 12, 8));
    ClearPresented();
    PutChipFrame(41, 2, 1, c.columns, c.rows, chips, keys, 1);
    for (int r = 0; r < 5; r++)
      for (int col = 0; col < 6; col++) {
        bool drawn = r < c.rows && col < c.columns && c.columns > 0;
        uint32_t want = drawn ? (uint32_t)(c.cells[r * c.columns + col] - '0') : 0;
        EXPECT_EQ(RecordPixel(41, 2 + 2 * col, 1 + 2 * r), want) << c.columns << "x" << c.rows;
      }
    if (c.columns > 0) {
      ASSERT_GE(PresentedCount(), 1u);
      PresentedRect p = PresentedAt(PresentedCount() - 1);
      EXPECT_EQ(p.rect.right - p.rect.left, std::min(2 * c.columns, 14));
      EXPECT_EQ(p.rect.bottom - p.rect.top, std::min(2 * c.rows, 11));
    } else {
      EXPECT_EQ(PresentedCount(), 0u);
    }
  }
  // A huge frame ends at the surface's edges: its right column and bottom
  // row lie past them.
  PutChipFrame(41, 0, 0, INT32_MAX, INT32_MAX, chips, keys, 0);
  EXPECT_EQ(RecordPixel(41, 0, 0), 1u);
  EXPECT_EQ(RecordPixel(41, 15, 0), 2u);
  EXPECT_EQ(RecordPixel(41, 0, 11), 4u);
  EXPECT_EQ(RecordPixel(41, 15, 11), 5u);
}

// Frames of chips of different sizes, keyed and opaque, at places reaching
// past every edge, against a cell-by-cell reference; and frames too large
// to walk cell by cell, which draw what their visible part needs.
TEST_F(ChipsTest, FramesMatchTheReference) {
  std::mt19937 rng(31);
  ASSERT_TRUE(MakeRecord(40, 0, 0, 0, 40, 8, 8));
  RandomiseRecordBytes(40, rng, 3);
  struct Chip {
    int w, h, sx;
  };
  for (int round = 0; round < 300; round++) {
    Chip c[9];
    int32_t chips[9], keys[9];
    for (int i = 0; i < 9; i++) {
      c[i] = {1 + (int)(rng() % 5), 1 + (int)(rng() % 5), (int)(rng() % 34)};
      chips[i] = 20 + i;
      keys[i] = rng() % 3 == 0 ? 1 : rng() % 2 ? -1 : -2;
      ASSERT_EQ(GetChip(40, chips[i], rng() % 2 ? 0 : -1, c[i].sx, 0, c[i].w, c[i].h), 1);
    }
    ASSERT_TRUE(MakeRecord(41, 0, 0, 0, 24, 16, 8));
    RandomiseRecordBytes(41, rng, 256);
    std::vector<BYTE> want = RecordBytes(41);
    int stride = RecordSurface(41)->rowBytes;
    int columns = (int)(rng() % 14), rows = (int)(rng() % 10);
    int x = (int)(rng() % 60) - 30, y = (int)(rng() % 40) - 20;
    auto cell = [&](int i, int cx, int cy) {
      StoreEntry e = ReadStoreEntry(ChipStore, chips[i]);
      int stored = e.key;  // 8-bit: -1 or the index
      int k = keys[i] == -2 ? -1 : keys[i] == -1 ? stored : keys[i];
      for (int j = 0; j < c[i].h; j++)
        for (int u = 0; u < c[i].w; u++) {
          int px = cx + u, py = cy + j;
          if (px < 0 || py < 0 || px >= 24 || py >= 16) continue;
          BYTE v = (BYTE)RecordPixel(40, c[i].sx + u, j);
          if (k >= 0 && v == (BYTE)k) continue;
          want[(size_t)py * stride + px] = v;
        }
    };
    auto row = [&](int first, int top) {
      int at = x;
      if (columns >= 1) cell(first, at, top), at += c[first].w;
      for (int i = 2; i < columns; i++) cell(first + 1, at, top), at += c[first + 1].w;
      if (columns > 1) cell(first + 2, at, top);
    };
    if (rows >= 1 && columns >= 1) {
      int top = y;
      row(0, top);
      top += c[0].h;
      for (int r = 2; r < rows; r++) row(3, top), top += c[3].h;
      if (rows > 1) row(6, top);
    }
    PutChipFrame(41, x, y, columns, rows, chips, keys, 0);
    ASSERT_EQ(RecordBytes(41), want) << "round " << round << " " << columns << "x" << rows << " at " << x << ","
                                     << y;
    // The same frame made far larger: the part inside the surface stays as
    // it is once the frame reaches past the right and bottom edges.
    if (columns > 2 && rows > 2 && x >= 0 && y >= 0) {
      for (int i = 0; i < 9; i++) keys[i] = -2;
      PutChipFrame(41, x, y, 40, 40, chips, keys, 0);
      std::vector<BYTE> near = RecordBytes(41);
      PutChipFrame(41, x, y, INT32_MAX, INT32_MAX, chips, keys, 0);
      EXPECT_EQ(RecordBytes(41), near);
    }
  }
  // Far up and left: the centre chip's cells cover the surface, lined up
  // with the frame's corner a billion pixels away.
  int32_t chips[9], keys[9];
  for (int i = 0; i < 9; i++) {
    chips[i] = 20 + i, keys[i] = -2;
    ASSERT_EQ(GetChip(40, chips[i], -1, 3 * i, 0, 3, 2), 1);
  }
  ASSERT_TRUE(MakeRecord(41, 0, 0, 0, 24, 16, 8));
  const int64_t origin = -1000000000;
  PutChipFrame(41, (int)origin, (int)origin, INT32_MAX, INT32_MAX, chips, keys, 1);
  for (int py = 0; py < 16; py++)
    for (int px = 0; px < 24; px++) {
      int u = (int)(((px - (origin + 3)) % 3 + 3) % 3), v = (int)(((py - (origin + 2)) % 2 + 2) % 2);
      ASSERT_EQ(RecordPixel(41, px, py), RecordPixel(40, 3 * 4 + u, v)) << px << "," << py;
    }
}

TEST_F(ChipsTest, MissingChipsAndStoresDrawNothing) {
  ASSERT_TRUE(MakeRecord(41, 0, 0, 0, 8, 8, 8));
  int w = 7, h = 7;
  PutChipAt(3, 41, 0, 0, -1, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  PutChip(-1, 41, 0, 0, -1, 0, 0, -1, -1, 1);
  PutChip(1000, 41, 0, 0, -1, 0, 0, -1, -1, 1);
  PutChip(0, 200, 0, 0, -1, 0, 0, -1, -1, 1);
  ChipFree();
  EXPECT_EQ(GetChip(41, 0, -1, 0, 0, 2, 2), 0);
  PutChip(0, 41, 0, 0, -1, 0, 0, -1, -1, 1);
  EXPECT_EQ(RecordPixel(41, 0, 0), 0u);
}

TEST_F(ChipsTest, FailedAllocationAsksAgain) {
  BoxQueueAnswer(IDRETRY);
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(ChipAlloc(-5), 0);
  EXPECT_EQ(BoxLog().size(), 2u);
  EXPECT_EQ(ChipStore.block, nullptr);
  EXPECT_EQ(ChipAlloc(0), 1);
  EXPECT_EQ(ChipStore.size, 0u);
}

}  // namespace
