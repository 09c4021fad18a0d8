// The stepwise effects that walk a path over the frame: the spiral of
// tiles (effect 5), the staggered bars across (10, 15) and down (11), and
// the rows that slide in from both sides (13). Called by ScreenEffect with
// its run open; each leaves the ending to it.
#pragma once
#include "graphics/transition_frame.h"

// 16 x 12 tiles of 40 x 40 pixels (a 640 x 480 grid), clockwise inward from
// the top-left; 5 ms a tile.
void SpiralEffect(EffectRun* run);
// Bars 20 pixels apart that widen by 2 pixels a step behind a front moving
// right 20 pixels a step; `checkInput` 0 runs to the end whatever the input.
void StaggeredColumns(EffectRun* run, int checkInput);
// The same downwards.
void StaggeredRows(EffectRun* run);
// Step k of the sliding rows: even rows come in from the left, odd rows
// from the right, those nearest the middle height first.
void InterlaceSlideStep(EffectRun* run, int k);

// Where the spiral's tile `index` (0-191) lies, in tiles.
void SpiralTile(int index, int* col, int* row);
