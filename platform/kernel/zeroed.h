// Zero-filled blocks straight from the system. calloc hands out a large
// block as fresh pages that are zero already, so nothing is written and no
// page is touched before it is used; a value-initialised new or vector
// writes every byte at once, which a program start pays for in full.
#pragma once
#include <cstddef>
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
