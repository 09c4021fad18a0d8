// Painting the toolkit's controls and laying out their text.
#include "platform/toolkit/controls.h"

#include "platform/fonts/font.h"

// Draws static texts and push buttons onto a canvas and supplies the label, hit-test and
// line-breaking helpers around them. PaintControl strips a button's label through ShownLabel and
// passes the result with its byte offset to UnderlineKeyLetter, so the offset must index the
// stripped text, not the raw label. LabelKey reads the same offset to find the key. Nothing is
// kept between calls, and the font is neither opened nor closed here.
void UnderlineKeyLetter(Canvas* c, int font, int x, int y, const std::string& utf8, size_t mark, DWORD ink) {
  if (!font || mark >= utf8.size()) return;
  // Takes in the UTF-8 continuation bytes (10xxxxxx), so the underline spans the whole character.
  size_t end = mark + 1;
  while (end < utf8.size() && ((unsigned char)utf8[end] & 0xC0) == 0x80) end++;
  FontMetrics m{};
  FontGetMetrics(font, &m);
  int from = x + FontTextWidth(font, utf8.substr(0, mark).c_str(), true);
  int to = x + FontTextWidth(font, utf8.substr(0, end).c_str(), true);
  int line = y + m.ascent + 1;
  CanvasFill(c, RECT{from, line, to, line + 1}, ink);
}

void PaintControl(Canvas* c, int font, const Control& ctl, bool focused, bool pressed) {
  FontMetrics m{};
  FontGetMetrics(font, &m);
  if (ctl.kind == ControlStatic) {
    CanvasFill(c, ctl.rect, ToolkitFace);
    int y = ctl.rect.top;
    size_t start = 0;
    // With <= an empty text, or one ending in '\n', still gets its last, empty line; start then
    // becomes size + 1 and ends the loop.
    while (start <= ctl.text.size()) {
      size_t end = ctl.text.find('\n', start);
      if (end == std::string::npos) end = ctl.text.size();
      CanvasText(c, font, ctl.rect.left, y, ctl.text.substr(start, end - start).c_str(), ToolkitText);
      y += m.height;
      start = end + 1;
    }
    return;
  }
  RECT r = ctl.rect;
  CanvasFill(c, r, ToolkitFace);
  if (ctl.isDefault || focused) {
    CanvasFrame(c, r, 0x000000);
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  CanvasEdge(c, r, pressed);
  size_t mark = 0;
  std::string shown = ShownLabel(ctl.text, &mark);
  int w = FontTextWidth(font, shown.c_str(), true);
  int shift = pressed ? 1 : 0;
  int x = (r.left + r.right - w) / 2 + shift;
  int y = (r.top + r.bottom - m.height) / 2 + shift;
  CanvasText(c, font, x, y, shown.c_str(), ToolkitText);
  UnderlineKeyLetter(c, font, x, y, shown, mark, ToolkitText);
  if (focused) CanvasDottedFrame(c, RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, 0x000000);
}

std::string ShownLabel(const std::string& label, size_t* mark) {
  std::string shown;
  *mark = std::string::npos;
  for (size_t i = 0; i < label.size(); i++) {
    // A lone "&" at the end fails this test and is shown as it is. "R&&D &Now" becomes "R&D Now"
    // with the mark at 4.
    if (label[i] == '&' && i + 1 < label.size()) {
      i++;
      if (label[i] != '&' && *mark == std::string::npos) *mark = shown.size();
    }
    shown += label[i];
  }
  return shown;
}

char LabelKey(const std::string& label) {
  size_t mark;
  std::string shown = ShownLabel(label, &mark);
  // npos exceeds any size, so an unmarked label ends here too.
  if (mark >= shown.size()) return 0;
  char k = shown[mark];
  return k >= 'a' && k <= 'z' ? (char)(k - 32) : k;
}

int ButtonAt(const std::vector<Control>& controls, POINT p) {
  for (size_t i = 0; i < controls.size(); i++) {
    const RECT& r = controls[i].rect;
    if (controls[i].kind == ControlButton && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
      return (int)i;
  }
  return -1;
}

std::vector<std::string> WrapText(int font, const std::string& utf8, int maxWidth) {
  std::vector<std::string> lines;
  std::string line;
  int width = 0;
  const char* s = utf8.c_str();
  for (;;) {
    const char* at = s;
    uint32_t code = FontNextCode(&s, true);
    // The end of the text closes a line as '\n' does, so an empty text gives one empty line.
    if (code == 0 || code == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
      width = 0;
      if (code == 0) break;
      continue;
    }
    FontGlyph g{};
    FontGetGlyph(font, code, FontUnicode | FontGrey, &g);
    // Breaks before the character that would overflow; one wider than maxWidth still gets a line
    // to itself, with no empty line before it.
    if (width + g.advance > maxWidth && !line.empty()) {
      lines.push_back(line);
      line.clear();
      width = 0;
    }
    line.append(at, (size_t)(s - at));
    width += g.advance;
  }
  return lines;
}
