// The instruction dispatcher (see dispatch.h). The current instruction's
// opcode, length and start are kept here: the dispatcher is their only writer.
#include "core/script/dispatch.h"

#include <cstdint>
#include <cstdio>

#include "core/base/error.h"
#include "core/script/command_table.h"
#include "core/script/script_text.h"
#include "platform/windows/box.h"

int32_t RunAheadCount = 0;
uint16_t CommandCode;
uint16_t CommandLength;
uint32_t CommandStart;

int32_t BrokenInstruction(uint32_t pc) {
  char text[64];
  std::snprintf(text, sizeof text, "命令が壊れています(%d)", (int)pc);
  ErrorBox(text, MB_ICONEXCLAMATION);
  QuitProgram();
  return -1;
}

void CountRunAhead() { RunAheadCount++; }

void AddRunAhead(int32_t count) {
  int64_t sum = (int64_t)RunAheadCount + count;
  RunAheadCount = sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : (int32_t)sum;
}

void ClearRunAhead() { RunAheadCount = 0; }
