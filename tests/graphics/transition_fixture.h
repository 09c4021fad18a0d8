// The screen transitions' test engine: a 24-bit main window as record A, a
// tall off-screen 24-bit record B with a pattern that names every pixel's
// row, the transition tables built, and a record of every rectangle shown
// with the time and the screen pixel at its corner, so tests can follow a
// transition step by step after it has ended.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/effect_tables.h"
#include "graphics/palette.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/host/backend.h"
#include "platform/windows/box.h"
#include "platform/kernel/clock.h"
#include "platform/host/headless.h"
#include "platform/pixels/surface.h"
#include "tests/support/graphics_env.h"

namespace sb {

struct ShownRect {
  DWORD time;
  RECT rect;
  uint32_t corner;  // the screen pixel at (left, top) once drawn
};

inline std::vector<ShownRect> ShownLog;
// The whole screen image as it stood after shown rectangle number
// `SnapshotAfter` (counted from 0), 0x00RRGGBB rows of SnapshotWidth.
inline size_t SnapshotAfter = SIZE_MAX;
inline std::vector<DWORD> Snapshot;
inline int SnapshotWidth = 0;

inline void RecordShown(HWND hwnd, const RECT& r) {
  DWORD c = 0xFFFFFFFF;
  GetScreenPixel(hwnd, r.left, r.top, &c);
  if (ShownLog.size() == SnapshotAfter) {
    int w, h;
    const DWORD* px;
    if (ScreenImageOf(hwnd, &w, &h, &px)) Snapshot.assign(px, px + (size_t)w * h), SnapshotWidth = w;
  }
  ShownLog.push_back({ClockNow(), r, c});
}

inline PlatformBackend RecordingBackend;

// The steps of a run: the shown rectangles grouped by the time they were
// drawn at (a step draws all of its rectangles at one time).
inline std::vector<std::vector<ShownRect>> ShownSteps() {
  std::vector<std::vector<ShownRect>> steps;
  for (const ShownRect& s : ShownLog) {
    if (steps.empty() || steps.back().back().time != s.time) steps.emplace_back();
    steps.back().push_back(s);
  }
  return steps;
}

constexpr int RecordA = MainWindowRecord, RecordB = 5;
constexpr BYTE TagA = 0x40, TagB = 0x80;

// The pattern of a record: blue the column's low byte, green the row's low
// byte, red the record's tag and the row's high bits.
inline void FillPattern(int n, BYTE tag) {
  const WindowSurface* s = RecordSurface(n);
  for (int y = 0; y < s->height; y++)
    for (int x = 0; x < s->width; x++) {
      BYTE* p = s->bits + (size_t)y * s->rowBytes + 3 * x;
      p[0] = (BYTE)x, p[1] = (BYTE)y, p[2] = (BYTE)(tag | ((y >> 8) & 0x0F));
    }
}

// The screen colour of a pattern pixel.
inline uint32_t PatternColour(BYTE tag, int x, int y) {
  return (uint32_t)(tag | ((y >> 8) & 0x0F)) << 16 | (uint32_t)(y & 0xFF) << 8 | (x & 0xFF);
}

// w x rows pixels of record a from row ay equal those of record b from row by.
inline bool RowsEqual(int a, int ay, int b, int by, int w, int rows) {
  const WindowSurface* sa = RecordSurface(a);
  const WindowSurface* sb = RecordSurface(b);
  for (int r = 0; r < rows; r++)
    if (memcmp(sa->bits + (size_t)(ay + r) * sa->rowBytes, sb->bits + (size_t)(by + r) * sb->rowBytes,
               (size_t)w * 3) != 0)
      return false;
  return true;
}

// The screen of record n's window shows its surface over w x h.
inline bool ScreenShows(int n, int w, int h) {
  const WindowSurface* s = RecordSurface(n);
  int sw, sh;
  const DWORD* px;
  if (!ScreenImageOf(RecordWindow(n), &sw, &sh, &px) || sw < w || sh < h) return false;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const BYTE* p = s->bits + (size_t)y * s->rowBytes + 3 * x;
      if (px[(size_t)y * sw + x] != ((DWORD)p[2] << 16 | (DWORD)p[1] << 8 | p[0])) return false;
    }
  return true;
}

class TransitionTest : public ::testing::Test {
 protected:
  // A: the main window at w x h, 24-bit, pattern A; B: off-screen record 5,
  // `layers` frames tall, 24-bit, pattern B. The tables and frame size set.
  void Open(int w = 800, int h = 600, int layers = 2) {
    main = ResetGraphics(w, h);
    ASSERT_EQ(CreateDIB(main, RecordA, EngineColourTable, 24), 1);
    ASSERT_EQ(MakeRecord(RecordB, 0, 0, 0, w, h * layers, 24), 1);
    FillPattern(RecordA, TagA);
    FillPattern(RecordB, TagB);
    BuildSineTable();
    BuildRampTable();
    StoreScreenSize();
    RecordingBackend = HeadlessBackend;
    RecordingBackend.Present = RecordShown;
    SetBackend(&RecordingBackend);
    ShownLog.clear();
    SnapshotAfter = SIZE_MAX;
    Snapshot.clear();
  }
  void TearDown() override {
    SetBackend(&HeadlessBackend);
    EXPECT_EQ(BoxUnscriptedCount(), 0);
  }
  HWND main = 0;
};

}  // namespace sb
