// The script machine: a random text run as the main text for a bounded
// number of instructions on the headless engine, in a build and with run
// flags the first input byte picks, one instruction at a time or through
// the run loop. Files the text asks for
// come from the harness's game folder. The opcodes that start processes,
// remove the program or busy-wait on the host clock are skipped by their
// length. A
// user presses Space every two virtual seconds, so effects and waits that
// stop for input end as they would at the player (a scroll the text asks
// to take two thousand million frames, say). A run also ends once it has
// spent two virtual minutes: one frame may wait a minute on the clock
// without looking at input, and three thousand of them would take days.
#include <vector>

#include "builds/build.h"
#include "core/script/command_frame.h"
#include "core/script/command_table.h"
#include "core/script/script_text.h"
#include "core/base/quit_state.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "app/timer_pass.h"
#include "core/script/dispatch.h"
#include "files/archive.h"
#include "files/file_access.h"
#include "fuzz/fuzz_target.h"
#include "platform/host/backend.h"
#include "platform/host/headless.h"
#include "platform/kernel/clock.h"
#include "platform/windows/input.h"
#include "tests/support/script_env.h"

// Instructions one run may take; texts that loop for ever stop here.
static constexpr int StepLimit = 3000;
static constexpr int SliceLimit = 200;
static constexpr int Presses = 60;
static constexpr DWORD RunBudgetMs = 120000;

static int32_t SkipInstruction() {
  ScriptPc = CommandEnd();
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzHeadlessEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint8_t config = data[0];
  static const BuildConfig* const builds[] = {&NavreBuild, &SetupBuild, &PeldrinBuild};
  sb::ResetScriptEngine();
  FuzzClearFolder();
  FuzzClearBoxes();
  CloseAllArchives();
  CloseCurrentFile();
  CurrentBuild = builds[config % 3];
  FillCommandTable();
  for (uint16_t op : {59, 71, 85}) CommandTable[op] = SkipInstruction;
  NonstopFlag = (config >> 2) & 1;
  ErrorReportFlag = (config >> 3) & 1;
  for (int i = 1; i <= Presses; i++) {
    DWORD at = timeGetTime() + 2000 * (DWORD)i;
    HeadlessScheduleKey(at, VK_SPACE, 1);
    HeadlessScheduleKey(at + 50, VK_SPACE, 0);
  }
  sb::RunText(std::vector<uint8_t>(data + 1, data + size));
  DWORD started = ClockNow();
  // With bit 4 the run loop runs it slice by slice, as the player does
  // (its loops pass after pass from their records), while it is running.
  // A slice ends after some 1100 readings of the clock. A pass repeats its
  // slices while the nonstop flag or the run-ahead count asks for more,
  // which a random text may never stop doing: the flag stays off here, and
  // a pass starts only with nothing run ahead.
  bool slices = (config >> 4) & 1;
  if (slices) NonstopFlag = 0;
  ClearQuitFlag();
  for (int i = 0, slice = 0; i < StepLimit; i++) {
    if (slices && CurrentWaitState == WaitRun && RunAheadCount <= 0) {
      TimerPass(0);
      if (QuitFlag == 1 || ++slice == SliceLimit || ClockNow() - started > RunBudgetMs) break;
      continue;
    }
    if (StepInstruction() == -1 || ClockNow() - started > RunBudgetMs) break;
  }
  CloseCurrentFile();
  return 0;
}
