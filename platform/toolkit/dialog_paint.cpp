// Painting a dialog: its face, then each control by kind (texts, buttons,
// check boxes and radio buttons, group boxes, each caption's Alt letter
// underlined; edits with their caret, lists with their selection and bar,
// drop-down lists, icons) in the template's font, through the dialog's
// canvas.
#include <algorithm>
#include <string>

#include "platform/fonts/font.h"
#include "platform/kernel/sjis.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/dialog_state.h"
#include "platform/toolkit/tab_control.h"
#include "platform/toolkit/trackbar.h"

namespace {

constexpr DWORD White = 0xFFFFFF, Grey = 0x808080, Select = 0x0A246A, IconBlue = 0x2060C0;

struct Painter {
  Canvas* c;
  int font;
  FontMetrics m;
  HWND focus;
};

// A caption as shown: UTF-8 without its "&" marks ("&&" shows one "&"), and
// where the character after the single "&" (the Alt key's letter) lies in
// it, to be underlined. Text after a tab is left out, as in menus.
struct Caption {
  std::string utf8;
  size_t mark = std::string::npos, markLen = 0;
};

Caption CaptionOf(const std::string& sjis) {
  std::string shown;
  size_t at = std::string::npos, len = 0;
  for (size_t i = 0; i < sjis.size() && sjis[i] != '\t'; i++) {
    unsigned char c = (unsigned char)sjis[i];
    if (c == '&' && i + 1 < sjis.size()) {
      i++;
      c = (unsigned char)sjis[i];
      if (c != '&' && at == std::string::npos) {
        at = shown.size();
        len = IsSjisLead(c) && i + 1 < sjis.size() ? 2 : 1;
      }
    } else if (c == '&') {
      continue;  // a lone "&" at the end marks nothing
    }
    shown += (char)c;
    if (IsSjisLead(c) && i + 1 < sjis.size()) shown += sjis[++i];
  }
  Caption cap;
  cap.utf8 = SjisToUtf8Lossy(shown.c_str());
  if (at != std::string::npos) {
    cap.mark = SjisToUtf8Lossy(shown.substr(0, at).c_str()).size();
    cap.markLen = SjisToUtf8Lossy(shown.substr(at, len).c_str()).size();
  }
  return cap;
}

std::string TextOf(HWND h) {
  char buf[4096];
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

int Width(const Painter& p, const std::string& utf8) { return p.font ? FontTextWidth(p.font, utf8.c_str(), true) : 0; }

void Text(const Painter& p, int x, int y, const std::string& utf8, DWORD ink) {
  if (p.font) CanvasText(p.c, p.font, x, y, utf8.c_str(), ink);
}

// The line under the `len` bytes at `mark` of a text drawn at (x, y), one
// pixel below the baseline.
void Underline(const Painter& p, int x, int y, const std::string& utf8, size_t mark, size_t len, DWORD ink) {
  if (mark == std::string::npos || mark >= utf8.size()) return;
  int from = x + Width(p, utf8.substr(0, mark)), to = x + Width(p, utf8.substr(0, mark + len));
  int line = y + p.m.ascent + 1;
  if (to > from) CanvasFill(p.c, RECT{from, line, to, line + 1}, ink);
}

// A caption on one line at (x, y), its key letter underlined.
void CaptionText(const Painter& p, int x, int y, const Caption& cap, DWORD ink) {
  Text(p, x, y, cap.utf8, ink);
  Underline(p, x, y, cap.utf8, cap.mark, cap.markLen, ink);
}

// A label's lines, wrapped to the width, each drawn left or centred, the
// key letter underlined on the line that holds it.
void Lines(const Painter& p, const RECT& r, const std::string& sjis, bool centre, DWORD ink) {
  Caption cap = CaptionOf(sjis);
  const std::string& utf8 = cap.utf8;
  int y = r.top;
  size_t pos = 0;  // where the line starts in the whole text
  for (const std::string& line : WrapText(p.font, utf8, std::max<int>(8, r.right - r.left))) {
    int x = centre ? (r.left + r.right - Width(p, line)) / 2 : r.left;
    Text(p, x, y, line, ink);
    if (cap.mark != std::string::npos && cap.mark >= pos && cap.mark < pos + line.size())
      Underline(p, x, y, line, cap.mark - pos, cap.markLen, ink);
    // The wrap drops the line breaks between lines.
    pos += line.size();
    if (pos < utf8.size() && utf8[pos] == '\r' && pos + 1 < utf8.size() && utf8[pos + 1] == '\n') pos += 2;
    else if (pos < utf8.size() && utf8[pos] == '\n') pos++;
    y += p.m.height;
  }
}

void Button(const Painter& p, HWND h, const ControlState* s, const RECT& r0, bool isDefault) {
  RECT r = r0;
  bool focused = p.focus == h, sunk = s->pressed && s->hover;
  CanvasFill(p.c, r, ToolkitFace);
  if (isDefault || focused) {
    CanvasFrame(p.c, r, 0x000000);
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  CanvasEdge(p.c, r, sunk);
  Caption label = CaptionOf(TextOf(h));
  int shift = sunk ? 1 : 0;
  int x = (r.left + r.right - Width(p, label.utf8)) / 2 + shift, y = (r.top + r.bottom - p.m.height) / 2 + shift;
  if (!IsWindowEnabled(h)) {
    CaptionText(p, x + 1, y + 1, label, White);
    CaptionText(p, x, y, label, Grey);
  } else {
    CaptionText(p, x, y, label, ToolkitText);
  }
  if (focused) CanvasDottedFrame(p.c, RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, 0x000000);
}

// A radio button's round well: a sunken ring (dark above and to the left,
// light below and to the right) round a face, and the dot when `dot` is a
// colour (0xFFFFFFFF: none).
void Disc(const Painter& p, const RECT& b, DWORD face, DWORD dot) {
  int size = b.right - b.left;
  double c = (size - 1) / 2.0, outer = size / 2.0;
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      double dx = x - c, dy = y - c, d = dx * dx + dy * dy;
      if (d > outer * outer) continue;
      DWORD rgb = face;
      if (d > (outer - 2) * (outer - 2)) {
        bool upperLeft = dx + dy < 0;
        bool inner = d <= (outer - 1) * (outer - 1);
        rgb = upperLeft ? (inner ? 0x404040 : Grey) : (inner ? ToolkitFace : White);
      } else if (dot != 0xFFFFFFFF && d <= 2.5 * 2.5) {
        rgb = dot;
      }
      CanvasFill(p.c, RECT{b.left + x, b.top + y, b.left + x + 1, b.top + y + 1}, rgb);
    }
}

void Mark(const Painter& p, HWND h, const ControlState* s, const RECT& r) {
  int box = 13, top = r.top + std::max<int>(0, (std::min<int>(r.bottom - r.top, p.m.height + 2) - box) / 2);
  RECT b{r.left, top, r.left + box, top + box};
  bool enabled = IsWindowEnabled(h);
  DWORD ink = enabled ? 0x000000 : Grey;
  if (s->kind == ItemRadio) {
    Disc(p, b, s->pressed && s->hover ? ToolkitFace : White, s->check ? ink : 0xFFFFFFFF);
  } else {
    CanvasFill(p.c, b, s->pressed && s->hover ? ToolkitFace : White);
    CanvasEdge(p.c, b, true);
  }
  if (s->kind == ItemCheckBox && s->check) {
    static const int Ys[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; i++)
      CanvasFill(p.c, RECT{b.left + 3 + i, b.top + 3 + Ys[i], b.left + 4 + i, b.top + 6 + Ys[i]}, ink);
  }
  RECT label{r.left + box + 5, r.top, r.right, r.bottom};
  Caption cap = CaptionOf(TextOf(h));
  const std::string& text = cap.utf8;
  int y = b.top + (box - p.m.height) / 2;
  if (s->style & BS_MULTILINE) {
    Lines(p, RECT{label.left, y, label.right, label.bottom}, TextOf(h), false, enabled ? ToolkitText : Grey);
  } else {
    CaptionText(p, label.left, y, cap, enabled ? ToolkitText : Grey);
  }
  if (p.focus == h)
    CanvasDottedFrame(p.c, RECT{label.left - 2, y - 1, label.left + Width(p, text) + 2, y + p.m.height + 1},
                      0x000000);
}

void Group(const Painter& p, HWND h, const RECT& r) {
  int mid = r.top + p.m.height / 2;
  RECT frame{r.left, mid, r.right, r.bottom};
  CanvasFrame(p.c, frame, Grey);
  CanvasFrame(p.c, RECT{frame.left + 1, frame.top + 1, frame.right + 1, frame.bottom + 1}, White);
  Caption label = CaptionOf(TextOf(h));
  if (label.utf8.empty()) return;
  CanvasFill(p.c, RECT{r.left + 6, r.top, r.left + 10 + Width(p, label.utf8), r.top + p.m.height}, ToolkitFace);
  CaptionText(p, r.left + 8, r.top, label, IsWindowEnabled(h) ? ToolkitText : Grey);
}

void Field(const Painter& p, const RECT& r, bool enabled) {
  CanvasFill(p.c, r, enabled ? White : ToolkitFace);
  CanvasEdge(p.c, r, true);
}

void Edit(const Painter& p, HWND h, const RECT& r) {
  bool enabled = IsWindowEnabled(h);
  Field(p, r, enabled);
  std::string text = SjisToUtf8Lossy(TextOf(h).c_str());
  int room = std::max<int>(4, r.right - r.left - 8);
  EditView v = EditLayout(h, p.font, room);
  int x = r.left + 4 - v.scroll;
  int y = (r.top + r.bottom - p.m.height) / 2;
  RECT clip{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  bool focused = p.focus == h;
  if (!p.font) return;
  CanvasTextClipped(p.c, p.font, x, y, text.c_str(), enabled ? ToolkitText : Grey, clip);
  // The selection shows (while the edit has the focus) as white text on
  // the selection colour.
  if (focused && v.selTo > v.selFrom) {
    RECT band{std::max<int>(clip.left, x + v.selFrom), y, std::min<int>(clip.right, x + v.selTo), y + p.m.height};
    if (band.right > band.left) {
      CanvasFill(p.c, band, Select);
      CanvasTextClipped(p.c, p.font, x, y, text.c_str(), White, band);
    }
  }
  if (focused) CanvasFill(p.c, RECT{x + v.caretX, y, x + v.caretX + 1, y + p.m.height}, 0x000000);
}

void List(const Painter& p, HWND h, const ControlState* s, const RECT& r) {
  bool enabled = IsWindowEnabled(h);
  Field(p, r, enabled);
  int rowH = std::max(1, p.m.height + 2);
  int rows = std::max(1, (int)(r.bottom - r.top - 4) / rowH);
  int count = (int)s->items.size();
  bool bar = (s->style & WS_VSCROLL) && count > rows;
  int right = r.right - 2 - (bar ? 16 : 0);
  for (int i = 0; i < rows && s->top + i < count; i++) {
    int at = s->top + i;
    RECT row{r.left + 2, r.top + 2 + i * rowH, right, r.top + 2 + (i + 1) * rowH};
    bool sel = at == s->selection;
    if (sel) CanvasFill(p.c, row, Select);
    Text(p, row.left + 2, row.top + 1, SjisToUtf8Lossy(s->items[(size_t)at].c_str()),
         sel ? White : enabled ? ToolkitText : Grey);
    if (sel && p.focus == h) CanvasDottedFrame(p.c, row, 0xFFFFFF);
  }
  if (!bar) return;
  RECT track{right, r.top + 2, r.right - 2, r.bottom - 2};
  CanvasFill(p.c, track, 0xE8E6E1);
  int len = track.bottom - track.top, thumb = std::max(12, len * rows / count);
  int at = track.top + (len - thumb) * s->top / std::max(1, count - rows);
  RECT t{track.left, at, track.right, at + thumb};
  CanvasFill(p.c, t, ToolkitFace);
  CanvasEdge(p.c, t, false);
}

void Combo(const Painter& p, HWND h, const ControlState* s, const RECT& r0) {
  // The closed drop-down list: one row high, whatever the template gives.
  RECT r{r0.left, r0.top, r0.right, r0.top + std::min<int>(r0.bottom - r0.top, p.m.height + 8)};
  bool enabled = IsWindowEnabled(h);
  Field(p, r, enabled);
  RECT arrow{r.right - 18, r.top + 2, r.right - 2, r.bottom - 2};
  CanvasFill(p.c, arrow, ToolkitFace);
  CanvasEdge(p.c, arrow, false);
  int cx = (arrow.left + arrow.right) / 2, cy = (arrow.top + arrow.bottom) / 2;
  for (int i = 0; i < 4; i++)
    CanvasFill(p.c, RECT{cx - 3 + i, cy - 2 + i, cx + 4 - i, cy - 1 + i}, enabled ? 0x000000 : Grey);
  if (s->selection >= 0 && s->selection < (int)s->items.size()) {
    RECT field{r.left + 2, r.top + 2, arrow.left, r.bottom - 2};
    bool focused = p.focus == h;
    if (focused) CanvasFill(p.c, field, Select);
    Text(p, field.left + 2, (r.top + r.bottom - p.m.height) / 2,
         SjisToUtf8Lossy(s->items[(size_t)s->selection].c_str()),
         focused ? White : enabled ? ToolkitText : Grey);
  }
}

// The tabs over a raised display area; the selected tab stands a little
// higher and opens into the area.
void Tabs(const Painter& p, HWND h, const ControlState* s, const RECT& r) {
  std::vector<RECT> tabs;
  int strip = 0;
  TabLayout(h, &tabs, &strip);
  RECT body{r.left, r.top + strip, r.right, r.bottom};
  CanvasEdge(p.c, body, false);
  bool enabled = IsWindowEnabled(h);
  for (size_t i = 0; i < tabs.size(); i++) {
    bool sel = (int)i == s->selection;
    RECT t{r.left + tabs[i].left, r.top + tabs[i].top, r.left + tabs[i].right, r.top + tabs[i].bottom};
    if (sel) t = RECT{t.left - 2, t.top - 2, t.right + 2, t.bottom + 1};
    CanvasFill(p.c, t, ToolkitFace);
    CanvasFill(p.c, RECT{t.left, t.top, t.right - 1, t.top + 1}, White);
    CanvasFill(p.c, RECT{t.left, t.top, t.left + 1, t.bottom}, White);
    CanvasFill(p.c, RECT{t.right - 2, t.top + 1, t.right - 1, t.bottom}, Grey);
    CanvasFill(p.c, RECT{t.right - 1, t.top + 1, t.right, t.bottom}, 0x000000);
    std::string title = SjisToUtf8Lossy(s->items[i].c_str());
    int x = (t.left + t.right - Width(p, title)) / 2, y = (t.top + t.bottom - p.m.height) / 2;
    Text(p, x, y, title, enabled ? ToolkitText : Grey);
    if (sel && p.focus == h)
      CanvasDottedFrame(p.c, RECT{x - 2, y - 1, x + Width(p, title) + 2, y + p.m.height + 1}, 0x000000);
  }
}

// A channel across the middle and the thumb at the position in the range.
void Trackbar(const Painter& p, HWND h, const RECT& r) {
  int cy = (r.top + r.bottom) / 2, left = r.left + 6, right = std::max<int>(left + 1, r.right - 6);
  CanvasEdge(p.c, RECT{left, cy - 2, right, cy + 2}, true);
  int x = r.left + TrackbarThumbX(h);
  RECT thumb{x - 5, std::max<int>(r.top, cy - 9), x + 6, std::min<int>(r.bottom, cy + 9)};
  CanvasFill(p.c, thumb, ToolkitFace);
  CanvasEdge(p.c, thumb, false);
  if (p.focus == h) CanvasDottedFrame(p.c, r, 0x000000);
}

void Icon(const Painter& p, HWND h, const RECT& r0) {
  RECT r = r0;
  // A client edge sinks the icon into the face.
  if (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) {
    CanvasEdge(p.c, r, true);
    r = RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  }
  // The program's icon: a blue disc with a white bar.
  int size = std::min<int>(32, std::min(r.right - r.left, r.bottom - r.top));
  int cx = r.left + size / 2, cy = r.top + size / 2, rad = size / 2 - 1;
  for (int y = -rad; y <= rad; y++)
    for (int x = -rad; x <= rad; x++)
      if (x * x + y * y <= rad * rad) CanvasFill(p.c, RECT{cx + x, cy + y, cx + x + 1, cy + y + 1}, IconBlue);
  CanvasFill(p.c, RECT{cx - 2, cy - rad / 2, cx + 2, cy + rad / 2}, White);
}

// A combo box's dropped list over everything else: a black frame, the
// rows with the marked one in the selection colour, and a bar when the
// list is longer than its room.
void DropList(const Painter& p, const ComboDrop& g) {
  const ControlState* s = ControlStateOf(g.combo);
  if (!s) return;
  CanvasFill(p.c, g.rect, White);
  CanvasFrame(p.c, g.rect, 0x000000);
  int count = (int)s->items.size();
  bool bar = count > g.rows;
  int right = g.rect.right - 1 - (bar ? 16 : 0);
  for (int i = 0; i < g.rows && s->dropTop + i < count; i++) {
    int at = s->dropTop + i;
    RECT row{g.rect.left + 1, g.rect.top + 1 + i * g.rowH, right, g.rect.top + 1 + (i + 1) * g.rowH};
    bool hot = at == s->hot;
    if (hot) CanvasFill(p.c, row, Select);
    Text(p, row.left + 2, row.top + 1, SjisToUtf8Lossy(s->items[(size_t)at].c_str()), hot ? White : ToolkitText);
  }
  if (!bar) return;
  RECT track{right, g.rect.top + 1, g.rect.right - 1, g.rect.bottom - 1};
  CanvasFill(p.c, track, 0xE8E6E1);
  int len = track.bottom - track.top, thumb = std::max(12, len * g.rows / count);
  int at = track.top + (len - thumb) * s->dropTop / std::max(1, count - g.rows);
  RECT t{track.left, at, track.right, at + thumb};
  CanvasFill(p.c, t, ToolkitFace);
  CanvasEdge(p.c, t, false);
}

}  // namespace

int ComboFieldHeight(HWND dlg) { return ListRowHeight(dlg) + 6; }

int ListRowHeight(HWND dlg) {
  DialogState* d = DialogStateOf(dlg);
  if (!d) return 14;
  int font = FontOpen(d->face.c_str(), d->fontPx);
  FontMetrics m{};
  int h = font && FontGetMetrics(font, &m) ? m.height + 2 : d->fontPx + 4;
  if (font) FontClose(font);
  return h;
}

int ListVisibleRows(HWND control) {
  ControlState* s = ControlStateOf(control);
  if (!s) return 1;
  RECT r;
  GetClientRect(control, &r);
  return std::max(1, (int)(r.bottom - 4) / std::max(1, ListRowHeight(s->dialog)));
}

namespace {

// The controls of `dlg` (the dialog itself or a page inside `top`) into
// top's canvas, then its shown pages over them.
void PaintControls(Canvas* c, HWND dlg, HWND top) {
  DialogState* d = DialogStateOf(dlg);
  if (!d) return;
  Painter p{c, FontOpen(d->face.c_str(), d->fontPx), {}, GetFocus()};
  if (p.font) FontGetMetrics(p.font, &p.m);
  if (dlg != top) {
    RECT r;
    GetWindowRect(dlg, &r);
    POINT o{r.left, r.top};
    ScreenToClient(top, &o);
    CanvasFill(c, RECT{o.x, o.y, o.x + (r.right - r.left), o.y + (r.bottom - r.top)}, ToolkitFace);
  }
  for (auto& [id, h] : d->controls) {
    const ControlState* s = ControlStateOf(h);
    if (!s || !IsWindowVisible(h)) continue;
    RECT r;
    GetWindowRect(h, &r);
    POINT o{r.left, r.top};
    ScreenToClient(top, &o);
    r = RECT{o.x, o.y, o.x + (r.right - r.left), o.y + (r.bottom - r.top)};
    switch (s->kind) {
      case ItemStatic:
        Lines(p, r, TextOf(h), (s->style & 0x0F) == SS_CENTER, IsWindowEnabled(h) ? ToolkitText : Grey);
        break;
      case ItemIcon: Icon(p, h, r); break;
      case ItemButton: {
        bool pushFocused = p.focus && ControlStateOf(p.focus) && ControlStateOf(p.focus)->kind == ItemButton;
        Button(p, h, s, r, (s->style & BS_DEFPUSHBUTTON) && !pushFocused);
        break;
      }
      case ItemCheckBox:
      case ItemRadio: Mark(p, h, s, r); break;
      case ItemGroup: Group(p, h, r); break;
      case ItemEdit: Edit(p, h, r); break;
      case ItemList: List(p, h, s, r); break;
      case ItemCombo: Combo(p, h, s, r); break;
      case ItemTab: Tabs(p, h, s, r); break;
      case ItemTrackbar: Trackbar(p, h, r); break;
      default: break;
    }
  }
  if (p.font) FontClose(p.font);
  for (HWND page : DialogPages(dlg))
    if (GetWindowLong(page, GWL_STYLE) & WS_VISIBLE) PaintControls(c, page, top);
}

}  // namespace

void PaintDialog(HWND dlg) {
  // A page is drawn with the dialog round it.
  while ((GetWindowLong(dlg, GWL_STYLE) & WS_CHILD) && DialogStateOf(GetParent(dlg))) dlg = GetParent(dlg);
  DialogState* d = DialogStateOf(dlg);
  RECT rc;
  if (!d || !GetClientRect(dlg, &rc) || rc.right <= 0 || rc.bottom <= 0) return;
  Canvas* c = &d->canvas;
  if (c->width != rc.right || c->height != rc.bottom) {
    if (!CanvasOpen(c, rc.right, rc.bottom)) return;
  }
  CanvasFill(c, rc, ToolkitFace);
  PaintControls(c, dlg, dlg);
  ComboDrop drop;
  if (ComboDroppedIn(dlg, &drop)) {
    Painter p{c, FontOpen(d->face.c_str(), d->fontPx), {}, GetFocus()};
    if (p.font) FontGetMetrics(p.font, &p.m);
    DropList(p, drop);
    if (p.font) FontClose(p.font);
  }
  CanvasShow(c, dlg);
}
