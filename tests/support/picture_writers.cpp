// The test picture writers (see picture_writers.h).
#include "tests/support/picture_writers.h"

#include <cstring>
#include <functional>
#include <random>

#include "files/lzss.h"

namespace sb {

namespace {

void Le16(Bytes& b, uint32_t v) {
  b.push_back((uint8_t)v);
  b.push_back((uint8_t)(v >> 8));
}
void Le32(Bytes& b, uint32_t v) {
  Le16(b, v & 0xFFFF);
  Le16(b, v >> 16);
}

// Least significant bit first.
struct BitWriter {
  Bytes out;
  // Bits used in the last byte. Starting at 8 makes the first bit open a byte, and a byte is added
  // just when a bit needs it, so no empty one trails the data.
  int used = 8;
  void Bit(int b) {
    if (used == 8) out.push_back(0), used = 0;
    if (b) out.back() |= (uint8_t)(1 << used);
    used++;
  }
  // The lowest bit of v goes out first, whereas Seq sends its text from left to right: "110" fills
  // bits 0, 1 and 2 with 1, 1, 0, making 0x03.
  void Bits(uint32_t v, int n) {
    for (int i = 0; i < n; i++) Bit((v >> i) & 1);
  }
  // Bits in reading order, as the format tables list them ("0 0 1").
  void Seq(const char* s) {
    for (; *s; s++)
      if (*s == '0' || *s == '1') Bit(*s - '0');
  }
};

// The shared pair coder of the two palette formats. `literal` writes one
// literal pair (pair index p) and updates the writer's own state.
void PairCode(BitWriter& bw, const uint8_t* px, size_t bytes, int rowPixels,
              const std::function<void(size_t p)>& literal) {
  // Where a copy may come from: columns to the left, then rows up. A negative column lies to the
  // right, so {-2, 1} in a row of 640 is 638 bytes back.
  static const int places[12][2] = {{0, 2}, {2, 0}, {0, 1}, {2, 2}, {0, 4}, {-2, 1},
                                    {-2, 2}, {2, 1}, {2, 4}, {-2, 4}, {4, 2}, {-4, 2}};
  auto code = [&](int c) {
    // No code is the start of another, so a reader needs no separators. The shorter ones belong to
    // the places listed first.
    static const char* shapes[12] = {"00", "10", "010", "011", "1100", "1110", "1101",
                                     "111100", "111110", "111101", "1111110", "1111111"};
    bw.Seq(shapes[c]);
  };
  // Writes z zeros, a 1, then the z bits below the top bit of L, lowest first. L = 5 has z = 2 and
  // remainder 1, giving 0 0 1 1 0; L = 1 is a single 1. L must be at least 1.
  auto length = [&](uint64_t L) {
    int z = 0;
    while ((2ull << z) <= L) z++;
    for (int i = 0; i < z; i++) bw.Bit(0);
    bw.Bit(1);
    bw.Bits((uint32_t)(L - (1ull << z)), z);
  };
  // An odd last byte is not coded, so the picture needs an even number of pixels, and at least one
  // pair for the opening literal.
  size_t pairs = bytes / 2;
  // The longest run of pairs a code reproduces from position p.
  auto run = [&](int c, size_t p) -> size_t {
    long d = places[c][0] + (long)places[c][1] * rowPixels;
    // The source must lie behind p and inside what is already coded, less than 4096 bytes back. In
    // very narrow pictures a place with a negative column can give a distance of 0 or less.
    if (d <= 0 || (size_t)d > 2 * p || d >= 4096) return 0;
    size_t n = 0;
    // The source may overlap the run itself: a distance of 2 repeats the pair before p for as long
    // as the pixels do.
    for (size_t q = p; q < pairs; q++, n++)
      if (px[2 * q] != px[2 * q - d] || px[2 * q + 1] != px[2 * q + 1 - d]) break;
    return n;
  };
  // The first pair has nothing to copy from, so it is a literal without any code before it.
  literal(0);
  size_t p = 1;
  int prev = 0;
  bool afterLiteral = false;
  while (p < pairs) {
    int best = -1;
    size_t bestLen = 0;
    for (int c = 0; c < 12; c++) {
      // Right after a copy, the code of the same place announces a literal instead (see below), so
      // it cannot be used for another copy. The previous run was as long as it could be, so that
      // place would not match here anyway. At p = 1 there was no copy yet, and prev = 0 rules out
      // place 0.
      if (!afterLiteral && c == prev) continue;
      size_t n = run(c, p);
      // On a tie the earlier place wins, whose code is no longer than the later one's.
      if (n > bestLen) best = c, bestLen = n;
    }
    if (best >= 0) {
      // After a literal one bit decides: 0 for a copy, whose code follows, or 1 for another
      // literal.
      if (afterLiteral) bw.Bit(0);
      code(best);
      length(bestLen);
      prev = best;
      afterLiteral = false;
      p += bestLen;
    } else {
      if (afterLiteral)
        bw.Bit(1);
      else
        code(prev);
      literal(p);
      afterLiteral = true;
      p++;
    }
  }
}

}  // namespace

Bytes WriteBmp(const TestPicture& pic, int bpp, const std::vector<uint32_t>& palette) {
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which makes 16 bytes.
  size_t stride = ((size_t)pic.w * bpp + 31) / 32 * 4;
  size_t table = bpp <= 8 ? 4 * palette.size() : 0;
  size_t off = 14 + 40 + table;
  Bytes b;
  b.push_back('B'), b.push_back('M');
  Le32(b, (uint32_t)(off + stride * pic.h));
  Le32(b, 0);
  Le32(b, (uint32_t)off);
  Le32(b, 40), Le32(b, (uint32_t)pic.w), Le32(b, (uint32_t)pic.h);
  Le16(b, 1), Le16(b, (uint32_t)bpp);
  Le32(b, 0), Le32(b, (uint32_t)(stride * pic.h)), Le32(b, 2835), Le32(b, 2835);
  Le32(b, bpp <= 8 ? (uint32_t)palette.size() : 0), Le32(b, 0);
  if (bpp <= 8)
    for (uint32_t c : palette) Le32(b, c);
  // Below 24 bits the picture holds one palette index a byte, and the packing happens here.
  int bytesPer = bpp == 24 ? 3 : 1;
  // A positive height in the header means the bottom row comes first.
  for (int y = pic.h - 1; y >= 0; y--) {
    Bytes row(stride, 0);
    for (int x = 0; x < pic.w; x++) {
      const uint8_t* p = &pic.px[((size_t)y * pic.w + x) * bytesPer];
      // 24-bit pixels are copied in their stored byte order. The left pixel of a byte takes the
      // high half at 4 bits and bit 7 at 1 bit.
      if (bpp == 24)
        memcpy(&row[3 * x], p, 3);
      else if (bpp == 8)
        row[x] = p[0];
      else if (bpp == 4)
        row[x / 2] |= (uint8_t)(p[0] << (x % 2 ? 0 : 4));
      else
        row[x / 8] |= (uint8_t)((p[0] & 1) << (7 - x % 8));
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

Bytes WriteGrph256(const TestPicture& pic, const Grph256Header& head, const std::vector<uint32_t>& colours,
                   const std::vector<bool>& present) {
  Bytes b;
  b.push_back(0);
  Le16(b, (uint32_t)head.key), Le16(b, (uint32_t)(uint16_t)head.x), Le16(b, (uint32_t)(uint16_t)head.y);
  Le16(b, 0), Le16(b, (uint32_t)pic.w), Le16(b, (uint32_t)pic.h);
  for (int i = 0; i < 256; i++) {
    uint32_t c = i < (int)colours.size() ? colours[i] : 0;
    // Without `present`, the entries that `colours` supplies are the ones marked; a list that is
    // given must have all 256 entries.
    bool on = present.empty() ? i < (int)colours.size() : present[i];
    b.push_back(on ? 1 : 0);
    // The middle byte goes first, then the high, then the low: 0x112233 is stored as 22 11 33.
    b.push_back((uint8_t)(c >> 8)), b.push_back((uint8_t)(c >> 16)), b.push_back((uint8_t)c);
  }
  BitWriter bw;
  // A literal is two raw pixels, the first in the low byte.
  PairCode(bw, pic.px.data(), pic.px.size(), pic.w,
           [&](size_t p) { bw.Bits(pic.px[2 * p] | (pic.px[2 * p + 1] << 8), 16); });
  b.insert(b.end(), bw.out.begin(), bw.out.end());
  return b;
}

Bytes WriteGrph16(const TestPicture& pic, const Grph16Header& head, const std::vector<uint8_t>& grb48) {
  Bytes b;
  b.push_back((uint8_t)head.flags), b.push_back((uint8_t)head.key);
  Le16(b, (uint32_t)(uint16_t)head.x8), Le16(b, (uint32_t)(uint16_t)head.y), Le16(b, 0);
  // The width is stored in units of 8 pixels, so it must be a multiple of 8 to be kept whole.
  Le16(b, (uint32_t)(pic.w / 8)), Le16(b, (uint32_t)pic.h);
  // Flag 0x10 leaves the palette out. Otherwise 0x40 puts the mask before it, and 0x20 packs two
  // 4-bit values into each byte, the first in the low half, for 24 bytes instead of 48.
  if (!(head.flags & 0x10)) {
    if (head.flags & 0x40) Le16(b, (uint32_t)head.mask);
    if (head.flags & 0x20) {
      for (int i = 0; i < 24; i++) b.push_back((uint8_t)((grb48[2 * i] & 15) | (grb48[2 * i + 1] << 4)));
    } else {
      b.insert(b.end(), grb48.begin(), grb48.begin() + 48);
    }
  }
  // One list of the 16 colours for each context, counting down from (16 - p) & 15 and wrapping:
  // context 3 starts 13, 12, 11. A reader has to start from the same lists.
  uint8_t lists[16][16];
  for (int p = 0; p < 16; p++)
    for (int j = 0; j < 16; j++) lists[p][j] = (uint8_t)((16 - p - j) & 15);
  BitWriter bw;
  // Codes a colour by its position in the context's list, then moves it to the front, so recent
  // colours get short codes. The search ends at a match, so pixels must be 0 to 15.
  auto colour = [&](uint8_t context, uint8_t c) {
    uint8_t* list = lists[context & 15];
    int i = 0;
    while (list[i] != c) i++;
    memmove(list + 1, list, (size_t)i);
    list[0] = c;
    // Positions 0-1 take 2 bits, 2-3 take 3, 4-7 take 5 and 8-15 take 6. Position 13 is 5 past 8:
    // 111, then 1 0 for the low two bits, then 1.
    if (i < 2)
      bw.Seq("0"), bw.Bit(i);
    else if (i < 4)
      bw.Seq("10"), bw.Bit(i - 2);
    else if (i < 8)
      bw.Seq("110"), bw.Bits((uint32_t)(i - 4), 2);
    else
      bw.Seq("111"), bw.Bits((uint32_t)((i - 8) & 3), 2), bw.Bit((i - 8) >> 2);
  };
  const uint8_t* px = pic.px.data();
  PairCode(bw, px, pic.px.size(), pic.w, [&](size_t p) {
    // The very first pixel has no left neighbour and is written raw. Later ones use the pixel
    // before them as context, which at the start of a row is the last one of the row above. Copied
    // pairs do not touch the lists.
    if (p == 0) {
      bw.Bits(px[0], 4);
    } else {
      colour(px[2 * p - 1], px[2 * p]);
    }
    colour(px[2 * p], px[2 * p + 1]);
  });
  b.insert(b.end(), bw.out.begin(), bw.out.end());
  return b;
}

namespace {

// Delta codes in reading order for -13..12.
const char* DeltaCode(int d) {
  // Small differences get the short codes, from 1 bit for 0 up to 15 bits at the ends of the
  // range.
  switch (d) {
    case 0: return "1";
    case -1: return "001";
    case 1: return "010";
    case -2: return "0111";
    case 2: return "0110";
    case -3: return "0001";
    case 3: return "0000111";
    case -4: return "0000110";
    case 4: return "0000101";
    case -5: return "0000100";
    case 5: return "0000011";
    case -6: return "0000010";
    case 6: return "0000001";
    case -7: return "000000011";
    case 7: return "000000010";
    case -8: return "000000001";
    case 8: return "00000000011";
    case -9: return "00000000010";
    case 9: return "00000000001";
    case -10: return "0000000000011";
    case 10: return "0000000000010";
    case -11: return "0000000000001";
    case 11: return "000000000000011";
    case -12: return "000000000000010";
    case 12: return "000000000000001";
    case -13: return "000000000000000";
  }
  return nullptr;
}

// Per-channel deltas from prediction to pixel, when all three have codes.
bool Deltas(const uint8_t* pred, const uint8_t* px, int d[3]) {
  for (int k = 0; k < 3; k++) {
    // The difference wraps at 256, so going from 250 to 2 is +8 and still has a code.
    d[k] = (int8_t)(uint8_t)(px[k] - pred[k]);
    if (d[k] < -13 || d[k] > 12) return false;
  }
  return true;
}

Bytes Pt1Predictive(const TestPicture& pic, uint32_t seed) {
  std::mt19937 rng(seed);
  // The first pixel goes in as three plain bytes ahead of the bit stream, so the picture must not
  // be empty.
  Bytes out(pic.px.begin(), pic.px.begin() + 3);
  BitWriter bw;
  auto at = [&](int x, int y) { return &pic.px[((size_t)y * pic.w + x) * 3]; };
  for (int y = 0; y < pic.h; y++)
    for (int x = 0; x < pic.w; x++) {
      if (x == 0 && y == 0) continue;
      const uint8_t* p = at(x, y);
      // Candidates: code bits, prediction (null: raw), with deltas or as a copy.
      struct Option { const char* bits; const uint8_t* pred; bool deltas; };
      std::vector<Option> opts;
      // Declared outside the branch below because the options keep pointers to it until the pixel
      // is written.
      uint8_t grad[3];
      int d[3];
      // The first row and column have a single neighbour to predict from and use a smaller set of
      // codes of their own.
      if (x == 0 || y == 0) {
        const uint8_t* near = y == 0 ? at(x - 1, y) : at(x, y - 1);
        if (!memcmp(near, p, 3)) opts.push_back({"1", near, false});
        if (Deltas(near, p, d)) opts.push_back({"01", near, true});
        opts.push_back({"00", nullptr, false});
      } else {
        const uint8_t *l = at(x - 1, y), *u = at(x, y - 1), *ul = at(x - 1, y - 1);
        // Carries the change along the row above over to this row: left 100, upper left 90 and
        // upper 95 predict 105.
        for (int k = 0; k < 3; k++) grad[k] = (uint8_t)(l[k] - ul[k] + u[k]);
        if (Deltas(grad, p, d)) opts.push_back({"1", grad, true});
        if (!memcmp(grad, p, 3)) opts.push_back({"01", grad, false});
        if (!memcmp(l, p, 3)) opts.push_back({"0011", l, false});
        // The raw pixel is offered whatever its neighbours are, so there is an option for each
        // pixel.
        opts.push_back({"0001", nullptr, false});
        if (Deltas(l, p, d)) opts.push_back({"0010", l, true});
        if (!memcmp(ul, p, 3)) opts.push_back({"000000", ul, false});
        if (!memcmp(u, p, 3)) opts.push_back({"000001", u, false});
        if (Deltas(ul, p, d)) opts.push_back({"000010", ul, true});
        if (Deltas(u, p, d)) opts.push_back({"000011", u, true});
      }
      // Prefer a short code most of the time so files stay realistic.
      const Option& o = rng() % 4 ? opts.front() : opts[rng() % opts.size()];
      bw.Seq(o.bits);
      if (!o.pred) {
        bw.Bits(p[0] | (p[1] << 8) | ((uint32_t)p[2] << 16), 24);
      } else if (o.deltas) {
        // Worked out again, because d holds the result of whichever candidate was tested last.
        Deltas(o.pred, p, d);
        for (int k = 0; k < 3; k++) bw.Seq(DeltaCode(d[k]));
      }
    }
  out.insert(out.end(), bw.out.begin(), bw.out.end());
  return out;
}

}  // namespace

Bytes WritePt1(const TestPicture& pic, int version, const Pt1Header& head, uint32_t seed) {
  Bytes b;
  Le32(b, (uint32_t)version), Le32(b, (uint32_t)head.key), Le32(b, (uint32_t)head.x), Le32(b, (uint32_t)head.y);
  Le32(b, (uint32_t)pic.w), Le32(b, (uint32_t)pic.h), Le32(b, 0), Le32(b, 0);
  Bytes body;
  // Version 2 is coded by prediction; any other version is packed with LZSS and ignores the seed.
  if (version == 2) {
    body = Pt1Predictive(pic, seed);
  } else {
    // Twice the pixel bytes and a little more, since data that does not compress can grow.
    Bytes packed(pic.px.size() * 2 + 64);
    DWORD n = LzssEncode(pic.px.data(), (DWORD)pic.px.size(), packed.data(), (DWORD)packed.size());
    // The encoder's own header is dropped, so the packed data follows the picture header directly.
    body.assign(packed.begin() + LzssHeaderSize, packed.begin() + n);
  }
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// Builds the picture from runs of 1 to 12 bytes, some repetitive and some random, so the writers
// meet both copies and literals. Each byte is below `colours`, which must be 16 or less for a
// 16-colour picture. The generator's sequence is fixed by the C++ standard, so a seed gives the
// same picture anywhere.
TestPicture RandomPicture(int w, int h, int bytesPerPixel, int colours, uint32_t seed) {
  std::mt19937 rng(seed);
  TestPicture p;
  p.w = w, p.h = h;
  p.px.resize((size_t)w * h * bytesPerPixel);
  for (size_t i = 0; i < p.px.size();) {
    // Modes 2 and 3 are both random, as is a mode whose source would lie before the start of the
    // picture.
    int mode = (int)(rng() % 4);
    size_t run = 1 + rng() % 12;
    for (size_t k = 0; k < run && i < p.px.size(); k++, i++) {
      if (mode == 0 && i >= (size_t)w * bytesPerPixel)
        p.px[i] = p.px[i - (size_t)w * bytesPerPixel];           // as the row above
      else if (mode == 1 && i >= (size_t)bytesPerPixel)
        p.px[i] = (uint8_t)((p.px[i - bytesPerPixel] + rng() % 3) % colours);  // near the left
      else
        p.px[i] = (uint8_t)(rng() % colours);
    }
  }
  return p;
}

}  // namespace sb
