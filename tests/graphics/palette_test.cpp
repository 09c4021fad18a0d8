// The engine palette: the identity form at start, faded entries, what
// FadePalette leaves alone, applying to the surfaces, the timed fade in the
// timer tick, and the palette window.
#include "graphics/palette.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/base/script_vars.h"
#include "app/timer_pass.h"
#include "files/file_loc.h"
#include "graphics/palette_window.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"
#include "platform/pixels/surface.h"
#include "platform/windows/window.h"
#include "tests/support/graphics_env.h"

using namespace sb;

namespace {

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override { main = ResetGraphics(); }
  void TearDown() override { EXPECT_EQ(BoxUnscriptedCount(), 0); }
  static uint32_t Table(int i) {
    const RGBQUAD& q = EngineColourTable[i];
    return (uint32_t)q.rgbRed << 16 | q.rgbGreen << 8 | q.rgbBlue;
  }
  static uint32_t Logical(int i) {
    const PALETTEENTRY& e = EnginePalette.palPalEntry[i];
    return (uint32_t)e.peRed << 16 | e.peGreen << 8 | e.peBlue;
  }
  static int FullRedraws(HWND hwnd) {
    int count = 0;
    for (size_t i = 0; i < PresentedCount(); i++) {
      PresentedRect p = PresentedAt(i);
      if (p.hwnd == hwnd && p.rect.left == 0 && p.rect.top == 0 && p.rect.right == 800) count++;
    }
    return count;
  }
  HWND main = 0;
};

TEST_F(PaletteTest, IdentityPaletteAtStart) {
  EXPECT_EQ(EnginePalette.palVersion, 0x300);
  EXPECT_EQ(EnginePalette.palNumEntries, 256);
  EXPECT_NE(EnginePaletteHandle, 0u);
  EXPECT_EQ(BasePalette[0], 0x000000u);
  EXPECT_EQ(BasePalette[1], 0x800000u);
  EXPECT_EQ(BasePalette[9], 0xA6CAF0u);
  EXPECT_EQ(BasePalette[246], 0xFFFBF0u);
  EXPECT_EQ(BasePalette[255], 0xFFFFFFu);
  for (int i = 0; i < 256; i++) {
    bool fixed = i < 10 || i > 245;
    EXPECT_EQ(PaletteFadeFlags[i], fixed ? 0 : 1) << i;
    EXPECT_EQ(EnginePalette.palPalEntry[i].peFlags, fixed ? 0 : PC_RESERVED) << i;
    EXPECT_EQ(Table(i), BasePalette[i]) << i;
    if (!fixed) {
      EXPECT_EQ(BasePalette[i], 0u);
    }
  }
  // Record 0's surface starts with this table.
  RGBQUAD q[256];
  ASSERT_EQ(GetDIBColorTable(RecordSurface(0)->bitmap, 0, 256, q), 256u);
  EXPECT_EQ(q[255].rgbRed, 255);
}

TEST_F(PaletteTest, EntriesFollowTheLevel) {
  SetPaletteEntryFaded(20, 0x808080);
  EXPECT_EQ(Table(20), 0x808080u);
  EXPECT_EQ(Logical(20), 0x808080u);
  SetVar(VarFadeLevel, 0);
  SetPaletteEntryFaded(20, 0x808080);
  EXPECT_EQ(Table(20), 0u);
  EXPECT_EQ(BasePalette[20], 0x808080u);
  SetVar(VarFadeLevel, 511);
  FadePalette();
  EXPECT_EQ(Table(20), 0xFFFFFFu);  // 128 toward white at 255: (128*255*255 >> 16) + 128 - ... = 255
  EXPECT_EQ(Table(30), 0xFEFEFEu);  // black toward white gives 254
  SetVar(VarFadeLevel, 256);
  FadePalette();
  EXPECT_EQ(Table(20), 0x808080u);
  // Out-of-range entries are ignored.
  SetPaletteEntryFaded(-1, 0x123456);
  SetPaletteEntryFaded(256, 0x123456);
}

TEST_F(PaletteTest, FadePaletteLeavesTheStaticEntriesAlone) {
  PaletteFadeFlags[5] = 1;
  PaletteFadeFlags[250] = 1;
  SetVar(VarFadeLevel, 0);
  FadePalette();
  EXPECT_EQ(Table(5), BasePalette[5]);
  EXPECT_EQ(Table(250), BasePalette[250]);
  // Setting the entry again takes the flag into account.
  SetPaletteEntryFaded(5, 0xFFFFFF);
  EXPECT_EQ(Table(5), 0u);
  // An entry whose flag is cleared keeps its base colour through fades.
  PaletteFadeFlags[100] = 0;
  SetPaletteEntryFaded(100, 0x102030);
  FadePalette();
  EXPECT_EQ(Table(100), 0x102030u);
}

TEST_F(PaletteTest, ApplyPushesTheTableIntoEightBitSurfaces) {
  ASSERT_TRUE(MakeRecord(5, 1, 0, 0, 8, 8, 8));
  ASSERT_TRUE(MakeRecord(6, 0, 0, 0, 8, 8, 8));
  ASSERT_TRUE(MakeRecord(7, 1, 20, 0, 8, 8, 24));
  SetPaletteEntryFaded(0, 0x00FF00);
  EXPECT_EQ(ScreenPixel(5, 1, 1), 0u);  // not yet applied
  ClearPresented();
  ApplyPalette();
  EXPECT_EQ(ScreenPixel(5, 1, 1), 0x00FF00u);
  EXPECT_EQ(ScreenPixel(0, 1, 1), 0x00FF00u);
  EXPECT_EQ(ScreenPixel(7, 1, 1), 0u);  // 24-bit: untouched
  RGBQUAD q;
  GetDIBColorTable(RecordSurface(6)->bitmap, 0, 1, &q);
  EXPECT_EQ(q.rgbGreen, 0xFF);
  for (size_t i = 0; i < PresentedCount(); i++) {
    EXPECT_NE(PresentedAt(i).hwnd, RecordWindow(7));
    EXPECT_NE(PresentedAt(i).hwnd, 0u);
  }
}

TEST_F(PaletteTest, PendingPaletteIsAppliedOnce) {
  ClearPresented();
  ApplyPendingPalette();
  EXPECT_EQ(FullRedraws(main), 0);
  PalettePending = 1;
  ApplyPendingPalette();
  EXPECT_EQ(FullRedraws(main), 1);
  EXPECT_EQ(PalettePending, 0);
}

// Only opcodes 0x100-0x10F put the apply off, the undefined 0x104-0x10F
// among them; the fade wait and the block statements do not.
TEST_F(PaletteTest, ApplyWaitsForTheNextPaletteOpcodeOnly) {
  struct Case {
    unsigned opcode;
    int applies;
  } cases[] = {{0x0FF, 1}, {0x100, 0}, {0x101, 0}, {0x104, 0}, {0x10F, 0},
               {0x110, 1}, {0x117, 1}, {0x200, 1}, {0x001, 1}};
  for (const Case& c : cases) {
    const BYTE next[4] = {(BYTE)c.opcode, (BYTE)(c.opcode >> 8), 4, 0};
    ClearPresented();
    ApplyPaletteUnlessPaletteOp(next, sizeof next);
    EXPECT_EQ(FullRedraws(main), c.applies) << std::hex << c.opcode;
  }
  // No instruction left to look at: applied.
  ClearPresented();
  ApplyPaletteUnlessPaletteOp(nullptr, 0);
  EXPECT_EQ(FullRedraws(main), 1);
}

TEST_F(PaletteTest, TimedFadeStepsInTheTimerTick) {
  SetPaletteEntryFaded(50, 0xFFFFFF);
  SetVar(VarFadeTarget, 0);
  int ticks = 0;
  while (!IsPaletteFadeDone() && ticks < 100) {
    TimerTick();
    ticks++;
    EXPECT_EQ(GetVar(VarFadeLevel), 256 - 8 * ticks);
  }
  EXPECT_EQ(ticks, 32);
  EXPECT_EQ(Table(50), 0u);
  EXPECT_EQ(ScreenPixel(0, 0, 0), 0u);
  // A step of 0 or less ends the fade where it stands.
  SetVar(VarFadeTarget, 256);
  SetVar(VarFadeStep, 0);
  EXPECT_TRUE(IsPaletteFadeDone());
  TimerTick();
  EXPECT_EQ(GetVar(VarFadeLevel), 0);
  SetVar(VarFadeStep, -8);
  TimerTick();
  EXPECT_EQ(GetVar(VarFadeLevel), 0);
}

TEST_F(PaletteTest, PaletteWindowOpensAtItsDefaultPlaceAndRemembersIt) {
  ASSERT_EQ(PaletteWindow(main), 0);
  ASSERT_TRUE(RecordInUse(PaletteWindowRecord));
  POINT p = {0, 0}, m = {0, 0};
  ClientToScreen(RecordWindow(PaletteWindowRecord), &p);
  ClientToScreen(main, &m);
  EXPECT_EQ(p.x - m.x, 240);
  EXPECT_EQ(p.y - m.y, 400);
  EXPECT_EQ(GetFileLoc(FileLocPalette), 1);
  const WindowSurface* s = RecordSurface(PaletteWindowRecord);
  EXPECT_EQ(s->width, 160);
  EXPECT_EQ(s->bits[0], 0);
  EXPECT_EQ(s->bits[15 * s->rowBytes + 25], 16 + 2);  // row 1, column 2
  EXPECT_EQ(s->bits[159 * s->rowBytes + 159], 255);
  // The window shows the faded palette after each apply.
  SetPaletteEntryFaded(18, 0x0000FF);
  ApplyPalette();
  EXPECT_EQ(ScreenPixel(PaletteWindowRecord, 25, 15), 0x0000FFu);

  RECT r;
  GetWindowRect(RecordWindow(PaletteWindowRecord), &r);
  MoveWindow(RecordWindow(PaletteWindowRecord), r.left - 40, r.top - 30, r.right - r.left, r.bottom - r.top, 1);
  ASSERT_EQ(PaletteWindow(main), 0);  // closes
  EXPECT_FALSE(RecordInUse(PaletteWindowRecord));
  EXPECT_EQ(GetFileLoc(FileLocPalette), 0);
  EXPECT_EQ(GetFileLoc(FileLocPalette + 1), 200);
  EXPECT_EQ(GetFileLoc(FileLocPalette + 2), 370);
  PaletteWindowAtStart(main);
  EXPECT_FALSE(RecordInUse(PaletteWindowRecord));
  SetFileLoc(FileLocPalette, 1);
  PaletteWindowAtStart(main);
  ASSERT_TRUE(RecordInUse(PaletteWindowRecord));
  p = {0, 0};
  ClientToScreen(RecordWindow(PaletteWindowRecord), &p);
  EXPECT_EQ(p.x - m.x, 200);
  EXPECT_EQ(p.y - m.y, 370);
}

// The positions file is anyone's to edit: positions at the ends of 32 bits
// open the window and are stored back when it closes.
TEST_F(PaletteTest, PaletteWindowTakesAnyStoredPosition) {
  const int32_t values[] = {INT32_MAX, INT32_MIN, INT32_MAX - 50, INT32_MIN + 50, -100000, 0};
  for (int32_t x : values) {
    for (int32_t y : {x, 7}) {
      SetFileLoc(FileLocPalette, 1);
      SetFileLoc(FileLocPalette + 1, x);
      SetFileLoc(FileLocPalette + 2, y);
      PaletteWindowAtStart(main);
      ASSERT_TRUE(RecordInUse(PaletteWindowRecord)) << x << "," << y;
      ASSERT_EQ(PaletteWindow(main), 0);
      EXPECT_FALSE(RecordInUse(PaletteWindowRecord));
      EXPECT_EQ(GetFileLoc(FileLocPalette), 0);
    }
  }
}

}  // namespace
