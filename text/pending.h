// Start-up, reset and shutdown steps of the text, message and choice code,
// which arrives later; until then each does nothing (the creators report
// success).
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// The message font (size in pixels, double-size flag, face).
void CreateTextFont(int size, int doubleSize, const char* face);
// Colour depth of the choice layers.
void SetSelectLayerBpp(int bpp);
// The one-bit text surface; 1 or 0.
int CreateKanjiWindow(HWND hwnd, int width, int height);
// Choice layers, records 256-258; 1 or 0 after its box.
int CreateSelectLayers(int width, int height);
// Registered characters' work buffer.
void InitDefMoji(HWND hwnd);
void FreeDefMoji();
// Message display state.
void ResetMesState();
// Choice keys and click areas.
void ResetSelectKeys();
void ClearClickAreas();
// Click-wait mark: its mode and resume slot -1.
void ResetWaitMark();
// Choice and layout flags: SelectKeyWarp, TextVertical, SelectStartMode.
void ClearSelectFlags();
// Backup buffer of message glyphs.
void SetBackupKanjiMode(int mode);
// Shutdown of the text surfaces, the user-character sheet, the icon buffer and the fonts.
void IconFree();
void DeleteKanjiWindow();
void DeleteUserCharSheet();
void FreeBackupKanjiWindow();
void DeleteTextFonts();

// The choice screen's input (the input handlers call these in the choice
// wait state). SelectKeyWarp: 1 when a press of the primary button is
// followed at once by its release.
extern int32_t SelectKeyWarp;
void SelectTab(HWND hwnd);
void SelectEnterDown(HWND hwnd);
void SelectEnterUp(HWND hwnd);
void SelectLeft(HWND hwnd);
void SelectUp(HWND hwnd);
void SelectRight(HWND hwnd);
void SelectDown(HWND hwnd);
void SelectCancel(HWND hwnd);
void SelectNumpad2(HWND hwnd);
void SelectNumpad4(HWND hwnd);
void SelectNumpad6(HWND hwnd);
void SelectNumpad8(HWND hwnd);
// 1 when the key is one of the choice keys the script assigned.
int IsSelectVKeyAssigned(UINT vk);
void SelectVKeyDown(HWND hwnd, UINT vk);
void SelectLButtonDown(HWND hwnd, int x, int y);
void SelectLButtonUp(HWND hwnd, int x, int y);
void SelectRButtonUp(HWND hwnd, int x, int y);
void SelectMButtonUp(HWND hwnd, int x, int y);
void SelectMouseMove(int record, int x, int y);
// Click areas see the mouse first: 1 when they took the input.
int ClickAreaLButtonDown(int record, int x, int y);
int ClickAreaLButtonUp(int record, int x, int y);
int ClickAreaMouseMove(int record, int x, int y);
// The message display's skip on Return, Space and the primary button.
void SkipMesIfDue();
void SkipMesIfArmed();

// The message display as the run loop and the input handlers drive it: one
// step (0 done, 1 going on, 2 click stop, 3 timed stop), the click-wait mark,
// the page clear and the skip arming of the click wait.
int ShowMesStep();
void StartWaitMark();
void EndWaitMark();
extern int32_t WaitMarkMode;     // -1: no click-wait mark
extern int32_t MesWindowIndex;   // window record of the running message
extern int32_t MesPageFull;      // the last click stop was a full page
void ClearTextPage(int32_t record);
void ArmMesSkip();
