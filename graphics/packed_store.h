// The one-block stores behind chips and sprites: a directory of 20-byte
// entries at the start of a heap block, followed by each entry's pixels in
// directory order. Taking or replacing an entry moves the bytes behind it
// inside the block instead of allocating. Data fields are offsets from the
// block's start, so nothing in the block (or in a file written from it)
// holds a host address.
//
//   PackedStore store{};
//   StoreAlloc(&store, 65536);                 // the retry box on failure
//   StoreEntry e = ReadStoreEntry(store, n);   // bounds are the caller's
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/wintypes.h"

constexpr uint32_t PackedEntryBytes = 20;

struct StoreBlockFree {
  void operator()(BYTE* p) const { std::free(p); }
};

struct PackedStore {
  int32_t count;   // directory entries
  uint32_t used;   // directory and data bytes in use
  uint32_t size;   // the block's size
  std::unique_ptr<BYTE, StoreBlockFree> block;
};

// One directory entry as five little-endian 32-bit fields.
struct StoreEntry {
  int32_t key;
  int32_t width;   // 0: empty
  int32_t height;
  int32_t size;    // bytes of data
  uint32_t data;   // offset of the data in the block
};

StoreEntry ReadStoreEntry(const PackedStore& store, int n);
void WriteStoreEntry(PackedStore& store, int n, const StoreEntry& e);
// Entry n exists and holds pixels.
bool StoreEntryFilled(const PackedStore& store, int n);

// Frees the block, then allocates a zero-filled one of `size` bytes (0: no
// block). While that fails the "メモリーが確保できません" retry box; 1, or 0
// after Cancel.
int StoreAlloc(PackedStore* store, int64_t size);
void StoreFree(PackedStore* store);

// Removes the bytes [to, from): data offsets at or above `from` move down.
void StoreCutBytes(PackedStore* store, uint32_t to, uint32_t from);
// Opens a gap of `size` bytes at `at`; entries first..end-1 have their data
// offsets raised by it.
void StoreInsertBytes(PackedStore* store, uint32_t at, uint32_t size, int first, int end);
// Empties entry n: the last entry leaves the directory, any other stays as
// an empty entry.
void StoreRemove(PackedStore* store, int n);

// Room for entry n (created with the entries before it when the directory
// is shorter) with `bytes` of data: false when the store has no room, the
// block being strictly larger than what it would hold. On success entry n
// has `bytes` of zeroed data at its offset and the given fields.
bool StorePlaceEntry(PackedStore* store, int n, int32_t key, int32_t width, int32_t height, uint32_t bytes);
