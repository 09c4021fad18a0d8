// Single-line edits: a caret that moves by character (a Shift-JIS
// double-byte character is one step), a selection made with Shift and the
// arrows, Home and End or by dragging the mouse, typing that replaces the
// selection, Backspace and Delete at the caret, Ctrl+A/C/X/V and
// Ctrl/Shift+Insert with the desktop clipboard. A paste takes what typing
// would: the clipboard's first line without control characters. The focus
// given by the dialog or the keys selects the whole text, so typing
// replaces what was there. A text wider than the box scrolls to keep the
// caret in view. Typing and pasting stop at MaxBytes; a longer text set by
// the program is kept whole.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fonts/font.h"
#include "platform/kernel/sjis.h"
#include "platform/toolkit/dialog_state.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/input.h"

namespace {

constexpr size_t MaxBytes = 4000;
constexpr int Inset = 4;  // the text's left edge inside the box

std::string TextOf(HWND h) {
  std::string t((size_t)GetWindowTextLength(h) + 1, '\0');
  t.resize((size_t)GetWindowText(h, &t[0], (int)t.size()));
  return t;
}

// The start of the character before / after byte `i`.
size_t Prev(const std::string& t, size_t i) {
  size_t at = 0, last = 0;
  while (at < i && at < t.size()) {
    last = at;
    at += IsSjisLead((unsigned char)t[at]) && at + 1 < t.size() ? 2 : 1;
  }
  return last;
}
size_t Next(const std::string& t, size_t i) {
  if (i >= t.size()) return t.size();
  return std::min(t.size(), i + (IsSjisLead((unsigned char)t[i]) && i + 1 < t.size() ? 2 : 1));
}

// Keeps the caret and the anchor inside the text, at character starts.
void Fit(const std::string& t, ControlState* s) {
  s->caret = std::min(s->caret, t.size());
  s->anchor = std::min(s->anchor, t.size());
  if (Prev(t, Next(t, s->caret)) != s->caret && s->caret < t.size()) s->caret = Prev(t, s->caret);
  if (Prev(t, Next(t, s->anchor)) != s->anchor && s->anchor < t.size()) s->anchor = Prev(t, s->anchor);
}

// Replaces the selection with `with`, the caret after it; the dialog hears
// EN_CHANGE when anything changed.
void Replace(HWND h, ControlState* s, const std::string& with) {
  std::string t = TextOf(h);
  Fit(t, s);
  size_t from = std::min(s->caret, s->anchor), to = std::max(s->caret, s->anchor);
  std::string add = with;
  // What does not fit is left out, never half a character.
  size_t room = MaxBytes - std::min(MaxBytes, t.size() - (to - from));
  if (add.size() > room) {
    size_t cut = 0;
    while (cut < add.size() && Next(add, cut) <= room) cut = Next(add, cut);
    add.resize(cut);
  }
  if (from == to && add.empty()) return;
  std::string next = t.substr(0, from) + add + t.substr(to);
  DefWindowProc(h, WM_SETTEXT, 0, (LPARAM)next.c_str());
  s->caret = s->anchor = from + add.size();
  ControlRepaint(s->dialog);
  ControlNotify(s->dialog, s->id, EN_CHANGE);
}

std::string Selected(HWND h, ControlState* s) {
  std::string t = TextOf(h);
  Fit(t, s);
  size_t from = std::min(s->caret, s->anchor), to = std::max(s->caret, s->anchor);
  return t.substr(from, to - from);
}

// Ctrl+V and Shift+Insert: the clipboard's text up to its first line
// break (the edit has one line), without the control characters that
// typing refuses and without a lead byte that has no trail.
void Paste(HWND h, ControlState* s) {
  std::string clip, add;
  if (!ClipboardGetText(&clip)) return;
  for (size_t i = 0; i < clip.size();) {
    unsigned char c = (unsigned char)clip[i];
    if (c == '\r' || c == '\n') break;
    if (IsSjisLead(c)) {
      bool whole = i + 1 < clip.size() && IsSjisTrail((unsigned char)clip[i + 1]);
      if (whole) add.append(clip, i, 2);
      i += whole ? 2 : 1;
      continue;
    }
    if (c >= 0x20 && c != 0x7F) add += (char)c;
    i++;
  }
  s->lead = -1;
  Replace(h, s, add);
}

void Move(HWND h, ControlState* s, size_t to, bool extend) {
  s->caret = to;
  if (!extend) s->anchor = to;
  Fit(TextOf(h), s);
  ControlRepaint(s->dialog);
}

bool Key(HWND h, ControlState* s, UINT vk) {
  std::string t = TextOf(h);
  Fit(t, s);
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  bool selection = s->caret != s->anchor;
  size_t from = std::min(s->caret, s->anchor), to = std::max(s->caret, s->anchor);
  switch (vk) {
    case VK_LEFT:
      // Without Shift a selection collapses to its start.
      Move(h, s, !shift && selection ? from : Prev(t, s->caret), shift);
      return true;
    case VK_RIGHT: Move(h, s, !shift && selection ? to : Next(t, s->caret), shift); return true;
    case VK_HOME: Move(h, s, 0, shift); return true;
    case VK_END: Move(h, s, t.size(), shift); return true;
    case VK_DELETE:
      if (shift && selection) ClipboardSetText(Selected(h, s));
      if (!selection) s->caret = Next(t, s->caret);
      Replace(h, s, "");
      return true;
    case VK_INSERT:
      if (ctrl && selection) ClipboardSetText(Selected(h, s));
      if (shift) Paste(h, s);
      return true;
  }
  if (!ctrl || GetKeyState(VK_MENU) < 0) return false;
  switch (vk) {
    case 'A':
      s->anchor = 0;
      Move(h, s, t.size(), true);
      return true;
    case 'C':
    case 'X':
      if (!selection) return true;
      ClipboardSetText(Selected(h, s));
      if (vk == 'X') Replace(h, s, "");
      return true;
    case 'V': Paste(h, s); return true;
  }
  return false;
}

void Char(HWND h, ControlState* s, unsigned char ch) {
  if (ch == VK_BACK) {
    s->lead = -1;
    if (s->caret == s->anchor) {
      std::string t = TextOf(h);
      Fit(t, s);
      if (s->caret == 0) return;
      s->caret = Prev(t, s->caret);
    }
    Replace(h, s, "");
    return;
  }
  // Ctrl and Alt chords are commands, not text.
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return;
  if (s->lead >= 0) {
    int lead = s->lead;
    s->lead = -1;
    // The trail byte of a double-byte character: both go in together. A
    // byte that cannot end one drops the lead and counts on its own.
    if (IsSjisTrail(ch)) {
      Replace(h, s, std::string{(char)lead, (char)ch});
      return;
    }
  }
  if (ch < 0x20 || ch == 0x7F) return;
  if (IsSjisLead(ch)) {
    s->lead = ch;
    return;
  }
  Replace(h, s, std::string(1, (char)ch));
}

// The byte offset of the character boundary nearest to client x. The
// width of a head grows with its length, so a binary search over the
// character starts measures a few heads, not every one (a drag over a long
// text asks at every move).
size_t IndexAt(HWND h, ControlState* s, int x) {
  std::string t = TextOf(h);
  int font = ControlFont(s);
  RECT rc;
  GetClientRect(h, &rc);
  EditView v = EditLayout(h, font, std::max<int>(4, rc.right - 2 * Inset));
  int want = x - Inset + v.scroll;
  std::vector<size_t> starts;
  for (size_t i = 0;; i = Next(t, i)) {
    starts.push_back(i);
    if (i >= t.size()) break;
  }
  auto width = [&](size_t k) {
    std::string head = SjisToUtf8Lossy(t.substr(0, starts[k]).c_str());
    return font ? FontTextWidth(font, head.c_str(), true) : (int)starts[k] * 6;
  };
  // The first start at or past `want`, then the nearer of it and the one before.
  size_t lo = 0, hi = starts.size() - 1;
  int hiW = width(hi);
  if (hiW <= want) lo = hi;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    int w = width(mid);
    if (w >= want) {
      hi = mid;
      hiW = w;
    } else {
      lo = mid + 1;
    }
  }
  size_t best = lo;
  if (lo > 0 && std::abs(width(lo - 1) - want) <= std::abs(hiW - want)) best = lo - 1;
  if (font) FontClose(font);
  return starts[best];
}

}  // namespace

EditView EditLayout(HWND h, int font, int room) {
  ControlState* s = ControlStateOf(h);
  EditView v;
  if (!s) return v;
  std::string t = TextOf(h);
  Fit(t, s);
  auto width = [&](size_t n) {
    std::string head = SjisToUtf8Lossy(t.substr(0, n).c_str());
    return font ? FontTextWidth(font, head.c_str(), true) : (int)n * 6;
  };
  v.caretX = width(s->caret);
  v.selFrom = width(std::min(s->caret, s->anchor));
  v.selTo = width(std::max(s->caret, s->anchor));
  int all = width(t.size());
  // The view moves only as far as it must to show the caret, and shows
  // as much text as fits.
  int scroll = std::clamp(s->scroll, 0, std::max(0, all - room + 1));
  if (v.caretX < scroll) scroll = v.caretX;
  if (v.caretX > scroll + room - 1) scroll = v.caretX - room + 1;
  s->scroll = v.scroll = std::max(0, scroll);
  return v;
}

int EditMessage(HWND h, ControlState* s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case WM_SETTEXT:
      *result = DefWindowProc(h, msg, wParam, lParam);
      s->caret = s->anchor = 0;
      s->scroll = 0;
      s->lead = -1;
      ControlRepaint(s->dialog);
      return 1;
    case WM_SETFOCUS:
      // The whole text selected, the caret at its end.
      s->anchor = 0;
      s->caret = TextOf(h).size();
      InputSetTextMode(TRUE);
      ControlRepaint(s->dialog);
      return 1;
    case WM_KILLFOCUS:
      InputSetTextMode(FALSE);
      s->lead = -1;
      s->dragging = false;
      ControlRepaint(s->dialog);
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      size_t at = IndexAt(h, s, (int16_t)LoWord((DWORD)lParam));
      Move(h, s, at, GetKeyState(VK_SHIFT) < 0);
      s->dragging = true;
      SetCapture(h);
      return 1;
    }
    case WM_MOUSEMOVE:
      if (s->dragging) Move(h, s, IndexAt(h, s, (int16_t)LoWord((DWORD)lParam)), true);
      return 1;
    case WM_LBUTTONUP:
      if (s->dragging && GetCapture() == h) ReleaseCapture();
      s->dragging = false;
      return 1;
    case WM_KEYDOWN: return Key(h, s, (UINT)wParam) ? 1 : 0;
    case WM_CHAR: Char(h, s, (unsigned char)wParam); return 1;
  }
  return 0;
}
