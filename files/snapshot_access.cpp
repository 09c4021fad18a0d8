// The strided copies between snapshots and variables, over the snapshot
// words that the save data hands out (files/snapshots.cpp).
#include "files/snapshot_access.h"

#include "core/base/script_vars.h"
#include "core/base/strided.h"

// Moves words between the script variables and the snapshots by turning script position numbers
// into word indexes and leaving the loop and bounds to StridedCopy. Each copy first fetches its
// blocks and gives up silently when one is missing.
void CopySnapshotToVars(int32_t slot, int32_t srcNumber, int32_t dstVar, int32_t count, int32_t srcStep,
                        int32_t dstStep) {
  uint32_t words;
  const int32_t* snap = SnapshotWords(slot, &words);
  if (!snap || !ScriptVars) return;
  // The subtraction is done in 64 bits so that a very negative number cannot wrap round into
  // range; 2005 becomes word 1005.
  StridedCopy(ScriptVars, ScriptVarCount, dstVar, dstStep, snap, words,
              (int64_t)srcNumber - SnapshotPositionBase, srcStep, count);
}

void CopyVarsToSnapshot(int32_t slot, int32_t srcVar, int32_t dstNumber, int32_t count, int32_t srcStep,
                        int32_t dstStep) {
  uint32_t words;
  int32_t* snap = SnapshotWords(slot, &words);
  if (!snap || !ScriptVars) return;
  StridedCopy(snap, words, (int64_t)dstNumber - SnapshotPositionBase, dstStep, ScriptVars, ScriptVarCount, srcVar,
              srcStep, count);
}

// Both slots may be the same. Copying 3 words from 1000 to 1001 in steps of 1 then repeats word 0
// in words 1-3, as words go in rising order.
void CopySnapshotToSnapshot(int32_t srcSlot, int32_t dstSlot, int32_t srcNumber, int32_t dstNumber,
                            int32_t count, int32_t srcStep, int32_t dstStep) {
  uint32_t srcWords, dstWords;
  const int32_t* src = SnapshotWords(srcSlot, &srcWords);
  int32_t* dst = SnapshotWords(dstSlot, &dstWords);
  if (!src || !dst) return;
  StridedCopy(dst, dstWords, (int64_t)dstNumber - SnapshotPositionBase, dstStep, src, srcWords,
              (int64_t)srcNumber - SnapshotPositionBase, srcStep, count);
}
