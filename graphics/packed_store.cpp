// The directory-and-data block shared by the chip store and the sprite
// memory: allocation, the byte moves that keep data offsets right, and the
// creation of entries.
#include "graphics/packed_store.h"

#include <cstring>

#include "core/base/error.h"
#include "platform/windows/box.h"

static uint32_t Get32(const BYTE* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static void Put32(BYTE* p, uint32_t v) {
  p[0] = (BYTE)v, p[1] = (BYTE)(v >> 8), p[2] = (BYTE)(v >> 16), p[3] = (BYTE)(v >> 24);
}

StoreEntry ReadStoreEntry(const PackedStore& store, int n) {
  const BYTE* p = store.block.get() + (size_t)n * PackedEntryBytes;
  return {(int32_t)Get32(p), (int32_t)Get32(p + 4), (int32_t)Get32(p + 8), (int32_t)Get32(p + 12),
          Get32(p + 16)};
}

void WriteStoreEntry(PackedStore& store, int n, const StoreEntry& e) {
  BYTE* p = store.block.get() + (size_t)n * PackedEntryBytes;
  Put32(p, (uint32_t)e.key);
  Put32(p + 4, (uint32_t)e.width);
  Put32(p + 8, (uint32_t)e.height);
  Put32(p + 12, (uint32_t)e.size);
  Put32(p + 16, e.data);
}

bool StoreEntryFilled(const PackedStore& store, int n) {
  if (n < 0 || n >= store.count || !store.block) return false;
  StoreEntry e = ReadStoreEntry(store, n);
  return e.width > 0 && e.height > 0;
}

void StoreFree(PackedStore* store) {
  store->block.reset();
  store->count = 0;
  store->used = 0;
  store->size = 0;
}

int StoreAlloc(PackedStore* store, int64_t size) {
  StoreFree(store);
  if (size == 0) return 1;
  for (;;) {
    // A negative size, or one past what a 32-bit offset reaches, is an
    // allocation that cannot succeed.
    BYTE* p = size > 0 && size <= INT32_MAX ? (BYTE*)std::calloc((size_t)size, 1) : nullptr;
    if (p) {
      store->block.reset(p);
      store->size = (uint32_t)size;
      return 1;
    }
    if (ErrorBox("メモリーが確保できません", MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) return 0;
  }
}

void StoreCutBytes(PackedStore* store, uint32_t to, uint32_t from) {
  if (store->count == 0) {
    store->used = 0;
    return;
  }
  if (from <= to || from > store->used) return;
  uint32_t cut = from - to;
  for (int i = 0; i < store->count; i++) {
    StoreEntry e = ReadStoreEntry(*store, i);
    if (e.data >= from) {
      e.data -= cut;
      WriteStoreEntry(*store, i, e);
    }
  }
  BYTE* base = store->block.get();
  memmove(base + to, base + from, store->used - from);
  store->used -= cut;
}

void StoreInsertBytes(PackedStore* store, uint32_t at, uint32_t size, int first, int end) {
  for (int i = first; i < end; i++) {
    StoreEntry e = ReadStoreEntry(*store, i);
    e.data += size;
    WriteStoreEntry(*store, i, e);
  }
  BYTE* base = store->block.get();
  memmove(base + at + size, base + at, store->used - at);
  memset(base + at, 0, size);
  store->used += size;
}

void StoreRemove(PackedStore* store, int n) {
  if (n < 0 || n >= store->count) return;
  StoreEntry e = ReadStoreEntry(*store, n);
  if (e.width == 0) return;
  if (n == store->count - 1) {
    StoreCutBytes(store, e.data, store->used);
    uint32_t record = (uint32_t)n * PackedEntryBytes;
    StoreCutBytes(store, record, record + PackedEntryBytes);
    store->count--;
    return;
  }
  StoreCutBytes(store, e.data, ReadStoreEntry(*store, n + 1).data);
  e = ReadStoreEntry(*store, n);
  e.width = 0;
  e.height = 0;
  WriteStoreEntry(*store, n, e);
}

bool StorePlaceEntry(PackedStore* store, int n, int32_t key, int32_t width, int32_t height, uint32_t bytes) {
  if (n < 0 || !store->block) return false;
  int64_t newEntries = n >= store->count ? (int64_t)n - store->count + 1 : 0;
  if ((int64_t)store->used + (int64_t)PackedEntryBytes * newEntries + bytes >= (int64_t)store->size)
    return false;
  while (store->count <= n) {
    int i = store->count;
    uint32_t record = (uint32_t)i * PackedEntryBytes;
    // The gap moves every data byte up, and with it every data offset.
    StoreInsertBytes(store, record, PackedEntryBytes, 0, i);
    // Right after the last entry's data: the end of the used bytes (an
    // emptied entry may still carry its old size, so it is not added up).
    store->count++;
    WriteStoreEntry(*store, i, {-1, 0, 0, 0, store->used});
  }
  StoreEntry e = ReadStoreEntry(*store, n);
  e.key = key;
  e.width = width;
  e.height = height;
  e.size = (int32_t)bytes;
  WriteStoreEntry(*store, n, e);
  StoreInsertBytes(store, e.data, bytes, n + 1, store->count);
  return true;
}
