// Placeholders for text steps that start-up, reset and shutdown call in their
// fixed order (see pending.h).
#include "text/pending.h"

// Creates the message font.
void CreateTextFont(int, int, const char*) {}
// Keeps the choice layers' depth.
void SetSelectLayerBpp(int) {}
// Creates the one-bit text surface.
int CreateKanjiWindow(HWND, int, int) { return 1; }
// Creates the three choice layers.
int CreateSelectLayers(int, int) { return 1; }
// Prepares the registered-character store.
void InitDefMoji(HWND) {}
// Frees every registered glyph.
void FreeDefMoji() {}
// Resets the message display.
void ResetMesState() {}
// Resets the choice keys.
void ResetSelectKeys() {}
// Removes every click area.
void ClearClickAreas() {}
int32_t WaitMarkMode = -1;
int32_t MesWindowIndex = 0;
int32_t MesPageFull = 0;

// Forgets the click-wait mark: no mark, no resume slot.
void ResetWaitMark() { WaitMarkMode = -1; }
// Clears the choice and layout flags.
void ClearSelectFlags() {}
// Sets whether glyphs also go to the backup buffer.
void SetBackupKanjiMode(int) {}
// Frees the icon buffer.
void IconFree() {}
// Deletes the text surface.
void DeleteKanjiWindow() {}
// Deletes the user-character sheet.
void DeleteUserCharSheet() {}
// Frees the glyph backup buffer.
void FreeBackupKanjiWindow() {}
// Deletes the drawing font and the message font.
void DeleteTextFonts() {}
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
void SkipMesIfDue() {}
void SkipMesIfArmed() {}
// The message is done at once.
int ShowMesStep() { return 0; }
// No click-wait mark to start or stop.
void StartWaitMark() {}
void EndWaitMark() {}
// Clears no page.
void ClearTextPage(int32_t) {}
// Arms no skip.
void ArmMesSkip() {}
