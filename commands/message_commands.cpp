// Message and text-window commands: messages, the text area and its fields,
// the font and direction, the user-character sheet, the click-wait mark and
// the keys that end a click wait.
#include "core/script/command_frame.h"
#include "core/script/command_table.h"
#include "core/base/expand.h"
#include "core/script/expr.h"
#include "core/base/wait_keys.h"
#include "core/base/run_state.h"
#include "core/base/script_vars.h"
#include "graphics/window_surface.h"
#include "platform/windows/input.h"
#include "text/def_moji.h"
#include "text/kanji_window.h"
#include "text/mes_display.h"
#include "text/mes_layout.h"
#include "text/text_attrs.h"
#include "text/text_font.h"
#include "text/wait_mark.h"

// Runs the script's message and text-window commands, each named by an opcode in the table at the
// end. A handler steps past the command header with SkipCommandHeader, reads its operands in
// script order, then hands them to the text, wait-mark or wait-key module, so almost no state is
// kept here. Getters read a variable reference and store a module's value through it. The
// click-wait and auto-click handlers return 1, _mes passes on the result of StartMesExpanded, and
// the rest return 0.
static int32_t _mes() {
  SkipCommandHeader();
  int32_t n = EvalExpr();
  // The text follows n in the script, so it is fetched only once n has been read. It is expanded
  // by ExpandMessage straight into the message buffer, with MesBufferSize as the bound.
  FetchTextInto(MesBufferForCommand(), MesBufferSize, ExpandMessage);
  return StartMesExpanded(n);
}

static int32_t _click_wait() {
  SkipCommandHeader();
  StartClickWait(EvalExpr());
  return 1;
}

static int32_t _auto_click_on() {
  SkipCommandHeader();
  SetAutoClick(1);
  return 1;
}

static int32_t _auto_click_off() {
  SkipCommandHeader();
  SetAutoClick(0);
  return 1;
}

static int32_t _set_text_area() {
  SkipCommandHeader();
  // Initialisers in one declaration run left to right, which keeps the reads in script order.
  // EvalExpr calls written directly as arguments of SetTextArea could run in any order and mix up
  // the operands.
  int32_t n = EvalExpr(), x = EvalExpr(), y = EvalExpr(), w = EvalExpr(), h = EvalExpr();
  SetTextArea(n, x, y, w, h);
  return 0;
}

static int32_t _move_text_area() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), x = EvalExpr(), y = EvalExpr();
  MoveTextArea(n, x, y);
  return 0;
}

static int32_t _set_wrap_reserve() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), v = EvalExpr();
  SetWrapReserve(n, v);
  return 0;
}

static int32_t _set_tab_step() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), v = EvalExpr();
  SetTabStep(n, v);
  return 0;
}

static int32_t _set_mes_char() {
  SkipCommandHeader();
  int32_t n = EvalExpr();
  // n is read in its own statement because the order of two reads inside one argument list is
  // unspecified.
  SetMesChar(n, FetchText(WorkText));
  return 0;
}

// The commands that take one window and act on its text area.
template <void (*Act)(int32_t)>
static int32_t WindowCommand() {
  // Act is a template argument, so each table row gets its own plain handler with the action built
  // in. An action must be a void function of one int32_t.
  SkipCommandHeader();
  Act(EvalExpr());
  return 0;
}

// Does the work of rows 14 and 15 in one command, homing first and clearing second.
static void HomeThenClear(int32_t n) {
  TextHome(n);
  ClearTextArea(n);
}
// These wrappers give the calls the exact signature WindowCommand needs; any result of the wrapped
// call is dropped.
static void Home(int32_t n) { TextHome(n); }
static void HomeIndent(int32_t n) { TextHomeKeepIndent(n); }
static void ClearArea(int32_t n) { ClearTextArea(n); }

static int32_t _set_clear_mode() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), v = EvalExpr();
  SetClearMode(n, v);
  return 0;
}

static int32_t _set_clear_colour() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), v = EvalExpr();
  SetClearColour(n, v);
  return 0;
}

static int32_t _set_clear_source() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), src = EvalExpr(), x = EvalExpr(), y = EvalExpr(), key = EvalExpr();
  SetClearSource(n, src, x, y, key);
  return 0;
}

static int32_t _set_font() {
  SkipCommandHeader();
  int32_t size = EvalExpr();
  // The face is optional: without it the command behaves as face 0.
  int32_t face = OperandPresent() ? EvalExpr() : 0;
  static const char Gothic[] = "ＭＳ ゴシック";
  static const char Mincho[] = "ＭＳ 明朝";
  // Odd faces take Mincho and even ones Gothic, while 2 and 3 also pass 1 as the second argument;
  // face 3 is thus Mincho with 1. Any other face creates no font, yet the kanji window is still
  // cleared below.
  switch (face) {
    case 0: CreateTextFont(size, 0, Gothic); break;
    case 1: CreateTextFont(size, 0, Mincho); break;
    case 2: CreateTextFont(size, 1, Gothic); break;
    case 3: CreateTextFont(size, 1, Mincho); break;
  }
  ClearKanjiWindow();
  return 0;
}

static int32_t _set_text_vertical() {
  SkipCommandHeader();
  SetTextVertical(EvalExpr());
  return 0;
}

static int32_t _get_text_vertical() {
  SkipCommandHeader();
  SetVar((uint32_t)EvalExprRef(), TextVertical);
  return 0;
}

static int32_t _load_user_char_sheet() {
  SkipCommandHeader();
  int32_t n = EvalExpr();
  // The sheet is created from the main window's record before anything is loaded into it.
  CreateUserCharSheet(RecordWindow(MainWindowRecord));
  LoadUserCharSheet(n);
  return 0;
}

static int32_t _wait_mark_anime() {
  SkipCommandHeader();
  SetWaitMarkAnime(EvalExpr());
  return 0;
}

static int32_t _wait_mark_fill() {
  SkipCommandHeader();
  int32_t slot = EvalExpr(), colour = EvalExpr(), x = EvalExpr(), y = EvalExpr(), w = EvalExpr(), h = EvalExpr();
  SetWaitMarkFill(slot, colour, x, y, w, h);
  return 0;
}

static int32_t _wait_mark_copy() {
  SkipCommandHeader();
  int32_t slot = EvalExpr(), src = EvalExpr(), sx = EvalExpr(), sy = EvalExpr(), w = EvalExpr(), h = EvalExpr();
  // The destination operands continue the same left-to-right read, after the six of the source.
  int32_t dst = EvalExpr(), dx = EvalExpr(), dy = EvalExpr();
  SetWaitMarkCopy(slot, src, sx, sy, w, h, dst, dx, dy);
  return 0;
}

static int32_t _wait_mark_resume() {
  SkipCommandHeader();
  int32_t slot = EvalExpr(), resume = EvalExpr();
  SetWaitMarkResume(slot, resume);
  return 0;
}

static int32_t _wait_mark_off() {
  SkipCommandHeader();
  WaitMarkOff();
  return 0;
}

static int32_t _get_wait_key() {
  SkipCommandHeader();
  SetVar((uint32_t)EvalExprRef(), WaitClickKey);
  return 0;
}

// The keys of the wait-key indices 0-35.
static UINT WaitKeyOfIndex(int32_t index) {
  // The order of this list is the script's numbering, so entries must not be moved. There is no
  // range check here: the caller must pass 0-35.
  static const UINT First[] = {VK_LBUTTON, VK_RBUTTON, VK_RETURN, VK_ESCAPE, VK_UP,
                               VK_DOWN,    VK_LEFT,    VK_RIGHT,  VK_PRIOR,  VK_NEXT};
  if (index < 10) return First[index];
  // Index 10 gives VK_NUMPAD0 and 19 gives VK_NUMPAD9.
  if (index < 20) return VK_NUMPAD0 + (UINT)(index - 10);
  // Index 20 gives VK_F1 and 35 gives VK_F16, relying on the function key codes being consecutive.
  return VK_F1 + (UINT)(index - 20);
}

static int32_t _set_wait_key() {
  SkipCommandHeader();
  int32_t index = EvalExpr(), v = EvalExpr();
  // An index outside 0-35 is ignored, but only after both operands have been read.
  if (index >= 0 && index <= 35) SetWaitKey(WaitKeyOfIndex(index), v);
  return 0;
}

static int32_t _get_cancel_wait_keys() {
  SkipCommandHeader();
  // The two entries are combined bit by bit, so the result is nonzero when either key is set: 1
  // and 0 read as 1.
  SetVar((uint32_t)EvalExprRef(), WaitKeyTable[VK_RBUTTON] | WaitKeyTable[VK_ESCAPE]);
  return 0;
}

static int32_t _set_cancel_wait_keys() {
  SkipCommandHeader();
  int32_t v = EvalExpr();
  // Right button and Escape are set as a pair, matching the pair that _get_cancel_wait_keys
  // combines.
  SetWaitKey(VK_RBUTTON, v);
  SetWaitKey(VK_ESCAPE, v);
  return 0;
}

// Pairs each opcode with its handler. Scripts refer to the numbers, so a handler may be renamed
// but its number must stay.
static const CommandEntry MessageCommands[] = {
    {9, _mes},
    {10, _set_text_area},
    {11, _set_wrap_reserve},
    {12, _set_tab_step},
    {13, _set_mes_char},
    {14, WindowCommand<Home>},
    {15, WindowCommand<ClearArea>},
    {16, WindowCommand<HomeThenClear>},
    {17, _click_wait},
    {18, _auto_click_on},
    {19, _auto_click_off},
    {93, _set_clear_mode},
    {94, _set_clear_colour},
    {95, _set_clear_source},
    {100, _load_user_char_sheet},
    {124, WindowCommand<HomeIndent>},
    {125, WindowCommand<ClearTextPage>},
    {174, _set_font},
    {188, _wait_mark_anime},
    {189, _wait_mark_fill},
    {190, _wait_mark_copy},
    {191, _wait_mark_resume},
    {192, _wait_mark_off},
    {193, _get_cancel_wait_keys},
    {194, _set_cancel_wait_keys},
    {206, _set_text_vertical},
    {207, _get_text_vertical},
    {215, _get_wait_key},
    {216, _set_wait_key},
    {217, _move_text_area},
};
// A const at namespace scope is local to its file by default; extern makes the group visible to
// the linker.
extern const CommandGroup MessageCommandGroup = {MessageCommands, BuildsAll};
