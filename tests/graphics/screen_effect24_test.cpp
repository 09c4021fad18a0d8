// The 24-bit blend transitions 101-111: what each leaves in A for an
// opaque, an absent and a half mask, their steps on the virtual clock,
// what chosen steps show, input, and pictures that do not fit the frame.
#include "graphics/screen_effect24.h"

#include <gtest/gtest.h>

#include "graphics/blend_tables.h"
#include "graphics/screen_effect.h"
#include "platform/windows/input.h"
#include "tests/graphics/transition_fixture.h"

using namespace sb;

namespace {

struct Bgr {
  BYTE b, g, r;
  uint32_t Rgb() const { return (uint32_t)r << 16 | (uint32_t)g << 8 | b; }
  bool operator==(const Bgr&) const = default;
};

constexpr Bgr OldA{10, 20, 30}, Layer0{200, 100, 50}, Base{90, 180, 240}, Overlay{250, 5, 128};

Bgr Blend(Bgr o, Bgr d, int t) {
  return {BlendValue(o.b, d.b, t), BlendValue(o.g, d.g, t), BlendValue(o.r, d.r, t)};
}

class ScreenEffect24Test : public TransitionTest {
 protected:
  // A 800 x 600 with OldA; B's layers: 0 Layer0, 1 Base, 2 Overlay, 3 the
  // mask `m` in every channel.
  void OpenLayers(int m, int w = 800, int h = 600) {
    Open(w, h, 4);
    Paint(RecordA, 0, h, OldA);
    Paint(RecordB, 0, h, Layer0);
    Paint(RecordB, h, h, Base);
    Paint(RecordB, 2 * h, h, Overlay);
    Paint(RecordB, 3 * h, h, Bgr{(BYTE)m, (BYTE)m, (BYTE)m});
    ShownLog.clear();
  }
  static void Paint(int n, int y0, int rows, Bgr c) {
    const WindowSurface* s = RecordSurface(n);
    for (int y = y0; y < y0 + rows && y < s->height; y++)
      for (int x = 0; x < s->width; x++) {
        BYTE* p = s->bits + (size_t)y * s->rowBytes + 3 * x;
        p[0] = c.b, p[1] = c.g, p[2] = c.r;
      }
  }
  static Bgr At(int n, int x, int y) {
    const WindowSurface* s = RecordSurface(n);
    const BYTE* p = s->bits + (size_t)y * s->rowBytes + 3 * x;
    return {p[0], p[1], p[2]};
  }
  // Every pixel of A's w x h from column `left` is `c`.
  static bool AllOf(Bgr c, int w = 800, int h = 600, int left = 0) {
    for (int y = 0; y < h; y++)
      for (int x = left; x < w; x++)
        if (!(At(RecordA, x, y) == c)) return false;
    return true;
  }
};

// `start` moved n times toward `overlay` through mask value m.
Bgr Composited(Bgr start, Bgr overlay, int m, int n) {
  for (int i = 0; i < n; i++) start = Blend(overlay, start, m);
  return start;
}

TEST_F(ScreenEffect24Test, EachEffectLeavesItsCompositeForAnyMask) {
  // On a 640 x 480 frame, the smallest the sweeps and the wipe are made
  // for. Opaque and absent masks give the overlay, or what A held before
  // the composites (the base, A's old picture, its negative); a half mask
  // counts the composites: those after the last frame, and the last
  // frame's own where it had one.
  const Bgr negative{245, 235, 225};
  struct Case {
    int effect;
    Bgr absent;        // A's picture under a mask of 255
    Bgr halfStart;     // under a half mask: the start and the composites
    int halfComposites;
    int drawnSteps;    // groups of rectangles shown at one time, the ending included
    int ms;
  } cases[] = {
      {101, Base, Base, 4, 41, 20},  // all left of the last edge (624) or in its band at t = m
      {102, Base, Base, 4, 41, 20},  // right of the last edge (16) plus its band
      {103, OldA, OldA, 3, 17, 40},  // each row once in its step
      {104, OldA, OldA, 3, 9, 80},
      {105, negative, negative, 2, 1, 0},
      {106, Base, Base, 2, 33, 20},
      {107, Base, Base, 2, 2, 20},
      {108, Base, Base, 2, 33, 20},
      {111, Overlay, Overlay, 3, 47, 20},  // the last frame: plain overlay down to row 463
  };
  for (const Case& c : cases)
    for (int m : {0, 128, 255}) {
      OpenLayers(m, 640, 480);
      ScreenEffect(main, RecordA, RecordB, c.effect);
      Bgr want = m == 0 ? (c.effect == 105 ? Layer0 : Overlay) : m == 255 ? c.absent
                 : Composited(c.halfStart, c.effect == 105 ? Layer0 : Overlay, m, c.halfComposites);
      int rows = c.effect == 111 ? 464 : 480;
      int left = c.effect == 102 && m == 128 ? 16 + 64 : 0;  // past the soft edge
      EXPECT_TRUE(AllOf(want, 640, rows, left)) << c.effect << " mask " << m;
      if (m != 128) continue;
      if (c.effect == 102) EXPECT_EQ(At(RecordA, 0, 0), Composited(Base, Overlay, m, 3));
      if (c.effect == 111)  // the band's row 470 had level 6 in the last frame
        EXPECT_EQ(At(RecordA, 9, 470), Composited(Blend(Overlay, Base, 6), Overlay, m, 3));
      EXPECT_TRUE(ScreenShows(RecordA, 640, 480)) << c.effect;
      auto steps = ShownSteps();
      EXPECT_EQ((int)steps.size(), c.drawnSteps) << c.effect;
      for (size_t i = 1; c.ms && i < steps.size(); i++) {
        int32_t gap = (int32_t)(steps[i][0].time - steps[i - 1][0].time);
        EXPECT_TRUE(gap >= c.ms + 1 && gap <= c.ms + 2) << c.effect << " " << gap;
      }
    }
  // 109 ends on layer 0 without a composite, 110 keeps A, others copy layer 0.
  struct Plain {
    int effect;
    Bgr end;
    int drawnSteps;
  } plains[] = {{109, Layer0, 19}, {110, OldA, 1}, {112, Layer0, 1}, {-1, Layer0, 1}, {1000, Layer0, 1}};
  for (const Plain& p : plains) {
    OpenLayers(0, 640, 480);
    ScreenEffect(main, RecordA, RecordB, p.effect);
    EXPECT_TRUE(AllOf(p.end, 640, 480)) << p.effect;
    EXPECT_EQ((int)ShownSteps().size(), p.drawnSteps) << p.effect;
  }
  // Below the last band of 104 rows get no step of their own.
  OpenLayers(128);
  ScreenEffect(main, RecordA, RecordB, 104);
  EXPECT_EQ(At(RecordA, 400, 591), Composited(OldA, Overlay, 128, 3));
  EXPECT_EQ(At(RecordA, 400, 592), Composited(OldA, Overlay, 128, 2));
}

TEST_F(ScreenEffect24Test, ChosenStepsShowTheirBands) {
  // 101 at step 10: overlay left of x = 160, the soft edge fading out over
  // the 64 pixels after 224, the base beyond 288.
  OpenLayers(0);
  SnapshotAfter = 10;
  ScreenEffect(main, RecordA, RecordB, 101);
  ASSERT_FALSE(Snapshot.empty());
  auto px = [](int x, int y) { return Snapshot[(size_t)y * SnapshotWidth + x]; };
  EXPECT_EQ(px(0, 0), Overlay.Rgb());
  EXPECT_EQ(px(224, 300), Overlay.Rgb());  // j = 64: t = m
  EXPECT_EQ(px(256, 300), Blend(Overlay, Base, RampTable[256 - 2 * 96][0]).Rgb());
  EXPECT_EQ(px(287, 300), Blend(Overlay, Base, RampTable[256 - 2 * 127][0]).Rgb());
  EXPECT_EQ(px(288, 300), Base.Rgb());
  EXPECT_EQ(px(799, 599), Base.Rgb());

  // 111: the first step changes nothing but the base; at step 20 the band
  // starts at row 64 with level 0 and reaches 255 at row 319.
  OpenLayers(0);
  SnapshotAfter = 0;
  ScreenEffect(main, RecordA, RecordB, 111);
  EXPECT_EQ(Snapshot[0], Base.Rgb());
  EXPECT_EQ(Snapshot[599 * 800], Base.Rgb());
  OpenLayers(0);
  SnapshotAfter = 20;
  ScreenEffect(main, RecordA, RecordB, 111);
  EXPECT_EQ(px(5, 63), Overlay.Rgb());
  EXPECT_EQ(px(5, 64), Overlay.Rgb());
  EXPECT_EQ(px(5, 164), Blend(Overlay, Base, 100).Rgb());
  EXPECT_EQ(px(5, 319), Base.Rgb());
  EXPECT_EQ(px(5, 320), Base.Rgb());

  // 109 at step 6 (level 90): where the map is low layer 0 shows through.
  OpenLayers(0);
  Paint(RecordB, 1200, 300, Bgr{0, 0, 0});      // map 0 on the top half
  Paint(RecordB, 1500, 300, Bgr{200, 200, 200});
  SnapshotAfter = 6;
  ScreenEffect(main, RecordA, RecordB, 109);
  EXPECT_EQ(px(400, 100), Blend(Layer0, Base, RampTable[90][0]).Rgb());
  EXPECT_EQ(px(400, 500), Blend(Layer0, Base, RampTable[90][200]).Rgb());
}

TEST_F(ScreenEffect24Test, WaveSwingsTheOverlaysRows) {
  OpenLayers(0);
  // The overlay's blue is its column, so each row's displacement shows.
  const WindowSurface* b = RecordSurface(RecordB);
  for (int y = 1200; y < 1800; y++)
    for (int x = 0; x < 800; x++) b->bits[(size_t)y * b->rowBytes + 3 * x] = (BYTE)x;
  const int s = 20;
  SnapshotAfter = s;
  ScreenEffect(main, RecordA, RecordB, 106);
  ASSERT_FALSE(Snapshot.empty());
  int q = 63 - 2 * s, t = ToneTable[255 - 4 * s][0];
  for (int y : {0, 17, 300, 599}) {
    int d = SineTable[q][(8 * s + y) & 127] - 128;
    for (int x : {0, 100, 400, 799}) {
      int from = x - d;
      Bgr want = Base;
      if (from >= 0 && from < 800) want = Blend(Bgr{(BYTE)from, Overlay.g, Overlay.r}, Base, t);
      EXPECT_EQ(Snapshot[(size_t)y * 800 + x], want.Rgb()) << x << " " << y << " d " << d;
    }
  }
}

TEST_F(ScreenEffect24Test, KeysCutTheSkippableOnesShortButNotTheDissolve) {
  struct Case {
    int effect;
    DWORD at;
    int drawnSteps;  // the ending included
  } cases[] = {{101, 50, 4}, {103, 50, 3}, {111, 70, 5}, {109, 50, 19}};
  for (const Case& c : cases) {
    OpenLayers(0);
    HeadlessScheduleKey(ClockNow() + c.at, VK_SPACE, 1);
    ScreenEffect(main, RecordA, RecordB, c.effect);
    EXPECT_EQ((int)ShownSteps().size(), c.drawnSteps) << c.effect;
    EXPECT_TRUE(AllOf(c.effect == 109 ? Layer0 : Overlay)) << c.effect;
  }
}

TEST_F(ScreenEffect24Test, PicturesThatDoNotFitStayInsideTheirSurfaces) {
  // B of two layers only, narrower and shorter frames than A, and a frame
  // below the sweeps' and the wipe's sizes: nothing outside any surface.
  for (int effect = 101; effect <= 111; effect++) {
    OpenLayers(128, 200, 100);
    ASSERT_EQ(MakeRecord(RecordB, 0, 0, 0, 150, 170, 24), 1);
    ScreenEffect(main, RecordA, RecordB, effect);
    OpenLayers(128, 200, 100);
    ASSERT_EQ(MakeRecord(RecordA, 0, 0, 0, 120, 60, 24), 1);
    ScreenEffect(main, RecordA, RecordB, effect);
  }
  // 8-bit pictures get the first layer plainly: into an 8-bit A the copy
  // is refused with its warning.
  OpenLayers(0, 160, 120);
  ASSERT_EQ(MakeRecord(RecordB, 0, 0, 0, 160, 480, 8), 1);
  ScreenEffect(main, RecordA, RecordB, 101);
  EXPECT_TRUE(AllOf(Bgr{0, 0, 0}, 160, 120));
  OpenLayers(0, 160, 120);
  ASSERT_EQ(CreateDIB(main, RecordA, EngineColourTable, 8), 1);
  BoxQueueAnswer(IDOK);
  ScreenEffect(main, RecordA, RecordB, 108);
  EXPECT_EQ(BoxLog().size(), 1u);
}

}  // namespace
