// Large zeroed blocks on mappings of their own (see zeroed.h).
#include "platform/kernel/zeroed.h"

#include <cstring>

// Serves large blocks in whole 2 MB steps, either as a mapping that munmap releases by its rounded
// size or from the heap for free.
void* MapLargeBlock(size_t bytes, size_t& mapped) {
  mapped = 0;
  // Rounding up and the spare step each add at most 2 MB, so neither sum below can wrap.
  if (bytes > SIZE_MAX - 2 * HugePageBytes) return nullptr;
  size_t size = (bytes + HugePageBytes - 1) & ~(HugePageBytes - 1);
  // Mapped with a step to spare, then trimmed to a 2 MB boundary.
  size_t span = size + HugePageBytes;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  uintptr_t start = (uintptr_t)raw, aligned = (start + HugePageBytes - 1) & ~(uintptr_t)(HugePageBytes - 1);
  // With a start 0.5 MB past a boundary, 1.5 MB goes here and the spare's other 0.5 MB goes from
  // the tail.
  if (aligned > start) munmap(raw, aligned - start);
  uintptr_t end = aligned + size, spanEnd = start + span;
  if (spanEnd > end) munmap((void*)end, spanEnd - end);
#ifdef MADV_HUGEPAGE
  madvise((void*)aligned, size, MADV_HUGEPAGE);
#endif
  mapped = size;
  return (void*)aligned;
}

void* HugeFriendlyMalloc(size_t bytes) {
  if (bytes < LargeBlockBytes || bytes > SIZE_MAX - HugePageBytes) return std::malloc(bytes);
  size_t size = (bytes + HugePageBytes - 1) & ~(HugePageBytes - 1);
  void* p = std::aligned_alloc(HugePageBytes, size);
#ifdef MADV_HUGEPAGE
  if (p) madvise(p, size, MADV_HUGEPAGE);
#endif
  return p;
}

void* HugeFriendlyCalloc(size_t count, size_t size) {
  if (size && count > SIZE_MAX / size) return nullptr;
  size_t bytes = count * size;
  if (bytes < LargeBlockBytes) return std::calloc(count, size);
  void* p = HugeFriendlyMalloc(bytes);
  // aligned_alloc may hand back used heap memory, so the zeros must be written here.
  if (p) std::memset(p, 0, bytes);
  return p;
}
