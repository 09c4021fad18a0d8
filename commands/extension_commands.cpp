// The extension opcodes 0x300-0x31F: the screen transitions (0x300), the
// gauge overlay (0x301), a search over blocks of variables (0x302) and the
// empty slots after them. Each reads a sub-command byte after its header;
// the player and the installer carry them, the uninstaller leaves the slots
// undefined.
#include <algorithm>

#include "core/script/command_frame.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "graphics/effect_tables.h"
#include "graphics/gauge.h"
#include "graphics/screen_effect.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"

// An unknown sub-command or slot: the box, and the instruction is skipped.
static int32_t SkipUndefined(const char* text) {
  ErrorBox(text, MB_OK | MB_ICONEXCLAMATION);
  ScriptPc = CommandEnd();
  return 0;
}

static int32_t extend00() {
  SkipCommandHeader();
  int8_t sub = (int8_t)FetchByte();
  HWND main = RecordWindow(MainWindowRecord);
  switch (sub) {
    case 0:
      BuildSineTable();
      BuildRampTable();
      StoreScreenSize();
      return 0;
    case 1: {
      int32_t effect = EvalExpr();
      int32_t a = EvalExpr();
      int32_t b = EvalExpr();
      ScreenEffect(main, a, b, effect);
      return 0;
    }
    case 2: {
      int32_t a = EvalExpr();
      int32_t b = EvalExpr();
      DWORD delay = (uint16_t)EvalExpr();
      int32_t step = EvalExpr();
      int32_t end = EvalExpr();
      ScrollEffect(main, a, b, delay, step, end);
      return 0;
    }
    default:
      return SkipUndefined("未定義命令です extend00");
  }
}

// extend01's rows: what operand a sub-command reads and what it does. A
// value row gets the value; a ref row's result is stored in the variable.
enum GaugeOperand { NoOperand, ValueOperand, RefOperand };
struct GaugeRow {
  GaugeOperand operand;
  int32_t (*act)(int32_t value);
};

static const GaugeRow GaugeRows[] = {
    /* 0 */ {ValueOperand, [](int32_t h) { return SetOverlayHidden(h), 0; }},
    /* 1 */ {NoOperand, [](int32_t) { return StopGauges(), 0; }},
    /* 2 */ {ValueOperand, [](int32_t a) { return SetGaugeAnimate(a), 0; }},
    /* 3 */ {RefOperand, [](int32_t) { return Gauge.animate; }},
    /* 4 */ {ValueOperand, [](int32_t w) { return SetOverlayTarget(w), 0; }},
    /* 5 */ {ValueOperand, [](int32_t flag) { return DrawGaugesIfShown(flag), 0; }},
    /* 6 */ {ValueOperand, [](int32_t v) { return SetCursorGauge(v, 1), 0; }},
    /* 7 */ {ValueOperand, [](int32_t v) { return SetCursorGauge(v, 0), 0; }},
    /* 8 */ {RefOperand, [](int32_t) { return Gauge.cursorShown; }},
    /* 9 */ {RefOperand, [](int32_t) { return Gauge.cursorTarget; }},
    /* 10 */ {RefOperand, [](int32_t) { return GaugePerMille(Gauge.cursorShown); }},
    /* 11 */ {RefOperand, [](int32_t) { return GaugePerMille(Gauge.cursorTarget); }},
    /* 12 */ {ValueOperand, [](int32_t v) { return SetDropMarker(v), 0; }},
    /* 13 */ {NoOperand, [](int32_t) { return DropMarkerToLoop(), 0; }},
    /* 14 */ {RefOperand, [](int32_t) { return Gauge.dropPhase >= 6 ? 1 : 0; }},
    /* 15 */ {ValueOperand, [](int32_t v) { return SetBarGauge(v, 1), 0; }},
    /* 16 */ {ValueOperand, [](int32_t v) { return SetBarGauge(v, 0), 0; }},
    /* 17 */ {ValueOperand, [](int32_t v) { return SetBarSplit(v), 0; }},
    /* 18 */ {RefOperand, [](int32_t) { return Gauge.barShown; }},
    /* 19 */ {RefOperand, [](int32_t) { return Gauge.barTarget; }},
    /* 20 */ {RefOperand, [](int32_t) { return GaugePerMille(Gauge.barShown); }},
    /* 21 */ {RefOperand, [](int32_t) { return GaugePerMille(Gauge.barTarget); }},
    /* 22 */ {NoOperand, [](int32_t) { return StartFrameFlash(), 0; }},
    /* 23 */ {RefOperand, [](int32_t) { return Gauge.flashPhase >= 13 ? 1 : 0; }},
    /* 24 */ {ValueOperand, [](int32_t v) { return SetNeedleGauge(v, 1), 0; }},
    /* 25 */ {ValueOperand, [](int32_t v) { return SetNeedleGauge(v, 0), 0; }},
    /* 26 */ {RefOperand, [](int32_t) { return Gauge.needleShown == Gauge.needleTarget ? 1 : 0; }},
};
constexpr unsigned GaugeRowCount = sizeof GaugeRows / sizeof GaugeRows[0];

static int32_t extend01() {
  SkipCommandHeader();
  uint8_t sub = FetchByte();
  if (sub >= GaugeRowCount) return SkipUndefined("未定義命令です extend01");
  const GaugeRow& row = GaugeRows[sub];
  switch (row.operand) {
    case NoOperand:
      row.act(0);
      break;
    case ValueOperand:
      row.act(EvalExpr());
      break;
    case RefOperand: {
      int32_t var = EvalExprRef();
      SetVar((uint32_t)var, row.act(0));
      break;
    }
  }
  return 0;
}

// The part of variables first + lo .. first + hi (offsets, inclusive) that
// lies inside the array, as offsets; false when none does.
static bool VarSpan(int32_t first, int64_t* lo, int64_t* hi) {
  *lo = std::max<int64_t>(*lo, -(int64_t)first);
  *hi = std::min<int64_t>(*hi, (int64_t)ScriptVarCount - 1 - first);
  return *lo <= *hi;
}

// Sub-command 0: the number of the (n + 1)-th variable above 0 in a block.
static void FindPositive(int32_t result, int32_t n, int32_t first, int32_t count) {
  int32_t found = -1;
  int64_t lo = 0, hi = (int64_t)count - 1, seen = 0;
  if (count > 0 && VarSpan(first, &lo, &hi))
    for (int64_t i = lo; i <= hi; i++)
      if (GetVar((uint32_t)(first + i)) > 0 && seen++ == n) {
        found = (int32_t)(first + i);
        break;
      }
  SetVar((uint32_t)result, found);
}

// Sub-command 1: up to eight (offset, value) pairs of the positive
// variables of a block, the rest (-1, 0).
static void ListPositive(int32_t base, int32_t dst, int32_t src, int32_t count) {
  for (int64_t k = 0; k < 16; k++) {
    int64_t v = (int64_t)dst + k;
    if (v >= 0) SetVar((uint32_t)v, k % 2 ? 0 : -1);
  }
  int64_t lo = base, hi = (int64_t)count - 1, pairs = 0;
  if (!VarSpan(src, &lo, &hi)) return;
  for (int64_t i = lo; i <= hi && pairs < 8; i++) {
    int32_t value = GetVar((uint32_t)(src + i));
    if (value <= 0) continue;
    int64_t at = (int64_t)dst + 2 * pairs++;
    if (at >= 0) SetVar((uint32_t)at, (int32_t)i);
    if (at + 1 >= 0) SetVar((uint32_t)(at + 1), value);
  }
}

static int32_t _extend02() {
  SkipCommandHeader();
  int8_t sub = (int8_t)FetchByte();
  switch (sub) {
    case 0: {
      int32_t result = EvalExprRef();
      int32_t n = EvalExpr();
      int32_t first = EvalExprRef();
      int32_t count = EvalExpr();
      FindPositive(result, n, first, count);
      return 0;
    }
    case 1: {
      int32_t base = EvalExpr();
      int32_t dst = EvalExprRef();
      int32_t src = EvalExprRef();
      int32_t count = EvalExpr();
      ListPositive(base, dst, src, count);
      return 0;
    }
    default:
      return SkipUndefined("未定義命令です");
  }
}

// The empty slots say nothing about where they are, unlike other undefined
// opcodes.
static int32_t _extend_undefined() { return SkipUndefined("未定義命令です"); }

static const CommandEntry ExtensionCommands[] = {
    {0x300, extend00}, {0x301, extend01}, {0x302, _extend02},
    {0x303, _extend_undefined}, {0x304, _extend_undefined}, {0x305, _extend_undefined},
    {0x306, _extend_undefined}, {0x307, _extend_undefined}, {0x308, _extend_undefined},
    {0x309, _extend_undefined}, {0x30A, _extend_undefined}, {0x30B, _extend_undefined},
    {0x30C, _extend_undefined}, {0x30D, _extend_undefined}, {0x30E, _extend_undefined},
    {0x30F, _extend_undefined}, {0x310, _extend_undefined}, {0x311, _extend_undefined},
    {0x312, _extend_undefined}, {0x313, _extend_undefined}, {0x314, _extend_undefined},
    {0x315, _extend_undefined}, {0x316, _extend_undefined}, {0x317, _extend_undefined},
    {0x318, _extend_undefined}, {0x319, _extend_undefined}, {0x31A, _extend_undefined},
    {0x31B, _extend_undefined}, {0x31C, _extend_undefined}, {0x31D, _extend_undefined},
    {0x31E, _extend_undefined}, {0x31F, _extend_undefined},
};
extern const CommandGroup ExtensionCommandGroup = {ExtensionCommands, BuildsNavre | BuildsSetup};
