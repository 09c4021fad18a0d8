// The start of a selection: the layers, the layout of the text choices, the
// current choice, the pointer warp and the looks drawn into the target; the
// hit test, the drawing lists of icon-data choices and the measuring of the
// text choices.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/base/build.h"
#include "core/base/window_state.h"
#include "core/base/script_vars.h"
#include "core/base/expand.h"
#include "graphics/anime.h"
#include "graphics/display.h"
#include "graphics/fill_copy.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/input.h"
#include "platform/windows/window.h"
#include "text/choices.h"
#include "text/decorated.h"
#include "text/text_attrs.h"
#include "text/wait_mark.h"

namespace {

constexpr int32_t FlagOn = 0x1;
constexpr int32_t FlagNoCurrent = 0x10000;
// Draw suppression: the current text choice, the other text choices, the
// current and other area choices, the current and other icon-data choices.
constexpr int32_t HideCurrentText = 0x100, HideOtherText = 0x200;
constexpr int32_t HideCurrentArea = 0x400, HideOtherArea = 0x2000;
constexpr int32_t HideCurrentIcon = 0x1000, HideOtherIcon = 0x8000;

constexpr int32_t VarChoiceGroup = 1005;  // normal 1005-1008, hover 1009-1012, pressed 1013-1016
constexpr int32_t CoordLimit = 1 << 28;

char ChoiceWork[8192];

const char* Expanded(int i) {
  return ExpandScriptString(ChoiceWork, sizeof ChoiceWork, Choices[i].text.c_str(), ExpandPlain);
}

// Sums of script coordinates stay far from overflow.
int32_t Coord(int64_t v) { return (int32_t)std::clamp<int64_t>(v, -CoordLimit, CoordLimit); }

bool IsIconChoice(const ChoiceItem& c) { return c.kind == ChoiceArea && c.x == ChoiceIconData; }

// Icon data word i; false outside the buffer.
bool IconWord(int64_t i, int32_t* v) {
  if (i < 0 || (uint64_t)i >= IconData.size() / 4) return false;
  std::memcpy(v, IconData.data() + 4 * i, 4);
  return true;
}

// Rectangle k of an icon-data choice's list; false at its end or outside
// the buffer.
bool IconRect(const ChoiceItem& c, int k, int32_t r[4]) {
  int64_t at = (int64_t)c.y + 4 * (int64_t)k;
  for (int j = 0; j < 4; j++)
    if (!IconWord(at + j, &r[j])) return false;
  return r[0] != -1;
}

// The attributes a selection borrows: text colour to flags and the speed.
struct SavedAttrs {
  int32_t v[5];
};

SavedAttrs BorrowAttrs() {
  SavedAttrs s;
  for (int i = 0; i < 4; i++) s.v[i] = GetVar(VarTextColour + i);
  s.v[4] = GetVar(VarMesSpeed);
  SetVar(VarMesSpeed, 0);
  return s;
}

void GiveBackAttrs(const SavedAttrs& s) {
  for (int i = 0; i < 4; i++) SetVar(VarTextColour + i, s.v[i]);
  SetVar(VarMesSpeed, s.v[4]);
}

// Look group g (0 normal, 1 hover, 2 pressed) becomes the text attributes;
// its box is the layer's background, never a per-character box.
void UseGroup(int g) {
  int32_t base = VarChoiceGroup + 4 * g;
  SetVar(VarTextColour, GetVar(base));
  SetVar(VarShadowColour, GetVar(base + 1));
  SetVar(VarBoxColour, GetVar(base + 2));
  SetVar(VarTextFlags, GetVar(base + 3) & ~TextFlagBox);
}

void ResetLayerText(int n, int32_t w, int32_t h) {
  WindowRecord& r = WindowTable[n];
  r.areaX = r.areaY = 0;
  r.areaWidth = w, r.areaHeight = h;
  r.textX = r.textY = 0;
  r.lineStart = r.tabStep = r.wrapReserve = 0;
  r.mesChar = 0;
}

// Lays out and draws the text choices one under the other.
void DrawRowsH(int g, int n, int32_t areaW, int widthMode, int32_t* widest) {
  int32_t cursor = 0;
  for (int i = 0; i < ChoiceCount; i++) {
    ChoiceItem& c = Choices[i];
    if (c.kind != ChoiceText) continue;
    const char* text = Expanded(i);
    if (g == 0) {
      int sw = 0, sh = 0;
      c.x = 0;
      c.y = cursor;
      c.normalWindow = n, c.normalX = 0, c.normalY = c.y;
      GetStringExtent(text, &sw, &sh);
      DrawString(n, text, 0, cursor, 0);
      cursor = Coord((int64_t)cursor + sh);
      c.height = sh;
      if (widthMode == 0) c.width = areaW;
      if (widthMode == 2) c.width = sw;
      *widest = std::max(*widest, (int32_t)sw);
    } else if (g == 1) {
      DrawString(n, text, 0, cursor, 0);
      c.hoverWindow = n, c.hoverX = c.x, c.hoverY = c.y;
      cursor = Coord((int64_t)cursor + c.height);
      if (widthMode == 1) c.width = *widest;
    } else {
      c.pressedWindow = n, c.pressedX = c.x, c.pressedY = c.y;
      DrawString(n, text, 0, cursor, 0);
      cursor = Coord((int64_t)cursor + c.height);
    }
  }
  WindowTable[n].textY = cursor;
}

// Lays out and draws the text choices in columns from right to left: the
// first choice stands furthest right, each column as wide as its own text,
// so no column is drawn over another when the widths differ.
void DrawColumnsV(int g, int n, int32_t areaH, int widthMode, int32_t* tallest) {
  if (g == 0) {
    int64_t total = 0;
    for (int i = 0; i < ChoiceCount; i++) {
      ChoiceItem& c = Choices[i];
      if (c.kind != ChoiceText) continue;
      int sw = 0, sh = 0;
      GetStringExtent(Expanded(i), &sw, &sh);
      c.y = 0;
      c.normalWindow = n, c.normalY = 0;
      c.width = sw;
      if (widthMode == 0) c.height = areaH;
      if (widthMode == 2) c.height = sh;
      *tallest = std::max(*tallest, (int32_t)sh);
      total += sw;
    }
    int64_t right = total;
    for (int i = 0; i < ChoiceCount; i++) {
      ChoiceItem& c = Choices[i];
      if (c.kind != ChoiceText) continue;
      right -= c.width;
      c.x = c.normalX = Coord(right);
      DrawStringV(n, Expanded(i), c.x, 0, 0);
    }
    WindowTable[n].textX = Coord(total);
    return;
  }
  for (int i = 0; i < ChoiceCount; i++) {
    ChoiceItem& c = Choices[i];
    if (c.kind != ChoiceText) continue;
    if (g == 1) {
      c.hoverWindow = n, c.hoverX = c.normalX, c.hoverY = c.y;
      if (widthMode == 1) c.height = *tallest;
    } else {
      c.pressedWindow = n, c.pressedX = c.normalX, c.pressedY = c.y;
    }
    DrawStringV(n, Expanded(i), c.normalX, 0, 0);
  }
}

// The layer of group g: enlarged when the area does not fit, its background
// (the group's box colour, or the target's picture under the area), then
// the text choices in the group's look.
bool PrepareLayer(int g, const RGBQUAD* table, int32_t target, int32_t x, int32_t y, int32_t w, int32_t h,
                  int widthMode, int32_t* extent) {
  int n = ChoiceLayerRecord + g;
  int32_t flags = GetVar(VarChoiceGroup + 4 * g + 3);
  if (w != 0 && h != 0) {
    WindowRecord& r = WindowTable[n];
    if (r.width < w || r.height < h || !RecordInUse(n)) {
      r.kind = 0;
      r.width = w;
      r.height = h;
      if (!CreateDIB(MainWindowHandle(), n, table, SelectLayerBpp)) return false;
    }
    if (flags & TextFlagBox)
      ClsWindow(0, GetVar(VarChoiceGroup + 4 * g + 2), 0, n, 0, 0, w, h, 0);
    else
      CopyWindowRect(0, -1, 0, target, x, y, w, h, n, 0, 0, 0);
  }
  ResetLayerText(n, w, h);
  UseGroup(g);
  if (TextVertical)
    DrawColumnsV(g, n, h, widthMode, extent);
  else
    DrawRowsH(g, n, w, widthMode, extent);
  return true;
}

void WarpPointer(int32_t c) {
  POINT p = ChoiceWarpPoint(c);
  POINT s{(LONG)Coord((int64_t)p.x * DisplayScaleX / 100), (LONG)Coord((int64_t)p.y * DisplayScaleY / 100)};
  ClientToScreen(RecordWindow(SelectState.target), &s);
  SetCursorPosSafe(s.x, s.y);
}

// The surface point under the pointer in the target's window.
POINT PointerInTarget() {
  POINT p{0, 0};
  GetCursorPos(&p);
  ScreenToClient(RecordWindow(SelectState.target), &p);
  int sx = DisplayScaleX > 0 ? DisplayScaleX : 100, sy = DisplayScaleY > 0 ? DisplayScaleY : 100;
  return POINT{(LONG)((int64_t)p.x * 100 / sx), (LONG)((int64_t)p.y * 100 / sy)};
}

bool Hidden(const ChoiceItem& c, bool current, int32_t flags) {
  if (c.kind == ChoiceText) return flags & (current ? HideCurrentText : HideOtherText);
  if (c.normalX == ChoiceNoLooks) return true;
  if (IsIconChoice(c)) return flags & (current ? HideCurrentIcon : HideOtherIcon);
  return flags & (current ? HideCurrentArea : HideOtherArea);
}

}  // namespace

int Select(int32_t resultVar, int32_t flags, const RGBQUAD* colourTable, int32_t target, int32_t x, int32_t y,
           int32_t w, int32_t h) {
  if (!(flags & FlagOn)) return 1;
  int widthMode = (flags >> 4) & 15;
  SavedAttrs saved = BorrowAttrs();
  SelectState.target = target;
  int32_t extent = 0;
  for (int g = 0; g < 3; g++) {
    if (!PrepareLayer(g, colourTable, target, x, y, w, h, widthMode, &extent)) {
      GiveBackAttrs(saved);
      return 0;
    }
  }

  SelectState.resultVar = resultVar;
  SelectState.current = ChoiceCount > 0 ? 0 : -1;
  int32_t wanted = GetVar((uint32_t)resultVar);
  for (int i = 0; i < ChoiceCount; i++)
    if (Choices[i].value == wanted) SelectState.current = i;
  SelectState.offsetX = x;
  SelectState.offsetY = y;
  SelectState.look = LookHover;

  int32_t under = -1;
  if (SelectStartMode == 0) {
    POINT p = PointerInTarget();
    under = ChoiceAt(p.x, p.y, true);
  }
  if (flags & FlagNoCurrent) {
    SelectState.current = -1;
  } else if (SelectWarp == 0) {
    if (under >= 0) SelectState.current = under;
  } else if (SelectState.current != under && SelectState.current >= 0) {
    WarpPointer(SelectState.current);
  }

  for (int i = 0; i < ChoiceCount; i++) {
    bool current = i == SelectState.current;
    if (!Hidden(Choices[i], current, flags)) DrawChoiceLook(i, current ? LookHover : LookNormal);
  }
  GiveBackAttrs(saved);
  return 1;
}

int MeasureTextChoices(int32_t* w, int32_t* h) {
  SavedAttrs saved = BorrowAttrs();
  UseGroup(0);
  int64_t sumW = 0, sumH = 0;
  int32_t maxW = 0, maxH = 0;
  for (int i = 0; i < ChoiceCount; i++) {
    if (Choices[i].kind != ChoiceText) continue;
    int sw = 0, sh = 0;
    GetStringExtent(Expanded(i), &sw, &sh);
    sumW += sw, sumH += sh;
    maxW = std::max(maxW, (int32_t)sw), maxH = std::max(maxH, (int32_t)sh);
  }
  *w = TextVertical ? Coord(sumW) : maxW;
  *h = TextVertical ? maxH : Coord(sumH);
  GiveBackAttrs(saved);
  return 1;
}

void RunDrawList(int32_t at) {
  constexpr size_t MaxOpWords = 32;
  size_t words = IconData.size() / 4;
  if (at < 0) return;
  for (size_t i = (size_t)at; i < words;) {
    int32_t op = 0;
    IconWord((int64_t)i, &op);
    // Lists hold sprite draws and the drawing operations only: no waits or
    // jumps, so every list ends.
    if (op < 0 && (op > -4 || op < -42)) return;
    int32_t buf[MaxOpWords];
    size_t n = std::min(MaxOpWords, words - i);
    std::memcpy(buf, IconData.data() + 4 * i, 4 * n);
    int used = RunAnimeOp(buf, n);
    if (used == 0) return;
    i += (size_t)used;
  }
}

int ChoiceHitTest(int32_t c, int px, int py) {
  if (c < 0 || c >= ChoiceCount) return 0;
  const ChoiceItem& ch = Choices[c];
  if (IsIconChoice(ch)) {
    int32_t r[4];
    for (int k = 0; IconRect(ch, k, r); k++)
      if (px >= r[0] && px < (int64_t)r[0] + r[2] && py >= r[1] && py < (int64_t)r[1] + r[3]) return 1;
    return 0;
  }
  int64_t l = (int64_t)SelectState.offsetX + ch.x, t = (int64_t)SelectState.offsetY + ch.y;
  return px >= l && px < l + ch.width && py >= t && py < t + ch.height;
}

int32_t ChoiceAt(int px, int py, bool last) {
  int32_t found = -1;
  for (int i = 0; i < ChoiceCount; i++) {
    if (!ChoiceHitTest(i, px, py)) continue;
    found = i;
    if (!last) break;
  }
  return found;
}

void DrawChoiceLook(int32_t c, int look) {
  if (c < 0 || c >= ChoiceCount) return;
  const ChoiceItem& ch = Choices[c];
  int32_t window = look == LookHover ? ch.hoverWindow : look == LookPressed ? ch.pressedWindow : ch.normalWindow;
  int32_t lx = look == LookHover ? ch.hoverX : look == LookPressed ? ch.pressedX : ch.normalX;
  int32_t ly = look == LookHover ? ch.hoverY : look == LookPressed ? ch.pressedY : ch.normalY;
  if (ch.kind != ChoiceText) {
    if (ch.normalX == ChoiceNoLooks) return;
    if (IsIconChoice(ch)) {
      RunDrawList(lx);
      return;
    }
  }
  CopyWindowRect(0, -1, 0, window, lx, ly, ch.width, ch.height, SelectState.target,
                 Coord((int64_t)SelectState.offsetX + ch.x), Coord((int64_t)SelectState.offsetY + ch.y), 1);
}

POINT ChoiceWarpPoint(int32_t c) {
  if (c < 0 || c >= ChoiceCount) return POINT{0, 0};
  const ChoiceItem& ch = Choices[c];
  if (ch.warpX != -1) return POINT{ch.warpX, ch.warpY};
  int64_t l, t, cw, chh;
  if (IsIconChoice(ch)) {
    // Icon-data rectangles are drawn and hit-tested without the offset;
    // the pointer goes where they are.
    int32_t r[4] = {0, 0, 0, 0};
    if (!IconRect(ch, 0, r)) r[0] = r[1] = r[2] = r[3] = 0;
    l = r[0], t = r[1], cw = r[2], chh = r[3];
  } else {
    l = (int64_t)ch.x + SelectState.offsetX, t = (int64_t)ch.y + SelectState.offsetY;
    cw = ch.width, chh = ch.height;
  }
  int64_t x, y;
  if (CurrentBuild && CurrentBuild->kind == BuildPeldrin) {
    x = l + 3 * cw / 4;
    y = t + chh / 2;
  } else {
    x = l + (cw <= 120 ? 3 * cw / 4 : cw - 30);
    y = t + (chh <= 60 ? chh / 2 : chh - 30);
  }
  return POINT{(LONG)Coord(x), (LONG)Coord(y)};
}
