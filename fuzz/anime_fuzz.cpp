// Animation lists as the player meets them: the input is up to four slots
// (a phase-mask word, then up to 2048 operation words each, little-endian)
// run for 24 ticks against a set of windows of both depths, shown and
// off-screen, and a sprite memory; then the same words as one drawing list
// run at once. Every slot ends, waits or goes on next tick, and nothing is
// read or written outside the surfaces.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/fuzz_windows.h"
#include "graphics/anime.h"
#include "graphics/sprites.h"

static HWND Main;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzHeadlessEngine();
  Main = FuzzMainWindow(64, 48);
  FuzzMakeRecord(Main, 1, 0, 32, 24, 8);
  FuzzMakeRecord(Main, 2, 0, 32, 24, 24);
  FuzzMakeRecord(Main, 3, 0, 32, 24, 24);
  FuzzMakeRecord(Main, 4, 1, 16, 8, 24);
  FuzzMakeRecord(Main, 5, 1, 16, 8, 8);
  SpriteAlloc(4096);
  GetSprite(1, 0, 0, 0, 0, 8, 8);
  GetSprite24(2, 1, 0, 0, 0, 8, 8);
  GetSprite(1, 2, -1, 4, 4, 6, 6);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader in{data, size};
  std::vector<int32_t> all;
  ResetAnimeSlots();
  for (int n = 0; n < 4 && in.left; n++) {
    uint32_t mask = (uint32_t)in.Word();
    size_t words = in.Word() % (AnimeSlotWords + 1);
    std::vector<uint8_t> bytes = in.Piece(words * 4);
    std::vector<int32_t> ops(AnimeSlotWords, AnimeOpEnd);
    if (bytes.size() >= 4) memcpy(ops.data(), bytes.data(), bytes.size() / 4 * 4);
    all.insert(all.end(), ops.begin(), ops.begin() + (long)(bytes.size() / 4));
    SetAnimeData(n, 0, ops.data(), ops.size());
    SetAnimePhaseMask(n, mask);
    RestartAnimeSlot(n);
  }
  SetAnimeOn(1);
  for (int t = 0; t < 24; t++) {
    FuzzClearBoxes();
    AnimeTick();
  }
  // As a drawing list: each op at once, in order, to the first word that
  // is none.
  size_t at = 0;
  while (at < all.size()) {
    FuzzClearBoxes();
    int words = RunAnimeOp(all.data() + at, all.size() - at);
    if (words == 0) break;
    at += (size_t)words;
  }
  return 0;
}
