// The palette statements 0x100-0x103 and 0x110-0x119. Statements that
// apply the palette leave it to the last of a run of palette instructions,
// so a run realises it once. Entries outside 0-255 and variables outside
// the array are skipped.
#include <algorithm>

#include "core/script/command_frame.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "graphics/palette.h"

namespace {

// ApplyPaletteUnlessPaletteOp at the instruction after this one.
void ApplyUnlessNextIsPaletteOp() {
  // The operands must be dealt with before this looks ahead to the following instruction. When
  // this one is the last in the script text there is nothing to look at, so the palette is applied
  // at once. The subtraction cannot wrap, since next is below the size there.
  uint32_t next = CommandEnd();
  if (next < ScriptTextSize)
    ApplyPaletteUnlessPaletteOp(ScriptText + next, ScriptTextSize - next);
  else
    ApplyPalette();
}

// Takes 64 bits so that a sum of variable number and offset is checked before it could overflow 32
// bits.
bool VarInRange(int64_t n) { return n >= 0 && n < (int64_t)ScriptVarCount; }

// The j of a block statement whose entry `first + j` lies in 0-255.
struct BlockRange {
  // Half-open: from is included, to is not. When to is not above from, the block is empty.
  int64_t from, to;
};
// Clips both ends in 64-bit arithmetic. With first -3 and count 10 it gives j 3 to 9, entries 0 to
// 6; with first 250 and count 10 it gives j 0 to 5, entries 250 to 255. A negative count gives an
// empty range.
BlockRange EntriesOf(int32_t first, int32_t count) {
  int64_t from = std::max<int64_t>(0, -(int64_t)first);
  int64_t to = std::min<int64_t>(count, 256 - (int64_t)first);
  return {from, to};
}

// Packs the colour with red highest: 1, 2, 3 becomes 0x010203. The parts are not masked, so each
// must be 0-255 to stay in its own byte.
void SetFromRgbOperands() {
  int32_t index = EvalExpr();
  uint32_t r = (uint32_t)EvalExpr(), g = (uint32_t)EvalExpr(), b = (uint32_t)EvalExpr();
  SetPaletteEntryFaded(index, r << 16 | g << 8 | b);
}

void SetFromScriptColour() {
  int32_t index = EvalExpr();
  SetPaletteEntryFaded(index, ScriptColourToRgb(EvalExpr()));
}

void SetBlock(bool apply) {
  int32_t first = EvalExpr(), firstVar = EvalExpr(), count = EvalExpr();
  BlockRange range = EntriesOf(first, count);
  // Clipping does not shift the pairing: entry first + j still comes from variable firstVar + j.
  // With first -2 and firstVar 100, entry 0 is read from variable 102.
  for (int64_t j = range.from; j < range.to; j++)
    if (VarInRange((int64_t)firstVar + j))
      SetPaletteEntryFaded((int)(first + j), ScriptColourToRgb(GetVar((uint32_t)(firstVar + j))));
  if (apply) ApplyUnlessNextIsPaletteOp();
}

int32_t _palette_apply() {
  SkipCommandHeader();
  ApplyPalette();
  return 0;
}

int32_t _set_palette() {
  SkipCommandHeader();
  SetFromRgbOperands();
  ApplyUnlessNextIsPaletteOp();
  return 0;
}

int32_t _set_palette_rgb() {
  SkipCommandHeader();
  SetFromScriptColour();
  ApplyUnlessNextIsPaletteOp();
  return 0;
}

int32_t _set_palette_level() {
  SkipCommandHeader();
  // The level is stored before FadePalette runs, because that call takes no level as an argument.
  SetVar(VarFadeLevel, EvalExpr());
  FadePalette();
  ApplyUnlessNextIsPaletteOp();
  return 0;
}

// Ends the slice until the timed fade is done, then goes on past it.
int32_t _palette_fade_wait() {
  // ScriptPc is left on this statement, so it is run again and the test repeated.
  if (!IsPaletteFadeDone()) return 1;
  ScriptPc = CommandEnd();
  ApplyUnlessNextIsPaletteOp();
  return 1;
}

int32_t _set_palette_nr() {
  SkipCommandHeader();
  SetFromRgbOperands();
  return 0;
}

int32_t _set_palette_rgb_nr() {
  SkipCommandHeader();
  SetFromScriptColour();
  return 0;
}

int32_t _get_palette() {
  SkipCommandHeader();
  int32_t r = EvalExprRef(), g = EvalExprRef(), b = EvalExprRef();
  int32_t index = EvalExpr();
  // Checked after all four operands are read; a bad index leaves the three variables unchanged.
  if (index < 0 || index > 255) return 0;
  uint32_t c = BasePalette[index];
  // Splits the packed colour: 0x102030 gives 16, 32 and 48.
  SetVar((uint32_t)r, (int32_t)((c >> 16) & 0xFF));
  SetVar((uint32_t)g, (int32_t)((c >> 8) & 0xFF));
  SetVar((uint32_t)b, (int32_t)(c & 0xFF));
  return 0;
}

int32_t _get_palette_rgb() {
  SkipCommandHeader();
  int32_t v = EvalExprRef();
  int32_t index = EvalExpr();
  // The setters use this same conversion in the other direction, so reading back the colour that
  // was set relies on it being its own inverse.
  if (index >= 0 && index <= 255) SetVar((uint32_t)v, (int32_t)ScriptColourToRgb((int32_t)BasePalette[index]));
  return 0;
}

int32_t _set_palette_flag() {
  SkipCommandHeader();
  int32_t index = EvalExpr(), flag = EvalExpr();
  // Only the low byte of the flag is kept: 300 is passed on as 44.
  SetPaletteFadeFlag(index, (BYTE)flag);
  return 0;
}

int32_t _get_palette_flag() {
  SkipCommandHeader();
  int32_t v = EvalExprRef();
  int32_t index = EvalExpr();
  // The byte is read as signed, so a stored 0xFF comes back as -1.
  if (index >= 0 && index <= 255) SetVar((uint32_t)v, (int8_t)PaletteFadeFlags[index]);
  return 0;
}

int32_t _set_palette_block() {
  SkipCommandHeader();
  SetBlock(true);
  return 0;
}

int32_t _set_palette_block_nr() {
  SkipCommandHeader();
  SetBlock(false);
  return 0;
}

int32_t _get_palette_block() {
  SkipCommandHeader();
  // The variable comes before the entry here, the reverse of the order SetBlock reads.
  int32_t firstVar = EvalExpr(), first = EvalExpr(), count = EvalExpr();
  BlockRange range = EntriesOf(first, count);
  for (int64_t j = range.from; j < range.to; j++)
    if (VarInRange((int64_t)firstVar + j))
      SetVar((uint32_t)(firstVar + j), (int32_t)ScriptColourToRgb((int32_t)BasePalette[first + j]));
  return 0;
}

// Rows 0x111, 0x112 and 0x118 do the same as 0x101, 0x102 and 0x117 but leave out the apply step.
const CommandEntry PaletteStatements[] = {
    {0x100, _palette_apply},     {0x101, _set_palette},        {0x102, _set_palette_rgb},
    {0x103, _set_palette_level}, {0x110, _palette_fade_wait},  {0x111, _set_palette_nr},
    {0x112, _set_palette_rgb_nr}, {0x113, _get_palette},       {0x114, _get_palette_rgb},
    {0x115, _set_palette_flag},  {0x116, _get_palette_flag},   {0x117, _set_palette_block},
    {0x118, _set_palette_block_nr}, {0x119, _get_palette_block},
};

}  // namespace

extern const CommandGroup PaletteStatementGroup = {PaletteStatements, BuildsAll};
