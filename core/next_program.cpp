// Starting the next program after the message loop. The engine is about to
// end, so it waits for nothing and keeps no handle of the new process.
#include "core/next_program.h"

#include <string>

#include "core/config.h"
#include "platform/box.h"
#include "platform/process.h"
#include "platform/system.h"

char NextProgramCmd[NextProgramSize];
char NextProgramDir[NextProgramSize];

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
