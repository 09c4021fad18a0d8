// The animation slots and the timer tick that steps them.
#include "graphics/anime.h"

#include <algorithm>
#include <cstring>

AnimeSlot AnimeSlots[AnimeSlotCount];
int32_t AnimeOn = 0;
int32_t AnimePhase = AnimePhaseCount - 1;
int32_t AnimeHighestSlot = AnimeSlotCount - 1;

static bool ValidSlot(int n) { return n >= 0 && n < AnimeSlotCount; }

void ResetAnimeSlots() {
  AnimeOn = 0;
  AnimePhase = AnimePhaseCount - 1;
  AnimeHighestSlot = AnimeSlotCount - 1;
  for (AnimeSlot& slot : AnimeSlots) {
    slot.active = 0;
    slot.nextOp = 0;
    slot.waitCounter = 0;
  }
}

void StopAnimeSlot(int n) {
  if (ValidSlot(n)) AnimeSlots[n].active = 0;
}

void RestartAnimeSlot(int n) {
  if (!ValidSlot(n)) return;
  AnimeSlots[n].active = 1;
  AnimeSlots[n].nextOp = 0;
  AnimeSlots[n].waitCounter = 0;
}

void SetAnimeSlot(int n, int32_t active, int32_t start, int32_t wait) {
  if (!ValidSlot(n)) return;
  if (active != -1) AnimeSlots[n].active = active;
  if (start != -1) AnimeSlots[n].nextOp = start;
  if (wait != -1) AnimeSlots[n].waitCounter = wait;
}

void SetAnimePhaseMask(int n, uint32_t mask) {
  if (ValidSlot(n)) AnimeSlots[n].phaseMask = mask;
}

int SetAnimeData(int n, int first, const int32_t* values, size_t count) {
  if (!ValidSlot(n) || first < 0 || first >= AnimeSlotWords) return 0;
  int stored = (int)std::min<size_t>(count, (size_t)(AnimeSlotWords - first));
  memcpy(AnimeSlots[n].ops + first, values, (size_t)stored * sizeof(int32_t));
  return stored;
}

void SetAnimeMax(int count) {
  if (count >= 1 && count <= AnimeSlotCount) AnimeHighestSlot = count - 1;
}

void SetAnimeOn(int32_t on) { AnimeOn = on; }

void StopAllAnimeSlots() {
  for (AnimeSlot& slot : AnimeSlots) {
    slot.active = 0;
    slot.nextOp = 0;
    slot.waitCounter = 0;
  }
}

// One turn of a slot: operations from its next op until a wait or an end.
// A position outside the list, an unknown op code or operands running past
// the list end the slot as an end op does.
static void RunSlotTurn(AnimeSlot& slot) {
  int32_t pos = slot.nextOp;
  for (int done = 0; done < AnimeOpsPerTurn; done++) {
    if (pos < 0 || pos >= AnimeSlotWords) break;
    const int32_t* op = slot.ops + pos;
    size_t left = (size_t)(AnimeSlotWords - pos);
    if (op[0] == AnimeOpWait && left >= 2) {
      slot.waitCounter = op[1];
      slot.nextOp = pos + 2;
      return;
    }
    if (op[0] == AnimeOpJump && left >= 2) {
      pos = op[1];
      continue;
    }
    int words = op[0] == AnimeOpEnd ? 0 : RunAnimeOp(op, left);
    if (words == 0) {
      slot.active = 0;
      slot.nextOp = 0;
      return;
    }
    pos += words;
  }
  if (pos < 0 || pos >= AnimeSlotWords) {
    slot.active = 0;
    slot.nextOp = 0;
    return;
  }
  // The budget ran out in a loop without a wait: on from here next turn.
  slot.nextOp = pos;
}

void AnimeTick() {
  if (--AnimePhase < 0) AnimePhase = AnimePhaseCount - 1;
  if (AnimeOn != 1) return;
  for (int n = 0; n <= AnimeHighestSlot && n < AnimeSlotCount; n++) {
    AnimeSlot& slot = AnimeSlots[n];
    if (slot.active != 1 || !(slot.phaseMask >> AnimePhase & 1)) continue;
    if (slot.waitCounter != 0) {
      slot.waitCounter--;
      continue;
    }
    RunSlotTurn(slot);
  }
}
