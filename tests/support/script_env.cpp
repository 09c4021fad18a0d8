// A fresh script machine for tests.
#include "tests/support/script_env.h"

#include "builds/build.h"
#include "core/script/command_frame.h"
#include "core/script/command_table.h"
#include "core/script/events.h"
#include "core/script/script_text.h"
#include "core/base/text_names.h"
#include "app/timer_pass.h"
#include "core/script/dispatch.h"
#include "platform/host/headless.h"
#include "core/base/script_vars.h"
#include "core/script/soc_stack.h"
#include "core/base/wait_state.h"

namespace sb {

// Puts the global script state back to a known start in two layers. ResetScriptEngine resets the
// headless platform and picks the build, then has ResetScriptMachine renew variables, waits and
// stack before it fills the command table. RunText comes after either reset, since both free the
// script texts.
void ResetScriptMachine(uint32_t varCount) {
  if (ScriptVarCount != varCount) FreeScriptVars();
  AllocScriptVars(varCount);
  ZeroScriptVars();
  // Follows the zeroing, which would wipe these start values.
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

void ResetScriptEngine() {
  HeadlessReset();
  CurrentBuild = &NavreBuild;
  ResetScriptMachine();
  FillCommandTable();
  NonstopFlag = 0;
  RunAheadCount = 0;
  InputReleaseBits = 0;
  ErrorReportFlag = 1;
  ResultVarIndex = 0;
  MenuEventMode = TimerEventMode = KeyEventMode = SavedKeyEventMode = ExitEventMode = EventOff;
  // Named last, once the reset above has freed the old texts.
  SetTextName(NameSo4File, "INIT.SO4");
}

std::string BoxText(const char8_t* utf8) { return std::string(reinterpret_cast<const char*>(utf8)); }

}  // namespace sb
