// Memory snapshots; see snapshots.h. Snapshot numbers, word numbers and
// variable numbers all come from scripts and are checked before any copy.
#include "files/snapshots.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/script_vars.h"
#include "files/file_access.h"
#include "files/save_data.h"

constexpr LONG SnapshotWordBase = 1000;

static std::unique_ptr<BYTE[]> Snapshots[SnapshotCount];

static bool ValidIndex(int index) { return index >= 0 && index < SnapshotCount; }

void ClearSnapshots() {
  for (auto& s : Snapshots) s.reset();
}

void FreeSnapshots() {
  for (auto& s : Snapshots) s.reset();
}

BYTE* SnapshotBlock(int index) { return ValidIndex(index) ? Snapshots[index].get() : nullptr; }

BYTE* TakeSnapshot(int index) {
  if (!ValidIndex(index)) return nullptr;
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
  if (OpenWriteFile(name, box) != 0) return 0;
  DWORD written = 0;
  int ok = WriteCurrentFile(block, SaveBlockSize(), &written, box);
  CloseCurrentFile();
  return ok;
}

int SaveSnapshot(int index, const char* name, int pack, int box) {
  BYTE* block = SnapshotBlock(index);
  if (!block) return 0;
  return SaveBlockToFile(block, name, pack, box);
}

// A run of `count` words from `first` in steps of `step` stays inside
// [0, limit): checking both ends is enough for an arithmetic run.
static bool RunFits(int64_t first, int64_t step, int64_t count, int64_t limit) {
  int64_t last = first + step * (count - 1);
  return first >= 0 && first < limit && last >= 0 && last < limit;
}

static int64_t SnapshotWords() { return SaveBlockSize() / 4; }

// Copies words between two word arrays (either may be a snapshot or the
// variables), after the bounds were checked.
static void StridedCopy(int32_t* dest, int64_t d, int64_t dStep, const int32_t* src, int64_t s, int64_t sStep,
                        int64_t count) {
  for (int64_t i = 0; i < count; i++, d += dStep, s += sStep) {
    int32_t v;
    memcpy(&v, src + s, 4);
    memcpy(dest + d, &v, 4);
  }
}

int CopySnapshotToVars(int snapshot, LONG sourceNumber, LONG destVar, LONG count, LONG sourceStep, LONG destStep) {
  BYTE* block = SnapshotBlock(snapshot);
  if (!block || count <= 0 || !ScriptVars) return 0;
  int64_t s = (int64_t)sourceNumber - SnapshotWordBase;
  if (!RunFits(s, sourceStep, count, SnapshotWords()) || !RunFits(destVar, destStep, count, ScriptVarCount)) return 0;
  StridedCopy(ScriptVars, destVar, destStep, (const int32_t*)block, s, sourceStep, count);
  return 1;
}

int CopyVarsToSnapshot(int snapshot, LONG sourceVar, LONG destNumber, LONG count, LONG sourceStep, LONG destStep) {
  BYTE* block = SnapshotBlock(snapshot);
  if (!block || count <= 0 || !ScriptVars) return 0;
  int64_t d = (int64_t)destNumber - SnapshotWordBase;
  if (!RunFits(sourceVar, sourceStep, count, ScriptVarCount) || !RunFits(d, destStep, count, SnapshotWords())) return 0;
  StridedCopy((int32_t*)block, d, destStep, ScriptVars, sourceVar, sourceStep, count);
  return 1;
}

int CopySnapshotToSnapshot(int source, int dest, LONG sourceNumber, LONG destNumber, LONG count, LONG sourceStep,
                           LONG destStep) {
  BYTE* from = SnapshotBlock(source);
  BYTE* to = SnapshotBlock(dest);
  if (!from || !to || count <= 0) return 0;
  int64_t s = (int64_t)sourceNumber - SnapshotWordBase, d = (int64_t)destNumber - SnapshotWordBase;
  if (!RunFits(s, sourceStep, count, SnapshotWords()) || !RunFits(d, destStep, count, SnapshotWords())) return 0;
  StridedCopy((int32_t*)to, d, destStep, (const int32_t*)from, s, sourceStep, count);
  return 1;
}
