// Main commands of the choice screen, the keys that end a selection and the
// click areas: building the choice list, starting a selection (and its
// wait), the fixed key values, and the click-area table.
#include "core/script/command_frame.h"
#include "core/base/input.h"
#include "core/base/wait_keys.h"
#include "core/base/run_state.h"
#include "core/base/config.h"
#include "core/base/error.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/script/script_text.h"
#include "graphics/palette.h"
#include "graphics/window_surface.h"
#include "platform/windows/input.h"
#include "platform/windows/window.h"
#include "text/choices.h"
#include "text/click_areas.h"
#include "text/select_keys.h"

namespace {

// Script command handlers that read their operands in script order and hand them to the choice,
// key and click-area functions. Each steps over the command header first, because the operands are
// read from behind it. Results go back through variable references that the script passes as
// operands. Nearly all handlers return 0; _select returns 1 once it has pushed a wait state, and
// _set_select_layer_bpp returns -1 after calling for the program to quit.
constexpr int32_t SelectAsync = 0x2;

int32_t _clear_choices() {
  SkipCommandHeader();
  ClearChoices();
  return 0;
}

int32_t _add_text_choice() {
  SkipCommandHeader();
  int32_t value = EvalExpr();
  // Kept unexpanded: the choice screen expands it at every drawing.
  AddTextChoice(value, FetchString());
  return 0;
}

int32_t _add_area_choice() {
  SkipCommandHeader();
  int32_t v[15];
  // Filled by a loop because C++ leaves the evaluation order of call arguments open; fifteen
  // EvalExpr() calls inside the argument list could mix up the operands.
  for (int32_t& x : v) x = EvalExpr();
  AddAreaChoice(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14]);
  return 0;
}

int32_t _set_choice_links() {
  SkipCommandHeader();
  int32_t n = EvalExpr(), up = EvalExpr(), down = EvalExpr(), left = EvalExpr(), right = EvalExpr();
  SetChoiceLinks(n, up, down, left, right);
  return 0;
}

int32_t _measure_text_choices() {
  SkipCommandHeader();
  // Both references are read before either store, so writing the width cannot affect how the
  // second operand evaluates.
  int32_t rw = EvalExprRef(), rh = EvalExprRef();
  int32_t w = 0, h = 0;
  MeasureTextChoices(&w, &h);
  SetVar((uint32_t)rw, w);
  SetVar((uint32_t)rh, h);
  return 0;
}

int32_t _select() {
  SkipCommandHeader();
  int32_t r = EvalExprRef(), flags = EvalExpr(), n = EvalExpr();
  int32_t x = EvalExpr(), y = EvalExpr(), w = EvalExpr(), h = EvalExpr();
  if (!Select(r, flags, EngineColourTable, n, x, y, w, h)) return CommandFatal("初期化に失敗しました(Select)");
  // Flags 3 give 3 & 2 = 2 and go on to the wait state; flags 1 give 0, and the command ends here
  // without one.
  if (!(flags & SelectAsync)) return 0;
  // Pushed before the message below, since SendMessage runs the window procedure before it returns
  // and the state must already be in place by then.
  PushWaitState(WaitSelect);
  // A press still held from before takes the choice under the pointer at
  // once, as a whole click.
  if (SelectKeyWarp == 1 && (GetAsyncKeyState(PrimaryButtonVk) & 0x8000)) {
    // WM_NCHITTEST takes screen coordinates, which is what GetCursorPos delivers, so no conversion
    // to client coordinates belongs here. The WORD casts keep each coordinate in its own half: x =
    // -5 becomes 0xFFFB.
    POINT p{0, 0};
    GetCursorPos(&p);
    SendMessage(MainWindowHandle(), WM_NCHITTEST, 0, (LPARAM)MakeLong((WORD)p.x, (WORD)p.y));
  }
  return 1;
}

int32_t _set_select_cancel_keys() {
  SkipCommandHeader();
  SetSelectCancelKeys(1, EvalExpr());
  return 0;
}

int32_t _clear_select_cancel_keys() {
  SkipCommandHeader();
  SetSelectCancelKeys(0, 0);
  return 0;
}

int32_t _set_select_decide_keys() {
  SkipCommandHeader();
  SetSelectDecideKeys(1, EvalExpr());
  return 0;
}

int32_t _clear_select_decide_keys() {
  SkipCommandHeader();
  SetSelectDecideKeys(0, 0);
  return 0;
}

int32_t _set_select_key() {
  SkipCommandHeader();
  int32_t key = EvalExpr(), value = EvalExpr();
  SetSelectKey(key, 1, value);
  return 0;
}

int32_t _clear_select_key() {
  SkipCommandHeader();
  SetSelectKey(EvalExpr(), 0, 0);
  return 0;
}

int32_t _get_selected_value() {
  SkipCommandHeader();
  SetVar((uint32_t)EvalExprRef(), GetSelectedValue());
  return 0;
}

int32_t _set_select_warp() {
  SkipCommandHeader();
  SetSelectWarp(EvalExpr());
  return 0;
}

int32_t _set_select_key_warp_on() {
  SkipCommandHeader();
  SetSelectKeyWarp(1);
  return 0;
}

int32_t _set_select_key_warp_off() {
  SkipCommandHeader();
  SetSelectKeyWarp(0);
  return 0;
}

int32_t _set_select_layer_bpp() {
  SkipCommandHeader();
  int32_t bpp = EvalExpr();
  // The depth is set first because CreateSelectLayers is given only a width and a height.
  SetSelectLayerBpp(bpp);
  if (CreateSelectLayers(ConfigNumber(CfgSelectWidth), ConfigNumber(CfgSelectHeight))) return 0;
  // The layer creation asked Retry/Cancel itself; Cancel ends the program.
  QuitProgram();
  return -1;
}

int32_t _get_select_key() {
  SkipCommandHeader();
  SetVar((uint32_t)EvalExprRef(), SelectKey);
  return 0;
}

int32_t _set_click_area() {
  SkipCommandHeader();
  // The area number comes ahead of its fifteen fields, so the command consumes sixteen operands.
  int32_t n = EvalExpr();
  int32_t fields[15];
  for (int32_t& f : fields) f = EvalExpr();
  SetClickArea(n, fields);
  return 0;
}

int32_t _clear_click_area() {
  SkipCommandHeader();
  ClearClickArea(EvalExpr());
  return 0;
}

int32_t _clear_click_areas() {
  SkipCommandHeader();
  ClearClickAreas();
  return 0;
}

const CommandEntry ChoiceCommands[] = {
    {20, _clear_choices},
    {21, _add_text_choice},
    {22, _select},
    {25, _measure_text_choices},
    {26, _add_area_choice},
    {27, _set_select_cancel_keys},
    {28, _clear_select_cancel_keys},
    {109, _set_choice_links},
    {136, _set_select_decide_keys},
    {137, _clear_select_decide_keys},
    {138, _set_select_key},
    {139, _clear_select_key},
    {140, _get_selected_value},
    {141, _set_select_warp},
    {154, _set_click_area},
    {155, _clear_click_area},
    {156, _clear_click_areas},
    {197, _set_select_key_warp_on},
    {198, _set_select_key_warp_off},
    {201, _set_select_layer_bpp},
    {218, _get_select_key},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; extern makes the group
// visible to other files while its table stays private.
extern const CommandGroup ChoiceCommandGroup = {ChoiceCommands, BuildsAll};
