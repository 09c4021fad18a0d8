// Zero-filled blocks straight from the system. calloc hands out a large
// block as fresh pages that are zero already, so nothing is written and no
// page is touched before it is used; a value-initialised new or vector
// writes every byte at once, which a program start pays for in full.
#pragma once
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using ZeroedArray = std::unique_ptr<T[], FreeDeleter>;

// `count` zeroed elements of a trivial type (at least one); null when the
// system has no room.
template <class T>
ZeroedArray<T> ZeroedAlloc(size_t count) {
  return ZeroedArray<T>(static_cast<T*>(std::calloc(count ? count : 1, sizeof(T))));
}

// The same for a block that is written whole at once: its pages are made
// present in one step, which costs a fraction of taking them one by one as
// the writing reaches them (a system without that step takes them so).
template <class T>
ZeroedArray<T> ZeroedAllocPresent(size_t count) {
  ZeroedArray<T> block = ZeroedAlloc<T>(count);
#ifdef MADV_POPULATE_WRITE
  constexpr uintptr_t Page = 4096;
  uintptr_t from = ((uintptr_t)block.get() + Page - 1) & ~(Page - 1);
  uintptr_t to = ((uintptr_t)block.get() + (count ? count : 1) * sizeof(T)) & ~(Page - 1);
  if (block && to > from) madvise((void*)from, to - from, MADV_POPULATE_WRITE);
#endif
  return block;
}
