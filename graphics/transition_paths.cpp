// The path-walking stepwise effects (see transition_paths.h).
#include "graphics/transition_paths.h"

#include <algorithm>
#include <cstdlib>

// Draws effects piece by piece, copying part of B into A and then showing it. The spiral and the
// bars pace themselves and watch for input, while InterlaceSlideStep draws one step and leaves
// both to its caller.
constexpr int SpiralCols = 16, SpiralRows = 12, SpiralTileSide = 40;

// Walks from tile 0 on each call, turning at a limit and then pulling that limit in by one. The
// top limit starts at 1 because the first run uses up row 0. Index 15 gives (15, 0), 26 gives (15,
// 11), 41 gives (0, 11) and 51 gives (0, 1).
void SpiralTile(int index, int* col, int* row) {
  enum { Right, Down, Left, Up } heading = Right;
  int c = 0, r = 0;
  int right = SpiralCols - 1, bottom = SpiralRows - 1, left = 0, top = 1;
  for (int i = 0; i < index; i++) {
    switch (heading) {
      case Right:
        if (++c == right) heading = Down, right--;
        break;
      case Down:
        if (++r == bottom) heading = Left, bottom--;
        break;
      case Left:
        if (--c == left) heading = Up, left++;
        break;
      case Up:
        if (--r == top) heading = Right, top++;
        break;
    }
  }
  *col = c;
  *row = r;
}

void SpiralEffect(EffectRun* run) {
  FlushEffectInput(run->hwnd);
  for (int i = 0; i < SpiralCols * SpiralRows; i++) {
    int col, row;
    SpiralTile(i, &col, &row);
    int x = col * SpiralTileSide, y = row * SpiralTileSide;
    // The copy stands outside the pacing test, so a step passed over still puts its tile into A.
    CopyEffectRect(run, x, y, SpiralTileSide, SpiralTileSide, x, y);
    if (BeginStep(run, 5)) {
      ShowEffectRect(run, x, y, SpiralTileSide, SpiralTileSide);
      EndStep(run);
    }
    if (IsInputPending(run->hwnd)) return;
  }
}

// The staggered bars on one axis: `across` 1 for columns (frame width
// `extent`, front up to `limit`), 0 for rows.
static void Staggered(EffectRun* run, int across, int extent, int limit, DWORD ms, int checkInput) {
  FlushEffectInput(run->hwnd);
  int p = 0, k = 2, start = 0, lo = 0;
  while (p < limit) {
    if (BeginStep(run, ms)) {
      int at = start, n = 0;
      for (int j = k; j > lo; j -= 2, at += 20, n++) {
        if (across)
          CopyEffectRect(run, at, 0, j, run->h, at, 0);
        else
          CopyEffectRect(run, 0, at, run->w, j, 0, at);
      }
      if (across)
        ShowEffectRect(run, start, 0, 20 * n, run->h);
      else
        ShowEffectRect(run, 0, start, run->w, 20 * k);
      EndStep(run);
    }
    k = std::min(k + 2, 20);
    p += 20;
    // The trailing bar stays at 0 until k has reached 20, then moves on: p = 180 gives 0, p = 200
    // gives 20.
    start = std::min(p - (k - 2) / 2 * 20, extent - 20);
    // Drops the narrowest bars near the far edge: with extent 640 and start 460, lo is 11 and
    // widths 20 to 12 remain.
    if (start + 10 * k > extent) lo = k - (extent - start) / 20;
    if (checkInput && IsInputPending(run->hwnd)) break;
  }
  // Fills in A what a break or a passed-over step left out; nothing is shown here.
  CopyEffectSource(run);
}

void StaggeredColumns(EffectRun* run, int checkInput) { Staggered(run, 1, run->w, 960, 25, checkInput); }

void StaggeredRows(EffectRun* run) { Staggered(run, 0, run->h, 840, 20, 1); }

void InterlaceSlideStep(EffectRun* run, int k) {
  int W = run->w, H = run->h;
  for (int p = 0; 2 * p < H; p++) {
    // Rows wait by their distance from the middle: with H = 480, row 240 starts at k = 1 and row 0
    // at k = 16.
    int d = std::abs(2 * p - H / 2);
    int left = -d + 16 * k, right = W + d - 16 * k;
    if (left > 0) CopyEffectRect(run, 0, 2 * p, std::min(W, left), 1, 0, 2 * p);
    if (2 * p + 1 < H && right < W) {
      int x = std::max(0, right);
      CopyEffectRect(run, x, 2 * p + 1, W - x, 1, x, 2 * p + 1);
    }
  }
  ShowEffectWhole(run);
}
