// The choice screen: up to 256 choices (text lines the engine lays out, or
// rectangles the script placed) drawn into a target window in three looks
// (normal, hover, pressed), picked with the mouse or the keys while the
// script waits in the choice wait state. Text choices are drawn into the
// three layer records 256-258 first and copied from there.
//
//   ClearChoices();
//   AddTextChoice(1, "はい");
//   AddTextChoice(2, "いいえ");
//   Select(100, 1 | 2, EngineColourTable, 0, 40, 200, 300, 80);
//   PushWaitState(WaitSelect);      // variable 100 receives 1 or 2
#pragma once
#include <cstdint>
#include <string>

#include "platform/pixels/surface.h"
#include "platform/wintypes.h"

constexpr int ChoiceCapacity = 256;

enum ChoiceKind : int32_t { ChoiceText = 0, ChoiceArea = 1 };
// x of an area choice whose shape and looks come from the icon data.
constexpr int32_t ChoiceIconData = -3;
// normalX of an area choice without drawn looks; pressedX of a disabled one.
constexpr int32_t ChoiceNoLooks = -1;
constexpr int32_t ChoiceDisabled = -2;

enum ChoiceLook { LookNormal = 0, LookHover = 1, LookPressed = 2 };

struct ChoiceItem {
  int32_t value;
  int32_t kind;
  int32_t x, y;  // relative to the selection's offset; icon data: -3 and the rectangle list's index
  int32_t width, height;
  int32_t normalWindow, normalX, normalY;  // each look: its window and top-left there
  int32_t hoverWindow, hoverX, hoverY;
  int32_t pressedWindow, pressedX, pressedY;
  int32_t warpX, warpY;  // -1: computed
  int32_t tabOrder;
  int32_t linkUp, linkDown, linkLeft, linkRight;
  std::string text;  // a text choice's own copy, expanded at every drawing
};

struct SelectStateRec {
  int32_t current;    // -1: none
  int32_t look;       // 0 none, 1 hover, 2 pressed or moved by a key
  int32_t resultVar;
  int32_t target;     // window record
  int32_t offsetX, offsetY;
};

extern ChoiceItem Choices[ChoiceCapacity];
extern int32_t ChoiceCount;
extern SelectStateRec SelectState;
extern int32_t SelectWarp;       // 1: the pointer is moved onto the current choice at the start
extern int32_t SelectStartMode;  // 0: a choice under the pointer at the start becomes current
extern int32_t SelectKeyWarp;    // 1: a press of the primary button is a whole click
extern int32_t SelectLayerBpp;

void ClearChoices();
// Appends a choice; 0 (nothing added) when the list is full.
int AddTextChoice(int32_t value, const char* text);
int AddAreaChoice(int32_t value, int32_t tabOrder, int32_t x, int32_t y, int32_t w, int32_t h, int32_t nw,
                  int32_t nx, int32_t ny, int32_t hw, int32_t hx, int32_t hy, int32_t pw, int32_t px, int32_t py);
// Fields of choice n; 0 for a choice outside the list.
int SetChoiceLinks(int32_t n, int32_t up, int32_t down, int32_t left, int32_t right);
int SetChoiceWarpPoint(int32_t n, int32_t x, int32_t y);

// Queries: the current choice's value (0 when none is current), choice n's
// x, y, width and height (0 for a choice outside the list), its text (null
// for one outside the list).
int32_t GetSelectedValue();
int GetChoiceRect(int32_t n, int32_t rect[4]);
int32_t GetChoiceCount();
int32_t GetCurrentChoice();
const char* GetChoiceText(int32_t n);

void SetSelectWarp(int32_t on);
void SetSelectStartMode(int32_t mode);
void SetSelectKeyWarp(int32_t on);
void SetSelectLayerBpp(int bpp);
// Records 256-258 become off-screen surfaces of w x h at SelectLayerBpp; 0
// when one cannot be made.
int CreateSelectLayers(int w, int h);
// The engine reset: key warp off, horizontal text, start mode 0.
void ClearSelectFlags();

// Prepares the layers, lays out and draws the text choices, decides the
// current choice, moves the pointer and draws every look into the target.
// 1, or 0 when a layer cannot be made.
int Select(int32_t resultVar, int32_t flags, const RGBQUAD* colourTable, int32_t target, int32_t x, int32_t y,
           int32_t w, int32_t h);
// The extent of every text choice in the normal look.
int MeasureTextChoices(int32_t* w, int32_t* h);

// Runs the drawing list at icon-data word `at`; stops at -1, at an operation
// that is not a drawing one, or at the end of the icon data.
void RunDrawList(int32_t at);
// 1 when surface point (px, py) of the target lies in choice c.
int ChoiceHitTest(int32_t c, int px, int py);
// The first (or, with `last`, the last) choice containing the point; -1.
int32_t ChoiceAt(int px, int py, bool last);
// Draws choice c in `look` into the target (text choices from their layer,
// area choices from their look windows or drawing lists).
void DrawChoiceLook(int32_t c, int look);
// Where the pointer goes for choice c, in the target's surface coordinates.
POINT ChoiceWarpPoint(int32_t c);

// The selection ends: the result variable := v and the choice wait state is
// popped.
void EndSelection(int32_t v);

// The mouse while the choice wait state is current (after the click areas).
void SelectLButtonDown(HWND hwnd, int x, int y);
void SelectLButtonUp(HWND hwnd, int x, int y);
void SelectMouseMove(int record, int x, int y);
