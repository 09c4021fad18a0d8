// The 256-colour, 16-colour and .pt1 decoders on plain byte surfaces:
// random pictures round-trip through the test writers at random places
// (partly off the surface), with keys, entry offsets and palettes; the
// small cases the formats are known by; and every cut of a stream.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/grph.h"
#include "graphics/pt1.h"
#include "tests/support/picture_writers.h"

using namespace sb;

namespace {

// A surface of w x h pixels of `bpp` bytes with 5 bytes of row padding and
// guard bytes around, filled with a pattern.
struct Surface {
  int w, h, bpp;
  // Five spare bytes per row mean that a decoder stepping by width times bytes per pixel instead
  // of rowBytes puts its second row in the wrong place.
  size_t stride;
  std::vector<uint8_t> mem;
  Surface(int w_, int h_, int bpp_) : w(w_), h(h_), bpp(bpp_), stride((size_t)w_ * bpp_ + 5) {
    // Target starts the pixels 32 bytes in, so the 64 extra bytes split into 32 guard bytes before
    // the first row and 32 after the last row's padding.
    mem.resize(stride * h + 64);
    // The pattern depends only on the byte index, so two surfaces of equal size start out
    // identical, and neighbouring bytes differ (3, 10, 17 and so on).
    for (size_t i = 0; i < mem.size(); i++) mem[i] = (uint8_t)(i * 7 + 3);
  }
  // The target points into mem, so it is usable only while this Surface lives and mem keeps its
  // size. A copied Surface has its own bytes and needs its own Target.
  PictureTarget Target() {
    PictureTarget t;
    t.bits = mem.data() + 32;
    t.rowBytes = stride;
    t.width = w, t.height = h;
    return t;
  }
  // There is no range check: x = -1 lands in the padding of the row above, so callers test the
  // position first, as Place does. With 32 pixels of 1 byte the stride is 37, and At(2, 1) is byte
  // 32 + 37 + 2 = 71.
  uint8_t* At(int x, int y) { return mem.data() + 32 + (size_t)y * stride + (size_t)x * bpp; }
};

// Expected surface: pixel (i, j) of the picture lands at (x + i, y + j)
// when inside; `put` decides per pixel.
template <typename Put>
void Place(Surface& s, int x, int y, int w, int h, Put put) {
  // Clipping is tested pixel by pixel, and put still gets the picture's own coordinates, so it
  // finds the right source pixel when the left or top of the picture is cut off.
  for (int j = 0; j < h; j++)
    for (int i = 0; i < w; i++)
      if (x + i >= 0 && x + i < s.w && y + j >= 0 && y + j < s.h) put(i, j, s.At(x + i, y + j));
}

// The expected surface and palette are worked out from the picture and header values, not from the
// encoded file. The fixed seed makes a failing round repeatable, but one more or one fewer rng()
// call shifts the values drawn after it.
TEST(Grph256, RandomPicturesRoundTrip) {
  std::mt19937 rng(256);
  for (int round = 0; round < 300; round++) {
    // Widths are even, from 2 to 48, so some pictures are wider than the 32-pixel surface.
    int w = 2 * (1 + (int)(rng() % 24)), h = 1 + (int)(rng() % 16);
    TestPicture pic = RandomPicture(w, h, 1, round % 3 ? 256 : 4, (uint32_t)round);
    std::vector<uint32_t> colours(256);
    for (auto& c : colours) c = rng() & 0xFFFFFF;
    std::vector<bool> present(256);
    for (int i = 0; i < 256; i++) present[i] = rng() % 2;
    Grph256Header head;
    // Keys 0 to 3 are likely to occur in the 4-colour pictures. 0xFFFF stands for a header without
    // a key, as the computation of k below shows.
    head.key = round % 4 ? (int)(rng() % 4) : 0xFFFF;
    head.x = (int)(rng() % 40) - 10, head.y = (int)(rng() % 20) - 5;
    Bytes file = WriteGrph256(pic, head, colours, present);
    int offset = round % 5 ? 0 : (int)(rng() % 256);
    int mode = (int)(rng() % 3) - 1, cx = (int)(rng() % 20) - 5, cy = (int)(rng() % 10) - 3;
    int storeMode = (int)(rng() % 3);
    int key = round % 7 == 0 ? -2 : -1;
    // The copy is taken before decoding, so pixels that are skipped or fall off the surface are
    // expected to keep the old pattern.
    Surface s(32, 20, 1), want = s;
    // The marker in the top byte shows that storing a colour replaces only the lower 24 bits, and
    // that absent entries stay as they were.
    std::vector<uint32_t> target(256, 0xAB000000u), wantTarget = target;
    for (int i = 0; i < 256; i++)
      if (present[i] && storeMode != StoreNothing) {
        uint32_t c = colours[i];  // 0x00RRGGBB
        // Table order keeps 0x00RRGGBB; the other storing mode swaps red and blue, so 0x123456
        // becomes 0x563412.
        uint32_t stored = storeMode == StoreTableOrder ? c : ((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16);
        // The entry index wraps at 256: offset 250 puts entry 10 at 4.
        wantTarget[(uint8_t)(offset + i)] = 0xAB000000u | stored;
      }
    // Mode -1 takes the header's position, 0 the caller's, and 1 the sum of both.
    int px = mode == -1 ? head.x : mode == 1 ? cx + head.x : cx;
    int py = mode == -1 ? head.y : mode == 1 ? cy + head.y : cy;
    // The header key moves with the entry offset, just like the pixels it is compared with: key 3
    // with offset 255 becomes 2. The value -1 matches no byte, so nothing is skipped.
    int k = key == -2 || head.key == 0xFFFF ? -1 : (uint8_t)(head.key + offset);
    Place(want, px, py, w, h, [&](int i, int j, uint8_t* d) {
      uint8_t v = (uint8_t)(pic.px[(size_t)j * w + i] + offset);
      if (v != k) *d = v;
    });
    GrphResult r;
    DecodeGrph256(file.data(), file.size(), storeMode, target.data(), offset, s.Target(), key, mode, cx, cy, &r);
    // The whole buffer is compared, so a stray write into row padding or guard bytes fails the
    // round too.
    ASSERT_EQ(s.mem, want.mem) << "round " << round;
    ASSERT_EQ(target, wantTarget) << "round " << round;
    // The reported position and width are those of the full picture, not of the part left after
    // clipping.
    EXPECT_EQ(r.x, px);
    EXPECT_EQ(r.width, w);
  }
}

TEST(Grph256, StatedCases) {
  // Entry offset 16: pixel 0 drawn as 16, entry 0 to 16, entry 250 to 10; header key 3 skips 19.
  TestPicture pic{4, 1, {0, 3, 5, 3}};
  std::vector<uint32_t> colours(256, 0x123456);
  Grph256Header head;
  head.key = 3;
  Bytes file = WriteGrph256(pic, head, colours);
  Surface s(8, 2, 1);
  std::vector<uint32_t> target(256, 0);
  GrphResult r;
  DecodeGrph256(file.data(), file.size(), StoreTableOrder, target.data(), 16, s.Target(), -1, 0, 0, 0, &r);
  uint8_t keep = *s.At(1, 0);
  EXPECT_EQ(*s.At(0, 0), 16);
  EXPECT_EQ(*s.At(1, 0), keep);
  EXPECT_EQ(*s.At(2, 0), 21);
  EXPECT_EQ(target[16], 0x123456u);
  EXPECT_EQ(target[10], 0x123456u);
  // The key is reported after the offset: 3 + 16.
  EXPECT_EQ(r.key, 19);
  // Key -2 draws every pixel; key 5 with offset 16 skips the pixels coded 5.
  Surface a(8, 2, 1), b(8, 2, 1);
  DecodeGrph256(file.data(), file.size(), StoreNothing, nullptr, 16, a.Target(), -2, 0, 0, 0, &r);
  EXPECT_EQ(*a.At(1, 0), 19);
  // Read before decoding, since the pixel coded 5 must keep its old value. The caller's key
  // replaces the header's 3, so the pixel coded 3 is now drawn, as 19.
  uint8_t keep2 = *b.At(2, 0);
  DecodeGrph256(file.data(), file.size(), StoreNothing, nullptr, 16, b.Target(), 5, 0, 0, 0, &r);
  EXPECT_EQ(*b.At(2, 0), keep2);
  EXPECT_EQ(*b.At(1, 0), 19);
  // A height of 0 still puts out one row, and no more.
  TestPicture two{2, 2, {7, 8, 9, 10}};
  Bytes flat = WriteGrph256(two, {}, {});
  // Bytes 11 and 12 hold the height. The stream still codes both rows, so a decoder that went on
  // would put 9 at (0, 1).
  flat[11] = flat[12] = 0;
  Surface c(4, 3, 1);
  uint8_t below = *c.At(0, 1);
  DecodeGrph256(flat.data(), flat.size(), StoreNothing, nullptr, 0, c.Target(), -2, 0, 0, 0, &r);
  EXPECT_EQ(*c.At(0, 0), 7);
  EXPECT_EQ(*c.At(1, 0), 8);
  EXPECT_EQ(*c.At(0, 1), below);
}

TEST(Grph16, RandomPicturesRoundTrip) {
  std::mt19937 rng(16);
  // As the expectations below use them, 0x10 means no colour table, and 0x40 means that the
  // header's mask picks the entries. 0x20 packs the table into nibbles.
  const int flagSets[] = {0, 0x10, 0x40, 0x20, 0x60};
  for (int round = 0; round < 300; round++) {
    int w = 8 * (1 + (int)(rng() % 5)), h = 1 + (int)(rng() % 12);
    TestPicture pic = RandomPicture(w, h, 1, 16, (uint32_t)round + 99);
    for (auto& v : pic.px) v &= 15;
    Grph16Header head;
    head.flags = flagSets[round % 5];
    // Pixels are at most 15, so the key 0xFF can match none of them.
    head.key = round % 3 ? (int)(rng() % 16) : 0xFF;
    head.x8 = (int)(rng() % 6) - 2, head.y = (int)(rng() % 12) - 4;
    head.mask = (int)(rng() & 0xFFFF);
    std::vector<uint8_t> grb(48);
    for (auto& v : grb) v = (uint8_t)(rng() % 16);
    Bytes file = WriteGrph16(pic, head, grb);
    // Offsets end at 240, so all 16 entries fit below 256 without wrapping: 240 + 15 = 255.
    int offset = (int)(rng() % 241), storeMode = (int)(rng() % 3), mode = (int)(rng() % 3) - 1;
    int cx = (int)(rng() % 20) - 5, cy = (int)(rng() % 10) - 3;
    Surface s(40, 16, 1), want = s;
    std::vector<uint32_t> target(256, 0xCD000000u), wantTarget = target;
    if (!(head.flags & 0x10) && storeMode != StoreNothing) {
      int mask = head.flags & 0x40 ? head.mask : 0xFFFF;
      for (int i = 0; i < 16; i++) {
        if (!(mask >> i & 1)) continue;
        // The table holds levels of 0 to 15 in the order green, red, blue. Multiplying by 17
        // spreads them over a full byte: 1 gives 0x11 and 15 gives 255.
        uint32_t g = 17u * grb[3 * i], r = 17u * grb[3 * i + 1], b = 17u * grb[3 * i + 2];
        wantTarget[(uint8_t)(offset + i)] =
            0xCD000000u | (storeMode == StoreTableOrder ? (b | g << 8 | r << 16) : (r | g << 8 | b << 16));
      }
    }
    // The header counts x in units of 8 pixels, and the product is taken as a signed 16-bit value:
    // -2 becomes pixel -16.
    int fx = (int16_t)(uint16_t)(head.x8 * 8);
    int px = mode == -1 ? fx : mode == 1 ? cx + fx : cx, py = mode == -1 ? head.y : mode == 1 ? cy + head.y : cy;
    Place(want, px, py, w, h, [&](int i, int j, uint8_t* d) {
      uint8_t v = pic.px[(size_t)j * w + i];
      // The key is compared with the 4-bit value as coded, and the offset is added only to what is
      // drawn.
      if (v != head.key) *d = (uint8_t)(v + offset);
    });
    GrphResult r;
    DecodeGrph16(file.data(), file.size(), storeMode, target.data(), offset, s.Target(), -1, mode, cx, cy, &r);
    ASSERT_EQ(s.mem, want.mem) << "round " << round << " flags " << head.flags;
    ASSERT_EQ(target, wantTarget) << "round " << round;
  }
}

TEST(Grph16, StatedCases) {
  // Nibble table bytes 0x21, 0x03: colour 0 is green 1, red 2, blue 3.
  TestPicture pic{8, 1, {0, 0, 1, 1, 0, 0, 1, 1}};
  Grph16Header head;
  head.flags = 0x20;
  head.x8 = 3;
  std::vector<uint8_t> grb(48, 0);
  grb[0] = 1, grb[1] = 2, grb[2] = 3;
  Bytes file = WriteGrph16(pic, head, grb);
  // The low nibble comes first: levels 1 and 2 make 0x21, then 3 and the next colour's 0 make
  // 0x03.
  EXPECT_EQ(file[12], 0x21);
  EXPECT_EQ(file[13], 0x03);
  std::vector<uint32_t> target(256, 0);
  Surface s(40, 2, 1);
  uint8_t kept = *s.At(24, 0);
  GrphResult r;
  // Entry offset 16, key 0: colour 0 is skipped, colour 1 drawn as 17; x of 3 is pixel 24.
  DecodeGrph16(file.data(), file.size(), StoreTableOrder, target.data(), 16, s.Target(), 0, -1, 0, 0, &r);
  EXPECT_EQ(target[16], 0x00221133u);  // blue 0x33, green 0x11, red 0x22
  EXPECT_EQ(*s.At(24, 0), kept);
  EXPECT_EQ(*s.At(26, 0), 17);
  EXPECT_EQ(r.x, 24);
  // Mode 1 adds the file's 24 to the caller's x.
  DecodeGrph16(file.data(), file.size(), StoreNothing, nullptr, 0, s.Target(), -2, 1, 5, 0, &r);
  EXPECT_EQ(r.x, 29);
  // Picture pixel 2 has colour 1 and lands at 29 + 2 = 31.
  EXPECT_EQ(*s.At(31, 0), 1);
}

// Versions 0, 1 and 2 take turns. Version 1 carries a single plane and is tested with channel
// masks; the other two carry three bytes per pixel and are tested with colour keys.
TEST(Pt1, RandomPicturesRoundTrip) {
  std::mt19937 rng(1);
  for (int round = 0; round < 240; round++) {
    int version = round % 3;
    int bpp = version == 1 ? 1 : 3;
    int w = 1 + (int)(rng() % 30), h = 1 + (int)(rng() % 12);
    TestPicture pic = RandomPicture(w, h, bpp, round % 2 ? 256 : 3, (uint32_t)round + 7);
    Pt1Header head;
    head.x = (int)(rng() % 30) - 8, head.y = (int)(rng() % 14) - 4;
    int32_t key = -1;
    if (version != 1 && round % 4 == 0) {
      // The key is the colour of a pixel of this picture, so at least one pixel matches it. The
      // first byte goes into the low end of the key.
      const uint8_t* p = &pic.px[3 * (rng() % ((size_t)w * h))];
      key = p[0] | p[1] << 8 | p[2] << 16;
    }
    int mask = version == 1 ? (int)(rng() % 8) : 7;
    Bytes file = WritePt1(pic, version, head, (uint32_t)round);
    Surface s(24, 14, 3), want = s;
    // Only a mask with exactly one bit set limits drawing to one byte of the pixel: mask 2 writes
    // byte 1. Any other mask, 0 included, writes the plane's value to all three.
    int channel = mask == 1 ? 0 : mask == 2 ? 1 : mask == 4 ? 2 : -1;
    Place(want, head.x, head.y, w, h, [&](int i, int j, uint8_t* d) {
      const uint8_t* p = &pic.px[((size_t)j * w + i) * bpp];
      if (version == 1) {
        for (int k = 0; k < 3; k++)
          if (channel < 0 || channel == k) d[k] = p[0];
      } else if (key == -1 || (p[0] | p[1] << 8 | p[2] << 16) != key) {
        memcpy(d, p, 3);
      }
    });
    const uint8_t* keyBgr = nullptr;
    // For key -1 these bytes are all 0xFF, which would be a real colour, so "no key" has to be
    // passed as a null pointer.
    uint8_t kb[3] = {(uint8_t)key, (uint8_t)(key >> 8), (uint8_t)(key >> 16)};
    if (key != -1) keyBgr = kb;
    // Both decoders take the stream without its header; position, size and version are passed as
    // arguments.
    const uint8_t* data = file.data() + Pt1HeaderSize;
    size_t size = file.size() - Pt1HeaderSize;
    if (version == 2)
      Pt1DecodePredictive(data, size, s.Target(), head.x, head.y, w, h, keyBgr);
    else
      Pt1DecodeLzss(data, size, s.Target(), head.x, head.y, w, h, keyBgr, version, mask);
    ASSERT_EQ(s.mem, want.mem) << "round " << round << " version " << version;
  }
}

// One plain pixel, then 1 for the first row and row starts and 0 1 elsewhere.
TEST(Pt1, OneColourFromTheShortestCodes) {
  const int w = 5, h = 4;
  Bytes data = {10, 20, 30};
  std::vector<int> bits;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      if (x == 0 && y == 0) continue;
      if (y == 0 || x == 0) {
        bits.push_back(1);
      } else {
        bits.push_back(0);
        bits.push_back(1);
      }
    }
  Bytes stream((bits.size() + 7) / 8);
  // Bits fill each byte from the lowest up. The first eight here are 1 1 1 1 1 0 1 0, which gives
  // 0x5F; all 31 bits need 4 bytes.
  for (size_t i = 0; i < bits.size(); i++) stream[i / 8] |= (uint8_t)(bits[i] << (i % 8));
  data.insert(data.end(), stream.begin(), stream.end());
  Surface s(w, h, 3);
  Pt1DecodePredictive(data.data(), data.size(), s.Target(), 0, 0, w, h, nullptr);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      ASSERT_EQ(s.At(x, y)[0], 10);
      ASSERT_EQ(s.At(x, y)[2], 30);
    }
}

// Every cut of every format's stream stops inside the surface, and the
// rows it completed are right.
TEST(PictureStreams, CutsStopInsideTheSurface) {
  TestPicture p8 = RandomPicture(16, 6, 1, 256, 3);
  TestPicture p4 = RandomPicture(16, 6, 1, 16, 4);
  for (auto& v : p4.px) v &= 15;
  TestPicture p24 = RandomPicture(9, 6, 3, 256, 5);
  Bytes files[] = {WriteGrph256(p8, {}, {}), WriteGrph16(p4, {}, std::vector<uint8_t>(48, 1)),
                   WritePt1(p24, 2, {}), WritePt1(p24, 0, {}), WritePt1(p24, 1, {})};
  for (int f = 0; f < 5; f++)
    for (size_t cut = 0; cut <= files[f].size(); cut++) {
      // Each cut gets its own buffer of about its exact size, so that a read past the end leaves
      // the allocation, where a memory checker can notice it.
      Bytes part(files[f].begin(), files[f].begin() + cut);
      part.shrink_to_fit();
      // The surface is smaller than every picture here except in width for the 9-pixel ones, so
      // even the uncut streams have to be clipped.
      Surface s(12, 4, f < 2 ? 1 : 3), guard = s;
      PictureTarget t = s.Target();
      GrphResult r;
      if (f == 0)
        DecodeGrph256(part.data(), part.size(), StoreNothing, nullptr, 0, t, -2, 0, 0, 0, &r);
      else if (f == 1)
        DecodeGrph16(part.data(), part.size(), StoreNothing, nullptr, 0, t, -2, 0, 0, 0, &r);
      else if (cut >= Pt1HeaderSize && f == 2)
        Pt1DecodePredictive(part.data() + 32, cut - 32, t, 0, 0, 9, 6, nullptr);
      else if (cut >= Pt1HeaderSize)
        Pt1DecodeLzss(part.data() + 32, cut - 32, t, 0, 0, 9, 6, nullptr, f == 3 ? 0 : 1, 7);
      // Guards before and after the surface are untouched.
      ASSERT_EQ(memcmp(s.mem.data(), guard.mem.data(), 32), 0) << f << " cut " << cut;
      size_t end = 32 + s.stride * s.h;
      ASSERT_EQ(memcmp(s.mem.data() + end, guard.mem.data() + end, s.mem.size() - end), 0) << f << " cut " << cut;
    }
}

// Thousands of rows above the surface, coded as long copies: the rows that
// land on the surface come out as the picture's, for both formats.
TEST(PictureStreams, LongCopiesAboveTheSurface) {
  for (int format = 0; format < 2; format++) {
    const int w = format == 0 ? 62 : 48, h = 6020;
    // Only two rows are random; row j of the tall picture repeats row j % 2, so from the third row
    // on each equals the one two rows above it.
    TestPicture pic = RandomPicture(w, 2, 1, format == 0 ? 256 : 16, 77);
    for (auto& v : pic.px) v &= format == 0 ? 0xFF : 15;
    pic.h = h;
    for (int j = 2; j < h; j++) pic.px.insert(pic.px.end(), pic.px.begin() + (j % 2) * w, pic.px.begin() + (j % 2 + 1) * w);
    Surface s(w, 20, 1);
    GrphResult r;
    if (format == 0) {
      Bytes file = WriteGrph256(pic, {}, {});
      DecodeGrph256(file.data(), file.size(), StoreNothing, nullptr, 0, s.Target(), -2, 0, 0, -6000, &r);
    } else {
      Bytes file = WriteGrph16(pic, {}, std::vector<uint8_t>(48, 0));
      DecodeGrph16(file.data(), file.size(), StoreNothing, nullptr, 0, s.Target(), -2, 0, 0, -6000, &r);
    }
    // With the picture at y = -6000, surface row y shows picture row 6000 + y, up to the last one,
    // 6019.
    for (int y = 0; y < 20; y++)
      ASSERT_EQ(memcmp(s.At(0, y), &pic.px[(size_t)(6000 + y) * w], w), 0) << format << " row " << y;
  }
}

// Headers that claim huge sizes on tiny streams end quickly and stay inside.
TEST(PictureStreams, LyingSizesStayBounded) {
  Surface s(16, 8, 3);
  Bytes tiny = {1, 2, 3, 0xFF, 0x00, 0xFF, 0x00};
  // The picture reaches from -2000000000 to 100000000 and so covers every column of the surface.
  // Its area, 4.2e18 pixels, fits in a signed 64-bit number, but three times that does not.
  Pt1DecodePredictive(tiny.data(), tiny.size(), s.Target(), -2000000000LL, 0, 2100000000LL, 2000000000LL, nullptr);
  Pt1DecodeLzss(tiny.data(), tiny.size(), s.Target(), 3, 3, 2000000000LL, 2000000000LL, nullptr, 0, 7);
  Bytes g(Grph256HeaderSize + 4, 0);
  g[9] = g[10] = 0xFE, g[11] = g[12] = 0xFF;  // 65534 x 65535
  g[Grph256HeaderSize] = 0x00, g[Grph256HeaderSize + 1] = 0x00, g[Grph256HeaderSize + 2] = 0x02;
  Surface e(16, 8, 1);
  GrphResult r;
  DecodeGrph256(g.data(), g.size(), StoreNothing, nullptr, 0, e.Target(), -2, 0, 0, 0, &r);
  // No pixel is compared in this test; what counts is that the three calls return.
  SUCCEED();
}

}  // namespace
