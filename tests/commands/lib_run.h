// Running the rows of a command lib from a built script on the headless
// engine, stopping before the script's end statement (which would end the
// program and close every window).
#pragma once
#include "core/script/dispatch.h"
#include "core/script/script_text.h"
#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"

namespace sb {

// Runs `s` from its start up to its end statement. true when every
// instruction ran; false when one ended the program (a handler's -1) or a
// handler stopped the slice with a wait state (result 1) and `stopOnYield`.
inline bool RunRows(Script& s, bool stopOnYield = false, int limit = 100000) {
  uint32_t end = s.Here();
  RunText(s.Build());
  for (int i = 0; i < limit && ScriptPc != end; i++) {
    int32_t r = StepInstruction();
    if (r == -1) return false;
    if (r == 1 && stopOnYield) return false;
  }
  return ScriptPc == end;
}

}  // namespace sb
