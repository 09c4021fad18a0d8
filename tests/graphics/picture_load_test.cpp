// The picture loaders on files in a game folder: .bmp of every depth from
// our writer and from netpbm, the extension and content rules of LoadGraph
// in both kinds of build, the palette targets, keys and placements, the
// 8-to-24 conversion, the plug-ins (a test plug-in of a made-up format, a
// Windows DLL beside it), and damaged files, which end in a box or a
// failure and never outside the surface.
#include "graphics/picture_load.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "graphics/bmp_read.h"
#include "graphics/fill_copy.h"
#include "graphics/grph.h"
#include "graphics/palette.h"
#include "graphics/picture_plugins.h"
#include "graphics/pt1.h"
#include "graphics/window_surface.h"
#include "tests/files/game_folder.h"
#include "tests/support/graphics_env.h"
#include "tests/support/picture_writers.h"
#include "tests/support/script_env.h"

using namespace sb;

namespace {

constexpr int Rec8 = 40, Rec24 = 41;

class PictureLoadTest : public GameFolderTest {
 protected:
  void SetUp() override {
    ResetGraphics(64, 48);
    GameFolderTest::SetUp();
    ASSERT_TRUE(MakeRecord(Rec8, 0, 0, 0, 40, 20, 8));
    ASSERT_TRUE(MakeRecord(Rec24, 0, 0, 0, 40, 20, 24));
    SetGraphPosition(0, 0);
    SetPt1ChannelMask(7);
  }
  void TearDown() override {
    UnloadSusiePlugins();
    EXPECT_EQ(BoxUnscriptedCount(), 0);
    GameFolderTest::TearDown();
  }
  void PutBytes(const std::string& rel, const Bytes& b) { Put(rel, std::string(b.begin(), b.end())); }
  const WindowSurface* S(int n) { return RecordSurface(n); }
  const uint8_t* Px(int n, int x, int y) {
    const WindowSurface* s = S(n);
    return s->bits + (size_t)y * s->rowBytes + (size_t)x * (s->bitsPerPixel / 8);
  }
  // The box log's last text.
  std::string LastBox() { return BoxLog().empty() ? "" : BoxLog().back().text; }
};

std::vector<uint32_t> RandomPalette(int n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> p(n);
  for (auto& c : p) c = rng() & 0xFFFFFF;
  return p;
}

TEST_F(PictureLoadTest, EightBitBmpIntoEightBitRecord) {
  // Width 3: rows of 4 bytes; the table leaves room for 300 entries.
  TestPicture pic = RandomPicture(3, 5, 1, 256, 1);
  std::vector<uint32_t> pal = RandomPalette(300, 2);
  Bytes file = WriteBmp(pic, 8, pal);
  PutBytes("A.BMP", file);
  std::vector<uint32_t> target(256, 0xEEEEEEEE);
  EXPECT_EQ(LoadPicture8("A.BMP", Rec8, StoreTableOrder, target.data(), -1, 0, 9, 9, 5), 1);
  for (int i = 0; i < 256; i++) ASSERT_EQ(target[i], pal[i]) << i;
  for (int y = 0; y < 5; y++)
    for (int x = 0; x < 4; x++)
      ASSERT_EQ(*Px(Rec8, x, y), x < 3 ? pic.px[y * 3 + x] : 0) << x << "," << y;
}

TEST_F(PictureLoadTest, EightBitBmpRefusals) {
  TestPicture pic = RandomPicture(4, 2, 1, 256, 3);
  Bytes good = WriteBmp(pic, 8, RandomPalette(256, 4));
  struct Case { size_t at; uint32_t value; int bytes; const char8_t* box; } cases[] = {
      {26, 2, 2, u8".bmp file が 1plane 以外です (INIT.SO4)"},
      {28, 24, 2, u8".bmp file が 8bit color 以外です (INIT.SO4)"},
      {30, 1, 4, u8".bmp file が 圧縮されています (INIT.SO4)"},
      {14, 9, 4, u8".bmp file が 壊れています (INIT.SO4)"},           // biSize below the header
      {14, 0x7FFFFFFF, 4, u8".bmp file が 壊れています (INIT.SO4)"},  // biSize past the file
      {22, 5000, 4, u8".bmp file が 壊れています (INIT.SO4)"},        // rows past the file
      {10, 0xFFFFFF00, 4, u8".bmp file が 壊れています (INIT.SO4)"},  // bfOffBits past the file
  };
  for (const Case& c : cases) {
    Bytes f = good;
    for (int i = 0; i < c.bytes; i++) f[c.at + i] = (uint8_t)(c.value >> (8 * i));
    PutBytes("B.BMP", f);
    BoxLogClear();
    BoxQueueAnswer(IDOK);
    EXPECT_EQ(LoadPicture8("B.BMP", Rec8, StoreNothing, nullptr, -1, 0, 0, 0, 0), 0) << c.at;
    EXPECT_EQ(LastBox(), BoxText(c.box)) << c.at;
  }
}

TEST_F(PictureLoadTest, DibDepthsFromOurWriterAndNetpbm) {
  bool netpbm = system("command -v ppmtobmp >/dev/null 2>&1") == 0;
  for (int bpp : {1, 4, 8, 24}) {
    int colours = bpp == 24 ? 256 : 1 << bpp;
    TestPicture pic = RandomPicture(13, 7, bpp == 24 ? 3 : 1, colours, (uint32_t)bpp);
    std::vector<uint32_t> pal = RandomPalette(bpp == 24 ? 0 : colours, (uint32_t)bpp + 50);
    // The expected blue, green, red of each pixel.
    auto colour = [&](int x, int y, uint8_t out[3]) {
      if (bpp == 24) {
        memcpy(out, &pic.px[3 * ((size_t)y * 13 + x)], 3);
      } else {
        uint32_t c = pal[pic.px[(size_t)y * 13 + x]];
        out[0] = (uint8_t)c, out[1] = (uint8_t)(c >> 8), out[2] = (uint8_t)(c >> 16);
      }
    };
    std::vector<std::pair<std::string, Bytes>> files = {{"ours", WriteBmp(pic, bpp, pal)}};
    if (netpbm) {
      // A plain PPM of the same colours through ppmtobmp at this depth.
      std::string ppm = "P3\n13 7\n255\n";
      for (int y = 0; y < 7; y++)
        for (int x = 0; x < 13; x++) {
          uint8_t c[3];
          colour(x, y, c);
          ppm += std::to_string(c[2]) + " " + std::to_string(c[1]) + " " + std::to_string(c[0]) + "\n";
        }
      Put("in.ppm", ppm);
      std::string cmd = "ppmtobmp -windows -bpp=" + std::to_string(bpp) + " " + (game / "in.ppm").string() +
                        " > " + (game / "net.bmp").string() + " 2>/dev/null";
      if (system(cmd.c_str()) == 0) {
        std::string s = Get("net.bmp");
        files.push_back({"netpbm", Bytes(s.begin(), s.end())});
      } else if (bpp != 1) {
        ADD_FAILURE() << "ppmtobmp refused " << bpp << " bits";
      }
    }
    for (auto& [who, bytes] : files) {
      PutBytes("P.BMP", bytes);
      ClsWindow(0, 0x00123456, 1, Rec24, 0, 0, 40, 20, 0);
      SetGraphPosition(2, 3);
      ASSERT_EQ(LoadGraph("P.BMP", Rec24, -1, 0), 1) << who << " " << bpp;
      EXPECT_EQ(GraphPlacement[2], 13);
      EXPECT_EQ(GraphPlacement[3], 7);
      for (int y = 0; y < 7; y++)
        for (int x = 0; x < 13; x++) {
          uint8_t want[3];
          colour(x, y, want);
          ASSERT_EQ(memcmp(Px(Rec24, 2 + x, 3 + y), want, 3), 0) << who << " " << bpp << " at " << x << "," << y;
        }
    }
  }
}

TEST_F(PictureLoadTest, DibKeysAndRightEdge) {
  TestPicture pic{2, 1, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};
  PutBytes("K24.BMP", WriteBmp(pic, 24, {}));
  TestPicture idx{2, 1, {0, 1}};
  PutBytes("K8.BMP", WriteBmp(idx, 8, {0x00332211, 0x00665544}));
  // One key value: 0x00RRGGBB in 24 bits, a script colour 0x00BBGGRR in 8 bits.
  struct Case { const char* name; int32_t key; int skipped; } cases[] = {
      {"K24.BMP", 0x00332211, 0}, {"K24.BMP", 0x00112233, -1}, {"K8.BMP", 0x00112233, 0},
      {"K8.BMP", 0x00332211, -1}, {"K24.BMP", -5, -1},
  };
  for (const Case& c : cases) {
    ClsWindow(0, 0, 1, Rec24, 0, 0, 40, 20, 0);
    SetGraphPosition(0, 0);
    ASSERT_EQ(LoadGraph(c.name, Rec24, c.key, 0), 1);
    for (int x = 0; x < 2; x++) {
      bool drawn = Px(Rec24, x, 0)[0] != 0;
      EXPECT_EQ(drawn, x != c.skipped) << c.name << " key " << c.key << " x " << x;
    }
  }
  // At x = width - 10 only 10 columns are drawn; the full width is reported.
  TestPicture wide = RandomPicture(30, 2, 3, 256, 9);
  PutBytes("W.BMP", WriteBmp(wide, 24, {}));
  SetGraphPosition(30, 0);
  ASSERT_EQ(LoadGraph("W.BMP", Rec24, -1, 0), 1);
  EXPECT_EQ(GraphPlacement[2], 30);
  EXPECT_EQ(memcmp(Px(Rec24, 39, 1), &wide.px[3 * (30 + 9)], 3), 0);
}

TEST_F(PictureLoadTest, ContentAndExtensionChooseTheReader) {
  TestPicture pic = RandomPicture(4, 2, 3, 256, 11);
  PutBytes("BMPINSIDE.PT1", WriteBmp(pic, 24, {}));
  PutBytes("PT1INSIDE.BMP", WritePt1(pic, 2, {}));
  PutBytes("UPPER.Bmp", WriteBmp(pic, 24, {}));
  PutBytes("OTHER.PNG", WriteBmp(pic, 24, {}));
  for (const char* name : {"BMPINSIDE.PT1", "PT1INSIDE.BMP", "UPPER.Bmp"}) {
    ClsWindow(0, 0, 1, Rec24, 0, 0, 40, 20, 0);
    SetGraphPosition(0, 0);
    ASSERT_EQ(LoadGraph(name, Rec24, -2, 0), 1) << name;
    EXPECT_EQ(memcmp(Px(Rec24, 3, 1), &pic.px[3 * 7], 3), 0) << name;
  }
  // Another extension goes to the plug-ins; none are loaded.
  BoxQueueAnswer(IDOK);
  EXPECT_EQ(LoadGraph("OTHER.PNG", Rec24, -2, 0), 0);
  EXPECT_EQ(LastBox(), BoxText(u8"OTHER.PNG をロードすることは出来ません(命令:loadgrph) (INIT.SO4)"));
  // The uninstaller makes no extension test: the content decides.
  CurrentBuild = &PeldrinBuild;
  EXPECT_EQ(LoadGraph("OTHER.PNG", Rec24, -2, 0), 1);
  EXPECT_EQ(memcmp(Px(Rec24, 3, 1), &pic.px[3 * 7], 3), 0);
  // A version above 2 shows its box and still counts as loaded.
  Bytes v3 = WritePt1(pic, 2, {});
  v3[0] = 3;
  PutBytes("V3.PT1", v3);
  BoxQueueAnswer(IDOK);
  EXPECT_EQ(LoadGraph("V3.PT1", Rec24, -2, 0), 1);
  EXPECT_EQ(LastBox(), BoxText(u8"V3.PT1 の .pt1 version が違います (INIT.SO4)"));
}

TEST_F(PictureLoadTest, Pt1PlacementAndChannelMask) {
  TestPicture plane{2, 2, {10, 20, 30, 40}};
  Pt1Header head;
  head.x = 3, head.y = 4;
  PutBytes("G.PT1", WritePt1(plane, 1, head));
  ClsWindow(0, 0x00010203, 1, Rec24, 0, 0, 40, 20, 0);
  SetGraphPosition(1, 1);
  SetPt1ChannelMask(2);
  ASSERT_EQ(LoadGraph("G.PT1", Rec24, -1, 1), 1);
  EXPECT_EQ(GraphPlacement[0], 4);
  EXPECT_EQ(GraphPlacement[1], 5);
  const uint8_t* p = Px(Rec24, 5, 6);  // pixel (1, 1) of the plane
  EXPECT_EQ(p[0], 0x01);  // script colour 0x00010203: blue 1, red 3
  EXPECT_EQ(p[1], 40);
  EXPECT_EQ(p[2], 0x03);
}

TEST_F(PictureLoadTest, EightToTwentyFourKeys) {
  TestPicture pic{4, 1, {0, 1, 2, 1}};
  Grph256Header head;
  head.key = 1;
  std::vector<uint32_t> colours = {0x00AA0000, 0x0000BB00, 0x000000CC};
  PutBytes("E.GRP", WriteGrph256(pic, head, colours));
  for (int32_t key : {-2, -1}) {
    ClsWindow(0, 0x00777777, 1, Rec24, 0, 0, 40, 20, 0);
    SetPic8To24Position(5, 2);
    ASSERT_EQ(LoadPicture8To24("E.GRP", Rec24, key, 0), 1);
    EXPECT_EQ(Pic8To24Placement[2], 4);
    EXPECT_EQ(Px(Rec24, 5, 2)[2], 0xAA);
    EXPECT_EQ(Px(Rec24, 7, 2)[0], 0xCC);
    EXPECT_EQ(Px(Rec24, 6, 2)[1], key == -2 ? 0xBB : 0x77) << key;
  }
  EXPECT_EQ(Pic8To24Palette[1], 0x0000BB00u);
}

TEST_F(PictureLoadTest, PluginsLoadInOrderAndWindowsModulesAreSkipped) {
  namespace fs = std::filesystem;
  fs::copy_file(TEST_PICTURE_PLUGIN, game / "b_test.spi");
  Put("a_windows.spi", std::string("MZ\x90\0\3\0\0\0", 8));
  Put("c_notaplugin.spi", "not an object");
  Bytes tpic = {'T', 'P', 'I', 'C', 3, 0, 2, 0, 0};
  for (int i = 0; i < 18; i++) tpic.push_back((uint8_t)(40 + i));
  PutBytes("PIC.TPC", tpic);
  // Without loading, no plug-in answers.
  BoxQueueAnswer(IDOK);
  EXPECT_EQ(LoadGraph("PIC.TPC", Rec24, -2, 0), 0);
  testing::internal::CaptureStderr();
  LoadSusiePlugins();
  LoadSusiePlugins();  // twice: still one of each
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(SusiePluginCount(), 1);
  EXPECT_NE(log.find("a_windows.spi is a Windows module"), std::string::npos) << log;
  SetGraphPosition(1, 1);
  ASSERT_EQ(LoadGraph("PIC.TPC", Rec24, -2, 0), 1);
  EXPECT_EQ(GraphPlacement[2], 3);
  EXPECT_EQ(GraphPlacement[3], 2);
  EXPECT_EQ(Px(Rec24, 1, 1)[0], 40);
  EXPECT_EQ(Px(Rec24, 3, 2)[2], 57);
  // An 8-bit answer through its colour table; a lying one and a failing one get boxes.
  tpic[8] = 1;
  PutBytes("PIC.TPC", tpic);
  ASSERT_EQ(LoadGraph("PIC.TPC", Rec24, -2, 0), 1);
  EXPECT_EQ(Px(Rec24, 2, 1)[1], 43);
  tpic[8] = 2;
  PutBytes("PIC.TPC", tpic);
  BoxQueueAnswer(IDOK);
  EXPECT_EQ(LoadGraph("PIC.TPC", Rec24, -2, 0), 0);
  EXPECT_EQ(LastBox(), BoxText(u8"PIC.TPCが 壊れています (INIT.SO4)"));
  tpic[8] = 3;
  PutBytes("PIC.TPC", tpic);
  BoxQueueAnswer(IDOK);
  EXPECT_EQ(LoadGraph("PIC.TPC", Rec24, -2, 0), 0);
  UnloadSusiePlugins();
  EXPECT_EQ(SusiePluginCount(), 0);
}

// A header whose rows times stride would not fit in 64 bits is broken, not drawn.
TEST_F(PictureLoadTest, HugeDibHeaderIsBroken) {
  uint8_t info[40] = {40};
  const uint32_t w = 0x60000102, h = 0x73150000;
  memcpy(info + 4, &w, 4);
  memcpy(info + 8, &h, 4);
  info[12] = 1, info[14] = 24;
  uint8_t pixels[16] = {};
  int32_t ow = 0, oh = 0;
  BoxQueueAnswer(IDOK);
  EXPECT_EQ(DrawDib24("H.BMP", info, sizeof info, pixels, sizeof pixels, Rec24, -1, 0, 0, 0, &ow, &oh), 0);
  EXPECT_EQ(LastBox(), BoxText(u8"H.BMPが 壊れています (INIT.SO4)"));
  EXPECT_EQ(ow, (int32_t)w);
}

// Every cut of a file of each kind, and random bytes dropped into headers:
// a box and a failure, or a load, but nothing outside the surfaces.
TEST_F(PictureLoadTest, DamagedFilesEndInABoxOrALoad) {
  TestPicture p24 = RandomPicture(6, 3, 3, 256, 21), p8 = RandomPicture(6, 3, 1, 16, 22);
  struct Kind { const char* name; Bytes file; int loader; } kinds[] = {
      {"C.BMP", WriteBmp(p24, 24, {}), 0}, {"C4.BMP", WriteBmp(p8, 4, RandomPalette(16, 1)), 0},
      {"C.PT1", WritePt1(p24, 2, {}), 0},  {"C8.BMP", WriteBmp(p8, 8, RandomPalette(16, 2)), 1},
      {"C.GRP", WriteGrph256(p8, {}, RandomPalette(16, 3)), 1},
  };

  std::mt19937 rng(5);
  for (auto& k : kinds)
    for (size_t cut = 0; cut <= k.file.size(); cut++) {
      for (int variant = 0; variant < 2; variant++) {
        Bytes f(k.file.begin(), k.file.begin() + cut);
        if (variant && cut > 0)
          for (int i = 0; i < 3; i++) f[rng() % std::min<size_t>(cut, 60)] = (uint8_t)rng();
        PutBytes(k.name, f);
        SetGraphPosition((int)(rng() % 50) - 10, (int)(rng() % 30) - 10);
        int r = k.loader == 0 ? LoadGraph(k.name, Rec24, -1, (int)(rng() % 3) - 1)
                              : LoadPicture8(k.name, Rec8, StoreTableOrder, BasePalette, -1, (int)(rng() % 3) - 1,
                                             (int)(rng() % 50) - 10, (int)(rng() % 30) - 10, (int)(rng() % 256));
        EXPECT_TRUE(r == 0 || r == 1);
      }
    }
  BoxLogClear();  // the boxes of damaged files answer themselves
}

}  // namespace
