// Surfaces and palettes of the platform layer: sizes and depths, colour
// tables, presenting into a window's screen image with clipping and
// scaling, the static colours of the system palette.
#include "platform/pixels/surface.h"

#include <gtest/gtest.h>

#include "platform/host/headless.h"
#include "platform/pixels/palette.h"
#include "platform/windows/window.h"

namespace {

// Draws from DIB surfaces into a small frameless window and reads the result back from its screen
// image, the log of presented rectangles and the system palette. The fixture resets the shared
// headless and screen state and makes a fresh 20 by 10 window for each test, so coordinates and
// expected clipping follow from that size. Surface tests write raw bits, copy them with BitBlt or
// StretchBlt, then compare pixels as 0xRRGGBB values.
LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    ResetScreens();
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "TARVI_SurfaceTest";
    ASSERT_NE(RegisterClass(&wc), 0);
    // No frame: the client area is the window.
    hwnd = CreateWindowEx(0, "TARVI_SurfaceTest", "s", WS_POPUP, 0, 0, 20, 10, 0, 0, 0, nullptr);
    ASSERT_NE(hwnd, 0u);
  }
  DWORD Pixel(int x, int y) {
    // The start value has its top byte set, unlike the colours expected here, so a failed read
    // cannot pass for a real pixel.
    DWORD c = 0xDEADBEEF;
    EXPECT_TRUE(GetScreenPixel(hwnd, x, y, &c)) << x << "," << y;
    return c;
  }
  HWND hwnd = 0;
};

TEST_F(SurfaceTest, SizesAndDepths) {
  struct Case {
    int w, h, bpp;
    bool ok;
    int stride;
  } cases[] = {
      {8, 1, 8, true, 8},      {8, 1, 24, true, 24},   {1, 1, 24, true, 4},
      {5, 2, 8, true, 8},      {8, 8, 16, false, 0},   {8, 8, 32, false, 0},
      {0, 8, 8, false, 0},     {8, -1, 8, false, 0},   {MaxSurfaceSide + 1, 1, 8, false, 0},
  };
  for (const Case& c : cases) {
    // Starts non-null so that a refused call is seen to clear the pointer, not merely leave it
    // alone.
    BYTE* bits = (BYTE*)1;
    HBITMAP h = CreateDIBSection(c.w, c.h, c.bpp, &bits);
    EXPECT_EQ(h != 0, c.ok) << c.w << "x" << c.h << "x" << c.bpp;
    if (!h) {
      EXPECT_EQ(bits, nullptr);
      continue;
    }
    DIBINFO info;
    ASSERT_TRUE(GetDIBInfo(h, &info));
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 8 bits take 8 bytes, and 1 pixel at 24
    // bits takes 4 instead of 3.
    EXPECT_EQ(info.stride, c.stride);
    EXPECT_EQ(info.bits, bits);
    for (int i = 0; i < info.stride * c.h; i++) EXPECT_EQ(bits[i], 0);
    EXPECT_TRUE(DeleteDIBSection(h));
    EXPECT_FALSE(GetDIBInfo(h, &info));
  }
}

TEST_F(SurfaceTest, EightBitSurfacesShowThroughTheirColourTable) {
  BYTE* bits;
  HBITMAP h = CreateDIBSection(8, 2, 8, &bits);
  // RGBQUAD stores blue first, so {0x10, 0x20, 0x30} shows as 0x302010.
  RGBQUAD table[2] = {{0x10, 0x20, 0x30, 0}, {0xFF, 0x00, 0x80, 0}};
  EXPECT_EQ(SetDIBColorTable(h, 0, 2, table), 2u);
  // Only entry 255 is left from that start, so 1 of the 5 entries is set and counted.
  EXPECT_EQ(SetDIBColorTable(h, 255, 5, table), 1u);
  // The first pixel keeps index 0, so the two copied pixels use entries 0 and 1.
  bits[1] = 1;
  ASSERT_TRUE(BitBlt(hwnd, 3, 4, 2, 1, h, 0, 0, SRCCOPY));
  EXPECT_EQ(Pixel(3, 4), 0x302010u);
  EXPECT_EQ(Pixel(4, 4), 0x8000FFu);
  EXPECT_EQ(Pixel(5, 4), 0u);
  // The table changes what the next copy shows, not what is on the screen.
  RGBQUAD white = {0xFF, 0xFF, 0xFF, 0};
  SetDIBColorTable(h, 0, 1, &white);
  EXPECT_EQ(Pixel(3, 4), 0x302010u);
  BitBlt(hwnd, 3, 4, 1, 1, h, 0, 0, SRCCOPY);
  EXPECT_EQ(Pixel(3, 4), 0xFFFFFFu);
  DeleteDIBSection(h);
}

TEST_F(SurfaceTest, PresentingClipsAndLogs) {
  BYTE* bits;
  HBITMAP h = CreateDIBSection(8, 4, 24, &bits);
  // Each row is 24 bytes (8 pixels of 3 bytes), and byte 2 of a pixel is its red.
  for (int i = 0; i < 8 * 4; i++) bits[(i / 8) * 24 + (i % 8) * 3 + 2] = (BYTE)i;  // red = index
  ClearPresented();
  // At (17, 8) only 3 columns and 2 rows of the 8 by 4 copy fit in the window, and the log must
  // hold that clipped rectangle.
  ASSERT_TRUE(BitBlt(hwnd, 17, 8, 8, 4, h, 0, 0, SRCCOPY));
  ASSERT_EQ(PresentedCount(), 1u);
  PresentedRect p = PresentedAt(0);
  EXPECT_EQ(p.hwnd, hwnd);
  EXPECT_EQ(p.rect.left, 17);
  EXPECT_EQ(p.rect.top, 8);
  EXPECT_EQ(p.rect.right, 20);
  EXPECT_EQ(p.rect.bottom, 10);
  EXPECT_EQ(Pixel(17, 8), 0x000000u);
  // Window pixel (19, 9) is source column 2 of row 1, so its index is 8 + 2 = 10.
  EXPECT_EQ(Pixel(19, 9), (DWORD)(8 + 2) << 16);
  // Source parts outside the surface leave the screen alone.
  ASSERT_TRUE(BitBlt(hwnd, 0, 0, 4, 4, h, 6, 2, SRCCOPY));
  // The source starts at column 6 of row 2, index 16 + 6 = 22. Columns 6 and 7 are the last ones,
  // so window column 2 gets nothing and stays 0.
  EXPECT_EQ(Pixel(0, 0), (DWORD)(16 + 6) << 16);
  EXPECT_EQ(Pixel(2, 0), 0u);
  EXPECT_FALSE(BitBlt(hwnd, 0, 0, 4, 4, h + 1000, 0, 0, SRCCOPY));
  DeleteDIBSection(h);
}

TEST_F(SurfaceTest, TheLogKeepsTheLatestRectanglesOfALongRun) {
  BYTE* bits;
  HBITMAP h = CreateDIBSection(1, 1, 24, &bits);
  ClearPresented();
  // Hours of drawing: the log stays bounded and ends with the last one.
  for (int i = 0; i < 70000; i++) ASSERT_TRUE(BitBlt(hwnd, i % 20, (i / 20) % 10, 1, 1, h, 0, 0, SRCCOPY));
  EXPECT_LE(PresentedCount(), 65536u);
  // The 70000 copies exceed the upper limit, so old entries must go. The lower limit allows them
  // to be dropped in bulk, down to half.
  EXPECT_GE(PresentedCount(), 32768u);
  PresentedRect last = PresentedAt(PresentedCount() - 1);
  // The last pass has i = 69999, which gives column 19 and row 3499 % 10 = 9.
  EXPECT_EQ(last.rect.left, 69999 % 20);
  EXPECT_EQ(last.rect.top, (69999 / 20) % 10);
  DeleteDIBSection(h);
}

TEST_F(SurfaceTest, StretchTakesTheNearestSourcePixel) {
  BYTE* bits;
  HBITMAP h = CreateDIBSection(8, 1, 24, &bits);
  for (int x = 0; x < 3; x++) bits[3 * x] = (BYTE)(x + 1);  // blue = x + 1
  ASSERT_TRUE(StretchBlt(hwnd, 0, 0, 6, 2, h, 0, 0, 3, 1, SRCCOPY));
  // Three source columns spread over six, so window columns 0 and 1 show 1, 2 and 3 show 2, 4 and
  // 5 show 3. Both rows repeat the single source row.
  for (int x = 0; x < 6; x++)
    for (int y = 0; y < 2; y++) EXPECT_EQ(Pixel(x, y), (DWORD)(x / 2 + 1)) << x << "," << y;
  DeleteDIBSection(h);
}

TEST_F(SurfaceTest, ScreenImagesGoWithTheirWindows) {
  BYTE* bits;
  HBITMAP h = CreateDIBSection(8, 1, 24, &bits);
  BitBlt(hwnd, 0, 0, 1, 1, h, 0, 0, SRCCOPY);
  DWORD c;
  EXPECT_TRUE(GetScreenPixel(hwnd, 0, 0, &c));
  DestroyWindow(hwnd);
  EXPECT_FALSE(GetScreenPixel(hwnd, 0, 0, &c));
  // The surface is still valid here, so the refusal comes from the destroyed window.
  EXPECT_FALSE(BitBlt(hwnd, 0, 0, 1, 1, h, 0, 0, SRCCOPY));
  DeleteDIBSection(h);
}

TEST_F(SurfaceTest, SystemPaletteHoldsTheStaticColours) {
  PALETTEENTRY e[256];
  ASSERT_EQ(GetSystemPaletteEntries(0, 256, e), 256u);
  struct Want {
    int i;
    BYTE r, g, b;
  } want[] = {{0, 0, 0, 0},       {1, 128, 0, 0},     {7, 192, 192, 192}, {8, 192, 220, 192},
              {9, 166, 202, 240}, {246, 255, 251, 240}, {247, 160, 160, 164}, {248, 128, 128, 128},
              {249, 255, 0, 0},   {252, 0, 0, 255},   {255, 255, 255, 255}};
  for (const Want& w : want) {
    EXPECT_EQ(e[w.i].peRed, w.r) << w.i;
    EXPECT_EQ(e[w.i].peGreen, w.g) << w.i;
    EXPECT_EQ(e[w.i].peBlue, w.b) << w.i;
  }
  // Entries 250 to 255 are all that remain, so asking for 10 yields 6.
  EXPECT_EQ(GetSystemPaletteEntries(250, 10, e), 6u);
}

TEST_F(SurfaceTest, PalettesAreSelectedAndRealisedPerWindow) {
  LOGPALETTE lp{};
  lp.palVersion = 0x300;
  lp.palNumEntries = 256;
  lp.palPalEntry[100] = {1, 2, 3, PC_RESERVED};
  lp.palPalEntry[3] = {9, 9, 9, 0};
  HPALETTE a = CreatePalette(&lp);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(SelectPalette(hwnd, a, 0), 0u);
  // The 20 static entries, ten at each end of the table, are not replaced: 256 - 20 = 236.
  EXPECT_EQ(RealizePalette(hwnd), 236u);
  PALETTEENTRY e;
  GetSystemPaletteEntries(100, 1, &e);
  EXPECT_EQ(e.peRed, 1);
  GetSystemPaletteEntries(3, 1, &e);
  EXPECT_EQ(e.peRed, 128);  // static entries stay
  HPALETTE b = CreatePalette(&lp);
  EXPECT_EQ(SelectPalette(hwnd, b, 0), a);
  EXPECT_EQ(SelectPalette(hwnd, a, 0), b);
  EXPECT_TRUE(DeletePalette(a));
  // Palette a was still selected when it was deleted, so the window must report 0 as its previous
  // palette, not the dead handle.
  EXPECT_EQ(SelectPalette(hwnd, b, 0), 0u);  // the deleted one is no longer selected
  EXPECT_FALSE(DeletePalette(a));
  DeletePalette(b);
}

}  // namespace
