// Starting the next program after the message loop. The engine is about to
// end, so it waits for nothing and keeps no handle of the new process.
#include "core/base/next_program.h"

#include <cstdio>
#include <string>

#include "core/base/config.h"
#include "platform/windows/box.h"
#include "platform/kernel/process.h"
#include "platform/kernel/system.h"

char NextProgramCmd[NextProgramSize];
char NextProgramDir[NextProgramSize];

void SetNextProgram(const char* cmd, const char* dir) {
  snprintf(NextProgramCmd, sizeof NextProgramCmd, "%s", cmd);
  snprintf(NextProgramDir, sizeof NextProgramDir, "%s", dir);
}

void ClearNextProgram() {
  NextProgramCmd[0] = 0;
  NextProgramDir[0] = 0;
}

void StartNextProgram() {
  if (!NextProgramCmd[0]) return;
  for (;;) {
    PROCESS_INFORMATION info{};
    if (CreateProcess(NextProgramCmd, NextProgramDir[0] ? NextProgramDir : nullptr, &info, nullptr)) {
      CloseHandle(info.hProcess);
      return;
    }
    std::string text = std::string(NextProgramCmd) + " の起動に失敗しました dir:" + NextProgramDir;
    if (MessageBox(0, text.c_str(), ConfigString(CfgCaption), MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
      return;
  }
}
