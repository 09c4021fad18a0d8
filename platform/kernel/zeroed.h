// Zero-filled blocks straight from the system. calloc hands out a large
// block as fresh pages that are zero already, so nothing is written and no
// page is touched before it is used; a value-initialised new or vector
// writes every byte at once, which a program start pays for in full.
//
// A block of a megabyte or more (a window-sized picture) is mapped on its
// own in whole 2 MB steps and offered huge pages: its first use then takes
// one fault per 2 MB instead of one per 4 KB page, which on a virtual
// machine is the difference between a fraction of a millisecond and
// several milliseconds for one picture.
#pragma once
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Frees a zeroed block: a block of its own mapping goes back by its size.
struct ZeroedDeleter {
  size_t mapped = 0;
  void operator()(void* p) const {
    if (mapped)
      munmap(p, mapped);
    else
      std::free(p);
  }
};
template <class T>
using ZeroedArray = std::unique_ptr<T[], ZeroedDeleter>;

constexpr size_t LargeBlockBytes = (size_t)1 << 20;
constexpr size_t HugePageBytes = (size_t)2 << 20;

// A zeroed mapping of `bytes` rounded up to whole 2 MB, aligned to 2 MB so
// the system can back it with huge pages; null (and `mapped` 0) when the
// system has no room.
void* MapLargeBlock(size_t bytes, size_t& mapped);

// `count` zeroed elements of a trivial type (at least one); null when the
// system has no room.
template <class T>
ZeroedArray<T> ZeroedAlloc(size_t count) {
  size_t n = count ? count : 1;
  if (n > SIZE_MAX / sizeof(T)) return ZeroedArray<T>();
  size_t bytes = n * sizeof(T);
  if (bytes >= LargeBlockBytes) {
    size_t mapped = 0;
    void* p = MapLargeBlock(bytes, mapped);
    return ZeroedArray<T>(static_cast<T*>(p), ZeroedDeleter{mapped});
  }
  return ZeroedArray<T>(static_cast<T*>(std::calloc(n, sizeof(T))));
}

// Makes the whole pages of [p, p + bytes) present in one step, which costs
// a fraction of taking them one by one as writing reaches them (a system
// without that step takes them so).
inline void PopulatePages(void* p, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  constexpr uintptr_t Page = 4096;
  uintptr_t from = ((uintptr_t)p + Page - 1) & ~(Page - 1);
  uintptr_t to = ((uintptr_t)p + bytes) & ~(Page - 1);
  if (p && to > from) madvise((void*)from, to - from, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)bytes;
#endif
}

// The same for a block that is written whole at once: its pages are made
// present at once.
template <class T>
ZeroedArray<T> ZeroedAllocPresent(size_t count) {
  ZeroedArray<T> block = ZeroedAlloc<T>(count);
  PopulatePages(block.get(), (count ? count : 1) * sizeof(T));
  return block;
}

// For a library's own allocator: a block of a megabyte or more comes whole
// 2 MB aligned and offered huge pages, as a zeroed large block does; any
// block goes back with free.
void* HugeFriendlyMalloc(size_t bytes);
void* HugeFriendlyCalloc(size_t count, size_t size);
