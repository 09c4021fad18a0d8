// Placeholders for choice steps that start-up, reset and shutdown call in
// their fixed order (see pending.h).
#include "text/pending.h"

#include "text/text_attrs.h"

// Keeps the choice layers' depth.
void SetSelectLayerBpp(int) {}
// Creates the three choice layers.
int CreateSelectLayers(int, int) { return 1; }
// Resets the choice keys.
void ResetSelectKeys() {}
// Removes every click area.
void ClearClickAreas() {}
// Clears the choice and layout flags.
void ClearSelectFlags() { SetTextVertical(0); }
// The choice screen takes no input yet; click areas take none.
int32_t SelectKeyWarp = 0;
void SelectTab(HWND) {}
void SelectEnterDown(HWND) {}
void SelectEnterUp(HWND) {}
void SelectLeft(HWND) {}
void SelectUp(HWND) {}
void SelectRight(HWND) {}
void SelectDown(HWND) {}
void SelectCancel(HWND) {}
void SelectNumpad2(HWND) {}
void SelectNumpad4(HWND) {}
void SelectNumpad6(HWND) {}
void SelectNumpad8(HWND) {}
int IsSelectVKeyAssigned(UINT) { return 0; }
void SelectVKeyDown(HWND, UINT) {}
void SelectLButtonDown(HWND, int, int) {}
void SelectLButtonUp(HWND, int, int) {}
void SelectRButtonUp(HWND, int, int) {}
void SelectMButtonUp(HWND, int, int) {}
void SelectMouseMove(int, int, int) {}
int ClickAreaLButtonDown(int, int, int) { return 0; }
int ClickAreaLButtonUp(int, int, int) { return 0; }
int ClickAreaMouseMove(int, int, int) { return 0; }
