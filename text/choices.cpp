// The choice list, its queries, the selection's flags and the three layer
// records the text choices are drawn into.
#include "text/choices.h"

#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "graphics/palette.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "text/text_attrs.h"

ChoiceItem Choices[ChoiceCapacity];
int32_t ChoiceCount = 0;
SelectStateRec SelectState = {-1, 0, 0, 0, 0, 0};
int32_t SelectWarp = 0;
int32_t SelectStartMode = 0;
int32_t SelectKeyWarp = 0;
int32_t SelectLayerBpp = 8;

void ClearChoices() {
  for (int i = 0; i < ChoiceCount; i++) Choices[i].text.clear();
  ChoiceCount = 0;
}

// A fresh entry at the end of the list; null when it is full.
static ChoiceItem* Append() {
  if (ChoiceCount >= ChoiceCapacity) return nullptr;
  ChoiceItem& c = Choices[ChoiceCount];
  c = ChoiceItem{};
  c.warpX = c.warpY = -1;
  return &c;
}

int AddTextChoice(int32_t value, const char* text) {
  ChoiceItem* c = Append();
  if (!c) return 0;
  int32_t n = ChoiceCount;
  c->value = value;
  c->kind = ChoiceText;
  // The choice keeps its own copy: the script text it came from may be
  // replaced while the list is still in use.
  c->text = text ? text : "";
  // The arrow keys go round the list: Down (or Left in columns) to the next
  // choice and from the last to the first, Up (Right) back.
  if (n == 0) {
    c->linkUp = c->linkDown = c->linkLeft = c->linkRight = 0;
  } else if (!TextVertical) {
    c->linkUp = n - 1;
    c->linkDown = 0;
    c->linkLeft = c->linkRight = n;
    Choices[n - 1].linkDown = n;
    Choices[0].linkUp = n;
  } else {
    c->linkRight = n - 1;
    c->linkLeft = 0;
    c->linkUp = c->linkDown = n;
    Choices[n - 1].linkLeft = n;
    Choices[0].linkRight = n;
  }
  ChoiceCount = n + 1;
  return 1;
}

int AddAreaChoice(int32_t value, int32_t tabOrder, int32_t x, int32_t y, int32_t w, int32_t h, int32_t nw,
                  int32_t nx, int32_t ny, int32_t hw, int32_t hx, int32_t hy, int32_t pw, int32_t px, int32_t py) {
  ChoiceItem* c = Append();
  if (!c) return 0;
  int32_t n = ChoiceCount;
  c->value = value;
  c->kind = ChoiceArea;
  c->tabOrder = tabOrder;
  c->x = x, c->y = y, c->width = w, c->height = h;
  c->normalWindow = nw, c->normalX = nx, c->normalY = ny;
  c->hoverWindow = hw, c->hoverX = hx, c->hoverY = hy;
  c->pressedWindow = pw, c->pressedX = px, c->pressedY = py;
  c->linkUp = c->linkDown = c->linkLeft = c->linkRight = n;
  ChoiceCount = n + 1;
  return 1;
}

static bool InList(int32_t n) { return n >= 0 && n < ChoiceCount; }

int SetChoiceLinks(int32_t n, int32_t up, int32_t down, int32_t left, int32_t right) {
  if (!InList(n)) return 0;
  ChoiceItem& c = Choices[n];
  c.linkUp = up, c.linkDown = down, c.linkLeft = left, c.linkRight = right;
  return 1;
}

int SetChoiceWarpPoint(int32_t n, int32_t x, int32_t y) {
  if (!InList(n)) return 0;
  Choices[n].warpX = x;
  Choices[n].warpY = y;
  return 1;
}

int32_t GetSelectedValue() { return InList(SelectState.current) ? Choices[SelectState.current].value : 0; }

int GetChoiceRect(int32_t n, int32_t rect[4]) {
  if (!InList(n)) return 0;
  rect[0] = Choices[n].x, rect[1] = Choices[n].y, rect[2] = Choices[n].width, rect[3] = Choices[n].height;
  return 1;
}

int32_t GetChoiceCount() { return ChoiceCount; }
int32_t GetCurrentChoice() { return SelectState.current; }

const char* GetChoiceText(int32_t n) { return InList(n) ? Choices[n].text.c_str() : nullptr; }

void SetSelectWarp(int32_t on) { SelectWarp = on; }
void SetSelectStartMode(int32_t mode) { SelectStartMode = mode; }
void SetSelectKeyWarp(int32_t on) { SelectKeyWarp = on; }
void SetSelectLayerBpp(int bpp) { SelectLayerBpp = bpp; }

void ClearSelectFlags() {
  SelectKeyWarp = 0;
  SetTextVertical(0);
  SelectStartMode = 0;
}

int CreateSelectLayers(int w, int h) {
  // No usable size configured: the first selection makes them at its own
  // size.
  if (w < 1 || h < 1 || w > MaxSurfaceSide || h > MaxSurfaceSide) {
    for (int n = ChoiceLayerRecord; n < ChoiceLayerRecord + 3; n++) DestroyWindowRecord(n);
    return 1;
  }
  for (int n = ChoiceLayerRecord; n < ChoiceLayerRecord + 3; n++) {
    WindowRecord& r = WindowTable[n];
    r.kind = 0;
    r.width = w;
    r.height = h;
    if (!CreateDIB(MainWindowHandle(), n, EngineColourTable, SelectLayerBpp)) return 0;
  }
  return 1;
}

void EndSelection(int32_t v) {
  SetVar((uint32_t)SelectState.resultVar, v);
  PopWaitState();
}
