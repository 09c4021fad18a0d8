// The mes lib (opcode 231): a message drawn without waiting, the
// anti-aliasing weights and double size of the message text, a second font
// for plain text drawn into windows, two input waits, and the message font
// chosen among the installed fixed-pitch Japanese faces.
#include "commands/mes_lib.h"

#include <cstring>

#include "core/script/command_frame.h"
#include "commands/lib_dispatch.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "core/base/expand.h"
#include "core/script/expr.h"
#include "graphics/shown_update.h"
#include "platform/fonts/font.h"
#include "platform/fonts/font_enum.h"
#include "text/glyph_blit.h"
#include "text/kanji_window.h"
#include "text/mes_display.h"
#include "text/plain_text.h"
#include "text/text_font.h"

namespace {

const char* const BuiltInFaces[2] = {"ＭＳ ゴシック", "ＭＳ 明朝"};

// The plain-text font of _set_draw_font; 0: none (the default face).
int TextDrawFont = 0;

// The face list of _enum_mes_fonts: a slot whose first byte is 0 ends it.
constexpr int MesFontSlots = 64;
constexpr size_t MesFontNameBytes = 256;
char MesFontList[MesFontSlots][MesFontNameBytes];
int32_t MesFontCount = 0;

int32_t MesNoWait() {
  int32_t n = EvalExpr();
  FetchTextInto(MesBufferForCommand(), MesBufferSize, ExpandMessage);
  ShowMesNoWait(n);
  // The characters were drawn without updates: show the window at once.
  if (const WindowSurface* s = RecordSurface(n)) UpdateShownRect(n, 0, 0, s->width, s->height);
  return 0;
}

int32_t SetTextAA() {
  int32_t which = EvalExpr(), value = EvalExpr();
  if (which == 0) {
    SetTextDoubleSize(value);
  } else if (which >= 1 && which <= 4) {
    // Every 2x2 coverage pattern with `which` quarters set.
    for (int p = 1; p <= 15; p++)
      if (__builtin_popcount(p) == which) SetTextAAWeight(p, (int32_t)((uint32_t)value * 512u));
  }
  return 0;
}

int32_t GetTextAA() {
  int32_t result = EvalExprRef();
  uint32_t which = (uint32_t)EvalExpr();
  // Patterns 1, 3, 7 and 15 stand for one to four quarters.
  static const int Pattern[5] = {0, 1, 3, 7, 15};
  if (which == 0) SetVar((uint32_t)result, TextDoubleSize);
  else if (which <= 4) SetVar((uint32_t)result, (uint32_t)TextAAWeights[Pattern[which] - 1] >= 512u ? 1 : 0);
  return 0;
}

int32_t SetDrawFont() {
  int32_t size = EvalExpr(), face = EvalExpr();
  DeleteTextDrawFont();
  // Any other face number leaves the choice to the font lookup.
  const char* name = face == 0 || face == 1 ? BuiltInFaces[face] : "";
  if (size > 0) TextDrawFont = FontOpen(name, size);
  return 0;
}

template <int Update>
int32_t DrawText() {
  int32_t n = EvalExpr(), x = EvalExpr(), y = EvalExpr(), colour = EvalExpr();
  int32_t widthVar = EvalExprRef(), heightVar = EvalExprRef();
  const char* text = FetchText(WorkText);
  int32_t w = 0, h = 0;
  DrawPlainText(TextDrawFont, n, x, y, (uint32_t)colour, text, &w, &h);
  if (Update) UpdateShownRect(n, x, y, w, h);
  SetVar((uint32_t)widthVar, w);
  SetVar((uint32_t)heightVar, h);
  return 0;
}

int32_t WaitAnyInputRow() {
  PushWaitState(WaitAnyInput);
  return 1;
}

int32_t WaitMovieSkipRow() {
  PushWaitState(WaitMciMovieSkippable);
  return 1;
}

int32_t SetMesFontFace() {
  int32_t face = EvalExpr();
  if (face == 0 || face == 1) CreateTextFont(TextFontSize, TextDoubleSize, BuiltInFaces[face]);
  ClearKanjiWindow();
  return 0;
}

// One family offered by the enumeration; false stops it.
bool EnumMesFontProc(const FontFamilyInfo& f) {
  if (!f.outline || !f.fixedPitch) return true;
  if (f.name.empty() || f.name[0] == '@') return true;  // vertical faces
  if (f.name == BuiltInFaces[0] || f.name == BuiltInFaces[1]) return true;
  char* slot = MesFontList[MesFontCount];
  size_t len = std::min(f.name.size(), MesFontNameBytes - 1);
  memcpy(slot, f.name.data(), len);
  slot[len] = 0;
  MesFontCount++;
  if (MesFontCount >= MesFontSlots) return false;
  MesFontList[MesFontCount][0] = 0;
  return true;
}

int32_t EnumMesFonts() {
  MesFontCount = 0;
  MesFontList[0][0] = 0;
  for (const FontFamilyInfo& f : FontJapaneseFamilies())
    if (!EnumMesFontProc(f)) break;
  return 0;
}

int32_t FindMesFont() {
  int32_t result = EvalExprRef(), n = EvalExpr();
  const char* name = StringVarText(n, 0);
  int32_t found = -1;
  for (int i = 0; i < MesFontSlots && MesFontList[i][0]; i++)
    if (strcmp(MesFontList[i], name) == 0) {
      found = i;
      break;
    }
  SetVar((uint32_t)result, found);
  return 0;
}

int32_t GetMesFontName() {
  int32_t result = EvalExprRef(), index = EvalExpr(), n = EvalExpr();
  // A negative index names no entry either.
  if (index < 0 || index >= MesFontCount) {
    SetVar((uint32_t)result, -1);
    return 0;
  }
  StoreStringVar(n, 0, MesFontList[index]);
  SetVar((uint32_t)result, 0);
  return 0;
}

int32_t CreateMesFont() {
  int32_t size = EvalExpr(), doubleSize = EvalExpr();
  CreateTextFont(size, doubleSize, FetchText(WorkText));
  ClearKanjiWindow();
  return 0;
}

int32_t SetMesFontName() {
  CreateTextFont(TextFontSize, TextDoubleSize, FetchText(WorkText));
  ClearKanjiWindow();
  return 0;
}

const LibRowEntry MesRows[] = {
    {0, MesNoWait},        {1, SetTextAA},      {2, GetTextAA},          {3, SetDrawFont},
    {4, DrawText<1>},      {5, DrawText<0>},    {6, WaitAnyInputRow},    {7, WaitMovieSkipRow},
    {8, SetMesFontFace},   {9, EnumMesFonts},   {10, FindMesFont},       {11, GetMesFontName},
    {12, CreateMesFont},   {13, SetMesFontName},
};

}  // namespace

void DeleteTextDrawFont() {
  if (TextDrawFont) FontClose(TextDrawFont);
  TextDrawFont = 0;
}

int TextDrawFontHandle() { return TextDrawFont; }

extern const LibRowGroup MesLibRowGroup = {LibMes, MesRows, BuildsAll};
