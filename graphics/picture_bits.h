// The bit reader of the engine's picture formats: fields are read least
// significant bit first from the start of a stream, and the reader never
// goes past the data it was given. Bits asked for beyond the end read as 0
// and set `over`, which the decoders test to stop.
//
//   PictureBits bits(data, size);
//   uint32_t code = bits.Get(2);
//   if (bits.over) return;   // the stream ended early
#pragma once
#include <cstddef>
#include <cstdint>
#include <bit>
#include <cstring>

#include "platform/wintypes.h"

static_assert(std::endian::native == std::endian::little, "the reservoir loads bytes in stream order");

struct PictureBits {
  const BYTE* data;
  size_t size;
  size_t pos = 0;        // next byte to take into the reservoir
  uint64_t acc = 0;      // bits not yet read, the next one lowest
  int count = 0;         // how many of acc's bits are valid
  bool over = false;     // a read went past the end

  PictureBits(const BYTE* d, size_t n) : data(d), size(n) {}

  void Refill() {
    if (size - pos >= 8) {
      // Eight bytes at once; only the whole bytes that fit are counted.
      uint64_t v;
      memcpy(&v, data + pos, 8);
      acc |= v << count;
      pos += (size_t)((63 - count) >> 3);
      count |= 56;
      acc &= (1ull << count) - 1;
      return;
    }
    while (count <= 56 && pos < size) {
      acc |= (uint64_t)data[pos++] << count;
      count += 8;
    }
  }
  // The next n bits (up to 32) without reading them; zeros past the end.
  uint32_t Peek(int n) {
    if (count < n) Refill();
    return (uint32_t)(acc & ((1ull << n) - 1));
  }
  // Reads n bits already peeked.
  void Skip(int n) {
    if (count < n) {
      over = true;
      count = n;
    }
    acc >>= n;
    count -= n;
  }
  // n from 1 to 32.
  uint32_t Get(int n) {
    if (count < n) {
      Refill();
      if (count < n) {
        over = true;
        count = n;  // the missing bits are the zeros above acc's valid bits
      }
    }
    uint32_t v = (uint32_t)(acc & ((1ull << n) - 1));
    acc >>= n;
    count -= n;
    return v;
  }
  int Bit() { return (int)Get(1); }
  // Number of 0 bits before the next 1 bit (which is consumed), at most `limit`.
  int Zeros(int limit) {
    int z = 0;
    while (z < limit && Bit() == 0 && !over) z++;
    return z;
  }
};
