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
// Clears the wait-key table and the click and selection keys.
void ClearWaitKeys() {}
// Forgets the click-wait mark's resume slot.
void ResetWaitMark() {}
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
