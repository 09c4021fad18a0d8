// The picture, fill, copy, chip and sprite commands from scripts: every
// picture format loaded into windows and saved again through the save grph
// row, compared pixel for pixel; the one mapping of position and key
// operands onto the loaders; the palette operand; keyed copies; timed fills
// and copies through their wait states on the headless clock; and failures
// (missing pictures, freed chips and sprites, variables at the array's end).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/picture_args.h"
#include "app/timer_pass.h"
#include "core/base/script_vars.h"
#include "core/base/text_names.h"
#include "core/base/wait_state.h"
#include "graphics/chips.h"
#include "graphics/palette.h"
#include "graphics/picture_load.h"
#include "graphics/sprites.h"
#include "graphics/timed_effect.h"
#include "graphics/window_surface.h"
#include "platform/host/headless.h"
#include "tests/core/statement_run.h"
#include "tests/files/game_folder.h"
#include "tests/support/graphics_env.h"
#include "tests/support/picture_writers.h"
#include "tests/support/record_pixels.h"

using namespace sb;

namespace {

// Scripts of picture, fill, copy, chip and sprite instructions run against small window records,
// and the tests read the resulting pixels back from the records, the screen or a saved file.
// Source pixels come from generated pictures written to the game folder or from single pixels set
// by hand, and targets are usually filled with a known byte first so that untouched places show.
// Most scripts end by setting a marker variable, which tells whether the program went on or was
// ended by a failure. Records, palette, chip and sprite stores and the wait state are global, so
// the fixture and the tests reset what they rely on.
constexpr uint16_t OpLoadPic = 4, OpLoadGrph16 = 5, OpCls = 6, OpCopy = 7, OpLoadPic2 = 150, OpLoadGrph = 163;
constexpr uint16_t OpCopyRgbKey = 166, OpCopyNr = 203, OpSaveGrph = 208, OpChipAlloc = 118, OpGetChip = 119;
constexpr uint16_t OpPutChip = 120, OpSpriteAlloc = 121, OpGetSprite = 122, OpPutSprite = 123;
constexpr uint16_t OpSetCopyPatData = 110, OpGetCopyPat = 178, OpSetCopyPat = 179, OpSaveSprites = 195;
constexpr uint16_t OpLoadSprites = 196, OpPutChipFrame = 161;

class PictureCommandsTest : public GameFolderTest {
 protected:
  void SetUp() override {
    // The drawing environment is rebuilt for each test with a 64 x 48 main window, so records made
    // earlier do not carry over.
    main = ResetGraphics(64, 48);
    GameFolderTest::SetUp();
  }
  void TearDown() override {
    EXPECT_EQ(BoxUnscriptedCount(), 0);
    // The chip and sprite stores outlive a script; freeing them lets a later test start with
    // nothing allocated.
    ChipFree();
    SpriteFree();
    GameFolderTest::TearDown();
  }
  // The string is built from the byte range, so zero bytes inside a picture file do not cut it
  // short.
  void PutBytes(const std::string& rel, const Bytes& b) { Put(rel, std::string(b.begin(), b.end())); }
  // Fills whole rows including their padding. The same byte goes into every channel, so 0xEE reads
  // back as 0xEE at 8 bits and 0xEEEEEE at 24. The record must exist, as its surface is used
  // unchecked.
  static void Fill(int n, BYTE value) {
    const WindowSurface* s = RecordSurface(n);
    memset(s->bits, value, (size_t)s->rowBytes * s->height);
  }
  // The pixels of a saved .bmp, rows top-down: indexes or 0x00RRGGBB.
  struct Saved {
    int w = 0, h = 0, bpp = 0;
    std::vector<uint32_t> px;
    // No range check: callers assert the width and height before they read pixels.
    uint32_t At(int x, int y) const { return px[(size_t)y * w + x]; }
  };
  // Decodes a .bmp without the engine's own loaders, so an error shared by loader and saver cannot
  // hide. A file that is too short or has no BM mark gives an empty result with width 0, which the
  // callers' size assertions catch.
  Saved ReadSaved(const std::string& rel) {
    std::string f = Get(rel);
    Saved s;
    if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return s;
    auto le32 = [&](size_t at) {
      // Each char goes through uint8_t first; a signed char above 127 would otherwise spread its
      // sign over the higher bytes.
      return (uint32_t)(uint8_t)f[at] | (uint32_t)(uint8_t)f[at + 1] << 8 | (uint32_t)(uint8_t)f[at + 2] << 16 |
             (uint32_t)(uint8_t)f[at + 3] << 24;
    };
    // Offset 10 gives the start of the pixels, 18 and 22 the size, and 28 the bits per pixel,
    // whose low byte is enough for 8 and 24.
    uint32_t off = le32(10);
    s.w = (int)le32(18), s.h = (int)le32(22), s.bpp = (uint8_t)f[28];
    // Rows in the file are padded to a multiple of four bytes: 5 pixels of 3 bytes take 15 and
    // occupy 16.
    size_t bytes = (size_t)s.bpp / 8, row = ((size_t)s.w * bytes + 3) & ~(size_t)3;
    if (f.size() < off + row * s.h) return Saved{};
    for (int y = 0; y < s.h; y++)
      for (int x = 0; x < s.w; x++) {
        // The file stores its bottom row first, so with 10 rows y 0 is read from file row 9.
        const uint8_t* p = (const uint8_t*)f.data() + off + (size_t)(s.h - 1 - y) * row + x * bytes;
        s.px.push_back(bytes == 1 ? p[0] : (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16);
      }
    return s;
  }
  HWND main = 0;
};

// Picture pixels as the records show them: an index, or 0x00RRGGBB from
// blue, green, red bytes.
uint32_t PicValue(const TestPicture& pic, int x, int y, int bytes) {
  // The test picture keeps its rows top-down and without padding, unlike the saved file.
  const uint8_t* p = &pic.px[((size_t)y * pic.w + x) * bytes];
  return bytes == 1 ? p[0] : (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
}

TEST_F(PictureCommandsTest, EveryFormatLoadsIntoAWindowAndSavesAgainPixelForPixel) {
  struct Case {
    const char* name;
    int bpp;       // of the record
    int bytes;     // of the picture's pixels
    Bytes file;
    TestPicture pic;
  };
  TestPicture p8 = RandomPicture(24, 10, 1, 200, 1);
  TestPicture p16 = RandomPicture(24, 10, 1, 16, 2);
  TestPicture p24 = RandomPicture(24, 10, 3, 256, 3);
  std::vector<uint32_t> pal(256);
  // The mask drops what overflows 24 bits: entry 1 is 0x010203, while entry 255 comes to
  // 0x010100FD and is cut to 0x0100FD.
  for (int i = 0; i < 256; i++) pal[i] = (uint32_t)(i * 0x010203) & 0xFFFFFF;
  // Sixteen colours of three bytes each.
  std::vector<uint8_t> grb(48, 7);
  Case cases[] = {
      {"P8.BMP", 8, 1, WriteBmp(p8, 8, pal), p8},
      {"P256.GRP", 8, 1, WriteGrph256(p8, {}, pal), p8},
      {"P16.G16", 8, 1, WriteGrph16(p16, {}, grb), p16},
      {"P24.BMP", 24, 3, WriteBmp(p24, 24, {}), p24},
      {"PT0.PT1", 24, 3, WritePt1(p24, 0, {}), p24},
      {"PT2.PT1", 24, 3, WritePt1(p24, 2, {}), p24},
  };
  int rec = 20;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutBytes(c.name, c.file);
    ASSERT_TRUE(MakeRecord(rec, 0, 0, 0, 24, 10, c.bpp));
    // Pixels that the loader failed to write would keep 0xEE and fail the comparison.
    Fill(rec, 0xEE);
    Script s;
    std::string name = c.name;
    if (name == "P16.G16")
      s.Op(OpLoadGrph16).Value(rec).Value(-1).Value(1).Value(0).Value(0).Value(-2).Ref(500).Value(0).Str(c.name);
    else if (c.bpp == 8)
      s.Op(OpLoadPic).Value(rec).Value(-1).Value(1).Value(0).Value(0).Value(-2).Ref(500).Str(c.name);
    else
      s.Op(OpLoadGrph).Value(rec).Value(-1).Value(1).Value(0).Value(0).Str(c.name).Ref(600).Ref(601).Ref(602).Ref(603);
    // The variable behind the file name is optional; with it, the save reports its result there
    // instead of ending the program on failure.
    s.Op(OpSaveGrph).Dword(0).Value(rec).Value(0).Value(0).Value(24).Value(10).Str("OUT.BMP").Ref(700);
    Set(s, 701, 1);
    // Starting at 5 proves that the 0 checked below was written by the save.
    SetVar(700, 5);
    ASSERT_TRUE(RunScript(s));
    EXPECT_EQ(GetVar(701), 1);
    EXPECT_EQ(GetVar(700), 0);  // the save's result variable: success
    // Only the 24-bit load passes variables 600 to 603; the last two receive the picture's width
    // and height.
    if (c.bpp == 24) {
      EXPECT_EQ(GetVar(602), 24);
      EXPECT_EQ(GetVar(603), 10);
    }
    Saved saved = ReadSaved("OUT.BMP");
    ASSERT_EQ(saved.w, 24);
    ASSERT_EQ(saved.h, 10);
    ASSERT_EQ(saved.bpp, c.bpp);
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 24; x++) {
        // The file is compared with the source picture, and then the record with the file, so both
        // the load and the save are pinned to the original pixels.
        ASSERT_EQ(saved.At(x, y), PicValue(c.pic, x, y, c.bytes)) << x << "," << y;
        ASSERT_EQ(RecordPixel(rec, x, y), saved.At(x, y));
      }
    rec++;
  }
  // The slots keep the last name used: each case saved to OUT.BMP, and PT2.PT1 was the last 24-bit
  // picture loaded.
  EXPECT_STREQ(TextNameSlots[NameSaveGrph], "OUT.BMP");
  EXPECT_STREQ(TextNameSlots[NameLoadGrph24], "PT2.PT1");
}

TEST_F(PictureCommandsTest, PositionAndKeyOperandsMapOntoTheLoadersAlike) {
  // The operand mapping itself.
  struct Map {
    // Position modes 0, 1 and 2 become -1, 0 and 1, and any other tested value becomes 0. For keys
    // the script's -1 (no key) and -2 (stored key) change places, while 0 and above pass
    // unchanged.
    int32_t in, pos, key;
  } maps[] = {{0, -1, 0}, {1, 0, 1}, {2, 1, 2}, {-1, 0, -2}, {3, 0, 3}, {-2, 0, -1}};
  for (const Map& m : maps) {
    EXPECT_EQ(PicturePositionArg(m.in), m.pos) << m.in;
    EXPECT_EQ(PictureKeyArg(m.in), m.key) << m.in;
  }

  // A picture with a stored key and position, in the three formats that
  // store both, loaded with each posmode and key form: the picture lands at
  // the same place and leaves out the same pixels whichever loader runs.
  constexpr uint32_t StoredKey = 3, GivenKey = 5;
  // Both keys occur several times, in both rows. The value 0 does not occur, so a skipped value of
  // 0 in the table below matches no pixel.
  TestPicture p8{8, 2, {1, 3, 5, 7, 3, 5, 9, 1, 5, 5, 3, 2, 4, 6, 8, 10}};
  TestPicture p24{8, 2, {}};
  // Value v becomes the bytes v, 2v and 3v for blue, green and red, which is the colour rgb
  // computes: 3 gives 0x090603. One expected pattern thus serves 8-bit and 24-bit pictures.
  for (uint8_t v : p8.px) p24.px.insert(p24.px.end(), {v, (uint8_t)(v * 2), (uint8_t)(v * 3)});
  auto rgb = [](uint32_t v) { return v | (v * 2) << 8 | (v * 3) << 16; };
  std::vector<uint32_t> pal(256, 0x102030);
  std::vector<uint8_t> grb(48, 1);
  struct Format {
    const char* name;
    int bpp;
    Bytes file;
    // Where the picture lands by itself. The .g16 case is written with column 1 and must land at x
    // 8, so its stored column counts in steps of eight pixels.
    int storedX, storedY;
  } formats[] = {
      {"K.GRP", 8, WriteGrph256(p8, {(int)StoredKey, 4, 2}, pal), 4, 2},
      {"K.G16", 8, WriteGrph16(p8, {0, (int)StoredKey, 1, 2}, grb), 8, 2},
      {"K.PT1", 24, WritePt1(p24, 2, {(int32_t)rgb(StoredKey), 4, 2}), 4, 2},
  };
  struct Use {
    int32_t posmode, key;
    // Adding 100 marks a position to which the stored one is added: 116 with a stored x of 4 means
    // 16 + 4 = 20.
    int atX, atY;      // -1: the stored position (plus 0); x, y given as 16, 5
    uint32_t skipped;  // picture value left out, 0: none
  } uses[] = {
      {0, -1, -1, -1, 0},           {1, -1, 16, 5, 0}, {2, -1, 16 + 100, 5 + 100, 0},
      {1, -2, 16, 5, StoredKey},    {1, (int32_t)GivenKey, 16, 5, GivenKey},
  };
  for (const Format& f : formats) {
    PutBytes(f.name, f.file);
    for (const Use& u : uses) {
      SCOPED_TRACE(std::string(f.name) + " posmode " + std::to_string(u.posmode) + " key " + std::to_string(u.key));
      ASSERT_TRUE(MakeRecord(30, 0, 0, 0, 48, 24, f.bpp));
      Fill(30, 0xEE);
      int32_t key = u.key;
      if (f.bpp == 24 && key == (int32_t)GivenKey) key = (int32_t)rgb(GivenKey);  // 0x00RRGGBB for .pt1
      Script s;
      if (f.bpp == 24)
        s.Op(OpLoadGrph).Value(30).Value(key).Value(u.posmode).Value(16).Value(5).Str(f.name);
      else if (std::string(f.name) == "K.G16")
        s.Op(OpLoadGrph16).Value(30).Value(key).Value(u.posmode).Value(16).Value(5).Value(-2).Ref(500).Value(0).Str(f.name);
      else
        s.Op(OpLoadPic).Value(30).Value(key).Value(u.posmode).Value(16).Value(5).Value(-2).Ref(500).Str(f.name);
      ASSERT_TRUE(RunScript(s));
      // Undoes the encoding of the table: -1 takes the stored place, 100 and above takes the rest
      // plus the stored place, and other values are used as they are.
      int x0 = u.atX == -1 ? f.storedX : u.atX >= 100 ? u.atX - 100 + f.storedX : u.atX;
      int y0 = u.atY == -1 ? f.storedY : u.atY >= 100 ? u.atY - 100 + f.storedY : u.atY;
      uint32_t empty = f.bpp == 8 ? 0xEE : 0xEEEEEE;
      for (int y = 0; y < 2; y++)
        for (int x = 0; x < 8; x++) {
          uint32_t v = p8.px[y * 8 + x];
          // A pixel equal to the key must show the background fill, not the key's own colour.
          uint32_t want = v == u.skipped ? empty : f.bpp == 8 ? v : rgb(v);
          ASSERT_EQ(RecordPixel(30, x0 + x, y0 + y), want) << x << "," << y;
        }
      // The smallest x0 is 4, so there is a column to the left; it must be untouched, which
      // catches a picture that lands too far left.
      EXPECT_EQ(RecordPixel(30, x0 - 1, y0), empty);
    }
  }
}

TEST_F(PictureCommandsTest, PaletteOperandStoresAppliesOrLeavesThePalette) {
  TestPicture pic{2, 1, {20, 21}};
  std::vector<uint32_t> colours(256, 0);
  colours[20] = 0x112233, colours[21] = 0x445566;
  std::vector<bool> present(256, false);
  // Only these two entries are written to the file with a colour.
  present[20] = present[21] = true;
  PutBytes("C.GRP", WriteGrph256(pic, {}, colours, present));
  ASSERT_TRUE(MakeRecord(8, 1, 0, 0, 8, 4, 8));
  // Each script stops in a wait, so the windows stay (the end would close
  // them).
  auto load = [&](int32_t palmode, int32_t var, int32_t first, uint16_t op) {
    Script s;
    s.Op(op).Value(8).Value(-1).Value(1).Value(0).Value(0).Value(palmode).Ref((uint32_t)var);
    // Only _load_pic2 has this operand; passing it to the other opcode would shift the file name
    // out of place.
    if (op == OpLoadPic2) s.Value(first);
    s.Str("C.GRP");
    s.Op(8).Value(1000000);
    // The previous script was left inside its long wait, and that state must go before a new text
    // starts.
    ResetWaitState();
    RunText(s.Build());
    // Steps two instructions: the load must return 0, meaning the script continues, and the wait
    // must return 1, meaning it holds there. A load that ended the program would make this false.
    return StepInstruction() == 0 && StepInstruction() == 1;
  };
  uint32_t base20 = BasePalette[20];
  // -2: nothing changes anywhere.
  ASSERT_TRUE(load(-2, 2000, 0, OpLoadPic));
  EXPECT_EQ(BasePalette[20], base20);
  EXPECT_EQ(GetVar(2020), 0);
  // 0: script colours into the variables, the palette untouched.
  ASSERT_TRUE(load(0, 2000, 0, OpLoadPic));
  // Script colours have red and blue the other way round from the palette, so 0x112233 arrives as
  // 0x332211.
  EXPECT_EQ(GetVar(2020), 0x332211);
  EXPECT_EQ(GetVar(2021), 0x665544);
  EXPECT_EQ(BasePalette[20], base20);
  // _load_pic2 with first 3: entry 20 lands at var + 23; with -4 at var + 20.
  ASSERT_TRUE(load(0, 3000, 3, OpLoadPic2));
  EXPECT_EQ(GetVar(3023), 0x332211);
  ASSERT_TRUE(load(-4, 4000, 3, OpLoadPic2));
  EXPECT_EQ(GetVar(4020), 0x332211);
  EXPECT_EQ(GetVar(4023), 0);
  EXPECT_EQ(RecordPixel(8, 0, 0), 23);  // pixels shifted by the offset
  // -3: the base palette changes, the screen does not yet.
  uint32_t screen = ScreenPixel(8, 0, 0);
  ASSERT_TRUE(load(-3, 2000, 0, OpLoadPic));
  EXPECT_EQ(BasePalette[20], 0x112233u);
  EXPECT_EQ(ScreenPixel(8, 0, 0), screen);
  // 1: applied, and the shown window is drawn in the new colour.
  ASSERT_TRUE(load(1, 2000, 0, OpLoadPic));
  EXPECT_EQ(EngineColourTable[20].rgbRed, 0x11);
  EXPECT_EQ(ScreenPixel(8, 0, 0), 0x112233u);
}

TEST_F(PictureCommandsTest, ColoursForVariablesPastTheArrayAreDropped) {
  TestPicture pic{2, 1, {0, 255}};
  std::vector<uint32_t> colours(256, 0x010203);
  PutBytes("C.GRP", WriteGrph256(pic, {}, colours));
  ASSERT_TRUE(MakeRecord(8, 0, 0, 0, 8, 4, 8));
  uint32_t last = ScriptVarCount - 1;
  Script s;
  // The colours start nine variables before the last: entries 0 to 9 have a place, and entries 10
  // to 255 would lie past the array.
  s.Op(OpLoadPic).Value(8).Value(-1).Value(1).Value(0).Value(0).Value(0).Ref(last - 9).Str("C.GRP");
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(last), 0x030201);
  EXPECT_EQ(GetVar(last - 9), 0x030201);
  // The variable just below the start must remain untouched.
  EXPECT_EQ(GetVar(last - 10), 0);
}

TEST_F(PictureCommandsTest, MissingPictureShowsTheLoaderBoxAndEndsTheProgram) {
  ASSERT_TRUE(MakeRecord(8, 0, 0, 0, 8, 4, 8));
  Script s;
  s.Op(OpLoadPic).Value(8).Value(-1).Value(1).Value(0).Value(0).Value(-2).Ref(500).Str("NONE.GRP");
  Set(s, 10, 1);
  // The missing file brings up a box that needs an answer, and Cancel ends the program, so the
  // marker stays 0.
  BoxQueueAnswer(IDCANCEL);
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(10), 0);
  ASSERT_GE(BoxLog().size(), 1u);
  EXPECT_NE(BoxLog()[0].text.find("NONE.GRP"), std::string::npos) << BoxLog()[0].text;
}

TEST_F(PictureCommandsTest, CopiesWithKeysAndTheRgbKeyForm) {
  ASSERT_TRUE(MakeRecord(10, 0, 0, 0, 8, 2, 8));
  ASSERT_TRUE(MakeRecord(11, 0, 0, 0, 8, 2, 8));
  ASSERT_TRUE(MakeRecord(12, 0, 0, 0, 8, 2, 24));
  ASSERT_TRUE(MakeRecord(13, 0, 0, 0, 8, 2, 24));
  // Pixel x has the value x in the indexed record and the grey 0x010101 times x in the 24-bit one,
  // so each column is recognisable.
  for (int x = 0; x < 8; x++) SetRecordPixel(10, x, 0, x), SetRecordPixel(12, x, 0, 0x010101u * x);
  Fill(11, 0xEE);
  Fill(13, 0xEE);
  Script s;
  s.Op(OpCopy).Value(0).Value(3).Value(10).Value(0).Value(0).Value(8).Value(1).Value(11).Value(0).Value(0);
  // The key is a colour here, not an index, and the copy goes to row 1 of the target. Being grey,
  // the key reads the same in either byte order.
  s.Op(OpCopyRgbKey).Value(0).Value(0x020202).Value(12).Value(0).Value(0).Value(8).Value(1).Value(13).Value(0).Value(1);
  ASSERT_TRUE(RunScript(s));
  for (int x = 0; x < 8; x++) {
    EXPECT_EQ(RecordPixel(11, x, 0), x == 3 ? 0xEEu : (uint32_t)x) << x;
    EXPECT_EQ(RecordPixel(13, x, 1), x == 2 ? 0xEEEEEEu : 0x010101u * x) << x;
  }
}

// Runs the main text in timer passes on the headless clock until variable
// `flag` is set; the passes it took, or -1.
int RunPassesUntil(uint32_t flag, int limit = 400) {
  // Each round checks the flag right after a pass and only then moves the clock on. Without the 55
  // ms the timed effect would see no time go by, and the limit keeps an effect that never finishes
  // from hanging the test.
  for (int pass = 1; pass <= limit; pass++) {
    TimerPass(0);
    if (GetVar(flag)) return pass;
    HeadlessAdvanceClock(55);
  }
  return -1;
}

TEST_F(PictureCommandsTest, TimedFillAndCopyWaitForTheirLastStep) {
  ASSERT_TRUE(MakeRecord(5, 1, 0, 0, 16, 8, 8));
  ASSERT_TRUE(MakeRecord(6, 0, 0, 0, 16, 8, 8));
  Fill(6, 9);
  struct Case {
    const char* what;
    bool timed;
  } cases[] = {{"cls effect 3", true}, {"cls effect 0", false}, {"copy effect 1", true}, {"copy_nr effect 1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The target is cleared for each case, so the result of the previous one cannot pass for this
    // one.
    Fill(5, 0);
    SetVar(10, 0);
    Script s;
    std::string what = c.what;
    if (what.rfind("cls", 0) == 0)
      s.Op(OpCls).Value(c.timed ? 3 : 0).Value(7).Value(5).Value(0).Value(0).Value(16).Value(8);
    else
      s.Op(c.timed ? OpCopy : OpCopyNr).Value(1).Value(-1).Value(6).Value(0).Value(0).Value(16).Value(8).Value(5)
          .Value(0).Value(0);
    Set(s, 10, 1);
    s.Op(8).Value(1000000);
    ResetWaitState();
    RunText(s.Build());
    // One pass without advancing the clock: an immediate command has already reached the marker, a
    // timed one must still be waiting.
    TimerPass(0);
    BYTE want = what.rfind("cls", 0) == 0 ? 7 : 9;
    if (!c.timed) {
      // Went on in the same slice; the surface changed at once (also for the
      // form without a screen update, whose effect number is not a
      // transition), the screen did not for copy_nr.
      EXPECT_EQ(GetVar(10), 1);
      EXPECT_EQ(RecordPixel(5, 15, 7), want);
      continue;
    }
    EXPECT_EQ(GetVar(10), 0);
    // The fill and the copy each wait in a state of their own.
    EXPECT_EQ(CurrentWaitState, what.rfind("cls", 0) == 0 ? WaitClsEffect : WaitCopyEffect);
    int passes = RunPassesUntil(10);
    // More than two passes proves that the effect ran in steps and was not finished at the first
    // tick.
    ASSERT_GT(passes, 2);  // several steps
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 16; x++) ASSERT_EQ(RecordPixel(5, x, y), want) << x << "," << y;
  }
}

TEST_F(PictureCommandsTest, CopyPatternDataFillsSlotZeroLowByteFirst) {
  Script s;
  s.Op(OpSetCopyPatData);
  // Each operand packs four cells: the first is 0x04030201 for cells 1 to 4, the next 0x08070605,
  // and the last 0x403F3E3D ends at 64.
  for (int i = 0; i < 16; i++) s.Value((int32_t)(0x04030201u + 0x04040404u * i));
  ASSERT_TRUE(RunScript(s));
  for (int i = 0; i < 64; i++) EXPECT_EQ(WipePatterns[0][i], i + 1) << i;
}

TEST_F(PictureCommandsTest, ChipsAndSpritesRoundTripAndFreedStoresAreLeftAlone) {
  ASSERT_TRUE(MakeRecord(10, 0, 0, 0, 8, 4, 8));
  ASSERT_TRUE(MakeRecord(11, 0, 0, 0, 8, 4, 8));
  for (int x = 0; x < 8; x++) SetRecordPixel(10, x, 1, 10 + x);
  Fill(11, 0);
  // Nothing allocated: putting draws nothing.
  Script before;
  before.Op(OpPutChip).Value(0).Value(11).Value(0).Value(0).Value(-1).Value(0).Value(0).Value(-1).Value(-1);
  before.Op(OpPutSprite).Value(0).Value(11).Value(0).Value(0);
  ASSERT_TRUE(RunScript(before));
  // The whole surface is compared, not just the expected place, so a stray write anywhere fails.
  EXPECT_EQ(RecordBytes(11), std::vector<BYTE>(RecordBytes(11).size(), 0));

  Script s;
  s.Op(OpChipAlloc).Value(4096);
  s.Op(OpGetChip).Value(10).Value(2).Value(-1).Value(0).Value(1).Value(8).Value(1);
  s.Op(OpPutChip).Value(2).Value(11).Value(0).Value(2).Value(-2).Value(0).Value(0).Value(-1).Value(-1);
  s.Op(OpSpriteAlloc).Value(4096);
  // Key 12 is the value of source pixel 2 (10 + 2), which is why that column of the sprite stays 0
  // while the chip on the row above shows it.
  s.Op(OpGetSprite).Value(10).Value(1).Value(12).Value(0).Value(1).Value(8).Value(1);
  s.Op(OpPutSprite).Value(1).Value(11).Value(0).Value(3);
  ASSERT_TRUE(RunScript(s));
  for (int x = 0; x < 8; x++) {
    EXPECT_EQ(RecordPixel(11, x, 2), 10u + x);
    EXPECT_EQ(RecordPixel(11, x, 3), x == 2 ? 0u : 10u + x);  // key 12 left out
  }
  // A chip read from a window number outside the table fails: the retry box,
  // Cancel ends the program.
  Script bad;
  bad.Op(OpGetChip).Value(9999).Value(3).Value(-1).Value(0).Value(0).Value(4).Value(4);
  Set(bad, 20, 1);
  BoxQueueAnswer(IDCANCEL);
  ASSERT_TRUE(RunScript(bad));
  EXPECT_EQ(GetVar(20), 0);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], BoxText(u8"GetChipに失敗しました (INIT.SO4)"));
}

TEST_F(PictureCommandsTest, SaveGrphReportsThroughItsResultVariable) {
  ASSERT_TRUE(MakeRecord(10, 0, 0, 0, 8, 4, 8));
  // No surface: failure, 1 in the variable, no box, the script goes on.
  Script s;
  // Record 99 has not been made. Variable 30 starts at 0, so the 1 found there was written by the
  // failed save.
  s.Op(OpSaveGrph).Dword(0).Value(99).Value(0).Value(0).Value(8).Value(4).Str("X.BMP").Ref(30);
  s.Op(OpSaveGrph).Dword(0).Value(10).Value(0).Value(0).Value(8).Value(4).Str("Y.BMP").Ref(31);
  Set(s, 32, 1);
  // Set before the script runs, so the success value 0 must come from the second save.
  SetVar(31, 7);
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(30), 1);
  EXPECT_EQ(GetVar(31), 0);
  EXPECT_EQ(GetVar(32), 1);
  EXPECT_TRUE(BoxLog().empty());
  // Without the variable a failure ends the program.
  Script q;
  q.Op(OpSaveGrph).Dword(0).Value(99).Value(0).Value(0).Value(8).Value(4).Str("X.BMP");
  Set(q, 33, 1);
  ASSERT_TRUE(RunScript(q));
  EXPECT_EQ(GetVar(33), 0);
}

TEST_F(PictureCommandsTest, FailuresShowTheirBoxAndEndTheProgram) {
  ASSERT_TRUE(MakeRecord(10, 0, 0, 0, 64, 8, 8));
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*build)(Script&);
    UINT answer;
    // The check accepts this text anywhere in the first box, which leaves room for a path or other
    // words around it.
    const char8_t* box;  // start of the first box
  } cases[] = {
      {"copy pattern slot 1", [](Script& s) { s.Op(OpGetCopyPat).Value(10).Value(0).Value(1).Value(0).Value(0); },
       IDOK, u8"GetCopyPat に失敗しました"},
      {"copy pattern of no record",
       [](Script& s) { s.Op(OpSetCopyPat).Value(77).Value(0).Value(2).Value(0).Value(0); }, IDOK,
       u8"SetCopyPat に失敗しました"},
      {"sprite of no record",
       [](Script& s) {
         s.Op(OpSpriteAlloc).Value(1024);
         s.Op(OpGetSprite).Value(77).Value(0).Value(-1).Value(0).Value(0).Value(4).Value(4);
       },
       IDCANCEL, u8"GetSprite08に失敗しました"},
      {"missing sprite files", [](Script& s) { s.Op(OpLoadSprites).Str("NO.HDR").Str("NO.DAT"); }, IDCANCEL,
       u8"NO.HDR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoxLogClear();
    // Cleared for each case, so that 0 at the end means this script stopped before its marker.
    SetVar(20, 0);
    Script s;
    c.build(s);
    Set(s, 20, 1);
    BoxQueueAnswer(c.answer);
    ASSERT_TRUE(RunScript(s));
    EXPECT_EQ(GetVar(20), 0);
    // A failure may bring up more than one box; only the first is compared.
    ASSERT_GE(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find((const char*)c.box), std::string::npos) << BoxTexts()[0];
  }
}

TEST_F(PictureCommandsTest, SpriteFilesAndChipFramesThroughTheirCommands) {
  ASSERT_TRUE(MakeRecord(10, 0, 0, 0, 8, 4, 8));
  ASSERT_TRUE(MakeRecord(11, 0, 0, 0, 24, 12, 8));
  for (int x = 0; x < 8; x++) SetRecordPixel(10, x, 0, 30 + x);
  Script s;
  s.Op(OpSpriteAlloc).Value(2048);
  s.Op(OpGetSprite).Value(10).Value(4).Value(-1).Value(0).Value(0).Value(8).Value(1);
  // Variable 40 receives the result of the save; it holds 9 beforehand, so the 0 expected later is
  // a written one.
  s.Op(OpSaveSprites).Str("S.HDR").Str("S.DAT").Ref(40);
  s.Op(OpSpriteAlloc).Value(2048);  // discards the sprite
  s.Op(OpLoadSprites).Str("S.HDR").Str("S.DAT");
  s.Op(OpPutSprite).Value(4).Value(11).Value(2).Value(0);
  // A 3 x 3 frame of 1 x 1 chips: chip i is pixel 30 + i.
  s.Op(OpChipAlloc).Value(2048);
  for (int i = 0; i < 8; i++) s.Op(OpGetChip).Value(10).Value(i).Value(-1).Value(i).Value(0).Value(1).Value(1);
  // The frame starts at x 0, y 4 and is 3 chips wide and 3 high. With chips of one pixel it covers
  // x 0 to 2 and y 4 to 6.
  s.Op(OpPutChipFrame).Value(11).Value(0).Value(4).Value(3).Value(3);
  // Nine cells follow, each a chip number and a second operand of -1. Only eight chips exist, so
  // the ninth cell wraps round to chip 0.
  for (int i = 0; i < 9; i++) s.Value(i % 8).Value(-1);
  SetVar(40, 9);
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(GetVar(40), 0);
  // The sprite was put at x 2, so source column x appears at 2 + x, and its pixels can only have
  // come from the files.
  for (int x = 0; x < 8; x++) EXPECT_EQ(RecordPixel(11, 2 + x, 0), 30u + x);
  EXPECT_EQ(RecordPixel(11, 0, 4), 30u);      // top-left cell
  EXPECT_EQ(RecordPixel(11, 2, 6), 38u - 8);  // bottom-right: chip 8 % 8 = 0
  EXPECT_STREQ(TextNameSlots[NameLoadSprite1], "S.DAT");
}

}  // namespace
