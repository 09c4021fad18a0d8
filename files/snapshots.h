// Memory snapshots: 255 save blocks kept in memory (numbers 0-254), taken
// from and restored to the live variables, written to files, and copied in
// strided parts between snapshots and variables. Inside a snapshot variable
// number V (1000 and up) is word V - 1000, so variables 2000 and up land on
// their saved places.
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

// Strided copies of `count` words; steps are in words and may be negative.
// A copy that would touch a word outside its snapshot or the variable array,
// or an empty snapshot, is refused whole: 0, nothing copied.
int CopySnapshotToVars(int snapshot, LONG sourceNumber, LONG destVar, LONG count, LONG sourceStep, LONG destStep);
int CopyVarsToSnapshot(int snapshot, LONG sourceVar, LONG destNumber, LONG count, LONG sourceStep, LONG destStep);
int CopySnapshotToSnapshot(int source, int dest, LONG sourceNumber, LONG destNumber, LONG count, LONG sourceStep,
                           LONG destStep);
