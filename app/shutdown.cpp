// The end of the program: the quit routine that destroys the main window and
// the engine shutdown that its WM_DESTROY runs. The shutdown also runs after
// a failed start with tables half built, and may run twice (a quit during
// start-up is followed by the start-up's own failure path), so every step
// tolerates what was never made or is already gone.
#include "app/shutdown.h"

#include "core/base/build.h"
#include "commands/mes_lib.h"
#include "commands/pending.h"
#include "core/base/error.h"
#include "core/base/input_hooks.h"
#include "core/base/wheel.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "app/startup.h"
#include "files/text_file.h"
#include "app/timer_pass.h"
#include "files/file_loc.h"
#include "dialogs/debug_windows.h"
#include "files/archive.h"
#include "commands/copy_meter.h"
#include "files/com_init.h"
#include "files/find_file.h"
#include "graphics/display_mode.h"
#include "files/snapshots.h"
#include "graphics/palette.h"
#include "graphics/palette_window.h"
#include "graphics/chips.h"
#include "graphics/picture_plugins.h"
#include "graphics/sprites.h"
#include "graphics/window_surface.h"
#include "graphics/window_record.h"
#include "platform/kernel/system.h"
#include "platform/windows/window.h"
#include "sound/pending.h"
#include "text/pending.h"

static int Stopped;
static HWND StartedMainWindow;

void KeepStartedMainWindow(HWND hwnd) { StartedMainWindow = hwnd; }

int EngineStopped() { return Stopped; }
void ClearEngineStopped() {
  Stopped = 0;
  ClearQuitFlag();
  ClearEndStatus();
}

void EndProgram() {
  SaveDebWinPos();
  SaveFileWinPos();
  SavePaletteWindowPos();
  SaveRegWinPos();
  SaveWinWinPos();
  SaveFileLoc();
  MarkQuitting();
  // WM_DESTROY runs the shutdown inside this call. The window start-up made
  // is the one whose end posts the quit: a script that re-created record 0
  // gave the record a popup of its own, whose end would leave the program
  // running with no window to close.
  HWND main = StartedMainWindow && IsWindow(StartedMainWindow) ? StartedMainWindow : MainWindowHandle();
  if (main) DestroyWindow(main);
}

void ShutdownEngine(HWND hwnd) {
  // No build chosen means every feature, as everywhere else.
  const BuildConfig* build = CurrentBuild;
  if (!build || build->hasDirectSound) ShutdownDirectSound();
  if (!build || build->hasDShow) DShowShutdown();
  if (!build || build->hasVolumeControl) StopVolumeControl();

  DestroyMenus();
  UnloadOggDll();
  RestoreDisplayAtExit(hwnd);
  SilenceSndPlaySound();

  CloseMainArchive();
  CloseAllArchives();
  // A metered copy cut short leaves no half-written file.
  CopyMeterShutdown();

  StopMainTimer(hwnd);

  ReleaseInstanceMutex();

  FreeScriptTexts();  // owned gosub levels, then the library slots
  FreeSoundSlots();

  FreeWindowSurfaces();
  FreeEnginePalette();

  if (!build || build->hasSusie) UnloadSusiePlugins();
  FreeSnapshots();
  IconFree();
  ChipFree();
  SpriteFree();

  FreeScriptVars();

  CdShutdown();
  MovieShutdown();
  MidiClose();

  TextFree();
  WheelShutdown();

  DeleteKanjiWindow();
  DeleteUserCharSheet();
  FreeBackupKanjiWindow();
  DeleteTextFonts();
  DeleteTextDrawFont();

  CloseDebWin();
  FindFileClose();
  FreeDefMoji();
  ComUninitAll();
  RemoveInputHooks();

  Stopped = 1;
}
