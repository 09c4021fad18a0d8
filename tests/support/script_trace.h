// One script text run two ways, and what each run leaves, for checks that
// the run loop's fast machinery (instruction records and loop cycles) gives
// exactly its handlers' answers: the run loop as the player runs it, and the
// same run loop with every entry of the command table replaced by a
// forwarder to the handler it held, so that no record knows any statement
// and no loop runs as a cycle.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sb {

// Every filled entry of the command table to the forwarder.
void ForwardEveryHandler();
// Whether the forwarder has sent `opcode` on since it was put in place.
bool ForwardedOpcodeRan(uint16_t opcode);

// What a run leaves that a script or its player can see.
struct ScriptState {
  std::vector<int32_t> vars;         // strings included: they lie in the variables
  std::vector<int32_t> stringBases;
  std::vector<uint8_t> text;         // the main text, its cache words included
  std::vector<int32_t> stack;        // the script stack
  std::vector<std::string> boxes;    // every box shown, its text
  int64_t clock = 0;
  int32_t runAhead = 0;
  int32_t waitState = 0;
  int32_t waitDepth = 0;
  uint32_t pc = 0;
  int32_t level = 0;
  int32_t quit = 0;
};
ScriptState CaptureScriptState();

// A run's trace: after each timer pass (or instruction) the virtual clock,
// the run-ahead count and the wait state, and the state at its end.
struct ScriptTrace {
  std::vector<int64_t> steps;
  ScriptState end;
  void Step();  // appends the trace of the pass or instruction just run
};

// The first difference between two traces, "" when they are the same.
std::string TraceDifference(const ScriptTrace& a, const ScriptTrace& b);

// Runs `text` as the main text of a fresh headless engine (the random
// generator seeded and the local time pinned alike), timer pass after timer pass on the virtual
// clock, each clock query costing `queryCost` µs, until the script ends or
// `passLimit` passes have run. A pass that leaves the script waiting is
// followed by the next timer message's, one interval later. With `handlersOnly`, through the forwarder.
// `between`, when given, runs after each pass (with its number, from 0),
// as the player's other messages would between two.
ScriptTrace TraceTimerPasses(const std::vector<uint8_t>& text, bool handlersOnly, uint32_t queryCost,
                             int passLimit, void (*between)(int pass) = nullptr);

}  // namespace sb
