// The command libs: opcodes 208, 209 and 224-231 each read a sub-command and
// pass on to the row that handles it. 208 and 209 read a 32-bit word, the
// others a byte extended with its sign (0x80-0xFF reach no row). A number
// without a row shows the lib's "...:未定義命令です" box and the script goes
// on after the instruction; the gradation copy lib skips silently.
//
// Rows are registered like the main handlers: a table of `LibRowEntry` beside
// the handlers and one `LibRowGroup` listed in the opcode map.
//
//   static const LibRowEntry IconRows[] = {{0, IconAllocRow}, {1, IconFreeRow}};
//   extern const LibRowGroup IconLibRowGroup = {LibIcon, IconRows, BuildsAll};
//
// A row handler is called with `ScriptPc` just after the sub-command; it reads
// its operands (optional ones against `CommandLimit`) and returns as a main
// handler does.
#pragma once
#include <cstdint>
#include <span>

#include "core/script/command_table.h"

enum LibOpcode : uint16_t {
  LibSaveGrph = 208,
  LibGradationCopy = 209,
  LibIcon = 224,
  LibMixer = 225,
  LibSystemStatus = 226,
  LibFileTime = 227,
  LibCddaAvi = 228,
  LibSystemMouse = 229,
  LibSystemMouse2 = 230,
  LibMes = 231,
};

struct LibRowEntry {
  int32_t row;
  CommandHandler handler;
};

struct LibRowGroup {
  uint16_t lib;  // a LibOpcode
  std::span<const LibRowEntry> rows;
  uint8_t builds;
};

// Every row of every lib back to undefined.
void ClearLibRows();
// Stores a group's rows; rows outside the lib's range are ignored.
void StoreLibRows(const LibRowGroup& group);

// The dispatchers, stored at their opcodes.
int32_t _save_grph();
int32_t GradationCopyLib();
int32_t IconLib();
int32_t MixerLib();
int32_t SystemStatusLib();
int32_t FileTimeLib();
int32_t CddaAviLib();
int32_t SystemMouseLib();
int32_t SystemMouseLib2();
int32_t MesLib();
