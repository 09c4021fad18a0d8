// Copying the text surface into window surfaces: plain, reduced 2x2 with
// anti-aliasing, and the same while recording every drawn pixel into the
// backup buffer, which a script later blends into any 24-bit window. Every
// blitter clips to the destination surface and to the text surface.
#pragma once
#include <cstdint>
#include <vector>

// Anti-aliasing weights by 2x2 coverage pattern p (entry p - 1): 512 times
// the share of the background that stays, in 256ths. Scripts write them, so
// every use clamps them.
extern int32_t TextAAWeights[15];
void ResetTextAAWeights();
// Entry of pattern p (1-15); other patterns are ignored.
void SetTextAAWeight(int pattern, int32_t value);

void BlitGlyphs(int record, int32_t colour, int x, int y, int w, int h);
void BlitGlyphsAA(int record, int32_t colour, int x, int y, int w, int h);
void BlitGlyphsBackup(int record, int32_t colour, int x, int y, int w, int h);
void BlitGlyphsAABackup(int record, int32_t colour, int x, int y, int w, int h);
// Strings: the anti-aliased blitter in double size, else the plain one.
void BlitTextGlyphs(int record, int32_t colour, int x, int y, int w, int h);
// Message characters: as BlitTextGlyphs, recording while the backup mode is 1.
void BlitMesGlyphs(int record, int32_t colour, int x, int y, int w, int h);

// The backup buffer: width x height pixels 0xAARRGGBB, alpha the share of the
// destination that stays when it is blended.
struct BackupKanjiBuffer {
  std::vector<uint32_t> pixels;
  int width = 0;
  int height = 0;
};
extern BackupKanjiBuffer BackupKanjiWindow;
extern int32_t BackupKanjiMode;

// 1, or 0 when the size is refused or memory is short.
int create_backup_kanji_window(int width, int height);
void FreeBackupKanjiWindow();
void ClearBackupKanjiWindow();
void SetBackupKanjiMode(int mode);
// Blends (sx, sy, w, h) of the buffer, grown by the decoration margins of the
// current text flags, into record n at (dx, dy).
int DrawBackupKanji(int sx, int sy, int w, int h, int record, int dx, int dy, int update);
