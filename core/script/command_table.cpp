// The command table, the undefined-command handler and the end statement.
#include "core/script/command_table.h"

#include <cstdio>

#include "core/base/error.h"
#include "core/script/events.h"
#include "core/script/script_text.h"
#include "platform/windows/box.h"


int32_t UndefinedCommand() {
  uint32_t start = ScriptPc;
  char text[64];
  std::snprintf(text, sizeof text, "未定義命令です(%d)", (int)start);
  ErrorBox(text, MB_ICONEXCLAMATION);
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
  QuitProgram();
  return -1;
}
