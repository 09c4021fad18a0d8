// The dialog manager: templates to windows, the control classes' state and
// messages, the dialog procedure's calls, the keyboard and mouse handling of
// a dialog run with the user, and the modal run with its scripted answers.
#include "platform/toolkit/dialog.h"
#include "platform/kernel/report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

#include "platform/fonts/font.h"
#include "platform/host/backend.h"
#include "platform/kernel/sjis.h"
#include "platform/toolkit/dialog_state.h"
#include "platform/toolkit/tab_control.h"
#include "platform/toolkit/trackbar.h"
#include "platform/windows/box.h"
#include "platform/windows/input.h"

namespace {

const char* const DialogClass = "TarviDialog";
const char* const ControlClass = "TarviControl";
constexpr UINT_PTR TickId = 0x7E12;
constexpr UINT TickMs = 1000, VirtualGiveUpTicks = 600;

std::map<HWND, ControlState> Controls;
std::map<HWND, std::unique_ptr<DialogState>> Dialogs;
const DialogTemplate* (*Finder)(int) = nullptr;
std::deque<std::string> Answers;
std::vector<DialogLogEntry> Log;
void (*Inspector)(HWND, int) = nullptr;
bool Interactive = false;
std::vector<HWND> Running;  // modal dialogs, innermost last

DialogState* D(HWND dlg) {
  auto it = Dialogs.find(dlg);
  return it == Dialogs.end() ? nullptr : it->second.get();
}

ControlState* C(HWND h) {
  auto it = Controls.find(h);
  return it == Controls.end() ? nullptr : &it->second;
}

bool IsPage(HWND dlg) { return D(dlg) && (GetWindowLong(dlg, GWL_STYLE) & WS_CHILD); }

// The dialog a page lives in (itself for a dialog of its own).
HWND TopDialog(HWND dlg) {
  while (IsPage(dlg) && D(GetParent(dlg))) dlg = GetParent(dlg);
  return dlg;
}

// The pages inside `dlg`, in creation order.
std::vector<HWND> PagesOf(HWND dlg) {
  std::vector<HWND> pages;
  for (auto& [h, d] : Dialogs)
    if (IsPage(h) && GetParent(h) == dlg) pages.push_back(h);
  std::sort(pages.begin(), pages.end());
  return pages;
}

void Notify(HWND dlg, int id, WORD code) {
  SendMessage(dlg, WM_COMMAND, MakeWParam((WORD)id, code), (LPARAM)GetDlgItem(dlg, id));
}

void Repaint(HWND dlg) {
  if (IsWindow(dlg)) InvalidateRect(dlg, nullptr, FALSE);
}

// Copies an entry out as the list messages do: the whole text and its NUL.
LRESULT CopyItem(const ControlState* s, WPARAM index, LPARAM buffer) {
  if (index >= s->items.size()) return CB_ERR;
  const std::string& t = s->items[index];
  if (buffer) memcpy((char*)buffer, t.c_str(), t.size() + 1);
  return (LRESULT)t.size();
}

bool IsUserInput(UINT msg) {
  return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST);
}

// The messages every control answers the same way: the check and entry
// storage the dialog procedures use, text, focus and painting.
bool CommonMessage(HWND hwnd, ControlState* s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
  *r = 0;
  switch (msg) {
    case BM_GETCHECK: *r = s->check; return true;
    case BM_SETCHECK: s->check = (int)wParam; Repaint(s->dialog); return true;
    case CB_ADDSTRING:
    case LB_ADDSTRING:
      s->items.push_back(lParam ? (const char*)lParam : "");
      Repaint(s->dialog);
      *r = (LRESULT)s->items.size() - 1;
      return true;
    case CB_RESETCONTENT:
    case LB_RESETCONTENT:
      // A list dropped down goes up: it has nothing left to show.
      if (s->kind == ItemCombo) ComboClose(hwnd, false);
      s->hot = -1;
      s->dropTop = 0;
      s->items.clear();
      s->selection = -1;
      s->top = 0;
      Repaint(s->dialog);
      return true;
    case CB_SETCURSEL:
    case LB_SETCURSEL:
      // An index outside the list leaves nothing selected.
      s->selection = (intptr_t)wParam >= 0 && (size_t)wParam < s->items.size() ? (int)wParam : -1;
      Repaint(s->dialog);
      *r = s->selection < 0 ? CB_ERR : s->selection;
      return true;
    case CB_GETCURSEL:
    case LB_GETCURSEL: *r = s->selection; return true;
    case CB_GETCOUNT:
    case LB_GETCOUNT: *r = (LRESULT)s->items.size(); return true;
    case CB_GETLBTEXT:
    case LB_GETTEXT: *r = CopyItem(s, wParam, lParam); return true;
    case WM_SETTEXT:
      *r = DefWindowProc(hwnd, msg, wParam, lParam);
      Repaint(s->dialog);
      return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Repaint(s->dialog); return true;
    case WM_PAINT:
      // The dialog draws its controls with itself.
      ValidateRect(hwnd, nullptr);
      Repaint(s->dialog);
      return true;
  }
  return false;
}

LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ControlState* s = C(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  LRESULT r = 0;
  if (s->kind == ItemTrackbar && TrackbarMessage(hwnd, msg, wParam, lParam, &r)) return r;
  if (s->kind == ItemTab && TabMessage(hwnd, msg, wParam, lParam, &r)) return r;
  if (IsUserInput(msg)) {
    // A disabled control, or one on a disabled or hidden page, takes no
    // input; a capture it held ends.
    if (!ControlTakesInput(hwnd)) {
      if (GetCapture() == hwnd) ReleaseCapture();
      s->pressed = s->hover = s->dragging = false;
      return 0;
    }
    if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && !(s->kind == ItemCombo && s->dropped) &&
        DialogKey(s->dialog, hwnd, msg, (UINT)wParam))
      return 0;
    if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && ControlFocusable(hwnd) && GetFocus() != hwnd)
      SetFocus(hwnd);
    if (!(s = C(hwnd))) return 0;
  }
  switch (s->kind) {
    case ItemEdit:
      if (EditMessage(hwnd, s, msg, wParam, lParam, &r)) return r;
      break;
    case ItemCombo:
      if (ComboMessage(hwnd, s, msg, wParam, lParam)) return 0;
      break;
    case ItemList:
      if (ListMessage(hwnd, s, msg, wParam, lParam)) return 0;
      break;
    case ItemButton:
    case ItemCheckBox:
    case ItemRadio:
      if (ButtonMessage(hwnd, s, msg, wParam, lParam)) return 0;
      break;
    case ItemTrackbar:
      if (TrackbarInput(hwnd, msg, wParam, lParam)) return 0;
      break;
    case ItemTab:
      if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
        TabChoose(hwnd, TabAt(hwnd, POINT{(int16_t)LoWord((DWORD)lParam), (int16_t)HiWord((DWORD)lParam)}));
        return 0;
      }
      if (msg == WM_KEYDOWN && (wParam == VK_LEFT || wParam == VK_RIGHT)) {
        TabChoose(hwnd, s->selection + (wParam == VK_LEFT ? -1 : 1));
        return 0;
      }
      break;
    default: break;
  }
  if (CommonMessage(hwnd, s, msg, wParam, lParam, &r)) return r;
  if (IsUserInput(msg)) return 0;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void Forget(HWND dlg);

LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  DialogState* d = D(hwnd);
  if (d && d->proc && d->proc(hwnd, msg, wParam, lParam)) return TRUE;
  if (!d) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      // A dialog destroyed as a window (a page with the dialog round it).
      Forget(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CLOSE:
      // The close box is Cancel, as Esc is.
      SendMessage(hwnd, WM_COMMAND, MakeWParam(2, BN_CLICKED), 0);
      return 0;
    case WM_PAINT:
      PaintDialog(hwnd);
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_KEYDOWN:
      DialogKey(hwnd, GetFocus(), msg, (UINT)wParam);
      return 0;
    case WM_SYSKEYDOWN:
      if (DialogKey(hwnd, GetFocus(), msg, (UINT)wParam)) return 0;
      break;
    case WM_TIMER:
      if (wParam == TickId) d->ticks++;
      return 0;
    case WM_ACTIVATE:
      // Leaving, the dialog remembers its focused control; coming back
      // (the game restored, another program left) that control has the
      // focus again, so an edit goes on taking the typed text.
      if (LoWord((DWORD)wParam) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(hwnd, f)) d->lastFocus = f;
        return 0;
      }
      // Also while the host's restore of a minimised dialog is still on
      // its way: the keys typed then belong to the control as well.
      if (d->lastFocus && IsWindow(d->lastFocus) && IsChild(hwnd, d->lastFocus) && ControlFocusable(d->lastFocus)) {
        // As it was: an edit keeps its caret and selection.
        HWND back = d->lastFocus;
        ControlState* c = ControlStateOf(back);
        size_t caret = c ? c->caret : 0, anchor = c ? c->anchor : 0;
        SetFocus(back);
        if ((c = ControlStateOf(back)) && c->kind == ItemEdit && GetFocus() == back) {
          c->caret = caret;
          c->anchor = anchor;
          ControlRepaint(hwnd);
        }
      } else if (!GetFocus() || !IsChild(hwnd, GetFocus())) {
        HWND first = DialogFirstFocus(hwnd);
        SetFocus(first ? first : hwnd);
      }
      return 0;
    case WM_NCHITTEST: {
      LRESULT hit = DefWindowProc(hwnd, msg, wParam, lParam);
      return hit == HTCLIENT || hit == HTCAPTION || hit == HTCLOSE ? hit : HTBORDER;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Every time: a reset of the layer forgets the classes.
void RegisterClasses() {
  WNDCLASS wc{};
  wc.lpfnWndProc = DialogProc;
  wc.lpszClassName = DialogClass;
  RegisterClass(&wc);
  WNDCLASS cc{};
  cc.style = CS_DBLCLKS;
  cc.lpfnWndProc = ControlProc;
  cc.lpszClassName = ControlClass;
  RegisterClass(&cc);
}

// Base units from the template font's average character (the width of the
// Latin letters' average, the cell height), fixed ones when no font opens.
void BaseUnits(const DialogTemplate* t, DialogState* d) {
  d->unitW = 6;
  d->unitH = 12;
  d->fontPx = (t->points * 96 + 36) / 72;
  d->face = t->font ? t->font : "";
  int font = FontOpen(t->font, d->fontPx);
  if (!font) return;
  FontMetrics m{};
  const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  int width = FontTextWidth(font, letters, true);
  if (FontGetMetrics(font, &m) && m.height > 0 && width > 0) {
    d->unitW = (width / 26 + 1) / 2;
    d->unitH = m.height;
  }
  FontClose(font);
}

HWND Build(const DialogTemplate* t, HWND owner, DLGPROC proc) {
  RegisterClasses();
  bool page = (t->style & WS_CHILD) != 0;
  if (page && !D(owner)) return 0;
  auto state = std::make_unique<DialogState>();
  state->id = t->id;
  state->proc = proc;
  BaseUnits(t, state.get());
  int w = t->cx * state->unitW / 4, h = t->cy * state->unitH / 8;
  // The template gives the client size; the frame and caption come round it.
  RECT outer{0, 0, w, h};
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  AdjustWindowRectEx(&outer, style, FALSE, WS_EX_DLGMODALFRAME);
  HWND dlg = page ? CreateWindowEx(0, DialogClass, t->caption, WS_CHILD, 0, 0, w, h, owner, 0, 0, nullptr)
                  : CreateWindowEx(WS_EX_DLGMODALFRAME, DialogClass, t->caption, style, 0, 0, outer.right - outer.left,
                                   outer.bottom - outer.top, owner && IsWindow(owner) ? WindowTopLevel(owner) : 0, 0,
                                   0, nullptr);
  if (!dlg) return 0;
  DialogState* d = state.get();
  Dialogs[dlg] = std::move(state);
  for (int i = 0; i < t->count; i++) {
    const DialogItemTemplate& it = t->items[i];
    DWORD cstyle = WS_CHILD | WS_VISIBLE | (it.style & WS_DISABLED);
    HWND c = CreateWindowEx(it.exStyle, ControlClass, it.text ? it.text : "", cstyle, it.x * d->unitW / 4,
                            it.y * d->unitH / 8, it.cx * d->unitW / 4, it.cy * d->unitH / 8, dlg,
                            (HMENU)(uint32_t)(it.id & 0xFFFF), 0, nullptr);
    if (!c) continue;
    ControlState cs{};
    cs.kind = it.kind;
    cs.style = it.style;
    cs.id = it.id;
    cs.dialog = dlg;
    Controls[c] = cs;
    d->controls.push_back({it.id, c});
    if (it.kind == ItemCombo) {
      // A closed combo box covers only its field, so what lies below its
      // list stays within reach.
      RECT r;
      GetWindowRect(c, &r);
      POINT o{r.left, r.top};
      ScreenToClient(dlg, &o);
      Controls[c].dropHeight = r.bottom - r.top;
      MoveWindow(c, o.x, o.y, r.right - r.left, std::min<int>(r.bottom - r.top, ComboFieldHeight(dlg)), FALSE);
    }
  }
  return dlg;
}

// Drops the records of a dialog, its controls and its pages.
void Forget(HWND dlg) {
  DialogState* d = D(dlg);
  if (!d) return;
  for (HWND page : PagesOf(dlg)) Forget(page);
  for (auto& [id, h] : d->controls) {
    Controls.erase(h);
    TrackbarForget(h);
  }
  CanvasClose(&d->canvas);
  Dialogs.erase(dlg);
}

void Destroy(HWND dlg) {
  if (!D(dlg)) return;
  Forget(dlg);
  if (IsWindow(dlg)) DestroyWindow(dlg);
}

// Control `id` of the dialog, else of one of its shown pages.
HWND FindItem(HWND dlg, int id) {
  if (HWND c = GetDlgItem(dlg, id)) return c;
  for (HWND page : PagesOf(dlg)) {
    // Only a page that is shown (the dialog itself may not be, headless).
    if (!(GetWindowLong(page, GWL_STYLE) & WS_VISIBLE)) continue;
    if (HWND c = FindItem(page, id)) return c;
  }
  return 0;
}

// Splits "ID rest" off the front of `s`.
bool TakeInt(std::string* s, long* out) {
  const char* p = s->c_str();
  char* end = nullptr;
  long v = strtol(p, &end, 0);
  if (end == p) return false;
  while (*end == ' ' || *end == '\t') end++;
  *out = v;
  *s = end;
  return true;
}

std::string TakeWord(std::string* s) {
  size_t n = s->find_first_of(" \t");
  std::string w = s->substr(0, n);
  size_t rest = n == std::string::npos ? s->size() : s->find_first_not_of(" \t", n);
  *s = rest == std::string::npos ? "" : s->substr(rest);
  return w;
}

// Whether an answers-file line is blank, a comment, or a well-formed
// action; the fault in `*why` when not.
bool CheckAction(const std::string& raw, std::string* why) {
  std::string line = raw;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line[start] == '#') return true;
  line = line.substr(start);
  std::string shown = line;
  long dialog, control, value;
  if (!TakeInt(&line, &dialog)) {
    *why = "no dialog id in \"" + shown + "\"";
    return false;
  }
  std::string verb = TakeWord(&line);
  bool known = verb == "text" || verb == "check" || verb == "select" || verb == "slide" || verb == "press";
  if (!known) {
    *why = "unknown action \"" + verb + "\" in \"" + shown + "\"";
    return false;
  }
  if (!TakeInt(&line, &control)) {
    *why = "no control id in \"" + shown + "\"";
    return false;
  }
  if (verb == "text") return true;
  if (verb == "press") {
    if (line.empty()) return true;
    *why = "extra words after press in \"" + shown + "\"";
    return false;
  }
  if (!TakeInt(&line, &value) || !line.empty() || (verb == "check" && value != 0 && value != 1)) {
    *why = "\"" + verb + "\" needs " + (verb == "check" ? "0 or 1" : "a number") + " in \"" + shown + "\"";
    return false;
  }
  return true;
}

// Applies one action to the open dialog; 0 for a line it cannot use, -1
// for an action on a control that takes no input now (disabled), refused
// as the user's would be.
int Apply(HWND dlg, std::string line) {
  long id = 0, value = 0;
  std::string verb = TakeWord(&line);
  if (!TakeInt(&line, &id)) return 0;
  HWND c = FindItem(dlg, (int)id);
  if (c && !ControlTakesInput(c)) return -1;
  if (verb == "press") {
    Notify(c ? C(c)->dialog : dlg, (int)id, BN_CLICKED);
    return 1;
  }
  if (!c) return 0;
  ControlState* s = C(c);
  // A control of a page tells its page.
  dlg = s->dialog;
  if (verb == "text") {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    SetWindowText(c, Utf8ToSjisLossy(line.c_str()).c_str());
    Notify(dlg, (int)id, EN_CHANGE);
    return 1;
  }
  if (!TakeInt(&line, &value)) return 0;
  if (verb == "check") {
    // A click on a radio button clears the others of its group.
    if (s->kind == ItemRadio && value)
      RadioSet(c);
    else
      s->check = value ? 1 : 0;
    Notify(dlg, (int)id, BN_CLICKED);
    return 1;
  }
  if (verb == "slide" && s->kind == ItemTrackbar) {
    TrackbarSlide(dlg, c, value);
    return 1;
  }
  if (verb == "select" && s->kind == ItemTab) {
    TabChoose(c, (int)value);
    return 1;
  }
  if (verb == "select") {
    SendMessage(c, s->kind == ItemList ? LB_SETCURSEL : CB_SETCURSEL, (WPARAM)value, 0);
    Notify(dlg, (int)id, s->kind == ItemList ? LBN_SELCHANGE : CBN_SELCHANGE);
    return 1;
  }
  return 0;
}

// The dialog id an answer line is for (-1: none).
int LineDialog(const std::string& line) {
  std::string s = line;
  long id;
  return TakeInt(&s, &id) ? (int)id : -1;
}

void Centre(HWND dlg, HWND owner) {
  RECT r{};
  GetWindowRect(dlg, &r);
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  (void)owner;
  MoveWindow(dlg, (area.right - (r.right - r.left)) / 2, (area.bottom - (r.bottom - r.top)) / 2, r.right - r.left,
             r.bottom - r.top, FALSE);
}

bool IsInput(const MSG& m) {
  return (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
         (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
         (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK);
}

// The dialog with the user: shown, the focus on its first control, input
// to other windows held back, until the procedure ends it. False when the
// program is quitting (the quit message is posted again).
bool RunWithUser(HWND dlg) {
  ShowWindow(dlg, SW_SHOW);
  SetActiveWindow(dlg);
  HWND first = DialogFirstFocus(dlg);
  SetFocus(first ? first : dlg);
  UpdateWindow(dlg);
  SetTimer(dlg, TickId, TickMs, nullptr);
  bool quit = false;
  WPARAM quitCode = 0;
  DialogState* d;
  while ((d = D(dlg)) && !d->ended) {
    if (ClockIsVirtual() && d->ticks >= VirtualGiveUpTicks) {
      ReportLine("dialog %d: no input, cancelled", d->id);
      Notify(dlg, IDCANCEL, BN_CLICKED);
      if ((d = D(dlg)) && !d->ended) EndDialog(dlg, IDCANCEL);
      break;
    }
    MSG m;
    if (!GetMessage(&m, 0, 0, 0)) {
      quit = true;
      quitCode = m.wParam;
      EndDialog(dlg, IDCANCEL);
      break;
    }
    if (IsInput(m)) {
      if (m.hwnd != dlg && !IsChild(dlg, m.hwnd) && WindowTopLevel(m.hwnd) != dlg) continue;
      d->ticks = 0;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  if (IsWindow(dlg)) KillTimer(dlg, TickId);
  if (GetFocus() && (GetFocus() == dlg || IsChild(dlg, GetFocus()))) InputSetTextMode(FALSE);
  if (quit) PostQuitMessage((int)quitCode);
  return !quit;
}

LRESULT RunModal(const DialogTemplate* t, HWND owner, DLGPROC proc, LPARAM param) {
  int id = t->id;
  HWND dlg = Build(t, owner, proc);
  if (!dlg) return -1;
  Centre(dlg, owner);
  HWND top = owner && IsWindow(owner) ? WindowTopLevel(owner) : 0;
  HWND disabled = top && IsWindowEnabled(top) ? top : 0;
  HWND previousFocus = GetFocus();
  if (disabled) EnableWindow(disabled, FALSE);
  Running.push_back(dlg);
  DialogState* d = D(dlg);
  if (proc) proc(dlg, WM_INITDIALOG, 0, param);
  if (Inspector && D(dlg)) Inspector(dlg, id);
  bool scripted = true;
  while ((d = D(dlg)) && !d->ended) {
    // This dialog's next action: the first line for its id, lines for other
    // dialogs staying where they are for theirs.
    auto next = std::find_if(Answers.begin(), Answers.end(),
                             [id](const std::string& l) { return LineDialog(l) == id; });
    if (next != Answers.end()) {
      std::string line = *next;
      Answers.erase(next);
      long ignored;
      TakeInt(&line, &ignored);
      int applied = Apply(dlg, line);
      if (applied == 0) ReportLine("dialog %d: unusable answer \"%s\"", id, line.c_str());
      if (applied < 0) ReportLine("dialog %d: control disabled, answer refused \"%s\"", id, line.c_str());
      continue;
    }
    if (DialogIsInteractive()) {
      RunWithUser(dlg);
      break;
    }
    // Nothing left for this dialog: it is cancelled, and the run remembers
    // that nobody answered it.
    scripted = false;
    ReportLine("dialog %d: unscripted, cancelled", id);
    Notify(dlg, 2, BN_CLICKED);
    if ((d = D(dlg)) && !d->ended) EndDialog(dlg, 2);
  }
  d = D(dlg);
  LRESULT result = d ? d->result : 0;
  Running.erase(std::remove(Running.begin(), Running.end(), dlg), Running.end());
  Destroy(dlg);
  if (disabled && IsWindow(disabled)) {
    EnableWindow(disabled, TRUE);
    if (DialogIsInteractive()) {
      SetActiveWindow(disabled);
      if (previousFocus && IsWindow(previousFocus)) SetFocus(previousFocus);
    }
  }
  Log.push_back(DialogLogEntry{id, result, scripted});
  return result;
}

}  // namespace

DialogState* DialogStateOf(HWND dlg) { return D(dlg); }
HWND DialogTopOf(HWND dlg) { return TopDialog(dlg); }
void ControlNotify(HWND dlg, int id, WORD code) { Notify(dlg, id, code); }
void ControlRepaint(HWND dlg) { Repaint(dlg); }

bool ControlTakesInput(HWND h) {
  const ControlState* s = C(h);
  if (!s || !IsWindowEnabled(h) || !(GetWindowLong(h, GWL_STYLE) & WS_VISIBLE)) return false;
  for (HWND page = s->dialog; IsPage(page); page = GetParent(page))
    if (!IsWindowEnabled(page) || !(GetWindowLong(page, GWL_STYLE) & WS_VISIBLE)) return false;
  return true;
}

bool ControlFocusable(HWND h) {
  const ControlState* s = C(h);
  return s && ControlTakesInput(h) && s->kind != ItemStatic && s->kind != ItemIcon && s->kind != ItemGroup;
}

int ControlFont(const ControlState* s) {
  const DialogState* d = s ? D(s->dialog) : nullptr;
  return d ? FontOpen(d->face.c_str(), d->fontPx) : 0;
}
ControlState* ControlStateOf(HWND control) { return C(control); }
std::vector<HWND> DialogPages(HWND dlg) { return PagesOf(dlg); }

void SetDialogInteractive(bool on) { Interactive = on; }
bool DialogIsInteractive() { return Interactive || Backend() != &HeadlessBackend; }
HWND DialogCurrent() { return Running.empty() ? 0 : Running.back(); }

bool DialogItemScreenRect(HWND dlg, int id, RECT* screen) {
  HWND c = FindItem(dlg, id);
  return c && GetWindowRect(c, screen);
}

HWND DialogFindItem(HWND dlg, int id) { return FindItem(dlg, id); }

bool DialogTabScreenRect(HWND dlg, int id, int index, RECT* screen) {
  HWND c = FindItem(dlg, id);
  RECT r, at;
  if (!c || !C(c) || C(c)->kind != ItemTab || !GetWindowRect(c, &r)) return false;
  if (!SendMessage(c, TCM_GETITEMRECT, (WPARAM)index, (LPARAM)&at)) return false;
  *screen = RECT{r.left + at.left, r.top + at.top, r.left + at.right, r.top + at.bottom};
  return true;
}

LRESULT DialogBoxIndirectParam(HINSTANCE, const DialogTemplate* t, HWND owner, DLGPROC proc, LPARAM param) {
  return t ? RunModal(t, owner, proc, param) : -1;
}

void SetDialogTemplateFinder(const DialogTemplate* (*finder)(int id)) { Finder = finder; }

LRESULT DialogBoxParam(HINSTANCE, int id, HWND owner, DLGPROC proc, LPARAM param) {
  const DialogTemplate* t = Finder ? Finder(id) : nullptr;
  if (!t) return -1;
  return RunModal(t, owner, proc, param);
}

HWND CreateDialogParam(HINSTANCE, int id, HWND owner, DLGPROC proc, LPARAM param) {
  const DialogTemplate* t = Finder ? Finder(id) : nullptr;
  if (!t) return 0;
  HWND dlg = Build(t, owner, proc);
  if (!dlg) return 0;
  if (proc) proc(dlg, WM_INITDIALOG, 0, param);
  // A page waits for the dialog round it to show it.
  if (D(dlg) && (!(t->style & WS_CHILD) || (t->style & WS_VISIBLE))) ShowWindow(dlg, SW_SHOW);
  return dlg;
}

BOOL EndDialog(HWND dlg, LRESULT result) {
  DialogState* d = D(dlg);
  if (!d) return FALSE;
  d->ended = true;
  d->result = result;
  return TRUE;
}

HWND GetDlgItem(HWND dlg, int id) {
  DialogState* d = D(dlg);
  if (!d) return 0;
  for (auto& [cid, h] : d->controls)
    if (cid == id) return h;
  return 0;
}

int GetDlgCtrlID(HWND control) {
  ControlState* s = C(control);
  return s ? s->id : 0;
}

BOOL SetDlgItemText(HWND dlg, int id, const char* text) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SetWindowText(c, text) : FALSE;
}

UINT GetDlgItemText(HWND dlg, int id, char* buffer, int size) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return (UINT)GetWindowText(c, buffer, size);
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SendMessage(c, msg, wParam, lParam) : 0;
}

BOOL CheckRadioButton(HWND dlg, int first, int last, int check) {
  DialogState* d = D(dlg);
  if (!d) return FALSE;
  for (auto& [id, h] : d->controls)
    if (id >= first && id <= last) C(h)->check = id == check ? 1 : 0;
  Repaint(dlg);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  return c ? (UINT)C(c)->check : 0;
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) return FALSE;
  C(c)->check = (int)check;
  Repaint(dlg);
  return TRUE;
}

BOOL MapDialogRect(HWND dlg, RECT* r) {
  DialogState* d = D(dlg);
  if (!d || !r) return FALSE;
  r->left = r->left * d->unitW / 4;
  r->right = r->right * d->unitW / 4;
  r->top = r->top * d->unitH / 8;
  r->bottom = r->bottom * d->unitH / 8;
  return TRUE;
}

int DialogLoadAnswers(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) {
    ReportLine("cannot read the dialog answers file %s", path);
    return 0;
  }
  char line[1024];
  int ok = 1, lineNo = 0;
  std::string why;
  while (fgets(line, sizeof line, f)) {
    lineNo++;
    if (!CheckAction(line, &why)) {
      ReportLine("%s:%d: %s", path, lineNo, why.c_str());
      ok = 0;
    }
  }
  if (ok) {
    rewind(f);
    while (fgets(line, sizeof line, f)) DialogQueueAction(line);
  }
  fclose(f);
  return ok;
}

int DialogQueueAction(const std::string& raw) {
  std::string why;
  if (!CheckAction(raw, &why)) {
    ReportLine("dialog answers: %s", why.c_str());
    return 0;
  }
  std::string line = raw;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line[start] == '#') return 1;
  Answers.push_back(line.substr(start));
  return 1;
}

void DialogReportLeftovers() {
  for (const std::string& line : Answers) ReportLine("dialog answers: never used: %s", line.c_str());
  for (const DialogLogEntry& e : Log)
    if (!e.scripted) ReportLine("dialog answers: dialog %d was left unscripted", e.id);
}

void DialogClearAnswers() { Answers.clear(); }
int DialogAnswersLeft() { return (int)Answers.size(); }
const std::vector<DialogLogEntry>& DialogLog() { return Log; }
void DialogLogClear() { Log.clear(); }
void SetDialogInspector(void (*inspect)(HWND, int)) { Inspector = inspect; }
