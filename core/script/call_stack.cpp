// The stack and jump statements: value pushes and pops (0x216-0x219), goto,
// gosub and return (0x21A-0x21C), computed and table jumps (0x240-0x243),
// marks and the mark search (0x245, 0x246), conditional gotos and label
// values (0x24E, 0x24F, 0x251), `_get_pc`, the event returns of label
// handlers (`_event_return`, 0xEA) and the local-frame call (0xE8, 0xE9).
//
// Every position is an offset in the running text: labels, the targets of
// computed jumps and the return offsets on `SocStack` alike.
#include "core/script/call_stack.h"
#include "core/script/records.h"

#include <cstdio>

#include "core/script/command_frame.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/base/script_vars.h"
#include "core/script/soc_stack.h"
#include "core/script/statements.h"
#include "core/script/dispatch.h"
#include "core/base/wait_state.h"

const char MsgSocStackOverflow[] = "SocStack が overflow しました";
const char MsgGosubTextStackFull[] = "gosub text の stack が足りません";
const char MsgWaitStateStackFull[] = "WaitState の stack が足りません";

int32_t PushReturn(int32_t offset) {
  if (!SocPush(offset)) return CommandFatal(MsgSocStackOverflow);
  return 0;
}

int32_t PopReturn(int32_t& value) {
  if (!SocPop(value)) return CommandFatal(MsgSocStackOverflow);
  return 0;
}

static int32_t BrokenInstruction() {
  char text[64];
  std::snprintf(text, sizeof text, "命令が壊れています(%d)", (int)CommandStart);
  return CommandFatal(text);
}

// A call: the return offset goes on the stack and the run loop runs ahead.
static int32_t CallTo(uint32_t target, uint32_t returnOffset) {
  if (PushReturn((int32_t)returnOffset) < 0) return -1;
  CountRunAhead();
  ScriptPc = target;
  return 0;
}

// --- values on the stack ------------------------------------------------------

static int32_t PushValueStatement() {
  ScriptPc += 4;
  return PushReturn(EvalExpr());
}

static int32_t PopValueStatement() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  int32_t value;
  if (PopReturn(value) < 0) return -1;
  SetVar((uint32_t)r, value);
  return 0;
}

// 0x218 pushes the variables from the smaller number up, 0x219 pops them back
// from the larger number down. The whole range is checked first, so a range
// that does not fit leaves the stack as it was.
static void FetchVarRange(int64_t& lo, int64_t& hi) {
  ScriptPc += 4;
  int32_t a = EvalExprRef();
  int32_t b = EvalExprRef();
  lo = a < b ? a : b;
  hi = a < b ? b : a;
}

static int32_t PushVarsStatement() {
  int64_t lo, hi;
  FetchVarRange(lo, hi);
  if (hi - lo + 1 > SocStackSize - SocStackDepth) return CommandFatal(MsgSocStackOverflow);
  for (int64_t n = lo; n <= hi; n++) SocPush(GetVar((uint32_t)n));
  return 0;
}

static int32_t PopVarsStatement() {
  int64_t lo, hi;
  FetchVarRange(lo, hi);
  if (hi - lo + 1 > SocStackDepth) return CommandFatal(MsgSocStackOverflow);
  for (int64_t n = hi; n >= lo; n--) {
    int32_t value;
    SocPop(value);
    SetVar((uint32_t)n, value);
  }
  return 0;
}

// --- goto, gosub, return ------------------------------------------------------

static int32_t GotoStatement() {
  ScriptPc += 4;
  ScriptPc = FetchDword();
  return 0;
}

static int32_t GosubStatement() {
  ScriptPc += 4;
  uint32_t label = FetchDword();
  return CallTo(label, ScriptPc);
}

static int32_t ReturnStatement() {
  int32_t offset;
  if (PopReturn(offset) < 0) return -1;
  ScriptPc = (uint32_t)offset;
  return 0;
}

static int32_t ComputedGotoStatement() {
  ScriptPc += 4;
  ScriptPc = (uint32_t)EvalExpr();
  return 0;
}

static int32_t ComputedGosubStatement() {
  ScriptPc += 4;
  uint32_t target = (uint32_t)EvalExpr();
  return CallTo(target, ScriptPc);
}

int32_t FetchJumpTableEntry(uint32_t& entry) {
  ScriptPc += 4;
  int32_t index = EvalExpr();
  uint32_t end = CommandEnd();
  uint32_t entries = ScriptPc < end ? (end - ScriptPc) / 4 : 0;
  if (index < 0 || (uint32_t)index >= entries) {
    char text[64];
    std::snprintf(text, sizeof text, "テーブルの番号が異常です(%d)", (int)index);
    return CommandFatal(text);
  }
  entry = ReadDwordAt(ScriptText + ScriptPc + 4 * (uint32_t)index);
  return 0;
}

static int32_t TableGotoStatement() {
  uint32_t label = 0;
  if (FetchJumpTableEntry(label) < 0) return -1;
  ScriptPc = label;
  return 0;
}

static int32_t TableGosubStatement() {
  uint32_t label = 0;
  if (FetchJumpTableEntry(label) < 0) return -1;
  return CallTo(label, CommandEnd());
}

// --- marks --------------------------------------------------------------------

static int32_t MarkStatement() {
  ScriptPc += 4;
  EvalExpr();
  return 0;
}

// 0x246: the offset of the first later mark whose id equals, or -1 when the
// end statement comes first. Each mark's id is evaluated as it is met.
static int32_t FindMarkStatement() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  int32_t id = EvalExpr();
  uint32_t resume = ScriptPc;
  int32_t found = -1;
  uint32_t pos = CommandEnd();
  while (pos <= ScriptTextSize && ScriptTextSize - pos >= 4) {
    uint16_t op = ReadWordAt(ScriptText + pos);
    uint16_t len = ReadWordAt(ScriptText + pos + 2);
    if (op == 1 || len < 4 || len > ScriptTextSize - pos) break;
    if (op == 0x245) {
      ScriptPc = pos + 4;
      if (EvalExpr() == id) {
        found = (int32_t)pos;
        break;
      }
    }
    pos += len;
  }
  ScriptPc = resume;
  SetVar((uint32_t)r, found);
  return 0;
}

// --- conditional gotos and positions -------------------------------------------

template <bool WhenTrue>
static int32_t ConditionalGotoStatement() {
  ScriptPc += 4;
  uint32_t label = FetchDword();
  if (GotoIfTaken<WhenTrue>([] { return EvalExpr(); })) ScriptPc = label;
  return 0;
}

// Their records (records.h): the label, watched as the operands are, and
// the condition.
bool DecodeJumpRecord(InstrRecord& rec) {
  bool jump = rec.code == 0x21A && rec.handler == GotoStatement;
  bool whenTrue = rec.code == 0x24E && rec.handler == ConditionalGotoStatement<true>;
  bool whenFalse = rec.code == 0x24F && rec.handler == ConditionalGotoStatement<false>;
  if (!jump && !whenTrue && !whenFalse) return false;
  uint32_t pc = rec.pc;
  if (ScriptTextSize - pc < 8) return false;  // a label cut by the text's end
  uint32_t label = ReadDwordAt(ScriptText + pc + 4);
  WatchTextBytes(pc + 4, 4);
  if (jump) {
    rec.kind = RecordGoto;
    rec.next = label;
    return true;
  }
  if (!DecodeRecordOperand(rec, pc + 8)) return false;
  uint32_t end = rec.operands[0].end;
  rec.kind = RecordGotoIf;
  rec.next = whenTrue ? label : end;
  rec.after = whenTrue ? end : label;
  rec.target = label;
  return true;
}

static int32_t LabelValueStatement() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  SetVar((uint32_t)r, (int32_t)FetchDword());
  return 0;
}

static int32_t _get_pc() {
  uint32_t self = ScriptPc;
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  SetVar((uint32_t)r, (int32_t)self);
  return 0;
}

// --- returns of label event handlers ---------------------------------------------

// Pops the return offset (leaving a label-event level first) and `states`
// wait states; the slice ends.
static int32_t ReturnPopping(int32_t states) {
  if (SocStackDepth <= 0) return CommandFatal(MsgSocStackOverflow);
  if (GosubTextStack[GosubTextLevel].flag == TextLevelLabelEvent && GosubTextLevel > 0) PopTextLevel();
  int32_t offset;
  SocPop(offset);
  ScriptPc = (uint32_t)offset;
  PopWaitStateN(states);
  return 1;
}

static int32_t _event_return() { return ReturnPopping(1); }

static int32_t _return_pop() {
  ScriptPc += 4;
  return ReturnPopping(EvalExpr());
}

// --- the local-frame call ---------------------------------------------------------

// The operands of an E9 instruction at `at` (its header included) up to its
// arguments: the label, the frame-pointer variable and the frame size.
struct FrameHead {
  uint32_t label = 0;
  int32_t fp;
  int32_t size;
};

static FrameHead ReadFrameHead(uint32_t at) {
  ScriptPc = at + 4;
  FrameHead head;
  head.label = FetchDword();
  head.fp = EvalExprRef();
  head.size = EvalExpr();
  return head;
}

// 0xE8: its operand part is a complete E9 instruction, to which the callee
// returns. The arguments go below the frame pointer F: var[F - k] for the
// k-th argument; then the frame pointer drops by the frame size.
static int32_t _call_frame() {
  uint32_t inner = ScriptPc + 4;
  if (inner > ScriptTextSize || ScriptTextSize - inner < 4) return BrokenInstruction();
  uint32_t innerLength = ReadWordAt(ScriptText + inner + 2);
  if (innerLength < 8 || innerLength > ScriptTextSize - inner) return BrokenInstruction();
  uint32_t innerEnd = inner + innerLength;
  if (SocStackDepth >= SocStackSize) return CommandFatal(MsgSocStackOverflow);

  FrameHead head = ReadFrameHead(inner);
  uint32_t frame = (uint32_t)GetVar((uint32_t)head.fp);
  for (uint32_t k = 0; ScriptPc < innerEnd; k++) {
    uint8_t tag = FetchByte();
    if (tag == 0) SetVar(frame - k, EvalExpr());
    else if (tag == 1) SetVar(frame - k, GetVar((uint32_t)EvalExprRef()));
    else return BrokenInstruction();
  }
  if (ScriptPc > innerEnd) return BrokenInstruction();
  SetVar((uint32_t)head.fp, (int32_t)(frame - (uint32_t)head.size));
  return CallTo(head.label, inner);
}

// 0xE9, reached when the callee returns: the frame pointer goes back up and
// every by-variable argument receives the word at the lowered frame pointer.
static int32_t _call_frame_return() {
  uint32_t end = CommandEnd();
  FrameHead head = ReadFrameHead(ScriptPc);
  uint32_t lowered = (uint32_t)GetVar((uint32_t)head.fp);
  SetVar((uint32_t)head.fp, (int32_t)(lowered + (uint32_t)head.size));
  while (ScriptPc < end) {
    uint8_t tag = FetchByte();
    if (tag == 0) EvalExpr();
    else if (tag == 1) SetVar((uint32_t)EvalExprRef(), GetVar(lowered));
    else return BrokenInstruction();
  }
  if (ScriptPc > end) return BrokenInstruction();
  return 0;
}

// Jumps, calls, returns and value pushes finish within microseconds and
// read no clock: they run as quick statements.
static const CommandEntry JumpStatements[] = {
    {0x216, PushValueStatement},
    {0x217, PopValueStatement},
    {0x218, PushVarsStatement},
    {0x219, PopVarsStatement},
    {0x21A, GotoStatement},
    {0x21B, GosubStatement},
    {0x21C, ReturnStatement},
    {0x240, ComputedGotoStatement},
    {0x241, ComputedGosubStatement},
    {0x242, TableGotoStatement},
    {0x243, TableGosubStatement},
    {0x245, MarkStatement},
    {0x24E, ConditionalGotoStatement<true>},
    {0x24F, ConditionalGotoStatement<false>},
    {0x251, LabelValueStatement},
    {210, _get_pc},
};
extern const CommandGroup JumpStatementGroup = {JumpStatements, BuildsAll, true};

// The mark search may read the whole text; the event returns pop wait
// states and levels; the local-frame call reads a frame of any size.
static const CommandEntry CallStackStatements[] = {
    {0x246, FindMarkStatement},
    {43, _event_return},
    {0xE8, _call_frame},
    {0xE9, _call_frame_return},
    {0xEA, _return_pop},
};
extern const CommandGroup CallStackStatementGroup = {CallStackStatements, BuildsAll};
