// Program entry shared by the three builds: the command-line switch scan, the
// two initialisation stages around the main window's creation, the message
// loop, and the next program once the engine has ended.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "builds/build.h"
#include "commands/pending.h"
#include "core/base/config.h"
#include "core/base/error.h"
#include "app/frame.h"
#include "app/next_program.h"
#include "core/base/random.h"
#include "core/pending.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "core/base/text_names.h"
#include "app/wndproc.h"
#include "dialogs/file_loc.h"
#include "dialogs/debug_windows.h"
#include "graphics/display.h"
#include "graphics/palette_window.h"
#include "graphics/window_surface.h"
#include "graphics/window_record.h"
#include "platform/windows/box.h"
#include "platform/kernel/system.h"
#include "platform/windows/window.h"
#include "sound/pending.h"

const BuildConfig* CurrentBuild = nullptr;
HANDLE AppInstance;

// What a start that did not reach the message loop gives the host.
static constexpr int FailedStart = 1;

static constexpr int MainIconResource = 102;
static constexpr int MainMenuResource = 104;
static constexpr int CursorResource = 200;
static constexpr int BlackBrush = 4;
static const char SubWinClassName[] = "TARVI_SubWin";

static bool IsSwitchByte(unsigned char c) { return c > 0x20 && c < 0x80; }

int ScanDsnSwitch(const char* cmdLine) {
  const unsigned char* p = (const unsigned char*)cmdLine;
  int dsn = 0;
  while (*p) {
    if (*p == ' ' || *p == '\t') {
      p++;
      continue;
    }
    if (*p < 0x20 || *p >= 0x80) break;
    if (*p != '/' && *p != '-') {
      p++;
      continue;
    }
    // A switch word runs to the next blank or control byte.
    p++;
    while (IsSwitchByte(*p)) {
      if (toupper(p[0]) == 'D' && toupper(p[1]) == 'S' && toupper(p[2]) == 'N') {
        dsn = 1;
        p += 3;
      } else {
        p++;
      }
    }
    if (*p >= 0x80) break;  // a double-byte character ends the whole scan
  }
  return dsn;
}

static int RegisterEngineClasses() {
  SetClassMenuLoader(LoadMenuResource);
  WNDCLASS wc{};
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = MainWndProc;
  wc.cbWndExtra = 4;  // the window record number
  wc.hInstance = AppInstance;
  wc.iconResource = MainIconResource;
  wc.cursorResource = CursorResource;
  wc.background = BlackBrush;
  wc.menuResource = MainMenuResource;
  wc.lpszClassName = MainClassName;
  if (!RegisterClass(&wc)) return 0;
  wc.lpfnWndProc = SubWndProc;
  wc.iconResource = 0;
  wc.menuResource = 0;
  wc.lpszClassName = SubWinClassName;
  return RegisterClass(&wc) ? 1 : 0;
}

// Record 0 sized from the configured script area at the current zoom.
static void FillMainWindowRecord() {
  WindowRecord* rec = &WindowTable[MainWindowRecord];
  rec->kind = 1;
  rec->zOrder = 0;
  rec->exStyle = 0;
  rec->style = (int32_t)CurrentBuild->mainWindowStyle;
  rec->zoomClientWidth = rec->width * DisplayScaleX / 100;
  rec->zoomClientHeight = rec->height * DisplayScaleY / 100;
  int frameW = 2 * GetFrameX(rec);
  int frameH = GetFrameTop(rec) + GetFrameY(rec);
  rec->outerWidth = rec->width + frameW;
  rec->outerHeight = rec->height + frameH;
  rec->zoomOuterWidth = rec->zoomClientWidth + frameW;
  rec->zoomOuterHeight = rec->zoomClientHeight + frameH;
}

static HWND CreateMainWindow() {
  FillMainWindowRecord();
  WindowRecord* rec = &WindowTable[MainWindowRecord];
  int x = (GetSystemMetrics(SM_CXFULLSCREEN) - rec->outerWidth) / 2;
  int y = (GetSystemMetrics(SM_CYFULLSCREEN) - rec->outerHeight) / 2;
  if (y < 0) y = 0;
  HWND hwnd = CreateWindowEx(0, MainClassName, ConfigString(CfgCaption), (DWORD)rec->style, x, y,
                             rec->zoomOuterWidth, rec->zoomOuterHeight, 0, 0, AppInstance, nullptr);
  if (!hwnd) return 0;
  AttachMainWindow(hwnd);
  SetWindowLong(hwnd, 0, MainWindowRecord);
  return hwnd;
}

static int RegisterDebugWindowClasses() {
  return RegisterRegWin() && RegisterFileWin() && RegisterWinWin() && RegisterDebWin();
}

int WinMain(HANDLE instance, HANDLE, const char* cmdLine, int showCmd) {
  AppInstance = instance;
  ResetWindowProcState();
  MainTextName()[0] = 0;

  if (ScanDsnSwitch(cmdLine)) DisableDirectSound();

  int pre = InitPre();
  if (pre == 0) {
    MessageBox(0, "初期化に失敗しました(InitPre)", "tarvi", MB_ICONEXCLAMATION);
    ShutdownEngine(0);
    return FailedStart;
  }
  if (pre < 0) {
    ShutdownEngine(0);
    // Another instance runs: this one was not wanted and ends quietly with
    // success. A mutex that could not be made is a failed start.
    return pre == -1 ? 0 : FailedStart;
  }

  if (!RegisterEngineClasses()) return FailedStart;

  // A main window that cannot be made ends the start like a failed stage.
  HWND hwnd = CreateMainWindow();
  if (!hwnd) {
    ShutdownEngine(0);
    return FailedStart;
  }
  EnableIme(FALSE);

  if (!RegisterDebugWindowClasses()) return FailedStart;

  ShowWindow(hwnd, showCmd);
  UpdateWindow(hwnd);

  if (!InitNext(hwnd)) {
    MessageBox(hwnd, "初期化に失敗しました(InitNext)", ConfigString(CfgCaption), MB_ICONEXCLAMATION);
    ShutdownEngine(hwnd);
    return FailedStart;
  }

  LoadFileLoc();
  RestoreDebWin();
  RestoreFileWin();
  PaletteWindowAtStart(hwnd);
  RestoreRegWin();
  RestoreWinWin();

  MSG msg{};
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }

  StartNextProgram();
  return (int)msg.wParam;
}

int TarviMain(int argc, char** argv, const BuildConfig* build) {
  // `--version` alone answers and starts nothing.
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    const char* name = strrchr(argv[0], '/');
    printf("%s (tarvi) %s\n", name ? name + 1 : argv[0], TARVI_VERSION);
    return 0;
  }
  CurrentBuild = build;
  PlatformSetProgramName(build->programName);
  if (!PlatformInit(&argc, argv)) return FailedStart;
  ClearEngineStopped();
  SeedRandom(1);  // as a fresh process starts; the player reseeds during start-up
  int code = WinMain(1, 0, PlatformCommandLine(), SW_SHOWNORMAL);
  PlatformShutdown();
  return code;
}
