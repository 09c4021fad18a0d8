// Inside the toolkit only: the records the dialog manager keeps for each
// dialog and control, shared by its message handling, its controls' files
// and its painting.
#pragma once
#include <string>
#include <vector>

#include "platform/toolkit/canvas.h"
#include "platform/toolkit/dialog.h"

struct ControlState {
  DialogItemKind kind;
  DWORD style;
  int id;
  HWND dialog = 0;
  int check = 0;
  std::vector<std::string> items;  // Shift-JIS
  int selection = -1;
  int top = 0;           // a list's first visible row
  bool pressed = false;  // a button held down by the mouse
  bool hover = false;    // ... with the pointer still on it
  // An edit: the caret and the other end of the selection (byte offsets at
  // character starts), the pixels scrolled off at the left, a mouse drag
  // under way, and a lead byte waiting for its trail byte.
  size_t caret = 0, anchor = 0;
  int scroll = 0;
  bool dragging = false;
  int lead = -1;
  // A combo box's dropped list: the row under the pointer or the arrows,
  // and the list's first shown row.
  // The window is as high as the closed box; the template's height is
  // the whole, the list included.
  bool dropped = false;
  int hot = -1;
  int dropTop = 0;
  int dropHeight = 0;
};

struct DialogState {
  int id;
  DLGPROC proc;
  bool ended = false;
  LRESULT result = 0;
  int unitW = 6, unitH = 12;  // average character width and height in pixels
  int fontPx = 12;            // the template font's pixel size
  std::string face;           // the template font's face, Shift-JIS
  std::vector<std::pair<int, HWND>> controls;  // in template (tab) order
  Canvas canvas;
  UINT ticks = 0;  // seconds of an interactive run without input
  // The control that had the focus when the dialog lost the activation;
  // it gets it back when the dialog is activated again.
  HWND lastFocus = 0;
};

DialogState* DialogStateOf(HWND dlg);
ControlState* ControlStateOf(HWND control);
// The pages that live inside `dlg` (WS_CHILD dialogs), in creation order.
std::vector<HWND> DialogPages(HWND dlg);
// The dialog a page lives in (itself for a dialog of its own).
HWND DialogTopOf(HWND dlg);

// Tells a control's dialog WM_COMMAND with `code`; redraws a dialog.
void ControlNotify(HWND dlg, int id, WORD code);
void ControlRepaint(HWND dlg);
// A control that can take the focus and input now: shown, enabled, and so
// is the page it sits on.
bool ControlTakesInput(HWND control);
bool ControlFocusable(HWND control);
// The template font of a control's dialog opened at its size (0: none);
// the caller closes it.
int ControlFont(const ControlState* s);

// Keys every dialog handles the same way (dialog_keys.cpp): Tab and
// Shift+Tab through the sheet and its shown page, Ctrl+Tab between pages,
// Alt and a label's letter, Return, Escape. True when the key was taken.
bool DialogKey(HWND dlg, HWND focus, UINT msg, UINT vk);
// The control a dialog opens with the focus on (0: none).
HWND DialogFirstFocus(HWND top);

// Buttons, check boxes and radio buttons (buttons.cpp).
void ButtonClick(HWND h);
// Checks radio button `h` and clears the others of its group.
void RadioSet(HWND h);
// The radio buttons of the group `h` lies in, in template order: its
// dialog's controls from the one with WS_GROUP at or before it up to the
// next one with WS_GROUP.
std::vector<HWND> RadioGroup(HWND h);
int ButtonMessage(HWND h, ControlState* s, UINT msg, WPARAM wParam, LPARAM lParam);

// List boxes (list_box.cpp): `notify` tells the dialog of the change.
void ListSelect(HWND h, int index, bool notify);
// The arrows, Page Up/Down (by `page` rows), Home and End move the
// selection of list or combo box `h`; 0 for any other key.
int ListStepKey(HWND h, ControlState* s, WPARAM key, int page);
int ListMessage(HWND h, ControlState* s, UINT msg, WPARAM wParam, LPARAM lParam);

// Combo boxes (combo_box.cpp). The dropped list, drawn over the dialog
// round the combo box in that dialog's client coordinates.
int ComboMessage(HWND h, ControlState* s, UINT msg, WPARAM wParam, LPARAM lParam);
struct ComboDrop {
  HWND combo = 0;
  RECT rect{};      // the list, frame included
  int rowH = 1, rows = 0;
};
bool ComboDroppedIn(HWND top, ComboDrop* drop);
void ComboClose(HWND h, bool take);

// Edits (edit_control.cpp).
int EditMessage(HWND h, ControlState* s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// The shown part: the text's left edge against the box's inner left, the
// caret's and the selection's pixel offsets in the text.
struct EditView {
  int scroll = 0;
  int caretX = 0, selFrom = 0, selTo = 0;
};
EditView EditLayout(HWND h, int font, int room);

// Painting (dialog_paint.cpp): the whole dialog, its controls included,
// into its canvas and onto its window.
void PaintDialog(HWND dlg);
// The rows a list box shows and the height of one row.
int ListRowHeight(HWND dlg);
int ListVisibleRows(HWND control);
// The height of a closed combo box.
int ComboFieldHeight(HWND dlg);
