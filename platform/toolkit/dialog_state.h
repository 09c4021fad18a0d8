// Inside the toolkit only: the records the dialog manager keeps for each
// dialog and control, shared by its message handling and its painting.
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
};

DialogState* DialogStateOf(HWND dlg);
ControlState* ControlStateOf(HWND control);
// The pages that live inside `dlg` (WS_CHILD dialogs), in creation order.
std::vector<HWND> DialogPages(HWND dlg);

// Painting (dialog_paint.cpp): the whole dialog, its controls included,
// into its canvas and onto its window.
void PaintDialog(HWND dlg);
// The rows a list box shows and the height of one row.
int ListRowHeight(HWND dlg);
int ListVisibleRows(HWND control);
