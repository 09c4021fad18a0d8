// LZSS packing and unpacking. The decoder works straight into the caller's
// buffer: the ring is never materialised, because ring position r - d always
// holds output byte k - d, or a byte of the starting pattern before the
// output has reached it. The encoder keeps the classic binary match trees so
// its streams are byte-for-byte those of the tools that made the game data.
#include "files/lzss.h"

#include <array>
#include <bit>
#include <cstring>

static constexpr std::array<BYTE, LzssRingSize> MakeInitialRing() {
  std::array<BYTE, LzssRingSize> ring{};
  int i = 0;
  for (int v = 0; v < 256; v++)
    for (int n = 0; n < 13; n++) ring[i++] = (BYTE)v;
  for (int v = 0; v < 256; v++) ring[i++] = (BYTE)v;
  for (int v = 255; v >= 0; v--) ring[i++] = (BYTE)v;
  for (int n = 0; n < 128; n++) ring[i++] = 0x00;
  for (int n = 0; n < 110; n++) ring[i++] = 0x20;
  for (int n = 0; n < 18; n++) ring[i++] = 0x00;
  return ring;
}

constexpr std::array<BYTE, LzssRingSize> LzssInitialRing = MakeInitialRing();

static constexpr DWORD RingMask = LzssRingSize - 1;
static constexpr DWORD MaxMatch = 18;

static inline DWORD ReadLe32(const BYTE* p) {
  return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

static inline void WriteLe32(BYTE* p, DWORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
  p[2] = (BYTE)(v >> 16);
  p[3] = (BYTE)(v >> 24);
}

// Distance back from output index k to the ring position a reference names;
// a reference to the position being written reaches a full ring back.
static inline size_t RefDistance(size_t k, DWORD b0, DWORD b1) {
  DWORD pos = b0 | ((b1 & 0xF0) << 4);
  DWORD d = (DWORD)(LzssRingStart + k - pos) & RingMask;
  return d ? d : LzssRingSize;
}

// A reference that may start before the output: those bytes are still the
// starting pattern.
static void CopyEarlyMatch(BYTE* dest, size_t k, size_t d, DWORD len) {
  for (DWORD i = 0; i < len; i++, k++) {
    if (k >= d)
      dest[k] = dest[k - d];
    else
      dest[k] = LzssInitialRing[(LzssRingStart + k - d) & RingMask];
  }
}

DWORD LzssExpandedSize(const BYTE* stream, DWORD streamLength) {
  if (streamLength < LzssHeaderSize) return 0;
  return ReadLe32(stream + 4);
}

uint64_t LzssMaxExpansion(DWORD streamLength) {
  if (streamLength <= LzssHeaderSize) return 0;
  uint64_t body = streamLength - LzssHeaderSize;
  return (body + 16) / 17 * 8 * MaxMatch;
}

DWORD LzssDecode(const BYTE* stream, DWORD streamLength, BYTE* dest, DWORD maximum) {
  if (streamLength < LzssHeaderSize) return 0;
  DWORD limit = ReadLe32(stream + 4);
  if (maximum < limit) limit = maximum;

  const BYTE* in = stream + LzssHeaderSize;
  const BYTE* const inEnd = stream + streamLength;
  BYTE* out = dest;
  BYTE* const end = dest + limit;

  // A full group reads at most 17 bytes and writes at most 8 * 18, plus the
  // 6 bytes that the 8-byte chunk copies may run past a match.
  constexpr ptrdiff_t FastIn = 17;
  constexpr ptrdiff_t FastOut = 8 * MaxMatch + 8;

  while (out < end) {
    if (inEnd - in >= FastIn && end - out >= FastOut) {
      DWORD flags = *in++;
#pragma GCC unroll 8
      for (int bit = 0; bit < 8; bit++, flags >>= 1) {
        if (flags & 1) {
          *out++ = *in++;
          continue;
        }
        DWORD b0 = in[0], b1 = in[1];
        in += 2;
        DWORD len = (b1 & 0x0F) + 3;
        size_t k = (size_t)(out - dest);
        size_t d = RefDistance(k, b0, b1);
        if (d > k) {
          CopyEarlyMatch(dest, k, d, len);
        } else if (d >= 8) {
          const BYTE* src = out - d;
          memcpy(out, src, 8);
          memcpy(out + 8, src + 8, 8);
          if (len > 16) memcpy(out + 16, src + 16, 8);
        } else {
          const BYTE* src = out - d;
          for (DWORD i = 0; i < len; i++) out[i] = src[i];
        }
        out += len;
      }
      continue;
    }

    // Near either end: every byte is checked.
    if (in >= inEnd) break;
    DWORD flags = *in++;
    for (int bit = 0; bit < 8 && out < end; bit++, flags >>= 1) {
      if (flags & 1) {
        if (in >= inEnd) goto truncated;
        *out++ = *in++;
        continue;
      }
      if (inEnd - in < 2) goto truncated;
      DWORD b0 = in[0], b1 = in[1];
      in += 2;
      DWORD len = (b1 & 0x0F) + 3;
      if ((ptrdiff_t)len > end - out) len = (DWORD)(end - out);
      size_t k = (size_t)(out - dest);
      CopyEarlyMatch(dest, k, RefDistance(k, b0, b1), len);
      out += len;
    }
  }
truncated:
  DWORD produced = (DWORD)(out - dest);
  if (out < end) memset(out, 0, (size_t)(end - out));
  return produced;
}

// ---- Encoder: the classic binary-tree match finder -------------------------

static constexpr int N = (int)LzssRingSize;
static constexpr int F = (int)MaxMatch;
static constexpr int Threshold = 2;
static constexpr int Nil = N;  // "no node"

// The ring plus F - 1 bytes mirroring its start, so keys never wrap.
static BYTE gTextBuf[N + F - 1];
static int gLson[N + 1];
static int gRson[N + 257];  // N + 1 .. N + 256: the roots, one per first byte
static int gDad[N + 1];
static int gMatchPosition;
static int gMatchLength;

// How many of bytes 1..17 of two keys agree, plus one: the index of the
// first difference, or F when all agree. Eight bytes at a time.
static_assert(std::endian::native == std::endian::little, "the first differing byte is the lowest set one");
static inline int CommonLength(const BYTE* a, const BYTE* b) {
  uint64_t x, y;
  memcpy(&x, a + 1, 8);
  memcpy(&y, b + 1, 8);
  if (x != y) return 1 + __builtin_ctzll(x ^ y) / 8;
  memcpy(&x, a + 9, 8);
  memcpy(&y, b + 9, 8);
  if (x != y) return 9 + __builtin_ctzll(x ^ y) / 8;
  return a[17] != b[17] ? 17 : F;
}

void LzssInitTree() {
  for (int i = N + 1; i <= N + 256; i++) gRson[i] = Nil;
  for (int i = 0; i < N; i++) gDad[i] = Nil;
}

void LzssInsertNode(int r) {
  int cmp = 1;
  const BYTE* key = &gTextBuf[r];
  int p = N + 1 + key[0];
  gRson[r] = gLson[r] = Nil;
  gMatchLength = 0;
  for (;;) {
    if (cmp >= 0) {
      if (gRson[p] != Nil) {
        p = gRson[p];
      } else {
        gRson[p] = r;
        gDad[r] = p;
        return;
      }
    } else {
      if (gLson[p] != Nil) {
        p = gLson[p];
      } else {
        gLson[p] = r;
        gDad[r] = p;
        return;
      }
    }
    int i = CommonLength(key, &gTextBuf[p]);
    if (i < F) cmp = key[i] - gTextBuf[p + i];
    if (i > gMatchLength) {
      gMatchPosition = p;
      if ((gMatchLength = i) >= F) break;
    }
  }
  // A full-length match: r takes p's place in the tree.
  gDad[r] = gDad[p];
  gLson[r] = gLson[p];
  gRson[r] = gRson[p];
  gDad[gLson[p]] = r;
  gDad[gRson[p]] = r;
  if (gRson[gDad[p]] == p)
    gRson[gDad[p]] = r;
  else
    gLson[gDad[p]] = r;
  gDad[p] = Nil;
}

void LzssDeleteNode(int p) {
  if (gDad[p] == Nil) return;
  int q;
  if (gRson[p] == Nil) {
    q = gLson[p];
  } else if (gLson[p] == Nil) {
    q = gRson[p];
  } else {
    q = gLson[p];
    if (gRson[q] != Nil) {
      do q = gRson[q];
      while (gRson[q] != Nil);
      gRson[gDad[q]] = gLson[q];
      gDad[gLson[q]] = gDad[q];
      gLson[q] = gLson[p];
      gDad[gLson[p]] = q;
    }
    gRson[q] = gRson[p];
    gDad[gRson[p]] = q;
  }
  gDad[q] = gDad[p];
  if (gRson[gDad[p]] == p)
    gRson[gDad[p]] = q;
  else
    gLson[gDad[p]] = q;
  gDad[p] = Nil;
}

DWORD LzssEncode(const BYTE* source, DWORD sourceLength, BYTE* dest, DWORD capacity) {
  const BYTE* srcEnd = source + sourceLength;
  size_t outPos = LzssHeaderSize;  // the header is written last
  BYTE group[1 + 8 * 2];
  int groupLen = 1;
  BYTE mask = 1;

  LzssInitTree();
  memcpy(gTextBuf, LzssInitialRing.data(), N);
  memcpy(gTextBuf + N, LzssInitialRing.data(), F - 1);
  int s = 0;
  int r = N - F;
  int len = 0;
  while (len < F && source < srcEnd) gTextBuf[r + len++] = *source++;
  for (int i = 1; i <= F; i++) LzssInsertNode(r - i);
  LzssInsertNode(r);

  group[0] = 0;
  do {
    if (gMatchLength > len) gMatchLength = len;
    if (gMatchLength <= Threshold) {
      gMatchLength = 1;
      group[0] |= mask;
      group[groupLen++] = gTextBuf[r];
    } else {
      group[groupLen++] = (BYTE)gMatchPosition;
      group[groupLen++] = (BYTE)(((gMatchPosition >> 4) & 0xF0) | (gMatchLength - (Threshold + 1)));
    }
    mask = (BYTE)(mask << 1);
    if (mask == 0) {
      if (outPos + groupLen > capacity) return 0;
      memcpy(dest + outPos, group, groupLen);
      outPos += groupLen;
      group[0] = 0;
      groupLen = 1;
      mask = 1;
    }
    int lastMatchLength = gMatchLength;
    int i = 0;
    for (; i < lastMatchLength && source < srcEnd; i++) {
      BYTE c = *source++;
      LzssDeleteNode(s);
      gTextBuf[s] = c;
      if (s < F - 1) gTextBuf[s + N] = c;
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      LzssInsertNode(r);
    }
    while (i++ < lastMatchLength) {
      LzssDeleteNode(s);
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      if (--len) LzssInsertNode(r);
    }
  } while (len > 0);

  if (groupLen > 1) {
    if (outPos + groupLen > capacity) return 0;
    memcpy(dest + outPos, group, groupLen);
    outPos += groupLen;
  }
  if (outPos > capacity) return 0;
  WriteLe32(dest, (DWORD)outPos);
  WriteLe32(dest + 4, sourceLength);
  return (DWORD)outPos;
}
