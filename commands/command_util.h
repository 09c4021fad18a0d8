// Helpers the file, save, registry and shell command groups share: text
// operands that a command expands again before every retry, and the bounds
// of variable blocks and string destinations given by scripts.
#pragma once
#include <cstdint>

#include "commands/copy_meter.h"
#include "platform/wintypes.h"

// Where a block of `count` variables from `first` fits the array: the count
// clamped to what lies inside (0 when `first` is no variable).
uint32_t ClampVarCount(int32_t first, int32_t count);
// The variables from `first` as bytes and how many bytes remain to the
// array's end; null when `first` is no variable.
BYTE* VarBytes(int32_t first, DWORD* room);
// String n at byte k as a destination for at most `size` bytes (clamped to
// the array); null when the position is outside. `*room` is the usable size.
char* StringDest(int32_t n, int32_t k, int32_t size, DWORD* room);
// The buffer of a text dialog: string n at byte k, `max` bytes at most and
// never past the array; null (size 0) when there is none.
char* DialogBuffer(int32_t n, int32_t k, int32_t max, uint32_t* size);
// Copies `text` into a destination of `room` bytes, cut and NUL-terminated.
void CopyCut(char* dest, DWORD room, const char* text);

// The eight operands of a metered copy's bar: source window, x, y, width,
// height, then the window and x, y it is drawn at.
CopyMeterBar FetchCopyMeterBar();

// Text operands re-read from the same place before each try: Mark() keeps
// the operands' start, Rewind() goes back to it.
struct OperandMark {
  uint32_t pc;
  void Mark();
  void Rewind() const;
};
