// The engine-drawn message box: layout, painting, keys and clicks, and the
// modal loop that runs it.
#include "platform/toolkit/message_box.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/host/backend.h"
#include "platform/windows/box.h"
#include "platform/fonts/font.h"
#include "platform/windows/input.h"
#include "platform/kernel/sjis.h"
#include "platform/toolkit/controls.h"

namespace {

const char* const ClassName = "TarviMessageBox";
const char* const FaceName = "ＭＳ Ｐゴシック";  // Shift-JIS in the binary
constexpr int FontSize = 14;
constexpr int CaptionHeight = 22, Margin = 16, ButtonW = 88, ButtonH = 26, ButtonGap = 8, MaxTextW = 560;
constexpr int IconSize = 32, IconGap = 12;
constexpr DWORD CaptionColour = 0x0A246A, CaptionText = 0xFFFFFF;
constexpr UINT TickId = 1, TickMs = 1000, VirtualGiveUpTicks = 600;

struct Label {
  int id;
  const char* text;  // UTF-8
};
const Label Labels[] = {
    {IDOK, "OK"},
    {IDCANCEL, (const char*)u8"キャンセル"},
    {IDABORT, (const char*)u8"中止(&A)"},
    {IDRETRY, (const char*)u8"再試行(&R)"},
    {IDIGNORE, (const char*)u8"無視(&I)"},
    {IDYES, (const char*)u8"はい(&Y)"},
    {IDNO, (const char*)u8"いいえ(&N)"},
};

// The label with its "&" key mark.
std::string LabelOf(int id) {
  for (const Label& l : Labels)
    if (l.id == id) return l.text;
  return "?";
}

int ButtonsOf(UINT flags, int* out) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: out[0] = IDOK; out[1] = IDCANCEL; return 2;
    case MB_ABORTRETRYIGNORE: out[0] = IDABORT; out[1] = IDRETRY; out[2] = IDIGNORE; return 3;
    case MB_YESNOCANCEL: out[0] = IDYES; out[1] = IDNO; out[2] = IDCANCEL; return 3;
    case MB_YESNO: out[0] = IDYES; out[1] = IDNO; return 2;
    case MB_RETRYCANCEL: out[0] = IDRETRY; out[1] = IDCANCEL; return 2;
  }
  out[0] = IDOK;
  return 1;
}

struct BoxState {
  std::string caption;
  std::vector<Control> controls;
  std::vector<int> buttons;  // indexes into controls, left to right
  int focus = 0;             // index into buttons
  int pressed = -1;          // control index held by the mouse
  int escapeId = 0;          // 0: Escape does nothing
  UINT icon = 0;             // MB_ICON* (0: none)
  int font = 0;
  int iconFont = 0;
  int answer = 0;
  UINT ticks = 0;
  Canvas canvas;
};

std::map<HWND, BoxState*> Boxes;
HWND Current = 0;

// The box's icon in the 32 x 32 square at (x, y): a red disc with a white
// cross (stop), a blue disc with a white question mark or "i", a yellow
// triangle with a black "!".
void PaintIcon(Canvas* c, int font, UINT icon, int x, int y) {
  constexpr double R = IconSize / 2.0;
  DWORD fill = icon == MB_ICONHAND ? 0xE01010 : icon == MB_ICONEXCLAMATION ? 0xF0D000 : 0x2050D0;
  for (int dy = 0; dy < IconSize; dy++)
    for (int dx = 0; dx < IconSize; dx++) {
      double px = dx + 0.5 - R, py = dy + 0.5 - R;
      bool in;
      if (icon == MB_ICONEXCLAMATION) {
        // Apex at the top middle, base along the bottom row.
        in = dy >= 1 && std::abs(px) <= (dy + 0.5) / 2.0 + 0.5;
      } else {
        in = px * px + py * py <= (R - 0.5) * (R - 0.5);
      }
      if (in) CanvasFill(c, RECT{x + dx, y + dy, x + dx + 1, y + dy + 1}, fill);
    }
  if (icon == MB_ICONHAND) {
    for (int i = 9; i < IconSize - 9; i++)
      for (int t = -1; t <= 1; t++) {
        CanvasFill(c, RECT{x + i + t, y + i, x + i + t + 1, y + i + 1}, 0xFFFFFF);
        CanvasFill(c, RECT{x + IconSize - 1 - i + t, y + i, x + IconSize - i + t, y + i + 1}, 0xFFFFFF);
      }
    return;
  }
  const char* mark = icon == MB_ICONQUESTION ? "?" : icon == MB_ICONEXCLAMATION ? "!" : "i";
  FontMetrics m{};
  FontGetMetrics(font, &m);
  int w = FontTextWidth(font, mark, true);
  int top = y + (IconSize - m.height) / 2 + (icon == MB_ICONEXCLAMATION ? 3 : 0);
  DWORD ink = icon == MB_ICONEXCLAMATION ? 0x000000 : 0xFFFFFF;
  // Drawn twice a pixel apart, for a bold mark.
  CanvasText(c, font, x + (IconSize - w) / 2, top, mark, ink);
  CanvasText(c, font, x + (IconSize - w) / 2 + 1, top, mark, ink);
}

void Paint(HWND hwnd, BoxState* s) {
  Canvas* c = &s->canvas;
  CanvasFill(c, RECT{0, 0, c->width, c->height}, ToolkitFace);
  CanvasFrame(c, RECT{0, 0, c->width, c->height}, 0x404040);
  CanvasFill(c, RECT{1, 1, c->width - 1, CaptionHeight}, CaptionColour);
  FontMetrics m{};
  FontGetMetrics(s->font, &m);
  CanvasText(c, s->font, 6, (CaptionHeight - m.height) / 2 + 1, s->caption.c_str(), CaptionText);
  if (s->icon) PaintIcon(c, s->iconFont, s->icon, Margin, CaptionHeight + Margin);
  for (size_t i = 0; i < s->controls.size(); i++) {
    bool focused = !s->buttons.empty() && s->buttons[(size_t)s->focus] == (int)i;
    PaintControl(c, s->font, s->controls[i], focused, s->pressed == (int)i);
  }
  CanvasShow(c, hwnd);
}

void Answer(BoxState* s, int id) {
  if (id) s->answer = id;
}

int FocusedId(BoxState* s) { return s->controls[(size_t)s->buttons[(size_t)s->focus]].id; }

LRESULT CALLBACK_Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = Boxes.find(hwnd);
  BoxState* s = it == Boxes.end() ? nullptr : it->second;
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, s);
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_NCHITTEST: {
      // The band drawn as the caption drags the box.
      POINT p{(int16_t)LoWord((DWORD)lParam), (int16_t)HiWord((DWORD)lParam)};
      ScreenToClient(hwnd, &p);
      if (p.y >= 0 && p.y < CaptionHeight) return HTCAPTION;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN: {
      int n = (int)s->buttons.size();
      // A button's key letter, alone or with Alt, answers with that button.
      if ((wParam >= 'A' && wParam <= 'Z') || (wParam >= '0' && wParam <= '9')) {
        for (int b : s->buttons)
          if (LabelKey(s->controls[(size_t)b].text) == (char)wParam) Answer(s, s->controls[(size_t)b].id);
        return 0;
      }
      if (msg == WM_SYSKEYDOWN) return DefWindowProc(hwnd, msg, wParam, lParam);
      switch (wParam) {
        case VK_RETURN:
        case VK_SPACE: Answer(s, FocusedId(s)); break;
        case VK_ESCAPE: Answer(s, s->escapeId); break;
        case VK_TAB:
          s->focus = (s->focus + ((GetKeyState(VK_SHIFT) & 0x8000) ? n - 1 : 1)) % n;
          Paint(hwnd, s);
          break;
        case VK_RIGHT:
        case VK_DOWN:
          s->focus = (s->focus + 1) % n;
          Paint(hwnd, s);
          break;
        case VK_LEFT:
        case VK_UP:
          s->focus = (s->focus + n - 1) % n;
          Paint(hwnd, s);
          break;
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      POINT p{(int16_t)LoWord((DWORD)lParam), (int16_t)HiWord((DWORD)lParam)};
      s->pressed = ButtonAt(s->controls, p);
      if (s->pressed >= 0) {
        for (size_t i = 0; i < s->buttons.size(); i++)
          if (s->buttons[i] == s->pressed) s->focus = (int)i;
        SetCapture(hwnd);
      }
      Paint(hwnd, s);
      return 0;
    }
    case WM_LBUTTONUP: {
      POINT p{(int16_t)LoWord((DWORD)lParam), (int16_t)HiWord((DWORD)lParam)};
      int was = s->pressed;
      s->pressed = -1;
      if (GetCapture() == hwnd) ReleaseCapture();
      Paint(hwnd, s);
      if (was >= 0 && ButtonAt(s->controls, p) == was) Answer(s, s->controls[(size_t)was].id);
      return 0;
    }
    case WM_TIMER:
      if (wParam == TickId) s->ticks++;
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        Answer(s, s->escapeId);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CLOSE:
      Answer(s, s->escapeId);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool IsInput(const MSG& m) {
  // The owner's frame commands wait with its input, but for a minimise or
  // restore the host has already carried out: held back, the owner would
  // stay minimised in the program while the screen shows it, and take no
  // keys after the box.
  UINT command = (UINT)(m.wParam & 0xFFF0);
  bool frame = m.message == WM_SYSCOMMAND && command != SC_MINIMIZE && command != SC_RESTORE;
  return (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
         (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
         (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK) || frame;
}

// Places the controls; the client size in `*w`, `*h`, no larger than the
// screen's `screenW` x `screenH`: a text too long for the screen keeps the
// lines that fit and ends with an ellipsis, so the buttons stay on it.
void Layout(BoxState* s, const std::string& text, UINT flags, int screenW, int screenH, int* w, int* h) {
  FontMetrics m{};
  FontGetMetrics(s->font, &m);
  UINT icon = flags & MB_ICONMASK;
  if (icon == MB_ICONHAND || icon == MB_ICONQUESTION || icon == MB_ICONEXCLAMATION || icon == MB_ICONASTERISK)
    s->icon = icon;
  int textLeft = Margin + (s->icon ? IconSize + IconGap : 0);
  int maxTextW = std::max(40, std::min(MaxTextW, screenW - textLeft - Margin));
  std::vector<std::string> lines = WrapText(s->font, text, maxTextW);
  // Caption, margins and the button row take the rest of the height.
  int lineH = std::max(1, m.height);
  size_t fit = (size_t)std::max(1, (screenH - CaptionHeight - 3 * Margin - ButtonH) / lineH);
  if (lines.size() > fit) {
    lines.resize(fit);
    lines.back() = "...";
  }
  int textW = 0;
  std::string joined;
  for (size_t i = 0; i < lines.size(); i++) {
    textW = std::max(textW, FontTextWidth(s->font, lines[i].c_str(), true));
    joined += (i ? "\n" : "") + lines[i];
  }
  int ids[3];
  int n = ButtonsOf(flags, ids);
  int buttonsW = n * ButtonW + (n - 1) * ButtonGap;
  int captionW = FontTextWidth(s->font, s->caption.c_str(), true) + 24;
  // A caption wider than the screen is cut, not the box.
  *w = std::min(std::max({textLeft - Margin + textW, buttonsW, captionW, 160}) + 2 * Margin,
                std::max(screenW, buttonsW + 2 * Margin));
  int textTop = CaptionHeight + Margin;
  int textH = (int)lines.size() * m.height;
  if (s->icon && textH < IconSize) textTop += (IconSize - textH) / 2;
  int buttonsTop = std::max(textTop + textH, CaptionHeight + Margin + (s->icon ? IconSize : 0)) + Margin;
  *h = buttonsTop + ButtonH + Margin;
  s->controls.push_back(
      Control{ControlStatic, 0, RECT{textLeft, textTop, textLeft + textW, textTop + textH}, joined});
  // The default button is the first unless a flag names another that the
  // box has.
  int def = (int)((flags & MB_DEFMASK) >> 8);
  if (def >= n) def = 0;
  s->focus = def;
  int x = (*w - buttonsW) / 2;
  for (int i = 0; i < n; i++) {
    Control b{ControlButton, ids[i], RECT{x, buttonsTop, x + ButtonW, buttonsTop + ButtonH}, LabelOf(ids[i])};
    b.isDefault = i == def;
    s->buttons.push_back((int)s->controls.size());
    s->controls.push_back(b);
    x += ButtonW + ButtonGap;
    if (ids[i] == IDCANCEL) s->escapeId = IDCANCEL;
  }
  // Escape and the close request answer Cancel; a box without Cancel takes
  // them only when OK is its one button, so a Yes/No question is never
  // answered by a dismissal.
  if (!s->escapeId && n == 1) s->escapeId = ids[0];
}

}  // namespace

HWND ToolkitBoxWindow() { return Current; }

bool ToolkitBoxButtonRect(int id, RECT* screen) {
  auto it = Boxes.find(Current);
  if (it == Boxes.end()) return false;
  for (const Control& c : it->second->controls) {
    if (c.kind != ControlButton || c.id != id) continue;
    POINT a{c.rect.left, c.rect.top}, b{c.rect.right, c.rect.bottom};
    ClientToScreen(Current, &a);
    ClientToScreen(Current, &b);
    *screen = RECT{a.x, a.y, b.x, b.y};
    return true;
  }
  return false;
}

int ToolkitMessageBox(HWND owner, const std::string& captionUtf8, const std::string& textUtf8, UINT flags) {
  BoxState state;
  state.caption = captionUtf8;
  state.font = FontOpen(FaceName, FontSize);
  if (!state.font) return 0;
  state.iconFont = FontOpen(FaceName, 24);
  int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  int w, h;
  Layout(&state, textUtf8, flags, screenW, screenH, &w, &h);
  WNDCLASS wc{};
  wc.lpfnWndProc = CALLBACK_Proc;
  wc.lpszClassName = ClassName;
  RegisterClass(&wc);  // already there after the first box
  // Centred on the owner when it shows, else on the screen; wholly on the
  // screen either way, so an owner near an edge leaves the buttons in reach.
  RECT area{0, 0, screenW, screenH};
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
  int x = std::max(0, std::min((int)(area.left + area.right - w) / 2, screenW - w));
  int y = std::max(0, std::min((int)(area.top + area.bottom - h) / 2, screenH - h));
  std::string title = Utf8ToSjisLossy(captionUtf8.c_str());
  HWND box = CreateWindowEx(WS_EX_TOPMOST, ClassName, title.c_str(), WS_POPUP, x, y, w, h,
                            owner && IsWindow(owner) ? WindowTopLevel(owner) : 0, 0, 0, nullptr);
  if (!box) {
    FontClose(state.font);
    if (state.iconFont) FontClose(state.iconFont);
    return 0;
  }
  if (!CanvasOpen(&state.canvas, w, h)) {
    DestroyWindow(box);
    FontClose(state.font);
    if (state.iconFont) FontClose(state.iconFont);
    return 0;
  }
  Boxes[box] = &state;
  HWND outer = Current;
  Current = box;
  HWND previousFocus = GetFocus();
  HWND disabled = owner && IsWindow(owner) && IsWindowEnabled(WindowTopLevel(owner)) ? WindowTopLevel(owner) : 0;
  if (disabled) EnableWindow(disabled, FALSE);
  ShowWindow(box, SW_SHOW);
  SetActiveWindow(box);
  SetFocus(box);
  Paint(box, &state);
  SetTimer(box, TickId, TickMs, nullptr);
  bool quit = false;
  WPARAM quitCode = 0;
  while (!state.answer && IsWindow(box)) {
    if (ClockIsVirtual() && state.ticks >= VirtualGiveUpTicks) break;
    MSG m;
    if (!GetMessage(&m, 0, 0, 0)) {
      quit = true;
      quitCode = m.wParam;
      break;
    }
    // The owner and the rest of the program take no input while the box is up.
    if (IsInput(m) && m.hwnd != box) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  int answer = state.answer;
  Boxes.erase(box);
  Current = outer;
  if (IsWindow(box)) {
    KillTimer(box, TickId);
    DestroyWindow(box);
  }
  CanvasClose(&state.canvas);
  FontClose(state.font);
  if (state.iconFont) FontClose(state.iconFont);
  if (disabled && IsWindow(disabled)) {
    EnableWindow(disabled, TRUE);
    SetActiveWindow(disabled);
    if (previousFocus && IsWindow(previousFocus)) SetFocus(previousFocus);
  }
  if (quit) PostQuitMessage((int)quitCode);
  return answer;
}
