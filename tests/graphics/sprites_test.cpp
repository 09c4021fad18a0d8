// Sprites: the packed layout of keyed rows, the directory as sprites are
// taken, replaced and removed, draws against a pixel reference with
// clipping, the files written and read back at another base, and damaged
// files refused without touching the sprite memory.
#include "graphics/sprites.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "graphics/palette.h"
#include "graphics/window_record.h"
#include "platform/windows/box.h"
#include "platform/pixels/surface.h"
#include "tests/files/game_folder.h"
#include "tests/support/graphics_env.h"
#include "tests/support/record_pixels.h"
#include "tests/support/script_env.h"

using namespace sb;

namespace {

class SpritesTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    main = ResetGraphics(64, 48);
    SetGameFolder(game.c_str());
    std::mt19937 rng(3);
    for (int i = 0; i < 256; i++) SetPaletteEntryFaded(i, rng() & 0xFFFFFF);
    ASSERT_EQ(SpriteAlloc(1 << 16), 1);
  }
  void TearDown() override {
    SpriteFree();
    EXPECT_EQ(BoxUnscriptedCount(), 0);
    GameFolderTest::TearDown();
  }
  // Paints rows of 8-bit pixels into record n from (0, 0).
  void Paint(int n, const std::vector<std::vector<int>>& rows) {
    for (size_t y = 0; y < rows.size(); y++)
      for (size_t x = 0; x < rows[y].size(); x++) SetRecordPixel(n, (int)x, (int)y, (uint32_t)rows[y][x]);
  }
  std::vector<BYTE> SpriteBytes(int n) {
    StoreEntry e = ReadStoreEntry(SpriteMemory, n);
    const BYTE* p = SpriteMemory.block.get() + e.data;
    return std::vector<BYTE>(p, p + e.size);
  }
  HWND main = 0;
};

std::vector<BYTE> Count(uint32_t n) { return {(BYTE)n, (BYTE)(n >> 8), (BYTE)(n >> 16), (BYTE)(n >> 24)}; }

// Packed bytes: run codes with their counts, padded to a multiple of 4.
std::vector<BYTE> Runs(std::initializer_list<std::vector<BYTE>> parts) {
  std::vector<BYTE> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  while (out.size() % 4) out.push_back(0);
  return out;
}

std::vector<BYTE> Skip(uint32_t n) {
  std::vector<BYTE> v{3};
  for (BYTE b : Count(n)) v.push_back(b);
  return v;
}

std::vector<BYTE> Draw(std::vector<BYTE> px) {
  std::vector<BYTE> v{1};
  for (BYTE b : Count((uint32_t)px.size())) v.push_back(b);
  v.insert(v.end(), px.begin(), px.end());
  return v;
}

TEST_F(SpritesTest, KeyedRowsPackToTheirRunCodes) {
  ASSERT_TRUE(MakeRecord(40, 0, 0, 0, 8, 4, 8));
  struct Case {
    std::vector<std::vector<int>> rows;
    std::vector<BYTE> packed;
  } cases[] = {
      // skip, draw, skip, draw, and a trailing skip that is not coded
      {{{0, 0, 5, 6, 0, 7, 0, 0}}, Runs({Skip(2), Draw({5, 6}), Skip(1), Draw({7}), {0}})},
      // a fully transparent row is only its end code
      {{{0, 0, 0, 0, 0, 0, 0, 0}, {9, 9, 9, 9, 9, 9, 9, 9}},
       Runs({{2}, Draw({9, 9, 9, 9, 9, 9, 9, 9}), {0}})},
      {{{4, 0, 0, 0, 0, 0, 0, 4}, {0, 0, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8}},
       Runs({Draw({4}), Skip(6), Draw({4}), {2}, {2}, Draw({1, 2, 3, 4, 5, 6, 7, 8}), {0}})},
  };
  for (const Case& c : cases) {
    Paint(40, c.rows);
    ASSERT_EQ(GetSprite(40, 0, 0, 0, 0, 8, (int)c.rows.size()), 1);
    EXPECT_EQ(SpriteBytes(0), c.packed);
  }
  // 24-bit: a unit is a byte, compared alone with the key's low byte.
  ASSERT_TRUE(MakeRecord(41, 0, 0, 0, 2, 1, 24));
  SetRecordPixel(41, 0, 0, 0x000500);  // bytes 00 05 00
  SetRecordPixel(41, 1, 0, 0x070000);  // bytes 00 00 07
  ASSERT_EQ(GetSprite24(41, 1, 0, 0, 0, 2, 1), 1);
  EXPECT_EQ(SpriteBytes(1), Runs({Skip(1), Draw({5}), Skip(3), Draw({7}), {0}}));
  // Opaque sprites keep their rows.
  ASSERT_EQ(GetSprite24(41, 1, -1, 0, 0, 2, 1), 1);
  EXPECT_EQ(SpriteBytes(1), Runs({{0, 5, 0, 0, 0, 7}}));
}

TEST_F(SpritesTest, DirectoryFollowsTakesReplacementsAndRemovals) {
  ASSERT_TRUE(MakeRecord(40, 0, 0, 0, 8, 8, 8));
  std::mt19937 rng(5);
  RandomiseRecordBytes(40, rng, 256);
  ASSERT_EQ(GetSprite(40, 5, -1, 0, 0, 3, 3), 1);  // entries 0-4 empty
  ASSERT_EQ(SpriteMemory.count, 6);
  for (int i = 0; i < 5; i++) EXPECT_FALSE(StoreEntryFilled(SpriteMemory, i));
  EXPECT_EQ(ReadStoreEntry(SpriteMemory, 5).data, 120u);
  EXPECT_EQ(ReadStoreEntry(SpriteMemory, 5).size, 12);
  ASSERT_EQ(GetSprite(40, 2, -1, 0, 0, 2, 2), 1);
  ASSERT_EQ(GetSprite(40, 3, -1, 4, 4, 4, 4), 1);
  EXPECT_EQ(ReadStoreEntry(SpriteMemory, 3).data, 124u);
  EXPECT_EQ(ReadStoreEntry(SpriteMemory, 5).data, 140u);
  // Replacing sprite 2 by a larger one moves 3 and 5 with their pixels.
  std::vector<BYTE> three = SpriteBytes(3), five = SpriteBytes(5);
  ASSERT_EQ(GetSprite(40, 2, -1, 0, 0, 5, 5), 1);
  EXPECT_EQ(ReadStoreEntry(SpriteMemory, 3).data, 148u);
  EXPECT_EQ(ReadStoreEntry(SpriteMemory, 5).data, 164u);
  EXPECT_EQ(SpriteBytes(3), three);
  EXPECT_EQ(SpriteBytes(5), five);
  SpriteRemove(3);
  EXPECT_EQ(SpriteMemory.count, 6);
  EXPECT_EQ(SpriteBytes(5), five);
  SpriteRemove(5);
  EXPECT_EQ(SpriteMemory.count, 5);
  EXPECT_EQ(SpriteMemory.used, 100u + 28);
  // The space test is strict.
  ASSERT_EQ(SpriteAlloc(20 + 16), 1);
  BoxQueueAnswer(IDOK);
  EXPECT_EQ(GetSprite(40, 0, -1, 0, 0, 4, 4), 0);
  EXPECT_EQ(BoxLog().back().text, BoxText(u8"sprite memory が足らないので、GetSprite は出来ません (INIT.SO4)"));
  EXPECT_EQ(GetSprite(40, 0, -1, 0, 0, 3, 4), 1);
  // Rectangles far larger than the source cost only what their packing
  // takes: a transparent row is one byte, however wide.
  struct Huge {
    int32_t key;
    int w, h, result;
  } huge[] = {{0, INT32_MAX, 1, 1}, {-1, INT32_MAX, 1, 0}, {0, 1, INT32_MAX, 0}, {0, 100000, 100000, 0}};
  for (const Huge& c : huge) {
    if (!c.result) BoxQueueAnswer(IDOK);
    EXPECT_EQ(GetSprite(40, 0, c.key, -5, -5, c.w, c.h), c.result) << c.w << "x" << c.h;
  }
}

TEST_F(SpritesTest, DepthMismatchesShowTheirBoxes) {
  ASSERT_TRUE(MakeRecord(40, 0, 0, 0, 4, 4, 8));
  ASSERT_TRUE(MakeRecord(41, 0, 0, 0, 4, 4, 24));
  struct Case {
    int (*call)();
    const char8_t* text;
  } cases[] = {
      {[] { return GetSprite(41, 0, -1, 0, 0, 2, 2); }, u8"24bit window から GetSprite は出来ません (INIT.SO4)"},
      {[] { return GetSprite24(40, 0, -1, 0, 0, 2, 2); }, u8"8bit window から GetSprite24 は出来ません (INIT.SO4)"},
      {[] { return PutSprite24(0, 40, 0, 0, 0); }, u8"8bit window から PutSprite24 は出来ません (INIT.SO4)"},
  };
  for (const Case& c : cases) {
    BoxQueueAnswer(IDOK);
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(BoxLog().back().text, BoxText(c.text));
  }
}

// Random sprites, keyed and opaque, taken from places reaching past the
// source and drawn at places reaching past the destination.
TEST_F(SpritesTest, DrawsMatchTheReference) {
  std::mt19937 rng(11);
  const int depths[3][2] = {{8, 8}, {8, 24}, {24, 24}};
  for (auto& dep : depths)
    for (int round = 0; round < 200; round++) {
      int sw = 1 + (int)(rng() % 12), sh = 1 + (int)(rng() % 8);
      ASSERT_TRUE(MakeRecord(40, 0, 0, 0, 16, 12, dep[0]));
      ASSERT_TRUE(MakeRecord(41, 0, 0, 0, 20, 10, dep[1]));
      RandomiseRecordBytes(40, rng, 3);
      RandomiseRecordBytes(41, rng, 256);
      int gx = (int)(rng() % 20) - 4, gy = (int)(rng() % 14) - 3;
      int32_t key = round % 3 == 0 ? -1 : (int32_t)(rng() % 3);
      int n = (int)(rng() % 4);
      int got = dep[0] == 8 ? GetSprite(40, n, key, gx, gy, sw, sh) : GetSprite24(40, n, key, gx, gy, sw, sh);
      ASSERT_EQ(got, 1);
      int x = (int)(rng() % 28) - 6, y = (int)(rng() % 14) - 3;
      int unit = dep[0] / 8;
      std::vector<BYTE> expect = RecordBytes(41);
      const WindowSurface* d = RecordSurface(41);
      const WindowSurface* s = RecordSurface(40);
      for (int j = 0; j < sh; j++)
        for (int u = 0; u < sw * unit; u++) {
          int px = gx + u / unit, py = gy + j;
          bool inside = px >= 0 && py >= 0 && px < 16 && py < 12;
          if (!inside) continue;  // transparent, or 0 for an opaque sprite
          BYTE v = s->bits[py * s->rowBytes + px * unit + u % unit];
          if (key >= 0 && v == (BYTE)key) continue;
          int dxp = x + u / unit, dyp = y + j;
          if (dxp < 0 || dyp < 0 || dxp >= 20 || dyp >= 10) continue;
          BYTE* o = expect.data() + dyp * d->rowBytes + dxp * (dep[1] / 8);
          if (dep[0] == 24) {
            o[u % unit] = v;
          } else if (dep[1] == 8) {
            o[0] = v;
          } else {
            uint32_t c = BasePalette[v];
            o[0] = (BYTE)c, o[1] = (BYTE)(c >> 8), o[2] = (BYTE)(c >> 16);
          }
        }
      // Opaque sprites write 0 where the taken rectangle left the source.
      if (key == -1)
        for (int j = 0; j < sh; j++)
          for (int i = 0; i < sw; i++) {
            int px = gx + i, py = gy + j, dxp = x + i, dyp = y + j;
            bool inside = px >= 0 && py >= 0 && px < 16 && py < 12;
            if (inside || dxp < 0 || dyp < 0 || dxp >= 20 || dyp >= 10) continue;
            BYTE* o = expect.data() + dyp * d->rowBytes + dxp * (dep[1] / 8);
            uint32_t c = dep[1] == 24 && dep[0] == 8 ? BasePalette[0] : 0;
            for (int b = 0; b < dep[1] / 8; b++) o[b] = (BYTE)(c >> (8 * b));
          }
      if (dep[0] == 8)
        PutSprite(n, 41, x, y, 0);
      else
        PutSprite24(n, 41, x, y, 0);
      ASSERT_EQ(RecordBytes(41), expect) << dep[0] << "->" << dep[1] << " round " << round;
    }
}

TEST_F(SpritesTest, MissingSpritesDrawNothingAndShownOnesUpdate) {
  ASSERT_TRUE(MakeRecord(40, 1, 0, 0, 8, 8, 8));
  Paint(40, {{1, 2}, {3, 4}});
  ASSERT_EQ(GetSprite(40, 1, -1, 0, 0, 2, 2), 1);
  std::vector<BYTE> before = RecordBytes(40);
  for (int n : {-1, 0, 2, 1000}) EXPECT_EQ(PutSprite(n, 40, 4, 4, 1), 1);
  EXPECT_EQ(RecordBytes(40), before);
  ClearPresented();
  PutSprite(1, 40, 6, 6, 1);
  EXPECT_EQ(RecordPixel(40, 7, 7), 4u);
  ASSERT_EQ(PresentedCount(), 1u);
  EXPECT_EQ(PresentedAt(0).rect.right - PresentedAt(0).rect.left, 2);
  PutSprite(1, 40, 0, 0, 0);
  EXPECT_EQ(PresentedCount(), 1u);
}

// Writes both files, reallocates and reads them back.
TEST_F(SpritesTest, SavedSpritesLoadBackAndDrawTheSame) {
  ASSERT_TRUE(MakeRecord(40, 0, 0, 0, 16, 8, 8));
  ASSERT_TRUE(MakeRecord(41, 0, 0, 0, 16, 8, 24));
  std::mt19937 rng(8);
  RandomiseRecordBytes(40, rng, 4);
  RandomiseRecordBytes(41, rng, 4);
  ASSERT_EQ(GetSprite(40, 0, 1, 0, 0, 7, 5), 1);
  ASSERT_EQ(GetSprite(40, 2, -1, 3, 2, 5, 5), 1);
  ASSERT_EQ(GetSprite24(41, 3, 2, 1, 1, 6, 4), 1);
  SpriteRemove(0);  // an emptied entry in the middle
  ASSERT_EQ(GetSprite(40, 0, 3, 0, 0, 4, 3), 1);
  auto drawAll = [&]() {
    ASSERT_TRUE(MakeRecord(42, 0, 0, 0, 16, 8, 8));
    ASSERT_TRUE(MakeRecord(43, 0, 0, 0, 16, 8, 24));
    PutSprite(0, 42, 0, 0, 0);
    PutSprite(2, 42, 9, 2, 0);
    PutSprite24(3, 43, 2, 2, 0);
  };
  drawAll();
  std::vector<BYTE> want8 = RecordBytes(42), want24 = RecordBytes(43);
  ASSERT_EQ(SaveSprites("SPR.HED", "SPR.DAT", 1), 1);
  std::string header = Get("SPR.HED"), data = Get("SPR.DAT");
  ASSERT_EQ(header.size(), 16u);
  EXPECT_EQ(data.size(), SpriteMemory.used);

  ASSERT_EQ(SpriteAlloc(4096), 1);
  ASSERT_EQ(LoadSprites("SPR.HED", "SPR.DAT"), 1);
  drawAll();
  EXPECT_EQ(RecordBytes(42), want8);
  EXPECT_EQ(RecordBytes(43), want24);

  // The same files as saved from a block at another address: the base in
  // the header and every data field raised by it.
  const uint32_t base = 0x00D5A000;
  auto put32 = [](std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) s[at + i] = (char)(v >> (8 * i));
  };
  auto get32 = [](const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v |= (uint32_t)(BYTE)s[at + i] << (8 * i);
    return v;
  };
  put32(header, 12, base);
  for (uint32_t i = 0; i < get32(header, 0); i++) put32(data, 20 * i + 16, get32(data, 20 * i + 16) + base);
  Put("OLD.HED", header);
  Put("OLD.DAT", data);
  ASSERT_EQ(SpriteAlloc(4096), 1);
  ASSERT_EQ(LoadSprites("OLD.HED", "OLD.DAT"), 1);
  drawAll();
  EXPECT_EQ(RecordBytes(42), want8);
  EXPECT_EQ(RecordBytes(43), want24);
  // Loaded sprites are replaced like taken ones.
  ASSERT_EQ(GetSprite(40, 2, -1, 0, 0, 8, 8), 1);
  PutSprite24(3, 43, 2, 2, 0);
  EXPECT_EQ(RecordBytes(43), want24);
}

// Damaged files of every kind end in a box and a failure, and the sprite
// memory keeps what it held.
TEST_F(SpritesTest, DamagedFilesAreRefusedWhole) {
  ASSERT_TRUE(MakeRecord(40, 0, 0, 0, 16, 8, 8));
  std::mt19937 rng(21);
  RandomiseRecordBytes(40, rng, 3);
  ASSERT_EQ(GetSprite(40, 1, 0, 0, 0, 9, 6), 1);
  ASSERT_EQ(GetSprite(40, 2, -1, 2, 2, 5, 5), 1);
  ASSERT_EQ(SaveSprites("S.HED", "S.DAT", 1), 1);
  const std::string header = Get("S.HED"), data = Get("S.DAT");
  ASSERT_EQ(GetSprite(40, 0, -1, 0, 0, 3, 3), 1);
  std::vector<BYTE> memory(SpriteMemory.block.get(), SpriteMemory.block.get() + SpriteMemory.used);
  auto unchanged = [&] {
    return SpriteMemory.count == 3 && SpriteMemory.used == memory.size() &&
           std::equal(memory.begin(), memory.end(), SpriteMemory.block.get());
  };
  auto field = [](std::string s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) s[at + i] = (char)(v >> (8 * i));
    return s;
  };
  struct Case {
    const char* what;
    std::string header, data;
  } cases[] = {
      {"short header", header.substr(0, 15), data},
      {"long header", header + "x", data},
      {"negative count", field(header, 0, 0xFFFFFFFF), data},
      {"directory past the data", field(header, 0, 1000), data},
      {"used past the data file", field(header, 4, (uint32_t)data.size() + 1), data},
      {"offset inside the directory", header, field(data, 16, 8)},
      {"offset past the used bytes", header, field(data, 20 + 16, (uint32_t)data.size() + 4)},
      {"offsets out of order", header, field(data, 16, 90)},
      {"size past the next entry", header, field(data, 20 + 12, 4000)},
      {"negative width", header, field(data, 20 + 4, 0xFFFFFFFF)},
      {"opaque sprite short of its pixels", header, field(data, 40 + 8, 4000)},
      {"base that wraps the offsets", field(header, 12, 0x100), data},
      {"data file cut short", header, data.substr(0, data.size() - 1)},
  };
  for (const Case& c : cases) {
    Put("B.HED", c.header);
    Put("B.DAT", c.data);
    BoxLogClear();
    BoxQueueAnswer(IDOK);
    EXPECT_EQ(LoadSprites("B.HED", "B.DAT"), 0) << c.what;
    ASSERT_EQ(BoxLog().size(), 1u) << c.what;
    EXPECT_NE(BoxLog()[0].text.find(BoxText(u8"が壊れています")), std::string::npos) << c.what;
    EXPECT_TRUE(unchanged()) << c.what;
  }
  // Files that do not fit the block, or no block at all.
  ASSERT_EQ(SpriteAlloc((int32_t)data.size()), 1);
  Put("B.HED", header);
  Put("B.DAT", data);
  EXPECT_EQ(LoadSprites("B.HED", "B.DAT"), 1);  // the used bytes fit exactly
  ASSERT_EQ(SpriteAlloc((int32_t)data.size() - 1), 1);
  BoxQueueAnswer(IDOK);
  EXPECT_EQ(LoadSprites("B.HED", "B.DAT"), 0);
  SpriteFree();
  BoxQueueAnswer(IDOK);
  EXPECT_EQ(LoadSprites("B.HED", "B.DAT"), 0);
  // Every cut of the data file, and every byte of the directory damaged.
  ASSERT_EQ(SpriteAlloc(1 << 16), 1);
  ASSERT_TRUE(MakeRecord(41, 0, 0, 0, 16, 16, 8));
  for (size_t cut = 0; cut < data.size(); cut++) {
    Put("B.DAT", data.substr(0, cut));
    BoxQueueAnswer(IDOK);
    EXPECT_EQ(LoadSprites("B.HED", "B.DAT"), 0) << cut;
  }
  for (size_t at = 0; at < 60; at++)
    for (int v : {0x00, 0x7F, 0x80, 0xFF}) {
      std::string d = data;
      d[at] = (char)v;
      Put("B.DAT", d);
      BoxClearAnswers();
      for (int i = 0; i < 2; i++) BoxQueueAnswer(IDOK);
      if (LoadSprites("B.HED", "B.DAT"))
        for (int n = 0; n < 4; n++) PutSprite(n, 41, 1, 1, 0);  // bounded whatever the runs say
    }
  BoxClearAnswers();
}

}  // namespace
