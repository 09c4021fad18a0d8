// Start-up, reset and input steps of the choice code, which arrives later;
// until then each does nothing (the creators report success). The text
// steps that start-up, reset and shutdown call live in the headers below.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"
#include "text/def_moji.h"
#include "text/glyph_blit.h"
#include "text/kanji_window.h"
#include "text/mes_display.h"
#include "text/mes_layout.h"
#include "text/text_font.h"
#include "text/wait_mark.h"

// Colour depth of the choice layers.
void SetSelectLayerBpp(int bpp);
// Choice layers, records 256-258; 1 or 0 after its box.
int CreateSelectLayers(int width, int height);
// Choice keys and click areas.
void ResetSelectKeys();
void ClearClickAreas();
// Choice and layout flags: SelectKeyWarp, TextVertical, SelectStartMode.
void ClearSelectFlags();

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
