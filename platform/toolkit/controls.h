// The toolkit's controls, as records a window keeps and paints into its
// canvas: static text and push buttons (the default one outlined, the
// focused one marked, a pressed one sunk, a label's key letter
// underlined). Texts are UTF-8.
#pragma once
#include <string>
#include <vector>

#include "platform/toolkit/canvas.h"

enum ControlKind { ControlStatic, ControlButton };

struct Control {
  ControlKind kind;
  int id;  // a button's command (IDOK...)
  RECT rect;
  std::string text;  // a static text's lines are separated by '\n'
  bool isDefault = false;
};

// The window face colour and the text colour controls are drawn in.
constexpr DWORD ToolkitFace = 0xD4D0C8;
constexpr DWORD ToolkitText = 0x000000;

// A button's label may mark its key letter with "&" ("&&" is a plain "&"):
// the text as shown, and in `*mark` the byte offset of the underlined
// letter (npos: none).
std::string ShownLabel(const std::string& label, size_t* mark);
// The marked letter, upper case (0: none).
char LabelKey(const std::string& label);
// Underlines the key letter at byte `mark` (npos: none) of a UTF-8 text
// drawn at (x, y), one pixel below the baseline.
void UnderlineKeyLetter(Canvas* c, int font, int x, int y, const std::string& utf8, size_t mark, DWORD ink);
void PaintControl(Canvas* c, int font, const Control& control, bool focused, bool pressed);
// The control under a client point (-1: none); only buttons take clicks.
int ButtonAt(const std::vector<Control>& controls, POINT p);
// Breaks a text into lines no wider than `maxWidth` pixels, at its line
// breaks ("\n" or "\r\n") and, inside a longer line, between characters.
std::vector<std::string> WrapText(int font, const std::string& utf8, int maxWidth);
