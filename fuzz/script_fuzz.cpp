// The script machine: a random text run as the main text for a bounded
// number of instructions on the headless engine, in a build and with run
// flags the first input byte picks, one instruction at a time or through
// the run loop. Files the text asks for come from the harness's game
// folder. The opcodes that start processes, remove the program or
// busy-wait on the host clock are skipped by their length. A user presses
// Space every two virtual seconds, so effects and waits that stop for
// input end as they would at the player (a scroll the text asks to take
// two thousand million frames, say). A run also ends once it has spent two
// virtual minutes: one frame may wait a minute on the clock without
// looking at input, and three thousand of them would take days.
//
// Each text runs twice: first with every instruction through its handler
// (script_trace.h's forwarder), then as the player runs it, from the
// instructions' records and its loops' cycles. When the first run used
// only statements of the script machine itself (nothing else the engine
// keeps can then differ between the runs), the clock and the run-ahead
// count after every step, the variables, strings, stack, boxes and the
// text's own bytes must be the same; a difference aborts.
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "builds/build.h"
#include "core/script/command_frame.h"
#include "core/script/command_table.h"
#include "core/script/script_text.h"
#include "core/base/quit_state.h"
#include "core/base/random.h"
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
#include "tests/support/script_trace.h"

extern const CommandGroup EndStatementGroup;
extern const CommandGroup CallStackStatementGroup;
extern const CommandGroup JumpStatementGroup;
extern const CommandGroup BlockStatementGroup;
extern const CommandGroup ArithStatementGroup;
extern const CommandGroup VarStatementGroup;
extern const CommandGroup CharClassStatementGroup;
extern const CommandGroup StringStatementGroup;
extern const CommandGroup ScriptTextStatementGroup;

// Instructions one run may take; texts that loop for ever stop here.
static constexpr int StepLimit = 3000;
static constexpr int SliceLimit = 200;
static constexpr int Presses = 60;
static constexpr DWORD RunBudgetMs = 120000;
static constexpr uint16_t WaitOpcode = 8;

static int32_t SkipInstruction() {
  ScriptPc = CommandEnd();
  return 0;
}

// Opcodes whose handlers touch nothing but the script machine (its
// variables, texts, stacks and wait states, which every run starts
// afresh), the skipped ones and the undefined ones: a run of those alone
// leaves the rest of the engine as it found it.
static std::bitset<CommandTableSize> MachineOnly;

static void FindMachineOnlyOpcodes() {
  static const CommandGroup* const Groups[] = {
      &EndStatementGroup,   &CallStackStatementGroup, &JumpStatementGroup,   &BlockStatementGroup,     &ArithStatementGroup,
      &VarStatementGroup,   &CharClassStatementGroup, &StringStatementGroup, &ScriptTextStatementGroup};
  for (const CommandGroup* group : Groups)
    for (const CommandEntry& entry : group->entries) MachineOnly.set(entry.opcode);
  for (int op = 0; op < CommandTableSize; op++)
    if (CommandTable[op] == UndefinedCommand) MachineOnly.set((size_t)op);
  MachineOnly.set(WaitOpcode);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzHeadlessEngine();
  FindMachineOnlyOpcodes();
  return 0;
}

// One run of the text, as the input's first byte says.
static sb::ScriptTrace Run(uint8_t config, const std::vector<uint8_t>& text, bool handlersOnly) {
  static const BuildConfig* const builds[] = {&NavreBuild, &SetupBuild, &PeldrinBuild};
  sb::ResetScriptEngine();
  FuzzClearFolder();
  FuzzClearBoxes();
  CloseAllArchives();
  CloseCurrentFile();
  CurrentBuild = builds[config % 3];
  FillCommandTable();
  for (uint16_t op : {59, 71, 85}) CommandTable[op] = SkipInstruction;
  SeedRandom(1);
  static const SYSTEMTIME Noon = {2001, 4, 0, 1, 12, 0, 0, 0};
  HeadlessSetLocalTime(&Noon);
  if (handlersOnly) sb::ForwardEveryHandler();
  NonstopFlag = (config >> 2) & 1;
  ErrorReportFlag = (config >> 3) & 1;
  for (int i = 1; i <= Presses; i++) {
    DWORD at = timeGetTime() + 2000 * (DWORD)i;
    HeadlessScheduleKey(at, VK_SPACE, 1);
    HeadlessScheduleKey(at + 50, VK_SPACE, 0);
  }
  sb::RunText(text);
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
  sb::ScriptTrace trace;
  for (int i = 0, slice = 0; i < StepLimit; i++) {
    if (slices && CurrentWaitState == WaitRun && RunAheadCount <= 0) {
      TimerPass(0);
      trace.Step();
      if (QuitFlag == 1 || ++slice == SliceLimit || ClockNow() - started > RunBudgetMs) break;
      continue;
    }
    int32_t result = StepInstruction();
    trace.Step();
    if (result == -1 || ClockNow() - started > RunBudgetMs) break;
  }
  trace.end = sb::CaptureScriptState();
  CloseCurrentFile();
  return trace;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> text(data + 1, data + size);
  sb::ScriptTrace handlers = Run(data[0], text, true);
  bool machineOnly = true;
  for (int op = 0; op < CommandTableSize && machineOnly; op++)
    if (sb::ForwardedOpcodeRan((uint16_t)op) && !MachineOnly.test((size_t)op)) machineOnly = false;
  sb::ScriptTrace fast = Run(data[0], text, false);
  if (!machineOnly) return 0;
  std::string difference = sb::TraceDifference(fast, handlers);
  if (!difference.empty()) {
    std::fprintf(stderr, "script harness: the run loop and the handlers differ, %s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
