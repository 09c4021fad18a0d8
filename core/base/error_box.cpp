// The error box: every failure reaches the user as a box on the main window
// that names the main script. While it is up the wait state is `WaitModal`,
// so the timer passes its modal loop dispatches leave the script alone.
#include <cstdio>

#include "core/base/build.h"
#include "core/base/config.h"
#include "core/base/error.h"
#include "core/base/quit_state.h"
#include "core/base/text_names.h"
#include "core/base/wait_state.h"
#include "platform/windows/box.h"

// Configuration entry 1, the caption of every engine box; the build's own
// title until start-up has read the configuration.
const char* EngineCaption() {
  if (ConfigEntry[CfgCaption][0]) return ConfigEntry[CfgCaption];
  if (CurrentBuild && CurrentBuild->stringTable && CurrentBuild->stringTable[1]) return CurrentBuild->stringTable[1];
  return "tarvi";
}

// The main window's finder, set by the application shell at start-up: the
// window records live in a room above this one.
static HWND (*gErrorBoxOwner)() = nullptr;

void SetErrorBoxOwner(HWND (*owner)()) { gErrorBoxOwner = owner; }

static void (*gQuitProgram)() = nullptr;

void SetQuitProgram(void (*quit)()) { gQuitProgram = quit; }

void QuitProgramNormally() {
  if (gQuitProgram)
    gQuitProgram();
  else
    MarkQuitting();
}

void QuitProgram() {
  MarkFailedEnd();
  QuitProgramNormally();
}

static int ShowErrorBox(const char* text, const char* text2, UINT flags) {
  int pushed = PushWaitState(WaitModal);
  static constexpr size_t WorkSize = 32768;
  char work[WorkSize];
  std::snprintf(work, WorkSize, "%s%s (%s)", text, text2, MainTextName());
  // No owner before the main window exists and after it is destroyed.
  int answer = MessageBox(gErrorBoxOwner ? gErrorBoxOwner() : 0, work, EngineCaption(), flags);
  if (pushed) PopWaitState();
  return answer;
}

int ErrorBox(const char* text, UINT flags) { return ShowErrorBox(text, "", flags); }

int ErrorBox2(const char* text, const char* text2, UINT flags) { return ShowErrorBox(text, text2, flags); }

bool AskRetry(const char* name, const char* what) {
  return ErrorBox2(name, what, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY;
}
