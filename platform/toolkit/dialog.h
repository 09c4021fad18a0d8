// The dialog manager: dialogs built from templates (data the engine hands
// in), their controls as child windows, dialog procedures called with
// WM_INITDIALOG and WM_COMMAND, and the modal run. Texts are Shift-JIS.
// Headless runs take their actions from the scripted dialog answers
// (--dialog-answers FILE); a dialog nothing answers is cancelled and logged.
#pragma once
#include <string>
#include <vector>

#include "platform/windows/scroll.h"
#include "platform/windows/window.h"

constexpr UINT WM_INITDIALOG = 0x0110;

// Button messages and states.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr WPARAM BST_UNCHECKED = 0, BST_CHECKED = 1;
// Combo box messages.
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
// List box messages.
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr LRESULT CB_ERR = -1, LB_ERR = -1;
// Notification codes (the high word of WM_COMMAND's wParam).
constexpr WORD BN_CLICKED = 0, EN_CHANGE = 0x0300, CBN_SELCHANGE = 1, LBN_SELCHANGE = 1, LBN_DBLCLK = 2;

// Control styles the templates use.
constexpr DWORD BS_DEFPUSHBUTTON = 0x01, BS_AUTOCHECKBOX = 0x03, BS_RADIOBUTTON = 0x04, BS_AUTORADIOBUTTON = 0x09,
                BS_GROUPBOX = 0x07, BS_MULTILINE = 0x2000;
constexpr DWORD SS_CENTER = 0x01, SS_ICON = 0x03;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD CBS_DROPDOWNLIST = 0x03;
constexpr DWORD LBS_NOTIFY = 0x01, LBS_NOINTEGRALHEIGHT = 0x100;
// Tab stops, and the first control of a group (radio buttons from one with
// WS_GROUP up to the next control that has it are one tab stop).
constexpr DWORD WS_TABSTOP = 0x00010000, WS_GROUP = 0x00020000;

constexpr WPARAM MakeWParam(WORD low, WORD high) { return (WPARAM)((DWORD)low | ((DWORD)high << 16)); }

using DLGPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

enum DialogItemKind {
  ItemStatic, ItemIcon, ItemButton, ItemCheckBox, ItemRadio, ItemGroup, ItemEdit, ItemList, ItemCombo, ItemTrackbar,
  ItemTab
};

// Trackbars: a position inside a range (0-100 until set). Moving one sends
// the dialog WM_HSCROLL (scroll code in the low word, the position in the
// high word for the thumb's codes, the trackbar as lParam), then
// TB_ENDTRACK once the move is done.
constexpr UINT TBM_GETPOS = WM_USER, TBM_GETRANGEMIN = WM_USER + 1, TBM_GETRANGEMAX = WM_USER + 2,
               TBM_SETPOS = WM_USER + 5, TBM_SETRANGE = WM_USER + 6;
constexpr WORD TB_LINEUP = 0, TB_LINEDOWN = 1, TB_PAGEUP = 2, TB_PAGEDOWN = 3, TB_THUMBPOSITION = 4,
               TB_THUMBTRACK = 5, TB_TOP = 6, TB_BOTTOM = 7, TB_ENDTRACK = 8;
constexpr DWORD TBS_BOTH = 0x0008, TBS_NOTICKS = 0x0010;

// Notifications of the common controls reach the dialog as WM_NOTIFY with
// the header as lParam.
constexpr UINT WM_NOTIFY = 0x004E;
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
// Tab controls: a row (or rows) of tabs over a display area. A click on a
// tab asks the dialog first (TCN_SELCHANGING; a non-zero answer keeps the
// old tab), then selects it and tells TCN_SELCHANGE. The first tab inserted
// is selected.
constexpr UINT TCM_GETITEMCOUNT = 0x1304, TCM_INSERTITEM = 0x1307, TCM_DELETEALLITEMS = 0x1309,
               TCM_GETITEMRECT = 0x130A, TCM_GETCURSEL = 0x130B, TCM_SETCURSEL = 0x130C, TCM_ADJUSTRECT = 0x1328;
constexpr UINT TCN_SELCHANGE = (UINT)-551, TCN_SELCHANGING = (UINT)-552;
constexpr UINT TCIF_TEXT = 0x0001;
struct TCITEM {
  UINT mask;
  DWORD dwState, dwStateMask;
  char* pszText;  // Shift-JIS
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};

struct DialogItemTemplate {
  int id;
  DialogItemKind kind;
  DWORD style;        // kind-specific bits (BS_DEFPUSHBUTTON, SS_CENTER...) and WS_DISABLED
  const char* text;   // Shift-JIS; an icon's resource number as "#102"
  short x, y, cx, cy; // dialog units
  DWORD exStyle = 0;  // WS_EX_CLIENTEDGE: a sunken edge round the control
};

struct DialogTemplate {
  int id;
  const char* caption;  // Shift-JIS, "" for none
  const char* font;     // face name, Shift-JIS
  int points;
  short cx, cy;         // dialog units
  const DialogItemTemplate* items;
  int count;
  // WS_CHILD: a page that lives inside the dialog given as its owner, drawn
  // with it and shown only when asked (WS_VISIBLE shows it at once).
  DWORD style = 0;
};

// Where the manager finds a dialog's template: the engine hands in a finder
// that answers only for the resources its build carries (null: none).
void SetDialogTemplateFinder(const DialogTemplate* (*finder)(int id));

// Runs dialog `id` modally; the value given to EndDialog, or -1 at once
// (the procedure never called) when there is no template for it.
LRESULT DialogBoxParam(HINSTANCE inst, int id, HWND owner, DLGPROC proc, LPARAM param);
// The same over a template the caller holds (the toolkit's own dialogs).
LRESULT DialogBoxIndirectParam(HINSTANCE inst, const DialogTemplate* t, HWND owner, DLGPROC proc, LPARAM param);
// A modeless dialog: created, initialised and shown; 0 without a template.
HWND CreateDialogParam(HINSTANCE inst, int id, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dlg, LRESULT result);
HWND GetDlgItem(HWND dlg, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemText(HWND dlg, int id, const char* text);
UINT GetDlgItemText(HWND dlg, int id, char* buffer, int size);
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL CheckRadioButton(HWND dlg, int first, int last, int check);
UINT IsDlgButtonChecked(HWND dlg, int id);
BOOL CheckDlgButton(HWND dlg, int id, UINT check);
// Dialog units to pixels with the template font's average character size.
BOOL MapDialogRect(HWND dlg, RECT* rect);

// Scripted actions, one per line of the answers file: the dialog's
// resource id, then
//   text ID TEXT     sets the control's text (UTF-8, the rest of the line), as typed
//   check ID 0|1     sets a check box or radio button, as clicked
//   select ID N      selects entry N of a list or combo box, or tab N as clicked
//   slide ID N       moves a trackbar to N, as dragged
//   press ID         presses button ID (WM_COMMAND)
// A control not in the dialog itself is looked for on its shown pages.
// Blank lines and lines beginning with "#" are skipped; any other line that
// is not such an action fails the load, each told with its line number.
// While a dialog is open, the lines for its id are applied in file order;
// lines for other dialogs stay for those. When none is left for it, it is
// cancelled (id 2) and logged as unscripted. docs/scripted_answers.md.
int DialogLoadAnswers(const char* path);
// Appends one action line (as in the file); 0 for a malformed one.
int DialogQueueAction(const std::string& line);
// Tells on stderr the lines never used and the dialogs left unscripted.
void DialogReportLeftovers();
void DialogClearAnswers();
int DialogAnswersLeft();

struct DialogLogEntry {
  int id;
  LRESULT result;
  bool scripted;
};
const std::vector<DialogLogEntry>& DialogLog();
void DialogLogClear();
// Tests look at a dialog just after WM_INITDIALOG, before any action.
void SetDialogInspector(void (*inspect)(HWND dlg, int id));

// A dialog that has no scripted action left runs with the user: shown, its
// controls taking the mouse and the keys (Tab and Shift+Tab move the focus
// through the dialog and the page it shows, Ctrl+Tab turns the pages, Alt
// and a label's "&" letter reach its control, Return presses the focused or
// the default push button, Escape and the close box give IDCANCEL, Space
// clicks, the arrows move in lists, combo boxes, trackbars and radio
// buttons, Alt+Down drops a combo box's list, the focused edit takes typed
// text at its caret) until its procedure ends it. A disabled control takes
// no input, and a scripted action on one is refused and logged. On a real display that is always so; headless runs
// cancel such a dialog instead unless a test switches this on (under the
// virtual clock a dialog then gives up after ten minutes without input).
void SetDialogInteractive(bool on);
bool DialogIsInteractive();
// The dialog up now (the innermost modal one), else 0.
HWND DialogCurrent();
// A control's rectangle on the screen (tests click on it); a control of a
// shown page inside the dialog counts as the dialog's own.
bool DialogItemScreenRect(HWND dlg, int id, RECT* screen);
// Control `id` of the dialog, else of one of its shown pages; 0 for none.
HWND DialogFindItem(HWND dlg, int id);
// Tab `index` of tab control `id` on the screen.
bool DialogTabScreenRect(HWND dlg, int id, int index, RECT* screen);
