// The statements that carry a script's tight loops (the while and its
// endwhile, additions and subtractions of lone operands), with their common
// case written out inline for the dispatcher.
//
// A handler hands the next instruction's position to the dispatcher through
// `ScriptPc` in memory, and reading back a value just stored costs several
// cycles on every instruction; run here, the position stays in a register.
// Each fast path makes every check its handler makes before it changes
// anything, and answers false to leave the instruction to the handler.
// The dispatcher has checked that the whole instruction lies in the text.
#pragma once
#include <cstdint>

#include "core/base/script_vars.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/script/script_text.h"

// The handlers (arith_statements.cpp: 0x20C, 0x20D, 0x25C, 0x25D, 0x269,
// 0x26A; blocks.cpp: 0x222 and 0x223, 0x224, 0x22F, 0x22A-0x22C, 0x22D).
int32_t AddValueStatement();
int32_t SubValueStatement();
int32_t IncrementStatement();
int32_t DecrementStatement();
int32_t AddInPlaceStatement();
int32_t SubInPlaceStatement();
int32_t WhileStatement();
int32_t EndWhileStatement();
int32_t EndForStatement();
int32_t ElseStatement();
int32_t EndIfStatement();
constexpr uint16_t OpEndWhileStatement = 0x224;
constexpr uint16_t OpElseIfStatement = 0x22B, OpElseIf2Statement = 0x22C;
// The endif of this level from `pos` on, as the else statement finds it
// (kept from pass to pass); -1 when there is none.
int64_t KeptEndIf(uint32_t pos);

// --- var[r] := a + b, a - b ----------------------------------------------

// Additions and subtractions of lone operands, whichever statement writes
// them: var[r] := a + b, a - b (0x20C, 0x20D), var[r] + 1, var[r] - 1
// (0x25C, 0x25D), var[r] + a, var[r] - a (0x269, 0x26A), each as one step.
struct PassStep {
  uint32_t target;  // the variable written
  uint32_t a, b;    // the operands' words
  uint8_t codeA, codeB;
  bool subtract;
};

// The commonest shape, a variable and two lone operands (22 bytes).
inline bool IsLoneOperand(const uint8_t* p) { return IsExprOperand(p[0]) && p[5] == ExprEnd; }
inline uint32_t LoneOperandValue(const uint8_t* p) {
  uint32_t operand = ReadDwordAt(p + 1);
  return p[0] == ExprConst ? operand : (uint32_t)GetVar(operand);
}

inline bool IsLoneValueForm(uint32_t pc, uint16_t length) {
  const uint8_t* p = ScriptText + pc + 4;
  return length == 22 && p[0] == ExprVar && p[5] == ExprEnd && IsLoneOperand(p + 6) && IsLoneOperand(p + 12);
}

// What the dispatcher runs itself, by the handler in the table: the lone
// steps of each form, the while and the endwhile.
enum HotKind : uint8_t {
  HotNone,
  HotAddValue,
  HotSubValue,
  HotIncrement,
  HotDecrement,
  HotAddInPlace,
  HotSubInPlace,
  HotWhile,
  HotEndWhile,
  HotEndFor,
  HotElse,
  HotEndIf,
};

inline uint8_t ClassifyHandler(CommandHandler handler) {
  if (handler == AddValueStatement) return HotAddValue;
  if (handler == SubValueStatement) return HotSubValue;
  if (handler == IncrementStatement) return HotIncrement;
  if (handler == DecrementStatement) return HotDecrement;
  if (handler == AddInPlaceStatement) return HotAddInPlace;
  if (handler == SubInPlaceStatement) return HotSubInPlace;
  if (handler == WhileStatement) return HotWhile;
  if (handler == EndWhileStatement) return HotEndWhile;
  if (handler == EndForStatement) return HotEndFor;
  if (handler == ElseStatement) return HotElse;
  if (handler == EndIfStatement) return HotEndIf;
  return HotNone;
}

// The kind of each opcode's handler, found again whenever the table holds
// another handler than the one it was found for (tests and tools store
// their own): one comparison instead of one per hot handler.
struct HotEntry {
  CommandHandler handler;
  uint8_t kind;
};
extern HotEntry HotKinds[CommandTableSize];

[[gnu::always_inline]] inline uint8_t HotKindOf(uint16_t code, CommandHandler handler) {
  HotEntry& entry = HotKinds[code];
  if (entry.handler != handler) [[unlikely]] {
    entry.handler = handler;
    entry.kind = ClassifyHandler(handler);
  }
  return entry.kind;
}

// The step of the whole instruction at `pc` (`length` bytes) whose handler
// is of `kind`, when it is one of the above with a variable to write and
// lone operands, and the handler would read exactly its length: false
// otherwise.
[[gnu::always_inline]] inline bool DecodeLoneStep(uint8_t kind, uint32_t pc, uint16_t length, PassStep& step) {
  const uint8_t* p = ScriptText + pc + 4;
  switch (kind) {
    case HotAddValue:
    case HotSubValue:
      if (!IsLoneValueForm(pc, length)) return false;
      step = {ReadDwordAt(p + 1), ReadDwordAt(p + 7), ReadDwordAt(p + 13), p[6], p[12], kind == HotSubValue};
      return true;
    case HotIncrement:
    case HotDecrement:
      if (length != 10 || p[0] != ExprVar || p[5] != ExprEnd) return false;
      step = {ReadDwordAt(p + 1), ReadDwordAt(p + 1), 1, ExprVar, ExprConst, kind == HotDecrement};
      return true;
    case HotAddInPlace:
    case HotSubInPlace:
      if (length != 16 || p[0] != ExprVar || p[5] != ExprEnd || !IsLoneOperand(p + 6)) return false;
      step = {ReadDwordAt(p + 1), ReadDwordAt(p + 1), ReadDwordAt(p + 7), ExprVar, p[6], kind == HotSubInPlace};
      return true;
    default:
      return false;
  }
}

[[gnu::always_inline]] inline void RunLoneStep(const PassStep& step) {
  uint32_t a = step.codeA == ExprConst ? step.a : (uint32_t)GetVar(step.a);
  uint32_t b = step.codeB == ExprConst ? step.b : (uint32_t)GetVar(step.b);
  SetVar(step.target, (int32_t)(step.subtract ? a - b : a + b));
}

// --- while ... endwhile ---------------------------------------------------

// The while statement runs on every pass of its loop, and scanning to its
// endwhile each time costs as much as the body. The endwhile a while found
// is remembered (blocks.cpp writes these); it is taken again only while its
// cache still names this while, which only this while's own scan writes
// there.
//
// A pass that found its endwhile that way, with a condition of one lone
// operand or of two and an operator, also keeps what it read of the text:
// while `ScriptTextWrites` stands where it stood, the same bytes are there,
// and the next pass takes them from here instead of checking them again.
//
// When that loop's body is nothing but quick lone steps (see `PassStep`),
// the kept pass also holds the body's steps, and the run loop
// may run whole passes at once (`RunWhilePasses`).
constexpr int PassStepMax = 8;

struct WhileMemo {
  const uint8_t* text;
  uint32_t start;
  uint32_t end;
  // The kept pass: valid while `kept` and `writes` == `ScriptTextWrites`.
  uint64_t writes;
  uint32_t body;   // after the condition
  uint32_t after;  // after the endwhile
  uint32_t a, b;   // the operands' words
  uint8_t codeA, codeB;
  uint8_t op;  // the operator; 0: a lone operand a
  // For a comparison, the orders of a and b it holds for (bit 0: a < b,
  // 1: a == b, 2: a > b), so a loop's test takes no jump through the
  // operator table; 0: any other operator.
  uint8_t orders;
  bool kept;
  // The kept pass's instructions (the while, the body, the endwhile) when
  // the body is made of `steps` alone; 0: it is not.
  uint8_t passLength;
  uint8_t stepCount;
  PassStep steps[PassStepMax];
};

// The orders (as in `WhileMemo`) a comparison operator holds for; 0 for
// any other operator.
constexpr uint8_t ComparisonOrders(uint8_t op) {
  switch (op) {
    case ExprGe: return 6;
    case ExprGt: return 4;
    case ExprLe: return 3;
    case ExprLt: return 1;
    case ExprEq: return 2;
    case ExprNe: return 5;
    default: return 0;
  }
}
constexpr int WhileMemoSize = 64;
extern WhileMemo WhileMemos[WhileMemoSize];
constexpr uint32_t EndWhileCache = 4;  // operand bytes of the endwhile's cache

inline WhileMemo& WhileMemoOf(uint32_t start) { return WhileMemos[(start >> 2) % WhileMemoSize]; }

// The remembered endwhile of the while at `start`, or -1: a whole endwhile
// with room for its cache, past the body, whose cache names this while.
inline int64_t RememberedEndWhile(uint32_t start, uint32_t body) {
  const WhileMemo& memo = WhileMemoOf(start);
  if (memo.text != ScriptText || memo.start != start) return -1;
  uint32_t end = memo.end;
  uint32_t size = ScriptTextSize;
  if (end < body || end > size || size - end < 4) return -1;
  uint16_t op = ReadWordAt(ScriptText + end);
  uint16_t len = ReadWordAt(ScriptText + end + 2);
  if (op != OpEndWhileStatement || len < 4 + EndWhileCache || len > size - end) return -1;
  if (ReadDwordAt(ScriptText + end + 4) != start + 1) return -1;
  return end;
}

// Reads the condition of the while at `start` and checks its remembered
// endwhile; when both are of the common kind, keeps the pass, runs it and
// returns the next instruction's position (also left in `ScriptPc`). -1,
// with nothing changed, otherwise. (The position goes by value: a loop that
// passed its own by address would keep it in memory.)
[[gnu::noinline]] int64_t RunWhileChecked(uint32_t start);

// The condition of a kept pass, read now.
[[gnu::always_inline]] inline int32_t KeptCondition(const WhileMemo& memo) {
  ExprEntry a = {(int32_t)memo.a, -1};
  if (memo.codeA == ExprVar) a = {GetVar(memo.a), (int32_t)memo.a};
  if (!memo.op) return a.value;
  int32_t b = memo.codeB == ExprVar ? GetVar(memo.b) : (int32_t)memo.b;
  if (memo.orders) {
    int order = (a.value > b) - (a.value < b) + 1;
    return (memo.orders >> order) & 1;
  }
  return ExprBinary(memo.op, a.value, a.index, b);
}

inline bool IsKeptPass(const WhileMemo& memo, uint32_t start) {
  return memo.kept && memo.writes == ScriptTextWrites && memo.text == ScriptText && memo.start == start;
}

// The same, from the kept pass where it still holds.
[[gnu::always_inline]] inline bool RunWhileFast(uint32_t& pc) {
  const WhileMemo& memo = WhileMemoOf(pc);
  if (!IsKeptPass(memo, pc)) {
    int64_t next = RunWhileChecked(pc);
    if (next < 0) return false;
    pc = (uint32_t)next;
    return true;
  }
  int32_t condition = KeptCondition(memo);
  pc = condition != 0 ? memo.body : memo.after;
  ScriptPc = pc;
  return true;
}

// Whole passes of the loop of the while at `pc`, one after another, as long
// as each fits in `budget` instructions: when its kept pass holds its body's
// steps, each pass does what running its instructions one by one does (the
// while, each step, the endwhile back to the while) and counts as that many
// instructions; a condition that fails is the while alone, and leaves `pc`
// after the endwhile. Returns the instructions run, 0 when none (`pc` is
// then unchanged); `ScriptPc` follows `pc`.
[[gnu::always_inline]] inline uint32_t RunWhilePasses(uint32_t& pc, uint32_t budget) {
  const WhileMemo& memo = WhileMemoOf(pc);
  if (!memo.passLength || !IsKeptPass(memo, pc)) return 0;
  // Copies the steps and the variables' place: the steps' writes go through
  // an int32_t pointer, which the compiler must assume may land on either.
  const WhileMemo kept = memo;
  int32_t* const vars = ScriptVars;
  const uint32_t count = ScriptVarCount;
  auto value = [&](uint8_t code, uint32_t word) {
    return code == ExprConst ? word : word < count ? (uint32_t)vars[word] : 0u;
  };
  uint32_t length = kept.passLength, ran = 0;
  while (ran < budget) {
    if (!KeptCondition(kept)) {
      ran++;
      pc = kept.after;
      break;
    }
    if (budget - ran < length) break;
    for (int i = 0; i < kept.stepCount; i++) {
      const PassStep& step = kept.steps[i];
      uint32_t x = value(step.codeA, step.a), y = value(step.codeB, step.b);
      if (step.target < count) vars[step.target] = (int32_t)(step.subtract ? x - y : x + y);
    }
    ran += length;
  }
  if (ran) ScriptPc = pc;
  return ran;
}

// An endwhile long enough for its cache, which names a while.
[[gnu::always_inline]] inline bool RunEndWhileFast(uint32_t& pc, uint16_t length) {
  if (length < 8) return false;
  uint32_t target = ReadDwordAt(ScriptText + pc + 4);
  if (target == 0) return false;
  pc = target - 1;
  ScriptPc = pc;
  return true;
}

// An endfor whose cache a for has written (its body, counter, limit and
// step): the counter steps on, and the body runs again while it is in
// range; otherwise the counter keeps the last value the body ran with.
[[gnu::always_inline]] inline bool RunEndForFast(uint32_t& pc, uint16_t length) {
  if (length < 20) return false;
  const uint8_t* p = ScriptText + pc + 4;
  uint32_t body = ReadDwordAt(p);
  if (body == 0) return false;
  uint32_t counter = ReadDwordAt(p + 4);
  int32_t limit = (int32_t)ReadDwordAt(p + 8);
  uint32_t step = ReadDwordAt(p + 12);
  uint32_t now = (uint32_t)GetVar(counter);
  int32_t next = (int32_t)(now + step);
  if ((int32_t)step < 0 ? next >= limit : next <= limit) {
    SetVar(counter, next);
    pc = body - 1;
  } else {
    SetVar(counter, (int32_t)now);
    pc += 20;
  }
  ScriptPc = pc;
  return true;
}

// An else reached at the end of a taken branch goes on after its endif (an
// elseif's condition is left to the handler, as is a missing endif). The
// else's own four bytes are passed before the scan, as its handler does.
[[gnu::always_inline]] inline bool RunElseFast(uint16_t code, uint32_t& pc) {
  if (code == OpElseIfStatement || code == OpElseIf2Statement) return false;
  int64_t end = KeptEndIf(pc + 4);
  if (end < 0) return false;
  pc = (uint32_t)end + ReadWordAt(ScriptText + end + 2);
  ScriptPc = pc;
  return true;
}

// Runs the instruction at `pc` (`length` bytes, `handler` in the table at
// `code`) when its handler is one of the above and the instruction is of
// its common case, and moves `pc` on; false leaves it to the handler. The
// handler alone decides, but for the else, which tells an elseif by its
// opcode.
[[gnu::always_inline]] inline bool RunHotStatement(uint16_t code, CommandHandler handler, uint32_t& pc,
                                                   uint16_t length) {
  uint8_t kind = HotKindOf(code, handler);
  if (kind == HotNone) return false;
  if (kind == HotWhile) return RunWhileFast(pc);
  if (kind == HotEndWhile) return RunEndWhileFast(pc, length);
  if (kind == HotEndFor) return RunEndForFast(pc, length);
  if (kind == HotElse) return RunElseFast(code, pc);
  if (kind == HotEndIf) {
    pc += 4;  // its header alone, whatever its length
    ScriptPc = pc;
    return true;
  }
  PassStep step;
  if (!DecodeLoneStep(kind, pc, length, step)) return false;
  RunLoneStep(step);
  pc += length;
  ScriptPc = pc;
  return true;
}
