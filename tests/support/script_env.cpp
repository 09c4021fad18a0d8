// A fresh script machine for tests.
#include "tests/support/script_env.h"

#include "core/script_text.h"
#include "core/script_vars.h"
#include "core/soc_stack.h"
#include "core/wait_state.h"

namespace sb {

void ResetScriptMachine(uint32_t varCount) {
  if (ScriptVarCount != varCount) FreeScriptVars();
  AllocScriptVars(varCount);
  ZeroScriptVars();
  SetSystemVarStartValues();
  ResetStringBases();
  ResetWaitState();
  SocStackDepth = 0;
  FreeScriptTexts();
  ScriptPc = 0;
}

void RunText(const std::vector<uint8_t>& text) {
  std::vector<uint8_t> copy = text;
  SetMainText(MakeScriptText(std::move(copy)));
}

}  // namespace sb
