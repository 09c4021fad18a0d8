// Memory snapshots: 255 save blocks kept in memory (numbers 0-254), taken
// from and restored to the live variables and written to files. The script
// statements reach their words through files/snapshot_access.h, whose
// SnapshotWords this file supplies.
#pragma once
#include "platform/wintypes.h"

constexpr int SnapshotCount = 255;

// At start-up nothing is held yet; both forget every snapshot.
void ClearSnapshots();
void FreeSnapshots();
// The snapshot's block, null when the number is no snapshot or it was never taken.
BYTE* SnapshotBlock(int index);
// Allocates the snapshot on first use and copies the live block into it; null
// when the number is no snapshot or memory ran out.
BYTE* TakeSnapshot(int index);
// 1 when the snapshot existed and was copied back, 0 otherwise.
int RestoreSnapshot(int index);
int SaveSnapshotRaw(int index, const char* name, int box);
int SaveSnapshot(int index, const char* name, int pack, int box);
