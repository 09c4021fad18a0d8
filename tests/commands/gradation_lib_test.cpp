// The gradation copy lib's rows against their workers called directly: the
// same random surfaces, the row run from a built script and the worker with
// the operands in the row's order must leave identical bytes on every record
// and the same screen updates (the _nr rows none). Then the rows with their
// own logic: the screen blit, the variable blocks (cut to the array), the
// 8-to-24 loader's key and position operands with its optional results, the
// plug-in reload, the registered character's box, and the undefined rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "commands/lib_dispatch.h"
#include "core/script/command_table.h"
#include "core/base/script_vars.h"
#include "graphics/gradation.h"
#include "graphics/fill_copy.h"
#include "graphics/picture_load.h"
#include "graphics/picture_plugins.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/pixels/surface.h"
#include "tests/commands/lib_run.h"
#include "tests/core/statement_run.h"
#include "tests/files/game_folder.h"
#include "tests/support/graphics_env.h"
#include "tests/support/picture_writers.h"
#include "tests/support/record_pixels.h"
#include "text/def_moji.h"

using namespace sb;

namespace {

constexpr int A = 40, B = 41, M = 42, D = 43;
constexpr int Records[] = {A, B, M, D};

class GradationLibTest : public GameFolderTest {
 protected:
  void SetUp() override {
    ResetGraphics(200, 100);
    GameFolderTest::SetUp();
    // Shown records side by side, so every update reaches a screen.
    ASSERT_TRUE(MakeRecord(A, 1, 0, 0, 24, 10, 24));
    ASSERT_TRUE(MakeRecord(B, 1, 30, 0, 24, 10, 24));
    ASSERT_TRUE(MakeRecord(M, 1, 60, 0, 24, 10, 24));
    ASSERT_TRUE(MakeRecord(D, 1, 90, 0, 24, 10, 24));
  }
  void TearDown() override {
    UnloadSusiePlugins();
    EXPECT_EQ(BoxUnscriptedCount(), 0);
    GameFolderTest::TearDown();
  }
  void Randomise(uint32_t seed) {
    std::mt19937 rng(seed);
    for (int n : Records) RandomiseRecordBytes(n, rng, 256);
  }
  std::vector<std::vector<BYTE>> Snapshot() {
    std::vector<std::vector<BYTE>> s;
    for (int n : Records) s.push_back(RecordBytes(n));
    return s;
  }
  // Runs sub-command `sub` with `values` as its operands.
  bool RunRow(uint32_t sub, const std::vector<int32_t>& values) {
    Script s;
    s.Op(LibGradationCopy).Dword(sub);
    for (int32_t v : values) s.Value(v);
    return RunRows(s);
  }
  void PutBytes(const std::string& rel, const Bytes& b) { Put(rel, std::string(b.begin(), b.end())); }
};

// Script colour 0x00BBGGRR of a 24-bit pixel, for keys that occur.
int32_t ColourAt(int n, int x, int y) {
  const BYTE* p = RecordPixelAt(n, x, y);
  return p[2] | p[1] << 8 | p[0] << 16;
}

struct RowCase {
  uint32_t sub;  // the updating row; sub + 1 is its _nr twin
  std::function<std::vector<int32_t>()> operands;
  std::function<void(int update)> worker;
};

TEST_F(GradationLibTest, PixelRowsMatchTheirWorkers) {
  // Operands distinct enough that a swapped pair would draw elsewhere.
  const int32_t lv = 0x30A0E0, b = 0x30, g = 0xA0, r = 0xE0;
  int32_t k1 = 0, k2 = 0;
  const RowCase cases[] = {
      {0, [&] { return std::vector<int32_t>{lv, A, 1, 2, 9, 5, D, 4, 3}; },
       [&](int u) { GradationCopy(lv, A, 1, 2, 9, 5, D, 4, 3, u); }},
      {2, [&] { return std::vector<int32_t>{b, g, r, A, 1, 2, 9, 5, D, 4, 3}; },
       [&](int u) { GradationCopy(lv, A, 1, 2, 9, 5, D, 4, 3, u); }},
      {4, [&] { return std::vector<int32_t>{lv, k1, A, 1, 2, 9, 5, D, 4, 3}; },
       [&](int u) { GradationCopyKey(lv, k1, A, 1, 2, 9, 5, D, 4, 3, u); }},
      {6, [&] { return std::vector<int32_t>{b, g, r, k1, A, 1, 2, 9, 5, D, 4, 3}; },
       [&](int u) { GradationCopyKey(lv, k1, A, 1, 2, 9, 5, D, 4, 3, u); }},
      {8, [&] { return std::vector<int32_t>{lv, k1, k2, A, 1, 2, 9, 5, D, 4, 3}; },
       [&](int u) { GradationCopyKey2(lv, k1, k2, A, 1, 2, 9, 5, D, 4, 3, u); }},
      {10, [&] { return std::vector<int32_t>{b, g, r, k1, k2, A, 1, 2, 9, 5, D, 4, 3}; },
       [&](int u) { GradationCopyKey2(lv, k1, k2, A, 1, 2, 9, 5, D, 4, 3, u); }},
      {12, [&] { return std::vector<int32_t>{lv, k1, k2, A, 1, 2, B, 3, 1, 9, 5, D, 4, 3}; },
       [&](int u) { GradationCopyKey3(lv, k1, k2, A, 1, 2, B, 3, 1, 9, 5, D, 4, 3, u); }},
      {14, [&] { return std::vector<int32_t>{b, g, r, k1, k2, A, 1, 2, B, 3, 1, 9, 5, D, 4, 3}; },
       [&](int u) { GradationCopyKey3(lv, k1, k2, A, 1, 2, B, 3, 1, 9, 5, D, 4, 3, u); }},
      {16, [&] { return std::vector<int32_t>{A, 1, 2, B, 3, 1, 9, 5, D, 4, 3}; },
       [&](int u) { CmpCopy(A, 1, 2, B, 3, 1, 9, 5, D, 4, 3, u); }},
      {18, [&] { return std::vector<int32_t>{lv, A, 1, 2, B, 3, 1, 9, 5, D, 4, 3}; },
       [&](int u) { BlendCopyConst(lv, A, 1, 2, B, 3, 1, 9, 5, D, 4, 3, u); }},
      {20, [&] { return std::vector<int32_t>{b, g, r, A, 1, 2, B, 3, 1, 9, 5, D, 4, 3}; },
       [&](int u) { BlendCopyConst(lv, A, 1, 2, B, 3, 1, 9, 5, D, 4, 3, u); }},
      {22, [&] { return std::vector<int32_t>{A, 1, 2, B, 3, 1, M, 2, 4, 9, 5, D, 4, 3}; },
       [&](int u) { BlendCopyMask(A, 1, 2, B, 3, 1, M, 2, 4, 9, 5, D, 4, 3, u); }},
      {24, [&] { return std::vector<int32_t>{1, A, 1, 2, B, 3, 1, M, 2, 4, 9, 5, D, 4, 3}; },
       [&](int u) { BlendCopyMask1(1, A, 1, 2, B, 3, 1, M, 2, 4, 9, 5, D, 4, 3, u); }},
      {26, [&] { return std::vector<int32_t>{2, A, 1, 2, 0, B, 3, 1, 9, 5, 1, D, 4, 3}; },
       [&](int u) { MinChannelCopy(2, A, 1, 2, 0, B, 3, 1, 9, 5, 1, D, 4, 3, u); }},
      {28, [&] { return std::vector<int32_t>{2, A, 1, 2, 9, 5, 0, D, 4, 3}; },
       [&](int u) { MinChannelInPlace(2, A, 1, 2, 9, 5, 0, D, 4, 3, u); }},
      {31, [&] { return std::vector<int32_t>{A, 1, 2, B, 3, 1, 9, 5, D, 4, 3}; },
       [&](int u) { BlendCopySelf(A, 1, 2, B, 3, 1, 9, 5, D, 4, 3, u); }},
      {33, [&] { return std::vector<int32_t>{A, 1, 2, 9, 5, D, 4, 3}; },
       [&](int u) { BlendCopySelfDest(A, 1, 2, 9, 5, D, 4, 3, u); }},
      {40, [&] { return std::vector<int32_t>{A, 1, 2, 9, 5, D, 4, 3, 13, 4}; },
       [&](int u) { StretchCopyWindow(A, 1, 2, 9, 5, D, 4, 3, 13, 4, u); }},
      {42, [&] { return std::vector<int32_t>{2, A, 1, 2, 9, 5, 0, D, 4, 3}; },
       [&](int u) { CopyChannel(2, A, 1, 2, 9, 5, 0, D, 4, 3, u); }},
      {44, [&] { return std::vector<int32_t>{2, A, 1, 2, 9, 5, 0, D, 4, 3}; },
       [&](int u) { SwapChannel(2, A, 1, 2, 9, 5, 0, D, 4, 3, u); }},
      {46, [&] { return std::vector<int32_t>{A, 1, 2, 9, 5, D, 4, 3}; },
       [&](int u) { SwapRect24(A, 1, 2, 9, 5, D, 4, 3, u); }},
  };
  uint32_t seed = 1;
  for (const RowCase& c : cases) {
    for (int update : {1, 0}) {
      uint32_t sub = c.sub + (update ? 0 : 1);
      Randomise(seed);
      k1 = ColourAt(A, 3, 3), k2 = ColourAt(A, 5, 4);  // keys that occur in the source
      ClearPresented();
      ASSERT_TRUE(RunRow(sub, c.operands())) << sub;
      auto byRow = Snapshot();
      size_t rowPresents = PresentedCount();

      Randomise(seed);
      ClearPresented();
      c.worker(update);
      EXPECT_EQ(byRow, Snapshot()) << "row " << sub;
      EXPECT_EQ(rowPresents, PresentedCount()) << "row " << sub;
      EXPECT_EQ(rowPresents > 0, update == 1) << "row " << sub;
      seed++;
    }
  }
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(GradationLibTest, RgbRowsPutTheFirstValueInTheBlueChannel) {
  // _grad_copy_rgb 255, 0, 0 is the level 0xFF0000: the blue channel kept,
  // green and red cleared.
  ClsWindow(0, 0x00C08040, 1, A, 0, 0, 24, 10, 0);
  ClsWindow(0, 0, 1, D, 0, 0, 24, 10, 0);
  ASSERT_TRUE(RunRow(3, {255, 0, 0, A, 0, 0, 4, 4, D, 0, 0}));
  const BYTE* p = RecordPixelAt(D, 1, 1);
  EXPECT_GT(p[0], 0xB0);  // blue 0xC0 at full level
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 0);
}

TEST_F(GradationLibTest, BlitWindowDrawsOnTheScreenOnly) {
  Randomise(7);
  auto before = Snapshot();
  ClearPresented();
  ASSERT_TRUE(RunRow(30, {A, 2, 1, 6, 4, D, 10, 5}));
  EXPECT_EQ(before, Snapshot());
  ASSERT_GT(PresentedCount(), 0u);
  for (int j = 0; j < 4; j++)
    for (int i = 0; i < 6; i++) EXPECT_EQ(ScreenPixel(D, 10 + i, 5 + j), RecordPixel(A, 2 + i, 1 + j)) << i << "," << j;
}

TEST_F(GradationLibTest, RectsMoveThroughVariablesAndStopAtTheArrayEnd) {
  Randomise(3);
  // 4 x 2 pixels: 24 bytes in six variables from 500 on.
  Script s;
  s.Op(LibGradationCopy).Dword(37).Value(A).Value(2).Value(3).Value(4).Value(2).Ref(500);
  s.Op(LibGradationCopy).Dword(39).Ref(500).Value(D).Value(10).Value(6).Value(4).Value(2);
  ClearPresented();
  ASSERT_TRUE(RunRows(s));
  EXPECT_EQ(PresentedCount(), 0u);  // _put_rect24_nr
  const BYTE* v = (const BYTE*)&ScriptVars[500];
  for (int j = 0; j < 2; j++)
    for (int i = 0; i < 4; i++) {
      EXPECT_EQ(memcmp(v + 12 * j + 3 * i, RecordPixelAt(A, 2 + i, 3 + j), 3), 0) << i << "," << j;
      EXPECT_EQ(RecordPixel(D, 10 + i, 6 + j), RecordPixel(A, 2 + i, 3 + j));
    }
  EXPECT_EQ(GetVar(506), 0);

  // _put_rect24 shows its rectangle.
  ClearPresented();
  Script u;
  u.Op(LibGradationCopy).Dword(38).Ref(500).Value(D).Value(0).Value(0).Value(4).Value(2);
  ASSERT_TRUE(RunRows(u));
  EXPECT_GT(PresentedCount(), 0u);

  // A block that would run past the last variable keeps the rows that fit
  // (two of three, six bytes each) and writes nothing beyond the array.
  uint32_t last = ScriptVarCount - 4;  // 16 bytes left
  ScriptVars[last + 3] = 0x5A5A5A5A;
  Script e;
  e.Op(LibGradationCopy).Dword(37).Value(A).Value(0).Value(0).Value(2).Value(3).Ref(last);
  e.Op(LibGradationCopy).Dword(37).Value(A).Value(0).Value(0).Value(2).Value(3).Ref(ScriptVarCount + 10);
  e.Op(LibGradationCopy).Dword(39).Ref(ScriptVarCount + 10).Value(D).Value(0).Value(0).Value(2).Value(3);
  ASSERT_TRUE(RunRows(e));
  const BYTE* t = (const BYTE*)&ScriptVars[last];
  EXPECT_EQ(memcmp(t, RecordPixelAt(A, 0, 0), 6), 0);
  EXPECT_EQ(memcmp(t + 6, RecordPixelAt(A, 0, 1), 6), 0);
  EXPECT_EQ((uint32_t)ScriptVars[last + 3], 0x5A5A5A5Au);
}

TEST_F(GradationLibTest, LoadPic8To24MapsKeyAndPositionAndFillsTheResults) {
  // Four pixels, stored key 1, stored position (2, 1).
  TestPicture pic{4, 1, {0, 1, 2, 1}};
  Grph256Header head;
  head.key = 1, head.x = 2, head.y = 1;
  PutBytes("E.GRP", WriteGrph256(pic, head, {0x00AA0000, 0x0000BB00, 0x000000CC}));
  struct {
    int32_t key, mode;
    int x, y;        // where pixel 0 lands
    bool keyDrawn;   // pixel 1 (the stored key) drawn
  } cases[] = {
      // Key -2 none, -1 the stored one, else a palette index; mode + 1 is the
      // decoder's position mode.
      {-2, -1, 5, 3, true},   // no key, at the given point
      {-1, -2, 2, 1, false},  // the stored key; the file's place
      {1, 0, 7, 4, false},    // palette index 1 left out; the given point plus the file's
      {3, -1, 5, 3, true},    // an index the picture does not use
      {-2, 1, 5, 3, true},    // other modes land at the given point
      {-2, 7, 5, 3, true},
      {-2, INT32_MAX, 5, 3, true},
  };
  for (auto& c : cases) {
    ClsWindow(0, 0x00777777, 1, D, 0, 0, 24, 10, 0);
    Script s;
    s.Op(LibGradationCopy).Dword(35).Value(D).Value(c.key).Value(c.mode).Value(5).Value(3).Str("E.GRP");
    s.Ref(600).Ref(601).Ref(602).Ref(603);
    ASSERT_TRUE(RunRows(s)) << c.key;
    EXPECT_EQ(RecordPixel(D, c.x, c.y), 0xAA0000u) << c.key << "/" << c.mode;
    EXPECT_EQ(RecordPixel(D, c.x + 1, c.y), c.keyDrawn ? 0x00BB00u : 0x777777u) << c.key << "/" << c.mode;
    EXPECT_EQ(GetVar(600), c.x);
    EXPECT_EQ(GetVar(601), c.y);
    EXPECT_EQ(GetVar(602), 4);
    EXPECT_EQ(GetVar(603), 1);
  }

  // Without the four variables nothing more is read: the next instruction runs.
  SetVar(600, -5);
  Script n;
  n.Op(LibGradationCopy).Dword(35).Value(D).Value(-2).Value(-1).Value(0).Value(0).Str("E.GRP");
  Set(n, 700, 1);
  ASSERT_TRUE(RunRows(n));
  EXPECT_EQ(GetVar(700), 1);
  EXPECT_EQ(GetVar(600), -5);
  EXPECT_EQ(RecordPixel(D, 0, 0), 0xAA0000u);
  EXPECT_TRUE(BoxLog().empty());

  // A picture that cannot be loaded ends the program after the loader's box.
  Script f;
  f.Op(LibGradationCopy).Dword(35).Value(D).Value(-2).Value(-1).Value(0).Value(0).Str("NONE.GRP");
  Set(f, 701, 1);
  BoxQueueAnswer(IDCANCEL);
  EXPECT_FALSE(RunRows(f));
  EXPECT_EQ(GetVar(701), 0);
  EXPECT_FALSE(BoxLog().empty());
  BoxClearAnswers();
}

TEST_F(GradationLibTest, PluginReloadInEveryBuild) {
  namespace fs = std::filesystem;
  fs::copy_file(TEST_PICTURE_PLUGIN, game / "t.spi");
  Script s;
  s.Op(LibGradationCopy).Dword(36);
  ASSERT_TRUE(RunRows(s));
  EXPECT_EQ(SusiePluginCount(), 1);
  UnloadSusiePlugins();

  // The uninstaller has no plug-ins: the row reads nothing and does nothing.
  CurrentBuild = &PeldrinBuild;
  FillCommandTable();
  Script p;
  p.Op(LibGradationCopy).Dword(36);
  Set(p, 702, 1);
  ASSERT_TRUE(RunRows(p));
  EXPECT_EQ(SusiePluginCount(), 0);
  EXPECT_EQ(GetVar(702), 1);
}

TEST_F(GradationLibTest, DefMojiAsksAgainWhileRefused) {
  Randomise(4);
  // Size 100 is over the player's limit: the box, answered Yes then No.
  BoxQueueAnswer(IDYES);
  BoxQueueAnswer(IDNO);
  Script s;
  s.Op(LibGradationCopy).Dword(48).Value(3).Value(1).Value(A).Value(1).Value(2).Value(100).Value(-4);
  Set(s, 703, 1);
  ASSERT_TRUE(RunRows(s));
  ASSERT_EQ(BoxLog().size(), 2u);
  EXPECT_EQ(BoxLog()[0].text,
            BoxText(u8"_set_def_moji 再度登録しますか(x:1 / y:2 / fontsize:100 / ybase:-4 ) (INIT.SO4)"));
  EXPECT_EQ(BoxLog()[0].flags, 51u);
  EXPECT_EQ(GetVar(703), 1);

  // Cancel ends the program.
  BoxLogClear();
  BoxQueueAnswer(IDCANCEL);
  Script c;
  c.Op(LibGradationCopy).Dword(48).Value(40).Value(1).Value(A).Value(0).Value(0).Value(8).Value(0);
  Set(c, 704, 1);
  EXPECT_FALSE(RunRows(c));
  EXPECT_EQ(BoxLog().size(), 1u);
  EXPECT_EQ(GetVar(704), 0);

  // A good registration asks nothing.
  BoxLogClear();
  Script g;
  g.Op(LibGradationCopy).Dword(48).Value(3).Value(1).Value(A).Value(1).Value(2).Value(8).Value(0);
  ASSERT_TRUE(RunRows(g));
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(GradationLibTest, UndefinedRowsAndOperandErrors) {
  Randomise(9);
  auto before = Snapshot();
  // 49 and a negative number skip their operands silently.
  Script s;
  s.Op(LibGradationCopy).Dword(49).Value(1).Value(2).Str("x");
  s.Op(LibGradationCopy).Dword(0xFFFFFFF0u).Value(1);
  Set(s, 705, 1);
  ASSERT_TRUE(RunRows(s));
  EXPECT_EQ(GetVar(705), 1);
  // Windows without records and rectangles far outside change nothing and
  // crash nothing.
  Script e;
  e.Op(LibGradationCopy).Dword(1).Value(0x808080).Value(300).Value(0).Value(0).Value(5).Value(5).Value(D)
      .Value(0).Value(0);
  e.Op(LibGradationCopy).Dword(19).Value(0x808080).Value(A).Value(-100000).Value(0).Value(B).Value(0).Value(0)
      .Value(0x7FFFFFFF).Value(0x7FFFFFFF).Value(D).Value(0).Value(0);
  e.Op(LibGradationCopy).Dword(43).Value(7).Value(A).Value(0).Value(0).Value(5).Value(5).Value(-3).Value(D)
      .Value(0).Value(0);
  e.Op(LibGradationCopy).Dword(30).Value(-1).Value(0).Value(0).Value(5).Value(5).Value(999).Value(0).Value(0);
  Set(e, 706, 1);
  ASSERT_TRUE(RunRows(e));
  EXPECT_EQ(GetVar(706), 1);
  EXPECT_EQ(before, Snapshot());
  EXPECT_TRUE(BoxLog().empty());
}

}  // namespace
