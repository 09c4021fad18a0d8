// The dialog manager: templates to windows, the control classes' state and
// messages, the dialog procedure's calls and the modal run with its
// scripted answers.
#include "platform/toolkit/dialog.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

#include "platform/fonts/font.h"
#include "platform/host/backend.h"
#include "platform/kernel/sjis.h"
#include "platform/toolkit/trackbar.h"

namespace {

const char* const DialogClass = "TarviDialog";
const char* const ControlClass = "TarviControl";

struct ControlState {
  DialogItemKind kind;
  DWORD style;
  int id;
  int check = 0;
  std::vector<std::string> items;
  int selection = -1;
};

struct DialogState {
  int id;
  DLGPROC proc;
  bool ended = false;
  LRESULT result = 0;
  int unitW = 6, unitH = 12;  // average character width and height in pixels
  std::vector<std::pair<int, HWND>> controls;  // in template (tab) order
};

std::map<HWND, ControlState> Controls;
std::map<HWND, std::unique_ptr<DialogState>> Dialogs;
const DialogTemplate* (*Finder)(int) = nullptr;
std::deque<std::string> Answers;
std::vector<DialogLogEntry> Log;
void (*Inspector)(HWND, int) = nullptr;

DialogState* D(HWND dlg) {
  auto it = Dialogs.find(dlg);
  return it == Dialogs.end() ? nullptr : it->second.get();
}

ControlState* C(HWND h) {
  auto it = Controls.find(h);
  return it == Controls.end() ? nullptr : &it->second;
}

// Copies an entry out as the list messages do: the whole text and its NUL.
LRESULT CopyItem(const ControlState* s, WPARAM index, LPARAM buffer) {
  if (index >= s->items.size()) return CB_ERR;
  const std::string& t = s->items[index];
  if (buffer) memcpy((char*)buffer, t.c_str(), t.size() + 1);
  return (LRESULT)t.size();
}

LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ControlState* s = C(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  LRESULT bar;
  if (s->kind == ItemTrackbar && TrackbarMessage(hwnd, msg, wParam, lParam, &bar)) return bar;
  switch (msg) {
    case BM_GETCHECK: return s->check;
    case BM_SETCHECK: s->check = (int)wParam; InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case CB_ADDSTRING:
    case LB_ADDSTRING:
      s->items.push_back(lParam ? (const char*)lParam : "");
      return (LRESULT)s->items.size() - 1;
    case CB_RESETCONTENT:
    case LB_RESETCONTENT:
      s->items.clear();
      s->selection = -1;
      return 0;
    case CB_SETCURSEL:
    case LB_SETCURSEL:
      // An index outside the list leaves nothing selected.
      s->selection = (intptr_t)wParam >= 0 && (size_t)wParam < s->items.size() ? (int)wParam : -1;
      return s->selection < 0 ? CB_ERR : s->selection;
    case CB_GETCURSEL:
    case LB_GETCURSEL: return s->selection;
    case CB_GETCOUNT:
    case LB_GETCOUNT: return (LRESULT)s->items.size();
    case CB_GETLBTEXT:
    case LB_GETTEXT: return CopyItem(s, wParam, lParam);
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  DialogState* d = D(hwnd);
  if (d && d->proc && d->proc(hwnd, msg, wParam, lParam)) return TRUE;
  if (msg == WM_CLOSE && d) {
    // The close box is Cancel, as Esc is.
    SendMessage(hwnd, WM_COMMAND, MakeWParam(2, BN_CLICKED), 0);
    return 0;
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
  cc.lpfnWndProc = ControlProc;
  cc.lpszClassName = ControlClass;
  RegisterClass(&cc);
}

// Base units from the template font's average character (the width of the
// Latin letters' average, the cell height), fixed ones when no font opens.
void BaseUnits(const DialogTemplate* t, int* w, int* h) {
  *w = 6;
  *h = 12;
  int pixels = (t->points * 96 + 36) / 72;
  int font = FontOpen(t->font, pixels);
  if (!font) return;
  FontMetrics m{};
  const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  int width = FontTextWidth(font, letters, true);
  if (FontGetMetrics(font, &m) && m.height > 0 && width > 0) {
    *w = (width / 26 + 1) / 2;
    *h = m.height;
  }
  FontClose(font);
}

HWND Build(const DialogTemplate* t, HWND owner, DLGPROC proc) {
  RegisterClasses();
  auto state = std::make_unique<DialogState>();
  state->id = t->id;
  state->proc = proc;
  BaseUnits(t, &state->unitW, &state->unitH);
  int w = t->cx * state->unitW / 4, h = t->cy * state->unitH / 8;
  HWND dlg = CreateWindowEx(WS_EX_DLGMODALFRAME, DialogClass, t->caption, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                            w, h, owner && IsWindow(owner) ? owner : 0, 0, 0, nullptr);
  if (!dlg) return 0;
  DialogState* d = state.get();
  Dialogs[dlg] = std::move(state);
  for (int i = 0; i < t->count; i++) {
    const DialogItemTemplate& it = t->items[i];
    DWORD style = WS_CHILD | WS_VISIBLE | (it.style & WS_DISABLED);
    HWND c = CreateWindowEx(0, ControlClass, it.text ? it.text : "", style, it.x * d->unitW / 4, it.y * d->unitH / 8,
                            it.cx * d->unitW / 4, it.cy * d->unitH / 8, dlg, (HMENU)(uint32_t)(it.id & 0xFFFF), 0,
                            nullptr);
    if (!c) continue;
    Controls[c] = ControlState{it.kind, it.style, it.id};
    d->controls.push_back({it.id, c});
  }
  return dlg;
}

void Destroy(HWND dlg) {
  DialogState* d = D(dlg);
  if (!d) return;
  for (auto& [id, h] : d->controls) {
    Controls.erase(h);
    TrackbarForget(h);
  }
  Dialogs.erase(dlg);
  if (IsWindow(dlg)) DestroyWindow(dlg);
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

void Notify(HWND dlg, int id, WORD code) {
  SendMessage(dlg, WM_COMMAND, MakeWParam((WORD)id, code), (LPARAM)GetDlgItem(dlg, id));
}

// Applies one action to the open dialog; 0 for a line it cannot use.
int Apply(HWND dlg, std::string line) {
  long id = 0, value = 0;
  std::string verb = TakeWord(&line);
  if (!TakeInt(&line, &id)) return 0;
  HWND c = GetDlgItem(dlg, (int)id);
  if (verb == "press") {
    Notify(dlg, (int)id, BN_CLICKED);
    return 1;
  }
  if (!c) return 0;
  ControlState* s = C(c);
  if (verb == "text") {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    SetWindowText(c, Utf8ToSjisLossy(line.c_str()).c_str());
    Notify(dlg, (int)id, EN_CHANGE);
    return 1;
  }
  if (!TakeInt(&line, &value)) return 0;
  if (verb == "check") {
    // A click on a radio button clears the others of its run.
    if (s->kind == ItemRadio && value) {
      DialogState* d = D(dlg);
      for (auto& [other, h] : d->controls)
        if (C(h)->kind == ItemRadio) C(h)->check = 0;
    }
    s->check = value ? 1 : 0;
    Notify(dlg, (int)id, BN_CLICKED);
    return 1;
  }
  if (verb == "slide" && s->kind == ItemTrackbar) {
    TrackbarSlide(dlg, c, value);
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

}  // namespace

void SetDialogTemplateFinder(const DialogTemplate* (*finder)(int id)) { Finder = finder; }

LRESULT DialogBoxParam(HINSTANCE, int id, HWND owner, DLGPROC proc, LPARAM param) {
  const DialogTemplate* t = Finder ? Finder(id) : nullptr;
  if (!t) return -1;
  HWND dlg = Build(t, owner, proc);
  if (!dlg) return -1;
  Centre(dlg, owner);
  HWND disabled = owner && IsWindow(owner) && IsWindowEnabled(owner) ? owner : 0;
  if (disabled) EnableWindow(disabled, FALSE);
  DialogState* d = D(dlg);
  if (proc) proc(dlg, WM_INITDIALOG, 0, param);
  if (Inspector && D(dlg)) Inspector(dlg, id);
  bool scripted = true;
  while ((d = D(dlg)) && !d->ended) {
    if (!Answers.empty() && LineDialog(Answers.front()) == id) {
      std::string line = Answers.front();
      Answers.pop_front();
      long ignored;
      TakeInt(&line, &ignored);
      if (!Apply(dlg, line)) fprintf(stderr, "dialog %d: unusable answer \"%s\"\n", id, line.c_str());
      continue;
    }
    // Nothing left for this dialog: it is cancelled, and the run remembers
    // that nobody answered it.
    scripted = false;
    fprintf(stderr, "dialog %d: unscripted, cancelled\n", id);
    Notify(dlg, 2, BN_CLICKED);
    if ((d = D(dlg)) && !d->ended) EndDialog(dlg, 2);
  }
  LRESULT result = d ? d->result : 0;
  Destroy(dlg);
  if (disabled && IsWindow(disabled)) EnableWindow(disabled, TRUE);
  Log.push_back(DialogLogEntry{id, result, scripted});
  return result;
}

HWND CreateDialogParam(HINSTANCE, int id, HWND owner, DLGPROC proc, LPARAM param) {
  const DialogTemplate* t = Finder ? Finder(id) : nullptr;
  if (!t) return 0;
  HWND dlg = Build(t, owner, proc);
  if (!dlg) return 0;
  if (proc) proc(dlg, WM_INITDIALOG, 0, param);
  if (D(dlg)) ShowWindow(dlg, SW_SHOW);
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
    fprintf(stderr, "dialog answers: cannot read %s\n", path);
    return 0;
  }
  char line[1024];
  int ok = 1;
  while (fgets(line, sizeof line, f))
    if (!DialogQueueAction(line)) ok = 0;
  fclose(f);
  return ok;
}

int DialogQueueAction(const std::string& raw) {
  std::string line = raw;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line[start] == '#') return 1;
  line = line.substr(start);
  if (LineDialog(line) < 0) {
    fprintf(stderr, "dialog answers: no dialog id in \"%s\"\n", line.c_str());
    return 0;
  }
  Answers.push_back(line);
  return 1;
}

void DialogClearAnswers() { Answers.clear(); }
int DialogAnswersLeft() { return (int)Answers.size(); }
const std::vector<DialogLogEntry>& DialogLog() { return Log; }
void DialogLogClear() { Log.clear(); }
void SetDialogInspector(void (*inspect)(HWND, int)) { Inspector = inspect; }
