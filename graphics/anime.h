// The animation player: 32 slots, each a list of drawing operations that
// the timer tick steps once per pass, without script code running per
// frame. A slot's list is words: an op code, then its operands. Control ops
// are -1 end (the slot stops and rewinds), -2 n wait n turns, -3 k jump to
// word k; every other op draws (see RunAnimeOp). The same interpreter runs
// the choice screen's drawing lists and the click-wait mark's slot.
//
// Slots are filled by the slot commands through the setters below; the
// table is readable by all, written only here.
//
//   SetAnimeData(0, 0, ops, count);   // the list
//   SetAnimePhaseMask(0, 0xFFF);      // every tick of the 12-phase cycle
//   RestartAnimeSlot(0);
//   SetAnimeOn(1);                    // the timer tick now steps slot 0
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int AnimeSlotCount = 32;
constexpr int AnimeSlotWords = 2048;
constexpr int AnimePhaseCount = 12;
// A list that loops through jumps without a wait ends its turn after this
// many operations (and goes on from there on the next turn).
constexpr int AnimeOpsPerTurn = 4096;

enum AnimeControlOp : int32_t {
  AnimeOpEnd = -1,
  AnimeOpWait = -2,
  AnimeOpJump = -3,
  AnimeOpSwapSurfaces = -12,
};

struct AnimeSlot {
  int32_t active;       // 1: runs
  int32_t nextOp;       // word of the next operation
  int32_t waitCounter;  // turns still to wait
  uint32_t phaseMask;   // bit p: may run on ticks of phase p (bits 0-11)
  int32_t ops[AnimeSlotWords];
};

extern AnimeSlot AnimeSlots[AnimeSlotCount];
extern int32_t AnimeOn;           // 1: the tick steps the slots
extern int32_t AnimePhase;        // 0-11, counted down by every tick
extern int32_t AnimeHighestSlot;  // the last slot the tick steps

// The engine reset: off, phase 11, every slot idle at word 0 (lists and
// phase masks kept), highest slot 31.
void ResetAnimeSlots();
// One timer pass of the player.
void AnimeTick();

// Slot control; slot numbers outside 0-31 are ignored (the commands refuse
// them with their own boxes).
void StopAnimeSlot(int n);
void RestartAnimeSlot(int n);
// Active flag, next op and wait counter of slot n; -1 keeps a field.
void SetAnimeSlot(int n, int32_t active, int32_t start, int32_t wait);
void SetAnimePhaseMask(int n, uint32_t mask);
// Stores `count` values into slot n from word `first`; values past word
// 2047 are dropped. Returns how many were stored.
int SetAnimeData(int n, int first, const int32_t* values, size_t count);
// Slots 0 to count-1 run (count 1-32; others ignored).
void SetAnimeMax(int count);
void SetAnimeOn(int32_t on);
// Every slot stopped and rewound.
void StopAllAnimeSlots();

// Carries out the drawing operation at words[0] (a sprite draw for op codes
// 0 and up, copies and fills -4 to -11, the surface swap -12, tone and blend
// operations -13 to -52) with its operands. Returns the words it took, or 0
// when words[0] is no drawing operation or its operands run past `count`.
// Operations on missing windows or sprites draw nothing.
int RunAnimeOp(const int32_t* words, size_t count);
// The words an op code takes, operands included; 0 for no drawing op.
int AnimeOpWords(int32_t op);
