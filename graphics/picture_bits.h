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

#include "platform/wintypes.h"

struct PictureBits {
  const BYTE* data;
  size_t size;
  size_t pos = 0;        // next byte to take into the reservoir
  uint64_t acc = 0;      // bits not yet read, the next one lowest
  int count = 0;         // how many of acc's bits are valid
  bool over = false;     // a read went past the end

  PictureBits(const BYTE* d, size_t n) : data(d), size(n) {}

  void Refill() {
    while (count <= 56 && pos < size) {
      acc |= (uint64_t)data[pos++] << count;
      count += 8;
    }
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
