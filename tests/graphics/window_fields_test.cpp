// Window record fields by script number: the map, the 16-bit message
// character, numbers out of range, and writes that stay plain stores.
#include "graphics/window_fields.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/window.h"
#include "tests/support/graphics_env.h"

using namespace sb;

namespace {

// Checks the numbered access scripts have to a WindowRecord, where SetWindowField and
// GetWindowField take a record number and a field number. Writes go through the setter and are
// compared with the members of WindowTable directly, so a wrong entry in the number map cannot
// hide behind a getter with the same mistake. The record's layout is pinned as well, since the
// map's entries are positions in it. The last test shows that handle fields are plain numbers to
// the engine: overwriting them changes neither the window a record owns nor what is destroyed with
// it.
TEST(WindowFields, ScriptNumbersReachTheirFields) {
  ResetGraphics();
  WindowRecord& rec = WindowTable[7];
  struct Case {
    uint32_t field;
    int32_t* member;
  } cases[] = {
      {0, &rec.outerWidth},       {1, &rec.outerHeight},      {2, &rec.width},
      {3, &rec.height},           {4, &rec.rowPixels},        {5, &rec.surfaceRows},
      {6, &rec.zoomOuterWidth},   {7, &rec.zoomOuterHeight},  {8, &rec.zoomClientWidth},
      {9, &rec.zoomClientHeight}, {10, &rec.kind},            {11, &rec.textX},
      {12, &rec.textY},           {13, &rec.areaX},           {14, &rec.areaY},
      {15, &rec.areaWidth},       {16, &rec.areaHeight},      {17, &rec.tabStep},
      {18, &rec.lineStart},       {19, &rec.wrapReserve},     {20, &rec.clearMode},
      {21, &rec.clearColour},     {22, &rec.clearSource},     {23, &rec.clearSourceX},
      {24, &rec.clearSourceY},    {25, &rec.clearKey},        {26, &rec.paletteRealised},
      {27, &rec.dragFlag},        {28, &rec.dragLeft},        {29, &rec.dragTop},
      {30, &rec.dragRight},       {31, &rec.dragBottom},      {32, &rec.zOrder},
      {33, &rec.exStyle},         {34, &rec.style},           {39, &rec.bitsPerPixel},
      {40, &rec.rowBytes},        {41, &rec.byteRows},
  };
  for (const Case& c : cases) {
    // The value depends on the field number, so a store into the wrong member shows: field 39 must
    // put 1039 into bitsPerPixel.
    ASSERT_EQ(SetWindowField(7, c.field, 1000 + (int32_t)c.field), 1);
    EXPECT_EQ(*c.member, 1000 + (int32_t)c.field) << c.field;
    int32_t v = 0;
    ASSERT_EQ(GetWindowField(7, c.field, &v), 1);
    EXPECT_EQ(v, 1000 + (int32_t)c.field);
  }
  // The handle fields are unsigned and do not fit the table of int32_t pointers, so they are
  // checked by hand. Number 38 is left to its own test because it does not keep the whole value.
  SetWindowField(7, 35, 11);
  SetWindowField(7, 36, 12);
  SetWindowField(7, 37, 13);
  EXPECT_EQ(rec.hwnd, 11u);
  EXPECT_EQ(rec.bitmap, 12u);
  EXPECT_EQ(rec.bits, 13u);
  // Every number names a different field; savedX and savedY have none.
  bool seen[44] = {};
  // Each entry is a position in the record, not a script number, and must be below 44 to stay
  // inside the array.
  for (uint8_t f : WindowFieldNumber) {
    EXPECT_FALSE(seen[f]);
    seen[f] = true;
  }
  EXPECT_FALSE(seen[36]);
  EXPECT_FALSE(seen[37]);
}

// The 44 fields lie in their numbered order, one 32-bit word each.
TEST(WindowFields, FieldsLieInTheirNumberedOrder) {
  // The order here is the record's own, which differs from the script numbers: rowBytes is script
  // number 40 but stands at position 6, byte 24. A new or moved member has to be entered at the
  // same place here.
  const size_t at[] = {
      offsetof(WindowRecord, outerWidth),      offsetof(WindowRecord, outerHeight),
      offsetof(WindowRecord, width),           offsetof(WindowRecord, height),
      offsetof(WindowRecord, rowPixels),       offsetof(WindowRecord, surfaceRows),
      offsetof(WindowRecord, rowBytes),        offsetof(WindowRecord, byteRows),
      offsetof(WindowRecord, zoomOuterWidth),  offsetof(WindowRecord, zoomOuterHeight),
      offsetof(WindowRecord, zoomClientWidth), offsetof(WindowRecord, zoomClientHeight),
      offsetof(WindowRecord, kind),            offsetof(WindowRecord, bitsPerPixel),
      offsetof(WindowRecord, textX),           offsetof(WindowRecord, textY),
      offsetof(WindowRecord, areaX),           offsetof(WindowRecord, areaY),
      offsetof(WindowRecord, areaWidth),       offsetof(WindowRecord, areaHeight),
      offsetof(WindowRecord, tabStep),         offsetof(WindowRecord, lineStart),
      offsetof(WindowRecord, wrapReserve),     offsetof(WindowRecord, clearMode),
      offsetof(WindowRecord, clearColour),     offsetof(WindowRecord, clearSource),
      offsetof(WindowRecord, clearSourceX),    offsetof(WindowRecord, clearSourceY),
      offsetof(WindowRecord, clearKey),        offsetof(WindowRecord, paletteRealised),
      offsetof(WindowRecord, dragFlag),        offsetof(WindowRecord, dragLeft),
      offsetof(WindowRecord, dragTop),         offsetof(WindowRecord, dragRight),
      offsetof(WindowRecord, dragBottom),      offsetof(WindowRecord, zOrder),
      offsetof(WindowRecord, savedX),          offsetof(WindowRecord, savedY),
      offsetof(WindowRecord, exStyle),         offsetof(WindowRecord, style),
      offsetof(WindowRecord, hwnd),            offsetof(WindowRecord, bitmap),
      offsetof(WindowRecord, bits),            offsetof(WindowRecord, mesChar),
  };
  static_assert(sizeof at / sizeof at[0] == 44);
  // With 4 bytes a field and no padding, the last one, mesChar at position 43, starts at byte 172.
  for (size_t i = 0; i < 44; i++) EXPECT_EQ(at[i], 4 * i) << i;
}

TEST(WindowFields, MessageCharacterKeepsSixteenBits) {
  ResetGraphics();
  // Only the low half, 0x82A0, is stored; the upper 0x1234 is dropped.
  SetWindowField(3, 38, 0x123482A0);
  EXPECT_EQ(WindowTable[3].mesChar, 0x82A0);
}

TEST(WindowFields, OutOfRangeReadsAndWritesNothing) {
  ResetGraphics();
  // A value no call below should produce, so the later check shows that refused reads leave the
  // output alone.
  int32_t v = 77;
  // 41 is the highest script number, so 42 is the first one refused.
  EXPECT_EQ(GetWindowField(3, 42, &v), 0);
  EXPECT_EQ(GetWindowField(3, 0xFFFFFFFFu, &v), 0);
  EXPECT_EQ(GetWindowField(261, 0, &v), 0);
  EXPECT_EQ(GetWindowField(-1, 0, &v), 0);
  EXPECT_EQ(v, 77);
  EXPECT_EQ(SetWindowField(3, 42, 5), 0);
  EXPECT_EQ(SetWindowField(261, 2, 5), 0);
}

TEST(WindowFields, WritingHandlesReachesNoRealObject) {
  HWND main = ResetGraphics();
  ASSERT_TRUE(MakeRecord(4, 1, 0, 0, 8, 8));
  HWND own = RecordWindow(4);
  SetWindowField(4, 35, (int32_t)main);  // the window handle
  SetWindowField(4, 36, 0);              // the surface
  // Both answers still hold after the fields were overwritten, so they cannot be taken from hwnd
  // or bitmap in the record.
  EXPECT_TRUE(RecordInUse(4));
  EXPECT_EQ(RecordWindow(4), own);
  // Destroying must close the window the record was made with, although its hwnd field now names
  // the main window.
  DestroyWindowRecord(4);
  EXPECT_FALSE(IsWindow(own));
  EXPECT_TRUE(IsWindow(main));
}

}  // namespace
