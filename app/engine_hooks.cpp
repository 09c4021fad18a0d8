// Sets every hook of the lower rooms (see engine_hooks.h).
#include "app/engine_hooks.h"

#include "app/shutdown.h"
#include "app/startup.h"
#include "core/base/error.h"
#include "core/script/call_stack.h"
#include "dialogs/debug_log.h"
#include "dialogs/script_dialogs.h"
#include "dialogs/volume_dialog.h"
#include "files/disc_prompt.h"
#include "graphics/display_mode.h"
#include "graphics/window_surface.h"
#include "sound/volume_control.h"
#include "sound/volume_routes.h"

// The refresh-rate dialog with its check box read back.
static int AskRefreshRate(HWND owner, int32_t* remember) {
  int answer = RefreshRateDialog(owner);
  *remember = RefreshRates.remember;
  return answer;
}

void InstallEngineHooks() {
  SetErrorBoxOwner(MainWindowHandle);
  SetQuitProgram(EndProgram);
  SetEngineReset(ResetEngine);
  SetDiscDialog(DiscFolderDialog);
  SetRefreshRateAsker(AskRefreshRate);
  SetVolumeDialogFollower(VolumeDialogFollow);
  SetCdUnitAsker(AskCdUnitCount);
}
