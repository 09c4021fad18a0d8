// The command table and the storing of its groups, the undefined-command
// handler and the end statement.
#include "core/script/command_table.h"

#include <cstdio>

#include "core/base/build.h"
#include "core/base/error.h"
#include "core/script/events.h"
#include "core/script/script_text.h"
#include "platform/windows/box.h"


// Fills two arrays indexed by opcode, the handlers and their quick flags, from the groups whose
// mask shares a bit with the current build's. Opcodes no group claims keep the fallback handler,
// which reports the instruction and steps over it.
CommandHandler CommandTable[CommandTableSize];
uint8_t CommandQuick[CommandTableSize];

uint8_t CurrentBuildMask() {
  if (!CurrentBuild) return BuildsAll;
  switch (CurrentBuild->kind) {
    case BuildSetup: return BuildsSetup;
    case BuildPeldrin: return BuildsPeldrin;
    default: return BuildsNavre;
  }
}

void StoreCommandGroups(std::span<const CommandGroup* const> groups) {
  // What was decoded for the old table (which handlers are quick) is
  // stale.
  DropKeptTextReads();
  uint8_t build = CurrentBuildMask();
  for (CommandHandler& entry : CommandTable) entry = UndefinedCommand;
  for (uint8_t& quick : CommandQuick) quick = 0;
  for (const CommandGroup* group : groups) {
    // With mask 2, a group stored for builds 5 (1 + 4) gives 0 and is passed over.
    if (!(group->builds & build)) continue;
    for (const CommandEntry& e : group->entries)
      if (e.opcode < CommandTableSize) {
        // An opcode listed twice keeps the later entry; handler and flag are replaced together, so
        // they stay matched.
        CommandTable[e.opcode] = e.handler;
        CommandQuick[e.opcode] = group->quick;
      }
  }
}

int32_t UndefinedCommand() {
  uint32_t start = ScriptPc;
  char text[64];
  std::snprintf(text, sizeof text, "未定義命令です(%d)", (int)start);
  ErrorBox(text, MB_ICONEXCLAMATION);
  // The length counts the header: start 100 and length 12 resume at 112.
  ScriptPc = start + CommandLength;
  return 0;
}

static const CommandEntry EndStatements[] = {
    {0x000, _end},
    {0x001, _end},
};
extern const CommandGroup EndStatementGroup = {EndStatements, BuildsAll};

int32_t _end() {
  SwitchEventsOff();
  QuitProgramNormally();
  // `ScriptPc` stays on this instruction, since -1 stops the script.
  return -1;
}
