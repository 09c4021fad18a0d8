// Main commands for pictures and pixels: loading pictures into window
// records with their palettes, fills and copies (at once or as timed
// transitions the script waits for), copy patterns, chips, sprites and their
// files, and saving a rectangle as a .bmp (the one-row "save grph" lib).
//
// Position and key operands reach the loaders through picture_args.h.
// Palette colours a script asks for land in a block of variables that is
// checked against the array: entries outside it are not written.
#include <algorithm>

#include "core/script/command_frame.h"
#include "commands/lib_dispatch.h"
#include "commands/picture_args.h"
#include "core/base/error.h"
#include "core/base/script_vars.h"
#include "core/base/text_names.h"
#include "core/base/wait_state.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "graphics/chips.h"
#include "graphics/fill_copy.h"
#include "graphics/grph.h"
#include "graphics/palette.h"
#include "graphics/picture_load.h"
#include "graphics/pt1.h"
#include "graphics/save_bmp.h"
#include "graphics/sprites.h"
#include "graphics/timed_effect.h"
#include "text/wait_mark.h"

namespace {

// Where a loaded picture's colours go, by the palette operand.
struct PaletteStore {
  int32_t mode;          // the palette operand
  int storeMode;         // PaletteStoreMode
  uint32_t* target;      // 256 entries, or null
  int64_t firstVar;      // variable of block[0] in the script-colour modes
  uint32_t block[256];   // those variables while the picture loads

  PaletteStore(int32_t palmode, int32_t var, int offset) : mode(palmode), firstVar(0) {
    if (palmode == 0 || palmode == -4) {
      storeMode = StoreScriptColour;
      firstVar = palmode == 0 ? (int64_t)var : (int64_t)var - offset;
      for (int j = 0; j < 256; j++) block[j] = (uint32_t)VarAt(j);
      target = block;
    } else if (palmode == -2) {
      storeMode = StoreNothing;
      target = nullptr;
    } else {
      storeMode = StoreTableOrder;
      target = BasePalette;
    }
  }
  int32_t VarAt(int j) const {
    int64_t v = firstVar + j;
    return v >= 0 && v < ScriptVarCount ? GetVar((uint32_t)v) : 0;
  }
  // After a successful load: the variables inside the array receive their
  // entries, or the base palette is faded (and applied).
  void Finish() const {
    if (target == block) {
      for (int j = 0; j < 256; j++) {
        int64_t v = firstVar + j;
        if (v >= 0 && v < ScriptVarCount) SetVar((uint32_t)v, (int32_t)block[j]);
      }
    } else if (target == BasePalette) {
      FadePalette();
      if (mode != -3) ApplyPalette();
    }
  }
};

using Loader8 = int (*)(const char*, int, int, uint32_t*, int32_t, int, int, int, int);

// 4, 150 and 5 after their operands.
int32_t LoadPalettePicture(Loader8 loader, const char* name, int32_t n, int32_t key, int32_t posmode, int32_t x,
                           int32_t y, int32_t palmode, int32_t var, int32_t first) {
  int offset = (BYTE)first;
  PaletteStore store(palmode, var, offset);
  if (!loader(name, n, store.storeMode, store.target, PictureKeyArg(key), PicturePositionArg(posmode), x, y,
              offset)) {
    QuitProgram();
    return -1;
  }
  store.Finish();
  return 0;
}

// 4: n, key, posmode, x, y, palmode, &var, name.
int32_t _load_pic() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), key = EvalExpr(), posmode = EvalExpr(), x = EvalExpr(), y = EvalExpr();
  int32_t palmode = EvalExpr(), var = EvalExprRef();
  char* name = FetchTextInto(TextNameSlots[NameLoadGrph256], TextNameSize);
  return LoadPalettePicture(LoadPicture8, name, n, key, posmode, x, y, palmode, var, 0);
}

// 150 and 5: n, key, posmode, x, y, palmode, &var, first, name.
int32_t LoadWithOffset(Loader8 loader, int slot) {
  SkipCommandHeader();
  int32_t n = EvalExpr(), key = EvalExpr(), posmode = EvalExpr(), x = EvalExpr(), y = EvalExpr();
  int32_t palmode = EvalExpr(), var = EvalExprRef(), first = EvalExpr();
  char* name = FetchTextInto(TextNameSlots[slot], TextNameSize);
  return LoadPalettePicture(loader, name, n, key, posmode, x, y, palmode, var, first);
}
int32_t _load_pic2() { return LoadWithOffset(LoadPicture8, NameLoadGrph256); }
int32_t _load_grph16() { return LoadWithOffset(LoadGrph16, NameLoadGrph16); }

// 163: n, key, posmode, x, y, name, [&x, &y, &w, &h, [mask]].
int32_t loadgrph() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), key = EvalExpr(), posmode = EvalExpr(), x = EvalExpr(), y = EvalExpr();
  char* name = FetchTextInto(TextNameSlots[NameLoadGrph24], TextNameSize);
  int32_t refs[4];
  int given = 0;
  while (given < 4 && OperandPresent()) refs[given++] = EvalExprRef();
  SetPt1ChannelMask(OperandPresent() ? EvalExpr() : 7);
  SetGraphPosition(x, y);
  if (!LoadGraph(name, n, PictureKeyArg(key), PicturePositionArg(posmode))) {
    QuitProgram();
    return -1;
  }
  if (given == 4)
    for (int i = 0; i < 4; i++) SetVar((uint32_t)refs[i], GraphPlacement[i]);
  return 0;
}

// Fills: effect, colour, n, x, y, w, h. A started timed fill waits. The
// forms without a screen update draw at once whatever the effect: a shown
// window's surface changes and is seen at its next update.
int32_t Fill(int isRgb, int update) {
  SkipCommandHeader();
  int32_t effect = EvalExpr(), colour = EvalExpr(), n = EvalExpr(), x = EvalExpr(), y = EvalExpr(), w = EvalExpr();
  int32_t h = EvalExpr();
  if (!update) effect = 0;
  if (ClsWindow(effect, colour, isRgb, n, x, y, w, h, update) != 1) return 0;
  PushWaitState(WaitClsEffect);
  return 1;
}
int32_t _cls() { return Fill(0, 1); }
int32_t _cls_rgb() { return Fill(1, 1); }
int32_t _cls_nr() { return Fill(0, 0); }
int32_t _cls_rgb_nr() { return Fill(1, 0); }

// Copies: effect, key, src, sx, sy, w, h, dst, dx, dy. A started timed copy
// waits; the forms without a screen update draw at once, as the fills do.
int32_t Copy(int keyIsRgb, int update) {
  SkipCommandHeader();
  int32_t effect = EvalExpr(), key = EvalExpr(), src = EvalExpr(), sx = EvalExpr(), sy = EvalExpr(), w = EvalExpr();
  int32_t h = EvalExpr(), dst = EvalExpr(), dx = EvalExpr(), dy = EvalExpr();
  if (!update) effect = 0;
  if (CopyWindowRect(effect, key, keyIsRgb, src, sx, sy, w, h, dst, dx, dy, update) != 1) return 0;
  PushWaitState(WaitCopyEffect);
  return 1;
}
int32_t _copy() { return Copy(0, 1); }
int32_t _copy_rgb_key() { return Copy(1, 1); }
int32_t _copy_nr() { return Copy(0, 0); }
int32_t _copy_rgb_key_nr() { return Copy(1, 0); }

// 110: 16 values, the 64 bytes of effect 2's pattern, low byte first.
int32_t _set_copy_pat_data() {
  SkipCommandHeader();
  BYTE pattern[64];
  for (int i = 0; i < 16; i++) {
    uint32_t v = (uint32_t)EvalExpr();
    for (int b = 0; b < 4; b++) pattern[4 * i + b] = (BYTE)(v >> (8 * b));
  }
  StoreWipePattern(0, pattern);
  return 0;
}

// 178: n, key, slot, x, y.
int32_t _get_copy_pat() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), key = EvalExpr(), slot = EvalExpr(), x = EvalExpr(), y = EvalExpr();
  return GetCopyPat(n, key, slot, x, y) ? 0 : CommandFatal("GetCopyPat に失敗しました");
}

// 179: n, value, slot, x, y.
int32_t _set_copy_pat() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), value = EvalExpr(), slot = EvalExpr(), x = EvalExpr(), y = EvalExpr();
  return SetCopyPat(n, value, slot, x, y) ? 0 : CommandFatal("SetCopyPat に失敗しました");
}

// Calls `worker` until it succeeds; Cancel on the retry box ends the program.
template <class Worker>
int32_t WithRetry(Worker&& worker, const char* text) {
  while (!worker())
    if (!CommandRetry(text)) return -1;
  return 0;
}

// 118: size.
int32_t _chip_alloc() {
  SkipCommandHeader();
  int32_t size = EvalExpr();
  return WithRetry([&] { return ChipAlloc(size); }, "ChipAllocに失敗しました");
}

// 119: n, chip, key, x, y, w, h.
int32_t _get_chip() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), chip = EvalExpr(), key = EvalExpr(), x = EvalExpr(), y = EvalExpr(), w = EvalExpr();
  int32_t h = EvalExpr();
  return WithRetry([&] { return GetChip(n, chip, key, x, y, w, h); }, "GetChipに失敗しました");
}

// 120 and 222: chip, n, x, y, key, sx, sy, w, h.
int32_t PutChipCommand(int update) {
  SkipCommandHeader();
  int32_t chip = EvalExpr(), n = EvalExpr(), x = EvalExpr(), y = EvalExpr(), key = EvalExpr(), sx = EvalExpr();
  int32_t sy = EvalExpr(), w = EvalExpr(), h = EvalExpr();
  PutChip(chip, n, x, y, key, sx, sy, w, h, update);
  return 0;
}
int32_t _put_chip() { return PutChipCommand(1); }
int32_t _put_chip_nr() { return PutChipCommand(0); }

// 161 and 223: n, x, y, columns, rows, nine pairs (chip, key).
int32_t PutChipFrameCommand(int update) {
  SkipCommandHeader();
  int32_t n = EvalExpr(), x = EvalExpr(), y = EvalExpr(), columns = EvalExpr(), rows = EvalExpr();
  int32_t chips[9], keys[9];
  for (int i = 0; i < 9; i++) chips[i] = EvalExpr(), keys[i] = EvalExpr();
  PutChipFrame(n, x, y, columns, rows, chips, keys, update);
  return 0;
}
int32_t _put_chip_frame() { return PutChipFrameCommand(1); }
int32_t _put_chip_frame_nr() { return PutChipFrameCommand(0); }

// 121: size.
int32_t _sprite_alloc() {
  SkipCommandHeader();
  int32_t size = EvalExpr();
  return WithRetry([&] { return SpriteAlloc(size); }, "SpriteAllocに失敗しました");
}

// 122 and 211: n, sprite, key, x, y, w, h.
int32_t GetSpriteCommand(int (*get)(int, int, int32_t, int, int, int, int), const char* text) {
  SkipCommandHeader();
  int32_t n = EvalExpr(), sprite = EvalExpr(), key = EvalExpr(), x = EvalExpr(), y = EvalExpr(), w = EvalExpr();
  int32_t h = EvalExpr();
  return WithRetry([&] { return get(n, sprite, key, x, y, w, h); }, text);
}
int32_t GetSprite08() { return GetSpriteCommand(GetSprite, "GetSprite08に失敗しました"); }
int32_t _get_sprite24() { return GetSpriteCommand(GetSprite24, "GetSprite24に失敗しました"); }

// 123 and 212: sprite, n, x, y.
int32_t PutSpriteCommand(int (*put)(int, int, int, int, int)) {
  SkipCommandHeader();
  int32_t sprite = EvalExpr(), n = EvalExpr(), x = EvalExpr(), y = EvalExpr();
  put(sprite, n, x, y, 1);
  return 0;
}
int32_t _put_sprite() { return PutSpriteCommand(PutSprite); }
int32_t _put_sprite24() { return PutSpriteCommand(PutSprite24); }

// 195: header name, data name, [&r].
int32_t _save_sprites() {
  SkipCommandHeader();
  char* header = FetchTextInto(TextNameSlots[NameSaveSprite0], TextNameSize);
  char* data = FetchTextInto(TextNameSlots[NameSaveSprite1], TextNameSize);
  ReadOptionalResultVar();
  return RunReportedCommand([&](int32_t report) { return SaveSprites(header, data, report); }, nullptr);
}

// 196: header name, data name.
int32_t _load_sprites() {
  SkipCommandHeader();
  char* header = FetchTextInto(TextNameSlots[NameLoadSprite0], TextNameSize);
  char* data = FetchTextInto(TextNameSlots[NameLoadSprite1], TextNameSize);
  if (LoadSprites(header, data)) return 0;
  QuitProgram();
  return -1;
}

// 208 row 0: n, x, y, w, h, name, [&r]. The lib keeps no limit of its own;
// the instruction's end bounds the result variable.
int32_t SaveGrphRow() {
  int32_t n = EvalExpr(), x = EvalExpr(), y = EvalExpr(), w = EvalExpr(), h = EvalExpr();
  char* name = FetchTextInto(TextNameSlots[NameSaveGrph], TextNameSize);
  ReadOptionalResultVar();
  return RunReportedCommand([&](int32_t report) { return SaveWindowBmp(n, x, y, w, h, name, report); }, nullptr);
}

const CommandEntry PictureCommands[] = {
    {4, _load_pic},
    {5, _load_grph16},
    {6, _cls},
    {7, _copy},
    {110, _set_copy_pat_data},
    {118, _chip_alloc},
    {119, _get_chip},
    {120, _put_chip},
    {121, _sprite_alloc},
    {122, GetSprite08},
    {123, _put_sprite},
    {150, _load_pic2},
    {161, _put_chip_frame},
    {162, _cls_rgb},
    {163, loadgrph},
    {166, _copy_rgb_key},
    {178, _get_copy_pat},
    {179, _set_copy_pat},
    {195, _save_sprites},
    {196, _load_sprites},
    {202, _cls_nr},
    {203, _copy_nr},
    {204, _cls_rgb_nr},
    {205, _copy_rgb_key_nr},
    {211, _get_sprite24},
    {212, _put_sprite24},
    {222, _put_chip_nr},
    {223, _put_chip_frame_nr},
};

const LibRowEntry SaveGrphRows[] = {{0, SaveGrphRow}};

}  // namespace

extern const CommandGroup PictureCommandGroup = {PictureCommands, BuildsAll};
extern const LibRowGroup SaveGrphRowGroup = {LibSaveGrph, SaveGrphRows, BuildsAll};
