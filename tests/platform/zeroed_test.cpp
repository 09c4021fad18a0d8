// Zeroed blocks: small ones from calloc, large ones on 2 MB-aligned
// mappings of their own that go back whole when their owner goes; and the
// allocator handed to a library, whose blocks free() takes back.
#include "platform/kernel/zeroed.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

bool AllZero(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; i += 4093)
    if (p[i]) return false;
  return p[n - 1] == 0 && p[n / 2] == 0;
}

// Whether the page at `p` is mapped in this process.
bool Mapped(const void* p) {
  unsigned char resident;
  return mincore(const_cast<void*>(p), 4096, &resident) == 0 || errno != ENOMEM;
}

TEST(ZeroedBlocks, EverySizeIsZeroWritableAndGoesBackWhole) {
  const size_t sizes[] = {1, 4096, LargeBlockBytes - 1, LargeBlockBytes, 1440000, HugePageBytes, 2 * HugePageBytes + 1};
  for (bool present : {false, true})
    for (size_t n : sizes) {
      SCOPED_TRACE(n);
      ZeroedArray<uint8_t> block = present ? ZeroedAllocPresent<uint8_t>(n) : ZeroedAlloc<uint8_t>(n);
      ASSERT_TRUE(block);
      EXPECT_TRUE(AllZero(block.get(), n));
      std::memset(block.get(), 0xA5, n);
      EXPECT_EQ(block[n - 1], 0xA5);
      if (n < LargeBlockBytes) {
        EXPECT_EQ(block.get_deleter().mapped, 0u);
        continue;
      }
      const uint8_t* at = block.get();
      EXPECT_EQ((uintptr_t)at % HugePageBytes, 0u);
      EXPECT_EQ(block.get_deleter().mapped, (n + HugePageBytes - 1) / HugePageBytes * HugePageBytes);
      block.reset();
      EXPECT_FALSE(Mapped(at));
    }
  // A count whose bytes do not fit is refused.
  EXPECT_FALSE(ZeroedAlloc<uint64_t>(SIZE_MAX / 4));
}

TEST(ZeroedBlocks, ALibrarysBlocksGoBackWithFree) {
  for (size_t n : {(size_t)100, LargeBlockBytes, 3 * LargeBlockBytes}) {
    SCOPED_TRACE(n);
    auto* p = static_cast<uint8_t*>(HugeFriendlyMalloc(n));
    ASSERT_NE(p, nullptr);
    if (n >= LargeBlockBytes) EXPECT_EQ((uintptr_t)p % HugePageBytes, 0u);
    std::memset(p, 0x5A, n);
    std::free(p);
    auto* q = static_cast<uint8_t*>(HugeFriendlyCalloc(n, 1));
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(AllZero(q, n));
    std::free(q);
  }
  EXPECT_EQ(HugeFriendlyCalloc(SIZE_MAX / 2, 4), nullptr);
}

}  // namespace
