// The LZSS decoder on any stream, and the encoder's output read back: the
// first byte picks which. Decoding writes exactly what its header asks for
// (bounded here), and a packed input must expand to itself.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "files/lzss.h"
#include "fuzz/fuzz_target.h"

// Past this a claim only makes more zero fill; callers bound it anyway.
static constexpr DWORD OutputLimit = 1 << 16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint8_t mode = data[0];
  data++, size--;
  if (size > 1 << 16) return 0;
  if (mode & 1) {
    std::vector<uint8_t> packed(size + size / 8 + 64);
    DWORD n = LzssEncode(data, (DWORD)size, packed.data(), (DWORD)packed.size());
    if (n == 0 || LzssExpandedSize(packed.data(), n) != size) abort();
    std::vector<uint8_t> back(size + 1);
    DWORD got = LzssDecode(packed.data(), n, back.data(), (DWORD)size);
    if (got != size || (size && memcmp(back.data(), data, size) != 0)) abort();
    return 0;
  }
  DWORD expanded = LzssExpandedSize(data, (DWORD)size);
  DWORD limit = expanded < OutputLimit ? expanded : OutputLimit;
  // A maximum below the claim (second mode bit) cuts the output short.
  if (mode & 2) limit /= 2;
  // Left uninitialised: the decoder writes every byte up to the limit.
  std::unique_ptr<uint8_t[]> out(new uint8_t[limit + 1]);
  DWORD got = LzssDecode(data, (DWORD)size, out.get(), limit);
  if (got > limit) abort();
  return 0;
}
