// Script runs two ways and their traces (script_trace.h).
#include "tests/support/script_trace.h"

#include <bitset>
#include <cstdio>
#include <type_traits>

#include "app/timer_pass.h"
#include "core/base/quit_state.h"
#include "core/base/random.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "core/script/command_table.h"
#include "core/script/dispatch.h"
#include "core/script/script_text.h"
#include "core/script/soc_stack.h"
#include "platform/host/backend.h"
#include "platform/host/headless.h"
#include "platform/windows/box.h"
#include "tests/support/script_env.h"

namespace sb {

// Runs a script text through timer passes on a fresh engine and records what it does, so that two
// runs can be compared. TraceTimerPasses may first swap the command table's handlers for one
// forwarder, which finds the real ones in the copy kept here. Each pass adds a step, the end state
// is captured once, and TraceDifference names the first inequality.
static CommandHandler Forwarded[CommandTableSize];
static std::bitset<CommandTableSize> ForwardedRan;

// One function serves many opcodes, so it relies on CommandCode holding the opcode being run,
// below CommandTableSize.
static int32_t ForwardHandler() {
  ForwardedRan.set(CommandCode);
  return Forwarded[CommandCode]();
}

// Needs a freshly filled table: a second call on a forwarded one would save ForwardHandler as its
// own target, and it would then call itself without end.
void ForwardEveryHandler() {
  ForwardedRan.reset();
  for (int op = 0; op < CommandTableSize; op++) {
    Forwarded[op] = CommandTable[op];
    // Empty entries stay null, so an opcode without a handler still looks that way to the run
    // loop.
    if (CommandTable[op]) CommandTable[op] = ForwardHandler;
  }
}

// The range is checked first because bitset::test throws on an index past its end.
bool ForwardedOpcodeRan(uint16_t opcode) { return opcode < CommandTableSize && ForwardedRan.test(opcode); }

ScriptState CaptureScriptState() {
  ScriptState s;
  if (ScriptVars) s.vars.assign(ScriptVars, ScriptVars + ScriptVarCount);
  s.stringBases.assign(StringBaseTable, StringBaseTable + StringVarCount);
  if (const ScriptTextRef& main = GosubTextStack[0].text) s.text.assign(main->bytes.begin(), main->bytes.begin() + main->size);
  // Only the entries in use are copied; leftovers above the depth would make equal runs differ.
  s.stack.assign(SocStack, SocStack + SocStackDepth);
  for (const BoxLogEntry& box : BoxLog()) s.boxes.push_back(box.text);
  s.clock = ClockNow();
  s.runAhead = RunAheadCount;
  s.waitState = CurrentWaitState;
  s.waitDepth = WaitStateDepth;
  s.pc = ScriptPc;
  s.level = GosubTextLevel;
  s.quit = QuitFlag;
  return s;
}

// Adds three entries per pass, so index 7 in a reported difference is pass 2 (7 / 3), run-ahead
// count (7 % 3 = 1).
void ScriptTrace::Step() {
  steps.push_back(ClockNow());
  steps.push_back(RunAheadCount);
  steps.push_back(CurrentWaitState);
}

template <typename T>
static std::string FirstUnequal(const char* what, const std::vector<T>& a, const std::vector<T>& b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  char line[160];
  for (size_t i = 0; i < n; i++)
    if (!(a[i] == b[i])) {
      std::snprintf(line, sizeof line, "%s[%zu]: ", what, i);
      if constexpr (std::is_same_v<T, std::string>) return line + a[i] + " / " + b[i];
      else return line + std::to_string((int64_t)a[i]) + " / " + std::to_string((int64_t)b[i]);
    }
  // Reached only when the common part agrees: {1, 2} against {1, 2, 3} gives "2 / 3 entries".
  if (a.size() != b.size()) {
    std::snprintf(line, sizeof line, "%s: %zu / %zu entries", what, a.size(), b.size());
    return line;
  }
  return "";
}

std::string TraceDifference(const ScriptTrace& a, const ScriptTrace& b) {
  const ScriptState &x = a.end, &y = b.end;
  // The steps first: the first pass that differs says most about where.
  for (const std::string& d : {FirstUnequal("after step (clock, run-ahead, wait state)", a.steps, b.steps),
                               FirstUnequal("variable", x.vars, y.vars),
                               FirstUnequal("string base", x.stringBases, y.stringBases),
                               FirstUnequal("text byte", x.text, y.text), FirstUnequal("stack", x.stack, y.stack),
                               FirstUnequal("box", x.boxes, y.boxes)})
    if (!d.empty()) return d;
  // The three arrays match by position, so a new field goes into each of them and into the loop's
  // bound.
  const int64_t xs[] = {x.clock, x.runAhead, x.waitState, x.waitDepth, x.pc, x.level, x.quit};
  const int64_t ys[] = {y.clock, y.runAhead, y.waitState, y.waitDepth, y.pc, y.level, y.quit};
  static const char* const Names[] = {"clock", "run-ahead count", "wait state", "wait depth", "pc", "level", "quit"};
  for (int i = 0; i < 7; i++)
    if (xs[i] != ys[i]) return std::string(Names[i]) + ": " + std::to_string(xs[i]) + " / " + std::to_string(ys[i]);
  return "";
}

ScriptTrace TraceTimerPasses(const std::vector<uint8_t>& text, bool handlersOnly, uint32_t queryCost,
                             int passLimit, void (*between)(int pass)) {
  ResetScriptEngine();
  // A flag still set from an earlier run would end the loop before its first pass.
  ClearQuitFlag();
  SeedRandom(1);
  static const SYSTEMTIME Noon = {2001, 4, 0, 1, 12, 0, 0, 0};
  HeadlessSetLocalTime(&Noon);
  // Must follow the engine reset, which fills the table that is copied here.
  if (handlersOnly) ForwardEveryHandler();
  HeadlessSetQueryCost(queryCost);
  RunText(text);
  ScriptTrace trace;
  for (int pass = 0; pass < passLimit && QuitFlag == 0; pass++) {
    TimerPass(0);
    // Recorded before `between` runs, so what that changes shows in the next step or the end
    // state.
    trace.Step();
    if (between) between(pass);
    // A wait lasts until a later timer message, as in the player.
    if (CurrentWaitState != WaitRun) HeadlessAdvanceClock(MainTimerInterval);
  }
  // If the last pass left the script waiting, this clock is already one interval past the last
  // step's.
  trace.end = CaptureScriptState();
  return trace;
}

}  // namespace sb
