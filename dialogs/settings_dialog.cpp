// The settings sheet (see settings_dialog.h): the option tables, the sheet's
// procedure with its tabs and pages, filling the controls from the bound
// variables and reading them back on OK.
#include "dialogs/settings_dialog.h"

#include <cstdio>
#include <cstring>

#include "core/base/script_vars.h"
#include "dialogs/script_dialogs.h"
#include "platform/kernel/path.h"
#include "platform/kernel/sjis.h"
#include "platform/windows/box.h"

// Runs a tabbed settings sheet whose controls are described by a fixed page table and bound to
// script variables through these global tables. The tables must be filled before RunConfigDialog,
// because the sheet reads them while it handles WM_INITDIALOG. From there OpenPages creates the
// page windows, fills them and picks the first page; OK copies the controls back into the
// variables, and both buttons then destroy the pages. PageWindows is the state shared by all these
// steps: a null entry means the page is not in this sheet, and every loop skips it.
ConfigOptionTablesRecord ConfigOptionTables;

namespace {

constexpr int TabId = 1030, RateButton = 1069;
constexpr int RatePage = 10, RateItem = 4, CddaPage = 8;

// NoItem must stay 0: Pages lists fewer than six items for some pages, and the rest are
// zero-initialised, which makes the fill and read loops pass over them.
enum ItemKind : uint8_t { NoItem, Slider, Combo, Check, Drive, Rate };
struct ItemDef {
  ItemKind kind;
  int id;
};
struct PageDef {
  int resource;
  const char* title;
  ItemDef items[ConfigItemsPerPage];
};

// The row number is the page number used in the mask, the option tables and PageWindows, so rows
// cannot be reordered freely. Control ids repeat between pages (1038 is a check box on page 2 and
// a combo box on page 3), which works because each lookup goes through the page's own window.
const PageDef Pages[ConfigPageCount] = {
    {156, "メッセージとフレーム", {{Slider, 1022}, {Combo, 1031}, {Slider, 1024}, {Slider, 1025}}},
    {157, "オートシナリオ", {{Slider, 1032}, {Slider, 1033}, {Slider, 1035}, {Combo, 1034}, {Check, 1021}}},
    {159,
     "演出/スキップ/マウス制御",
     {{Combo, 1049}, {Check, 1037}, {Check, 1038}, {Check, 1039}, {Check, 1040}, {Check, 1041}}},
    {160, "右クリックとホイールボタン", {{Combo, 1038}, {Check, 1039}, {Combo, 1040}, {Check, 1041}}},
    {161, "音楽と音声", {{Drive, 1042}, {Check, 1043}, {Check, 1044}}},
    // Item 2's check box is not in the page: OK clears its bit.
    {162, "ムービー", {{Combo, 1045}, {Combo, 1032}, {Check, 1046}}},
    {163, "セーブファイルと前へ戻る", {{Combo, 1047}, {Combo, 1048}}},
    {164, "右クリックとホイールボタン", {{Combo, 1110}, {Check, 1111}, {Combo, 1112}, {Check, 1113}, {Combo, 1114}}},
    {165, "サウンド", {{Check, 1115}, {Check, 1116}, {Drive, 1117}, {Combo, 1118}, {Check, 1119}}},
    {166, "DirectSound", {{Check, 1120}, {Check, 1121}, {Combo, 1122}, {Check, 1123}, {Combo, 1124}}},
    {167, "その他", {{Combo, 1123}, {Combo, 1124}, {Check, 1125}, {Check, 1126}, {Rate, RateButton}}},
};
// The CD-audio group of page 8, disabled unless the flag allows it.
const int CddaControls[] = {1063, 1064, 1065, 1117, 1118};

// The open sheet's page windows, one per page number.
HWND PageWindows[ConfigPageCount];

// The sum is made in 64 bits so that a huge page number cannot wrap into the valid range. Only the
// combined index is checked: page 1, item 2 gives 8, and page 0, item 8 gives the same slot.
int Slot(int32_t page, int32_t item) {
  int64_t at = (int64_t)page * ConfigItemsPerPage + item;
  return at >= 0 && at < ConfigOptionCount ? (int)at : -1;
}

bool Shown(int page) { return (ConfigOptionTables.pageMask >> page) & 1; }

// These helpers index the tables unchecked; page must be 0-10 and item 0-5, as the loops over
// Pages guarantee.
int32_t VarOf(int page, int item) { return ConfigOptionTables.variable[page * ConfigItemsPerPage + item]; }
int32_t ParamOf(int page, int item) { return ConfigOptionTables.parameter[page * ConfigItemsPerPage + item]; }
int32_t CountOf(int page, int item) { return ConfigOptionTables.count[page * ConfigItemsPerPage + item]; }
int32_t ValueOf(int page, int item) { return GetVar((uint32_t)VarOf(page, item)); }
// The parameter is a bit number, not a mask: 3 gives 8. Masking with 31 keeps the shift defined,
// so 33 acts as 1.
uint32_t BitOf(int page, int item) { return 1u << (ParamOf(page, item) & 31); }

void CentreDialog(HWND dlg) {
  RECT r{};
  GetWindowRect(dlg, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  MoveWindow(dlg, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, FALSE);
}

// The range goes first because a trackbar limits a new position to its current range. Only the low
// 16 bits of the parameter count, as the maximum travels in the high word of lParam.
void FillConfigSlider(HWND page, int id, int p, int i) {
  WORD high = (WORD)(ParamOf(p, i) & 0xFFFF);
  SendDlgItemMessage(page, id, TBM_SETRANGE, 1, (LPARAM)MakeLong(0, high));
  SendDlgItemMessage(page, id, TBM_SETPOS, 1, ValueOf(p, i));
}

// The variable holds an index within this list, not a string slot: with parameter 10 and count 3
// the box lists slots 10 to 12, and value 1 selects slot 11.
void FillConfigCombo(HWND page, int id, int p, int i) {
  SendDlgItemMessage(page, id, CB_RESETCONTENT, 0, 0);
  // Only the slots that exist are listed.
  int64_t first = ParamOf(p, i), end = first + CountOf(p, i);
  // A negative first slot moves the start to 0 but not the end: parameter -2 with count 5 lists
  // slots 0 to 2.
  for (int64_t n = first < 0 ? 0 : first; n < end && n < ConfigStringCount; n++)
    SendDlgItemMessage(page, id, CB_ADDSTRING, 0, (LPARAM)ConfigOptionTables.strings[n]);
  SendDlgItemMessage(page, id, CB_SETCURSEL, (WPARAM)(intptr_t)ValueOf(p, i), 0);
}

void FillConfigCheck(HWND page, int id, int p, int i) {
  CheckDlgButton(page, id, ((uint32_t)ValueOf(p, i) & BitOf(p, i)) ? BST_CHECKED : BST_UNCHECKED);
}

// The automatic entry, then A: to Z: by their types; entry 0 is automatic.
void FillDriveCombo(HWND page, int id, int p, int i) {
  // The variable is the entry index, so 0 is automatic, 1 is A: and 26 is Z:. This is one higher
  // than the numbering of CddaDriveDlgParams, where A: is 0.
  SendDlgItemMessage(page, id, CB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(page, id, CB_ADDSTRING, 0, (LPARAM) "自動設定(OSで設定)");
  for (char letter = 'A'; letter <= 'Z'; letter++) {
    char root[4] = {letter, ':', '\\', 0};
    char entry[64];
    snprintf(entry, sizeof entry, "%c:%s", letter, DriveTypeName(GetDriveTypeA(root)));
    SendDlgItemMessage(page, id, CB_ADDSTRING, 0, (LPARAM)entry);
  }
  SendDlgItemMessage(page, id, CB_SETCURSEL, (WPARAM)(intptr_t)ValueOf(p, i), 0);
}

// Needs page 10 open and does nothing otherwise. It rereads the variable each time, so it serves
// both the first fill and the click that resets the rate; a rate of 0 means none is remembered and
// greys the button.
void UpdateRateResetButton() {
  HWND page = PageWindows[RatePage];
  if (!page) return;
  int32_t rate = ValueOf(RatePage, RateItem);
  char text[96];
  if (rate)
    snprintf(text, sizeof text, "記憶している周波数のリセット[%dHz](&R)", rate);
  else
    snprintf(text, sizeof text, "記憶している周波数のリセット(&R)");
  SetDlgItemText(page, RateButton, text);
  EnableWindow(GetDlgItem(page, RateButton), rate ? TRUE : FALSE);
}

void FillConfigPages() {
  for (int p = 0; p < ConfigPageCount; p++) {
    HWND page = PageWindows[p];
    if (!page) continue;
    for (int i = 0; i < ConfigItemsPerPage; i++) {
      const ItemDef& it = Pages[p].items[i];
      switch (it.kind) {
        case Slider: FillConfigSlider(page, it.id, p, i); break;
        case Combo: FillConfigCombo(page, it.id, p, i); break;
        case Check: FillConfigCheck(page, it.id, p, i); break;
        case Drive: FillDriveCombo(page, it.id, p, i); break;
        default: break;
      }
    }
  }
  // The Rate item falls to the default case above, so its button is set up here, once all pages
  // are filled.
  UpdateRateResetButton();
  // Disabling happens after filling and affects input only: the greyed controls still show their
  // values, and OK still reads them back.
  if (!(ConfigOptionTables.cddaFlag & 1) && PageWindows[CddaPage])
    for (int id : CddaControls) EnableWindow(GetDlgItem(PageWindows[CddaPage], id), FALSE);
}

// Variables of pages that are not open stay untouched, and so does the remembered rate, which has
// no case here.
void ReadConfigPages() {
  for (int p = 0; p < ConfigPageCount; p++) {
    HWND page = PageWindows[p];
    if (!page) continue;
    for (int i = 0; i < ConfigItemsPerPage; i++) {
      const ItemDef& it = Pages[p].items[i];
      uint32_t var = (uint32_t)VarOf(p, i);
      switch (it.kind) {
        case Slider: SetVar(var, (int32_t)SendDlgItemMessage(page, it.id, TBM_GETPOS, 0, 0)); break;
        case Combo:
        case Drive: {
          // A missing control reads as nothing selected.
          HWND c = GetDlgItem(page, it.id);
          // Without the null test a missing box would read as 0, the first entry, since a message
          // to no window returns 0. An empty selection gives CB_ERR, also -1, and filling the box
          // with -1 later clears its selection again.
          SetVar(var, c ? (int32_t)SendMessage(c, CB_GETCURSEL, 0, 0) : -1);
          break;
        }
        case Check: {
          // The variable is read afresh for each box, so several boxes can share one: value 5 with
          // bit 2 checked becomes 7, and a following box with bit 1 unchecked makes it 6.
          uint32_t v = (uint32_t)GetVar(var), bit = BitOf(p, i);
          SetVar(var, (int32_t)(IsDlgButtonChecked(page, it.id) ? v | bit : v & ~bit));
          break;
        }
        default: break;
      }
    }
  }
}

// Shows page `shown` and hides the others.
void ShowOnly(int shown) {
  for (int p = 0; p < ConfigPageCount; p++)
    if (PageWindows[p]) ShowWindow(PageWindows[p], p == shown ? SW_SHOW : SW_HIDE);
}

// The page at tab position `tab`, -1 when none.
int PageAtTab(int tab) {
  // Tabs exist only for the pages in the mask, so positions and page numbers differ: with pages 0,
  // 2 and 5 open, tab 1 is page 2. A tab of -1, meaning no selection, matches nothing.
  int position = 0;
  for (int p = 0; p < ConfigPageCount; p++) {
    if (!PageWindows[p]) continue;
    if (position++ == tab) return p;
  }
  return -1;
}

void OpenPages(HWND sheet) {
  HWND tab = GetDlgItem(sheet, TabId);
  for (int p = 0; p < ConfigPageCount; p++) {
    PageWindows[p] = 0;
    if (!Shown(p)) continue;
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = (char*)Pages[p].title;
    // Pages are inserted in ascending order, and PageAtTab and the position count below rely on
    // the tabs keeping it.
    SendMessage(tab, TCM_INSERTITEM, (WPARAM)p, (LPARAM)&item);
    PageWindows[p] = CreateDialogParam(0, Pages[p].resource, sheet, ConfigPageDlgProc, 0);
  }
  FillConfigPages();
  // Every page over the tab control's display area.
  RECT area{};
  GetClientRect(tab, &area);
  // TCM_ADJUSTRECT with FALSE shrinks the control's rectangle to the area below the tabs. The
  // result is relative to the tab control, while pages are placed relative to the sheet, so the
  // control's own origin is added: origin (10, 8) and area corner (4, 24) put a page at (14, 32).
  SendMessage(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
  RECT at{};
  GetWindowRect(tab, &at);
  POINT origin{at.left, at.top};
  ScreenToClient(sheet, &origin);
  for (HWND page : PageWindows)
    if (page)
      MoveWindow(page, origin.x + area.left, origin.y + area.top, area.right - area.left, area.bottom - area.top,
                 FALSE);
  // The page the variable names; one outside the sheet's pages shows the
  // first page, as its tab is the one selected.
  int first = GetVar((uint32_t)ConfigOptionTables.pageVariable);
  // With no page open this yields -1; the count below then stays 0 and ShowOnly hides everything.
  if (first < 0 || first >= ConfigPageCount || !PageWindows[first]) first = PageAtTab(0);
  int position = 0;
  for (int p = 0; p < first; p++) position += PageWindows[p] ? 1 : 0;
  ShowOnly(first);
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so the page has to be shown explicitly, and the page
  // variable keeps its value until the user changes tabs.
  SendMessage(tab, TCM_SETCURSEL, (WPARAM)position, 0);
}

// May be called repeatedly, since each handle is cleared. IsWindow covers pages that were already
// destroyed together with the sheet.
void ClosePages() {
  for (HWND& page : PageWindows) {
    if (page && IsWindow(page)) DestroyWindow(page);
    page = 0;
  }
}

}  // namespace

// The CD-audio flag and the page fields also keep their values.
void ClearConfigOptions() {
  memset(ConfigOptionTables.variable, 0, sizeof ConfigOptionTables.variable);
  memset(ConfigOptionTables.parameter, 0, sizeof ConfigOptionTables.parameter);
  memset(ConfigOptionTables.count, 0, sizeof ConfigOptionTables.count);
}

int BindConfigOptionVar(int32_t page, int32_t item, int32_t variable) {
  int at = Slot(page, item);
  if (at < 0) return 0;
  ConfigOptionTables.variable[at] = variable;
  return 1;
}

int SetConfigOptionParam(int32_t page, int32_t item, int32_t value) {
  int at = Slot(page, item);
  if (at < 0) return 0;
  ConfigOptionTables.parameter[at] = value;
  return 1;
}

int SetConfigOptionCount(int32_t page, int32_t item, int32_t value) {
  int at = Slot(page, item);
  if (at < 0) return 0;
  ConfigOptionTables.count[at] = value;
  return 1;
}

int SetConfigOptionString(int32_t n, const char* text) {
  if (n < 0 || n >= ConfigStringCount) return 0;
  char* slot = ConfigOptionTables.strings[n];
  size_t len = 0;
  // A longer text is cut before the character that would not fit.
  while (text[len]) {
    // A lead byte directly before the NUL counts as one byte, so the loop cannot step over the
    // terminator. After 126 single bytes a two-byte character would make 128, above the limit of
    // 127, and the text ends at 126.
    size_t step = _ismbblead((unsigned char)text[len]) && text[len + 1] ? 2 : 1;
    if (len + step > ConfigStringSize - 1) break;
    len += step;
  }
  memcpy(slot, text, len);
  slot[len] = 0;
  return 1;
}

void SetConfigCddaFlag(int32_t flag) { ConfigOptionTables.cddaFlag = flag; }

// Shared by all pages. Returning TRUE for WM_INITDIALOG leaves the default focus to the dialog
// manager.
LRESULT ConfigPageDlgProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && LoWord((DWORD)wParam) == RateButton) {
    // The remembered rate is forgotten at once, whatever the sheet ends with.
    SetVar((uint32_t)VarOf(RatePage, RateItem), 0);
    UpdateRateResetButton();
    return TRUE;
  }
  return FALSE;
}

LRESULT ConfigOptionDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      OpenPages(dlg);
      CentreDialog(dlg);
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR* h = (const NMHDR*)lParam;
      if (!h || h->idFrom != TabId || h->code != TCN_SELCHANGE) return FALSE;
      // The notification does not carry the new tab, so the control is asked for it.
      int page = PageAtTab((int)SendDlgItemMessage(dlg, TabId, TCM_GETCURSEL, 0, 0));
      if (page < 0) return FALSE;
      ShowOnly(page);
      // The page shown last stays in the variable, also after Cancel.
      SetVar((uint32_t)ConfigOptionTables.pageVariable, page);
      return FALSE;
    }
    case WM_COMMAND: {
      int id = LoWord((DWORD)wParam);
      if (id != IDOK && id != IDCANCEL) return FALSE;
      // The values live only in the page controls, so they must be read before ClosePages destroys
      // the windows. Cancel skips the reading, and the result is 1 either way.
      if (id == IDOK) ReadConfigPages();
      ClosePages();
      EndDialog(dlg, 1);
      return TRUE;
    }
  }
  return FALSE;
}

void RunConfigDialog(HWND owner, int32_t mask, int32_t pageVariable) {
  // Keeps bits 0 to 10 (mask 2047), one per row of Pages. Both fields must be set before the
  // dialog runs, as OpenPages uses them during the call.
  ConfigOptionTables.pageMask = mask & ((1 << ConfigPageCount) - 1);
  ConfigOptionTables.pageVariable = pageVariable;
  RunScriptDialog(158, owner, ConfigOptionDlgProc);
  // A sheet that ended without its own close (the program quitting).
  ClosePages();
}
