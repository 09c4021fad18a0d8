// Memory snapshots; see snapshots.h. Snapshot numbers come from scripts and
// are checked on every access.
#include "files/snapshots.h"

#include <memory>
#include <new>

#include "files/file_access.h"
#include "files/save_data.h"
#include "files/snapshot_access.h"

// Keeps a table of save blocks, each allocated when first taken and overwritten by later takes.
// Restoring, saving and word access go through one lookup that gives null for a bad number or an
// empty slot, so callers test only for null.
static std::unique_ptr<BYTE[]> Snapshots[SnapshotCount];

static bool ValidIndex(int index) { return index >= 0 && index < SnapshotCount; }

void FreeSnapshots() {
  for (auto& s : Snapshots) s.reset();
}

// The table owns its blocks, so forgetting them frees them too.
void ClearSnapshots() { FreeSnapshots(); }

BYTE* SnapshotBlock(int index) { return ValidIndex(index) ? Snapshots[index].get() : nullptr; }

BYTE* TakeSnapshot(int index) {
  if (!ValidIndex(index)) return nullptr;
  // No size is stored with a block, so SaveBlockSize() must not grow while snapshots are held.
  if (!Snapshots[index]) Snapshots[index].reset(new (std::nothrow) BYTE[SaveBlockSize()]);
  if (!Snapshots[index]) return nullptr;
  BuildSaveBlock(Snapshots[index].get());
  return Snapshots[index].get();
}

int RestoreSnapshot(int index) {
  BYTE* block = SnapshotBlock(index);
  if (!block) return 0;
  RestoreSaveBlock(block, SaveBlockSize());
  return 1;
}

int SaveSnapshotRaw(int index, const char* name, int box) {
  BYTE* block = SnapshotBlock(index);
  if (!block) return 0;
  return SaveFile(name, block, SaveBlockSize(), box);
}

int SaveSnapshot(int index, const char* name, int pack, int box) {
  BYTE* block = SnapshotBlock(index);
  if (!block) return 0;
  return SaveBlockToFile(block, name, pack, box);
}

// The count covers the whole block, including the 260-byte name: with 1000 block variables, 8260
// bytes give 2065 words, the last 65 being the name.
int32_t* SnapshotWords(int32_t slot, uint32_t* words) {
  BYTE* block = SnapshotBlock(slot);
  *words = block ? SaveBlockSize() / 4 : 0;
  return (int32_t*)block;
}
