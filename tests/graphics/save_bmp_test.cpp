// Windows saved as .bmp files: the exact layout, rows bottom-up with their
// padding, the two closing zero bytes, cut rectangles, and the pixels as an
// independent reader (Python's imaging library) sees them.
#include "graphics/save_bmp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "builds/build.h"
#include "core/base/script_vars.h"
#include "graphics/fill_copy.h"
#include "graphics/palette.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"
#include "platform/kernel/path.h"
#include "tests/support/graphics_env.h"
#include "tests/support/temp_folder.h"

using namespace sb;

namespace {

uint32_t U32(const std::string& b, size_t at) {
  return (uint8_t)b[at] | (uint8_t)b[at + 1] << 8 | (uint8_t)b[at + 2] << 16 | (uint32_t)(uint8_t)b[at + 3] << 24;
}

class SaveBmpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGraphics();
    dir = MakeTempFolder("tarvi-bmp");
    ASSERT_FALSE(dir.empty());
    SetGameFolder(dir.string().c_str());
  }
  void TearDown() override {
    CurrentBuild = &NavreBuild;
    RemoveTemp(dir);
    EXPECT_EQ(BoxUnscriptedCount(), 0);
  }
  std::string Read(const char* name) {
    std::ifstream f(dir / name, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // The pixels of a .bmp as Python's imaging library reads them: one line
  // of "r,g,b" per pixel, rows top-down; empty when the reader is missing.
  std::vector<uint32_t> ReadWithPil(const char* name) {
    const char* python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    std::string script = std::string(python) +
                         " -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert('RGB'); "
                         "w, h = im.size; print(w, h); "
                         "[print('%d %d %d' % im.getpixel((x, y))) for y in range(h) for x in range(w)]\" '" +
                         (dir / name).string() + "' 2>/dev/null";
    std::vector<uint32_t> out;
    FILE* p = popen(script.c_str(), "r");
    if (!p) return out;
    int w = 0, h = 0;
    if (fscanf(p, "%d %d", &w, &h) == 2) {
      out.push_back((uint32_t)w);
      out.push_back((uint32_t)h);
      int r, g, b;
      while (fscanf(p, "%d %d %d", &r, &g, &b) == 3) out.push_back((uint32_t)(r << 16 | g << 8 | b));
    }
    pclose(p);
    return out;
  }
  std::filesystem::path dir;
};

TEST_F(SaveBmpTest, EightBitLayout) {
  ASSERT_TRUE(MakeRecord(5, 0, 0, 0, 3, 2, 8));
  const WindowSurface* s = RecordSurface(5);
  for (int i = 0; i < 6; i++) s->bits[(i / 3) * s->rowBytes + i % 3] = (BYTE)(20 + i);
  for (int i = 0; i < 6; i++) SetPaletteEntryFaded(20 + i, 0x102030u * (i + 1));
  ASSERT_EQ(SaveWindowBmp(5, 0, 0, 3, 2, "G:\\GAME\\EIGHT.BMP", 1), 1);
  std::string b = Read("EIGHT.BMP");
  ASSERT_EQ(b.size(), 4u * 2 + 1080);
  EXPECT_EQ(b.substr(0, 2), "BM");
  EXPECT_EQ(U32(b, 2), 1088u);
  EXPECT_EQ(U32(b, 6), 0u);
  EXPECT_EQ(U32(b, 10), 1078u);
  EXPECT_EQ(U32(b, 14), 40u);
  EXPECT_EQ(U32(b, 18), 3u);
  EXPECT_EQ(U32(b, 22), 2u);
  EXPECT_EQ(U32(b, 26), 1u | 8u << 16);
  for (size_t at = 30; at < 54; at += 4) EXPECT_EQ(U32(b, at), 0u);
  EXPECT_EQ(U32(b, 54 + 4 * 21), 0x102030u * 2);
  // Bottom row first, three pixels and one zero byte each.
  EXPECT_EQ(b.substr(1078, 8), std::string("\x17\x18\x19\0\x14\x15\x16\0", 8));
  EXPECT_EQ(b.substr(1086), std::string("\0\0", 2));

  std::vector<uint32_t> pil = ReadWithPil("EIGHT.BMP");
  if (pil.empty()) GTEST_SKIP() << "python3 with PIL is not available";
  ASSERT_EQ(pil.size(), 2u + 6);
  EXPECT_EQ(pil[0], 3u);
  EXPECT_EQ(pil[1], 2u);
  for (int i = 0; i < 6; i++) EXPECT_EQ(pil[2 + i], 0x102030u * (i + 1)) << i;
}

TEST_F(SaveBmpTest, TwentyFourBitPixelsReadBack) {
  ASSERT_TRUE(MakeRecord(6, 1, 0, 0, 13, 7, 24));
  const WindowSurface* s = RecordSurface(6);
  std::mt19937 rng(3);
  for (int i = 0; i < s->rowBytes * s->height; i++) s->bits[i] = (BYTE)rng();
  // An odd rectangle reaching past the right and bottom edges: cut to 8 x 4.
  ASSERT_EQ(SaveWindowBmp(6, 5, 3, 20, 20, "G:\\GAME\\TRUE.BMP", 1), 1);
  std::string b = Read("TRUE.BMP");
  size_t row = (3 * 8 + 3) & ~3u;
  ASSERT_EQ(b.size(), row * 4 + 56);
  EXPECT_EQ(U32(b, 2), row * 4 + 56);
  EXPECT_EQ(U32(b, 10), 54u);
  EXPECT_EQ(U32(b, 18), 8u);
  EXPECT_EQ(U32(b, 22), 4u);
  std::vector<uint32_t> pil = ReadWithPil("TRUE.BMP");
  if (pil.empty()) GTEST_SKIP() << "python3 with PIL is not available";
  ASSERT_EQ(pil.size(), 2u + 32);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 8; x++) {
      const BYTE* p = s->bits + (3 + y) * s->rowBytes + 3 * (5 + x);
      EXPECT_EQ(pil[2 + y * 8 + x], (uint32_t)(p[2] << 16 | p[1] << 8 | p[0])) << x << "," << y;
    }
}

// The whole file, byte for byte, against a layout written out here field by
// field: both depths, a rectangle inside the surface with odd x and width.
TEST_F(SaveBmpTest, WholeFilesByteForByte) {
  std::mt19937 rng(11);
  for (int i = 0; i < 256; i++) SetPaletteEntryFaded(i, rng() & 0xFFFFFF);
  // The colour statements can leave bits above the colour; the file's
  // fourth byte of each entry stays 0.
  SetPaletteEntryFaded(77, 0xAB123456);
  // A fade changes the shown colours, never the saved ones.
  SetVar(VarFadeLevel, 0);
  FadePalette();
  for (int bpp : {8, 24}) {
    ASSERT_TRUE(MakeRecord(9, 0, 0, 0, 11, 6, bpp));
    const WindowSurface* s = RecordSurface(9);
    for (int i = 0; i < s->rowBytes * s->height; i++) s->bits[i] = (BYTE)rng();
    const int x = 3, y = 1, w = 5, h = 4, bytes = bpp / 8;
    ASSERT_EQ(SaveWindowBmp(9, x, y, w, h, "G:\\GAME\\WHOLE.BMP", 1), 1);

    std::string want;
    auto put = [&](uint32_t v, int n) {
      for (int i = 0; i < n; i++) want.push_back((char)(v >> (8 * i)));
    };
    uint32_t row = (uint32_t)(w * bytes + 3) / 4 * 4;
    uint32_t offset = bpp == 8 ? 1078 : 54;
    want += "BM";
    put(row * h + offset + 2, 4);  // file size, the two closing bytes counted
    put(0, 2), put(0, 2);
    put(offset, 4);
    put(40, 4), put(w, 4), put(h, 4), put(1, 2), put(bpp, 2);
    for (int i = 0; i < 6; i++) put(0, 4);  // compression, image size, resolutions, colours
    if (bpp == 8)
      for (int i = 0; i < 256; i++) put(BasePalette[i] & 0xFFFFFF, 4);
    for (int r = y + h - 1; r >= y; r--) {
      want.append((const char*)s->bits + r * s->rowBytes + x * bytes, (size_t)(w * bytes));
      want.append(row - w * bytes, '\0');
    }
    want.append(2, '\0');
    EXPECT_EQ(Read("WHOLE.BMP"), want) << bpp;
  }
}

TEST_F(SaveBmpTest, RecordWithoutSurface) {
  EXPECT_EQ(SaveWindowBmp(70, 0, 0, 4, 4, "G:\\GAME\\NONE.BMP", 1), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "NONE.BMP"));
  CurrentBuild = &PeldrinBuild;
  EXPECT_EQ(SaveWindowBmp(70, 0, 0, 4, 4, "G:\\GAME\\NONE.BMP", 1), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "NONE.BMP"));
}

TEST_F(SaveBmpTest, NothingLeftAfterCuttingWritesNothing) {
  ASSERT_TRUE(MakeRecord(5, 0, 0, 0, 4, 4, 8));
  EXPECT_EQ(SaveWindowBmp(5, 10, 10, 4, 4, "G:\\GAME\\OUT.BMP", 0), 0);
  EXPECT_EQ(SaveWindowBmp(5, 0, 0, 0, 4, "G:\\GAME\\OUT.BMP", 0), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "OUT.BMP"));
}

}  // namespace
