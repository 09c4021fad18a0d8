// Registered characters: small pictures captured from a 24-bit window and
// kept in 32 slots by size, drawn by the "$G" escape in place of a
// full-width character, as a one-colour mask or in their own colours; and
// the user-character sheet that the text runs draw lead bytes 0xEB and 0xEC
// from.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

constexpr int DefMojiSlots = 32;
// Sizes 0 to DefMojiSizeLimit() - 1 may be registered (82 in the player,
// 64 in the installer and the uninstaller).
int DefMojiSizeLimit();

extern int32_t LastDefMojiSize;
extern int32_t LastDefMojiKind;

void InitDefMoji(HWND hwnd);
void FreeDefMoji();
// Registers the size x size picture at (x, y) of 24-bit record n; 0 when refused.
int SetDefMoji(int slot, int kind, int record, int x, int y, int size, int ybase);
// Copies the glyph into the work buffer; (size, size + ybase). A glyph that
// was never registered shows its box and leaves the buffer alone.
void CopyDefMojiGlyph(int slot, int size, int* w, int* h);
void BlitDefMoji(int record, int32_t colour, int x, int y, int w, int h);
// Draws registered character `slot` with the text attributes: its cell's
// top-left at (x, y), or vertically its right edge at x.
void DrawDefMojiH(int record, int slot, int size, int x, int y, int update);
void DrawDefMojiV(int record, int slot, int size, int x, int y, int update);

// The user-character sheet: 256 cells of 16 x 16 (row r of cell c in bytes
// 2c and 2c + 1 of row r, bit 7 the leftmost pixel), on once loaded.
extern int32_t UserCharSheetOn;
extern BYTE UserCharSheet[16][512];
// The sheet cell of a user character (lead 0xEB or 0xEC); -1 for none.
int UserCharCell(unsigned code);

int CreateUserCharSheet(HWND hwnd);
void DeleteUserCharSheet();
void LoadUserCharSheet(int record);
