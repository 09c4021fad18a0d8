// Painting the toolkit's controls and laying out their text.
#include "platform/toolkit/controls.h"

#include "platform/fonts/font.h"

void PaintControl(Canvas* c, int font, const Control& ctl, bool focused, bool pressed) {
  FontMetrics m{};
  FontGetMetrics(font, &m);
  if (ctl.kind == ControlStatic) {
    CanvasFill(c, ctl.rect, ToolkitFace);
    int y = ctl.rect.top;
    size_t start = 0;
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
  int w = FontTextWidth(font, ctl.text.c_str(), true);
  int shift = pressed ? 1 : 0;
  int x = (r.left + r.right - w) / 2 + shift;
  int y = (r.top + r.bottom - m.height) / 2 + shift;
  CanvasText(c, font, x, y, ctl.text.c_str(), ToolkitText);
  if (focused) CanvasDottedFrame(c, RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, 0x000000);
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
