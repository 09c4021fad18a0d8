// Start-up, reset and shutdown steps of the text, message and choice code,
// which arrives later; until then each does nothing (the creators report
// success).
#pragma once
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
// Wait keys: WaitKeyTable, WaitClickKey, SelectKey.
void ClearWaitKeys();
// Click-wait mark: its resume slot -1.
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
