// How the script statements reach the snapshots: a snapshot's words by slot,
// and the three strided copies between snapshots and variables. A position
// inside a snapshot is a number V of 1000 or more naming the block's word
// V - 1000, so 2000 and up name the saved variables of the same numbers and
// 1000-1999 the saved variables 0-999.
#pragma once
#include <cstdint>

constexpr int SnapshotSlotCount = 255;
constexpr int32_t SnapshotPositionBase = 1000;

// The words of snapshot `slot` and their number; null when the slot is
// outside 0-254 or holds no snapshot. The save data fills this in.
int32_t* SnapshotWords(int32_t slot, uint32_t* words);

// The strided copies, count words in rising order, steps in words. Nothing
// is read or written outside the variables or a snapshot (source words
// outside read as 0); a copy from or to an empty snapshot does nothing, and
// so does a count below 1.
void CopySnapshotToVars(int32_t slot, int32_t srcNumber, int32_t dstVar, int32_t count, int32_t srcStep,
                        int32_t dstStep);
void CopyVarsToSnapshot(int32_t slot, int32_t srcVar, int32_t dstNumber, int32_t count, int32_t srcStep,
                        int32_t dstStep);
void CopySnapshotToSnapshot(int32_t srcSlot, int32_t dstSlot, int32_t srcNumber, int32_t dstNumber,
                            int32_t count, int32_t srcStep, int32_t dstStep);
