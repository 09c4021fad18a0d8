// The LZSS codec: the fixed vectors, round trips, the starting pattern, and
// streams that end early or carry garbage.
#include "files/lzss.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using Bytes = std::vector<BYTE>;

static Bytes FromString(const std::string& s) { return Bytes(s.begin(), s.end()); }

static Bytes Encode(const Bytes& src, DWORD capacity = 0) {
  // The worst case is all literals: an 8-byte header, one flag byte for each 8 bytes started, and
  // the bytes themselves. The extra 16 covers the header and the rounding.
  if (capacity == 0) capacity = (DWORD)(src.size() + src.size() / 8 + 16);
  Bytes out(capacity);
  DWORD n = LzssEncode(src.data(), (DWORD)src.size(), out.data(), capacity);
  out.resize(n);
  return out;
}

// Exactly-sized buffers so the sanitizer catches any stray access.
static Bytes Decode(const Bytes& stream, DWORD maximum = LzssNoLimit, DWORD* produced = nullptr) {
  // The output gets exactly the size the header claims, or the maximum if that is smaller; a
  // stream too short for a header gives 0.
  DWORD size = LzssExpandedSize(stream.data(), (DWORD)stream.size());
  if (maximum < size) size = maximum;
  Bytes in(stream);
  Bytes out(size);
  DWORD n = LzssDecode(in.data(), (DWORD)in.size(), out.data(), maximum);
  if (produced) *produced = n;
  return out;
}

// A plain ring decoder, written the obvious way, to check the fast one.
static Bytes ReferenceDecode(const Bytes& s, DWORD maximum) {
  if (s.size() < 8) return {};
  // The second header word is the expanded size, low byte first. The first word is not used. The
  // cast keeps a top byte of 0x80 or more from shifting into the sign of an int.
  DWORD limit = s[4] | (s[5] << 8) | (s[6] << 16) | ((DWORD)s[7] << 24);
  if (maximum < limit) limit = maximum;
  BYTE ring[4096];
  memcpy(ring, LzssInitialRing.data(), 4096);
  // Writing starts 18 bytes, the longest reference, before the end of the ring.
  DWORD r = 0xFEE;
  Bytes out;
  size_t i = 8;
  while (out.size() < limit && i < s.size()) {
    BYTE flags = s[i++];
    for (int bit = 0; bit < 8 && out.size() < limit; bit++) {
      // Flags are read from the lowest bit up: 1 means one literal byte, 0 a two-byte reference.
      if (flags & (1 << bit)) {
        if (i >= s.size()) goto end;
        out.push_back(ring[r] = s[i++]);
        r = (r + 1) & 0xFFF;
      } else {
        if (i + 2 > s.size()) goto end;
        // A reference holds a 12-bit ring position and a length less 3. EE F3 gives position 0xEE
        // | 0xF00 = 0xFEE and length 3 + 3 = 6.
        DWORD p = s[i] | ((s[i + 1] & 0xF0) << 4);
        DWORD len = (s[i + 1] & 0x0F) + 3;
        i += 2;
        for (DWORD j = 0; j < len && out.size() < limit; j++) {
          // Copied byte by byte, reading before writing, because a reference may run into its own
          // output. After a single 'a' at 0xFEE, nine bytes from 0xFEE read each 'a' just written.
          BYTE c = ring[p];
          out.push_back(c);
          ring[r] = c;
          p = (p + 1) & 0xFFF;
          r = (r + 1) & 0xFFF;
        }
      }
    }
  }
end:
  // A stream that ends early is padded with zeros to the claimed size, to match the buffer
  // returned by Decode.
  out.resize(limit, 0);
  return out;
}

TEST(Lzss, StartingRingPattern) {
  const auto& ring = LzssInitialRing;
  // Each value fills 13 bytes, so this part ends at 13 * 256 = 3328, where the ascending run
  // begins. The ranges checked here cover all 4096 bytes without a gap.
  for (int v = 0; v < 256; v++)
    for (int n = 0; n < 13; n++) ASSERT_EQ(ring[13 * v + n], v);
  for (int v = 0; v < 256; v++) {
    EXPECT_EQ(ring[3328 + v], v);
    EXPECT_EQ(ring[3584 + v], 255 - v);
  }
  for (int i = 3840; i < 3968; i++) EXPECT_EQ(ring[i], 0x00);
  for (int i = 3968; i < 4078; i++) EXPECT_EQ(ring[i], 0x20);
  for (int i = 4078; i < 4096; i++) EXPECT_EQ(ring[i], 0x00);
}

TEST(Lzss, EncoderVectors) {
  struct Case {
    std::string source;
    Bytes stream;
  };
  // The first word counts the whole stream with its header. An empty source still gets a flag byte
  // and one literal, 10 bytes in all, of which nothing is expanded because the size is 0. In
  // "abcabcabc", flags 0x07 mark three literals and then a reference of length 6 back to the
  // first.
  const Case cases[] = {
      {"", {0x0A, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00}},
      {"abc", {0x0C, 0, 0, 0, 3, 0, 0, 0, 0x07, 0x61, 0x62, 0x63}},
      {"abcabcabc", {0x0E, 0, 0, 0, 9, 0, 0, 0, 0x07, 0x61, 0x62, 0x63, 0xEE, 0xF3}},
      {"aaaaaaaaaa", {0x0C, 0, 0, 0, 10, 0, 0, 0, 0x01, 0x61, 0xEE, 0xF6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Bytes stream = Encode(FromString(c.source));
    EXPECT_EQ(stream, c.stream);
    EXPECT_EQ(Decode(c.stream), FromString(c.source));
  }
}

TEST(Lzss, CapacityTooSmallGivesZero) {
  Bytes src = FromString("The quick brown fox jumps over!!");
  ASSERT_EQ(src.size(), 32u);
  Bytes out(20);
  EXPECT_EQ(LzssEncode(src.data(), 32, out.data(), 20), 0u);
  // The empty stream needs 10 bytes, so even 9 must give 0 rather than a cut stream.
  for (DWORD cap : {0u, 7u, 8u, 9u}) {
    // One byte more than the capacity passed on, so the pointer is valid even for 0.
    Bytes tiny(cap + 1);
    EXPECT_EQ(LzssEncode(nullptr, 0, tiny.data(), cap), 0u) << cap;
  }
  // Exactly enough room succeeds.
  Bytes full = Encode(src);
  Bytes exact(full.size());
  EXPECT_EQ(LzssEncode(src.data(), 32, exact.data(), (DWORD)exact.size()), full.size());
  EXPECT_EQ(exact, full);
}

// Mixes words, runs, noise and repeats of its own earlier data, so the encoder meets both literals
// and references. The seed makes a failing input repeatable.
static Bytes StructuredData(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes out;
  const char* words[] = {"window ", "picture ", "\x82\xa0\x82\xa2", "message ", "\r\n", "0000", "\xff\xff"};
  while (out.size() < n) {
    switch (rng() % 4) {
      case 0: {  // words
        const char* w = words[rng() % 7];
        out.insert(out.end(), w, w + strlen(w));
        break;
      }
      case 1:  // a run
        out.insert(out.end(), 1 + rng() % 300, (BYTE)rng());
        break;
      case 2:  // noise
        for (int i = rng() % 40; i > 0; i--) out.push_back((BYTE)rng());
        break;
      default: {  // a copy from far back
        if (out.size() > 10) {
          size_t from = rng() % out.size();
          size_t len = std::min<size_t>(1 + rng() % 64, out.size() - from);
          // Taken as a separate copy first: inserting a vector's own range into itself is not
          // allowed, as growth may move the source.
          Bytes piece(out.begin() + from, out.begin() + from + len);
          out.insert(out.end(), piece.begin(), piece.end());
        }
      }
    }
  }
  out.resize(n);
  return out;
}

TEST(Lzss, RoundTrips) {
  std::mt19937 rng(7);
  std::vector<Bytes> inputs;
  // The sizes sit on either side of the longest reference, 18, and of the ring size, 4096; 70000
  // wraps the ring many times.
  for (size_t n : {1u, 2u, 17u, 18u, 19u, 100u, 4095u, 4096u, 4097u, 70000u}) {
    Bytes random(n);
    for (BYTE& b : random) b = (BYTE)rng();
    inputs.push_back(random);
    inputs.push_back(StructuredData(n, (unsigned)n));
    inputs.push_back(Bytes(n, 0x00));
    inputs.push_back(Bytes(n, 0x20));
  }
  for (const Bytes& in : inputs) {
    Bytes stream = Encode(in);
    ASSERT_GE(stream.size(), 8u);
    // Three bytes are enough for the length word here, since the longest stream is far below 16
    // MiB.
    EXPECT_EQ(stream[0] | (stream[1] << 8) | (stream[2] << 16), (int)stream.size());
    EXPECT_EQ(Decode(stream), in) << in.size();
  }
}

TEST(Lzss, MaximumCutsTheOutput) {
  Bytes src = StructuredData(5000, 3);
  Bytes stream = Encode(src);
  for (DWORD max : {0u, 1u, 5u, 9u, 2000u, 4999u, 5000u, 6000u}) {
    Bytes out = Decode(stream, max);
    // A maximum above the real size adds nothing: 6000 still gives 5000 bytes.
    DWORD expect = std::min<DWORD>(max, 5000);
    ASSERT_EQ(out.size(), expect);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), src.begin())) << max;
  }
  // A reference of length 9 cut after 4 bytes.
  Bytes tenA = Encode(FromString("aaaaaaaaaa"));
  // One literal and 4 of the reference's 9 bytes make 5; the limit must stop the copy in the
  // middle.
  EXPECT_EQ(Decode(tenA, 5), FromString("aaaaa"));
}

TEST(Lzss, ReferencesIntoTheStartingPattern) {
  // The flag byte 0x00 makes all items references, so nothing is written before the starting ring
  // is read. The third takes 14 spaces from 0xFE0 to 0xFED and then, at 0xFEE, the first four
  // bytes already produced.
  const Bytes stream = {0, 0, 0, 0, 54, 0, 0, 0, 0x00,
                        0xD0, 0x0F,   // 18 bytes from 0x0D0: 16 (13 times), then 17
                        0x00, 0xEF,   // 18 bytes from 0xE00: the descending run
                        0xE0, 0xFF};  // 18 bytes from 0xFE0: spaces, then its own output
  Bytes out = Decode(stream);
  Bytes expect;
  for (int i = 0; i < 18; i++) expect.push_back(LzssInitialRing[0x0D0 + i]);
  for (int i = 0; i < 18; i++) expect.push_back(LzssInitialRing[0xE00 + i]);
  EXPECT_EQ(expect[12], 16);
  EXPECT_EQ(expect[13], 17);
  EXPECT_EQ(expect[18], 255);
  EXPECT_EQ(out, ReferenceDecode(stream, LzssNoLimit));
  // The last 18 bytes depend on earlier output and are covered by the reference decoder; only the
  // first 36 can be compared straight with the starting ring.
  out.resize(36);
  EXPECT_EQ(out, expect);
}

TEST(Lzss, ReferenceReachingAFullRingBack) {
  // 4100 literals, then a reference to the position being written: it reads
  // the byte written 4096 places earlier.
  Bytes src(4100);
  // Without the i / 256 term the data would repeat every 256 bytes, and a read from the wrong turn
  // of the ring could go unnoticed.
  for (size_t i = 0; i < src.size(); i++) src[i] = (BYTE)(i * 7 + i / 256);
  Bytes stream = {0, 0, 0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < src.size(); i += 8) {
    stream.push_back(0xFF);
    for (size_t j = i; j < i + 8 && j < src.size(); j++) stream.push_back(src[j]);
  }
  // 4100 = 512 * 8 + 4: the last group has four literals and room for a reference.
  stream[stream.size() - 5] = 0x0F;
  // 4078 + 4100 wraps to 4082, or 0xFF2, the slot that still holds src[4]. The length nibble 2
  // means 5 bytes, which brings the total to 4105.
  DWORD r = (0xFEE + 4100) & 0xFFF;
  stream.push_back((BYTE)r);
  stream.push_back((BYTE)(((r >> 4) & 0xF0) | 2));
  DWORD total = 4105;
  memcpy(&stream[4], &total, 4);
  Bytes out = Decode(stream);
  EXPECT_EQ(out, ReferenceDecode(stream, LzssNoLimit));
  EXPECT_EQ(out[4100], src[4]);
  EXPECT_EQ(out[4104], src[8]);
}

TEST(Lzss, TruncatedStreamsStopAtTheirEnd) {
  Bytes src = StructuredData(3000, 11);
  Bytes stream = Encode(src);
  // Each cut up to 64 is tried, so all header and early item boundaries are covered; after that,
  // steps of 97 keep the test quick.
  for (size_t cut = 0; cut < stream.size(); cut += (cut < 64 ? 1 : 97)) {
    Bytes part(stream.begin(), stream.begin() + cut);
    DWORD produced = 0;
    Bytes out = Decode(part, LzssNoLimit, &produced);
    if (cut < 8) {
      EXPECT_TRUE(out.empty());
      continue;
    }
    ASSERT_EQ(out.size(), src.size());
    // Each cut loses at least the end of the last item, so the count must fall short of the full
    // size. Callers can tell a truncated stream by that.
    ASSERT_LT(produced, src.size()) << cut;
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + produced, src.begin()));
    for (size_t i = produced; i < out.size(); i++) ASSERT_EQ(out[i], 0) << cut;
  }
}

TEST(Lzss, GarbageMatchesThePlainDecoder) {
  std::mt19937 rng(99);
  for (int round = 0; round < 300; round++) {
    size_t n = 8 + rng() % 600;
    Bytes stream(n);
    for (BYTE& b : stream) b = (BYTE)rng();
    // The claimed size is kept below 9000; a fully random word could ask for gigabytes of output.
    DWORD claimed = rng() % 9000;
    memcpy(&stream[4], &claimed, 4);
    DWORD max = (round % 3 == 0) ? rng() % 9000 : LzssNoLimit;
    EXPECT_EQ(Decode(stream, max), ReferenceDecode(stream, max)) << round;
  }
  // Real streams too, through the fast path.
  for (unsigned seed = 0; seed < 20; seed++) {
    Bytes stream = Encode(StructuredData(20000 + seed * 1000, seed));
    EXPECT_EQ(Decode(stream), ReferenceDecode(stream, LzssNoLimit));
  }
}

TEST(Lzss, ExpansionBound) {
  EXPECT_EQ(LzssMaxExpansion(0), 0u);
  EXPECT_EQ(LzssMaxExpansion(8), 0u);
  // A group is a flag byte and up to eight two-byte references of 18 bytes: 17 bytes expand to at
  // most 144. A group just begun counts in full, so 9 bytes already give 144 and 26 give 288.
  EXPECT_EQ(LzssMaxExpansion(9), 144u);
  EXPECT_EQ(LzssMaxExpansion(8 + 17), 144u);
  EXPECT_EQ(LzssMaxExpansion(8 + 18), 288u);
  // Every real stream stays within it.
  Bytes zeros(100000, 0);
  Bytes stream = Encode(zeros);
  EXPECT_LE(zeros.size(), LzssMaxExpansion((DWORD)stream.size()));
  EXPECT_EQ(LzssExpandedSize(stream.data(), 7), 0u);
  EXPECT_EQ(LzssExpandedSize(stream.data(), (DWORD)stream.size()), 100000u);
}
