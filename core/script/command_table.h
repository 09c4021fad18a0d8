// The command table: the 4096 handlers through which every instruction runs,
// the undefined-command handler and the end statement, and the registration
// tables through which each group of handlers is stored.
//
// A handler is called with `ScriptPc` at its instruction's header; it reads
// its operands, moves `ScriptPc` past them (or to a jump target) and returns
// 0 (go on), 1 (end the slice; as a rule after pushing a wait state) or -1
// (the script stopped; `QuitProgram` has run). Other results count as 0.
//
// Registering handlers: each group keeps one table of entries beside its
// handlers and one `CommandGroup` naming it; the opcode map (app/opcode_map.cpp)
// lists every group once, and `FillCommandTable` stores them after giving all
// 4096 entries `UndefinedCommand`:
//
//   static const CommandEntry StackStatements[] = {
//       {0x216, PushValueStatement},
//       {0x217, PopValueStatement},
//   };
//   extern const CommandGroup StackStatementGroup = {StackStatements, BuildsAll};
//
// Lib rows are registered the same way with `LibRowEntry` tables (see
// commands/lib_dispatch.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

using CommandHandler = int32_t (*)();

constexpr int CommandTableSize = 4096;
constexpr uint16_t FirstSkippedOpcode = 0x1000;  // from here on: no handler, skipped by length

extern CommandHandler CommandTable[CommandTableSize];  // filled by the opcode map
extern uint8_t CommandQuick[CommandTableSize];         // 1 where a quick group's handler is stored
// The current instruction, as the dispatcher (dispatch.cpp) found it.
extern uint16_t CommandCode;    // opcode of the current instruction
extern uint16_t CommandLength;  // its total length, header included
extern uint32_t CommandStart;   // its offset in the running text

// The end of the current instruction (for optional trailing operands).
inline uint32_t CommandEnd() { return CommandStart + CommandLength; }

// Which builds store a group.
enum BuildMask : uint8_t {
  BuildsNavre = 1,
  BuildsSetup = 2,
  BuildsPeldrin = 4,
  BuildsAll = 7,
};

struct CommandEntry {
  uint16_t opcode;
  CommandHandler handler;
};

struct CommandGroup {
  std::span<const CommandEntry> entries;
  uint8_t builds;
  // Statements that each finish within microseconds (arithmetic, variables,
  // blocks): a run slice on the host clock need not read it after each.
  bool quick = false;
};

// Shows "未定義命令です(%d)" with the instruction's offset in its text and
// skips the instruction.
int32_t UndefinedCommand();
// Opcodes 0 and 1: switches the menu, timer and key events off, quits, -1.
int32_t _end();

// Every entry to `UndefinedCommand`, then each registered handler of the
// current build (start-up; the opcode map of the application shell lists
// the groups).
void FillCommandTable();
// The current build as a mask (every build when none is set).
uint8_t CurrentBuildMask();
// Every entry to `UndefinedCommand`, then the handlers of each group that
// the current build stores.
void StoreCommandGroups(std::span<const CommandGroup* const> groups);
