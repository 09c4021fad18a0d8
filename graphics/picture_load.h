// The four picture loaders the picture commands call: LoadPicture8 (.bmp or
// the 256-colour format into an 8-bit record), LoadGrph16 (the 16-colour
// format), LoadGraph (.pt1, .bmp of 1, 4, 8 or 24 bits, or a plug-in's
// picture into a 24-bit record) and LoadPicture8To24 (a 256-colour picture
// into a 24-bit record through its own colours). Each reads the whole file
// through the file layer and decides the format from its first bytes.
// Results: 1, or 0 after a box; the calling command then ends the program.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// x, y, width, height of LoadGraph: x and y are read (SetGraphPosition),
// the placed x, y (.pt1 only) and the picture's size written back.
extern int32_t GraphPlacement[4];
// The same for LoadPicture8To24.
extern int32_t Pic8To24Placement[4];
// The colours of LoadPicture8To24's pictures (0x00RRGGBB); each load
// overwrites only the entries its picture has.
extern uint32_t Pic8To24Palette[256];

void SetGraphPosition(int32_t x, int32_t y);
void SetPic8To24Position(int32_t x, int32_t y);

// Palette store mode and target as in grph.h; key -1 the file's, -2 none,
// other: that index; position mode -1 the file's, 0 (x, y), 1 (x, y) plus
// the file's; colours and pixels shifted by the entry offset.
int LoadPicture8(const char* name, int n, int storeMode, uint32_t* target, int32_t key, int positionMode, int x,
                 int y, int offset);
int LoadGrph16(const char* name, int n, int storeMode, uint32_t* target, int32_t key, int positionMode, int x,
               int y, int offset);
int LoadGraph(const char* name, int n, int32_t key, int positionMode);
int LoadPicture8To24(const char* name, int n, int32_t key, int positionMode);
