// What the statements the run loop also runs from decoded records mean:
// what each reads, in which order, what it stores and where it sends the
// program counter. Each is written here once and used three ways:
// - by its handler, which reads its operands at the program counter and
//   scans for its block partner;
// - by its record's runner (records.h), with the operands decoded once and
//   the partner found once;
// - by a step of a loop cycle (loop_cycles.h), with the operands in the
//   step's own form.
// Operands come as readers (callables giving an operand's value, or the
// number of the variable it names), called here in the statement's own
// order: an operand may assign a variable that the statement reads after
// it, so no caller may read them in an order of its own. The statements
// that read and write variables most take the variables as the caller
// holds them (`ScriptVarView`), the array as it stands by default.
//
// What the callers keep to themselves is finding the operands and the
// partner and reporting what is missing (a partner the scan does not find,
// a closer reached before its opener wrote its cache): a statement here runs
// once those hold. Cached positions are offsets from the text's start plus
// one, so the compiler's zeros read as "never entered".
#pragma once
#include <cstdint>

#include "core/base/script_vars.h"
#include "core/script/arith_ops.h"
#include "core/script/script_text.h"

// --- arithmetic --------------------------------------------------------------

// var[r] := op(a), op(a, b), op(var[r], a) or op(var[r]) by the form: the
// variable's operand first, then the values in order. The in-place forms
// read the variable after their operand, which may have assigned it.
template <uint8_t Form, typename R, typename A, typename B>
[[gnu::always_inline]] inline void ArithStatement(uint8_t op, R r, A a, B b,
                                                  ScriptVarView vars = CurrentScriptVars()) {
  uint32_t target = (uint32_t)r();
  uint32_t x, y = 0;
  if constexpr (Form == ArithAssign) {
    x = (uint32_t)a();
  } else if constexpr (Form == ArithValue) {
    x = (uint32_t)a();
    y = (uint32_t)b();
  } else if constexpr (Form == ArithInPlace) {
    y = (uint32_t)a();
    x = (uint32_t)vars.Get(target);
  } else {
    x = (uint32_t)vars.Get(target);
  }
  vars.Set(target, (int32_t)ArithApply(op, x, y));
}

// The same with the form known only at run time.
template <typename R, typename A, typename B>
[[gnu::always_inline]] inline void ArithStatementOf(uint8_t form, uint8_t op, R r, A a, B b) {
  switch (form) {
    case ArithAssign: ArithStatement<ArithAssign>(op, r, a, b); break;
    case ArithValue: ArithStatement<ArithValue>(op, r, a, b); break;
    case ArithInPlace: ArithStatement<ArithInPlace>(op, r, a, b); break;
    default: ArithStatement<ArithUpdate>(op, r, a, b); break;
  }
}

// --- summed-index access ---------------------------------------------------

// var[r] := var[the sum of the values]: the variable, then the values while
// `more` says another follows (none: var[0]).
template <typename R, typename More, typename Next>
[[gnu::always_inline]] inline void SumIndexRead(R r, More more, Next next, ScriptVarView vars = CurrentScriptVars()) {
  uint32_t target = (uint32_t)r();
  uint32_t sum = 0;
  while (more()) sum += (uint32_t)next();
  vars.Set(target, vars.Get(sum));
}

// var[the sum of every value but the last] := the last, read in order (one
// value: var[0] := it; none: var[0] := 0).
template <typename More, typename Next>
[[gnu::always_inline]] inline void SumIndexWrite(More more, Next next, ScriptVarView vars = CurrentScriptVars()) {
  uint32_t sum = 0, last = 0;
  while (more()) {
    sum += last;
    last = (uint32_t)next();
  }
  vars.Set(sum, (int32_t)last);
}

// --- blocks ----------------------------------------------------------------

// Where each closer keeps its cache, from the closer's own position.
constexpr uint32_t EndWhileTarget = 4;   // the while
constexpr uint32_t LoopTarget = 4;       // the first body instruction
constexpr uint32_t EndSwitchValue = 4;   // the switch value, then its flag
constexpr uint32_t EndSwitchFlag = 8;    // 0 not entered, 1 entered, 2 a case was taken
constexpr uint32_t EndForBody = 4;       // then the counter, the limit and the step
// Bytes of each cache.
constexpr uint32_t EndWhileCache = 4;
constexpr uint32_t LoopCache = 4;
constexpr uint32_t EndSwitchCache = 5;
constexpr uint32_t EndForCache = 16;

inline uint32_t CachePosition(uint32_t pos) { return pos + 1; }
// A cached position; the word must not be 0.
inline uint32_t CachedPosition(uint32_t word) { return word - 1; }

// while at `at`: the condition. True: the body runs, and the endwhile's
// cache names this while (`CacheHeld`: the caller knows it does); false: on
// after the endwhile.
template <bool CacheHeld = false, typename Cond>
[[gnu::always_inline]] inline bool WhileStatement(Cond cond, uint32_t at, uint32_t endWhile) {
  if (cond() == 0) return false;
  if constexpr (!CacheHeld) PutCacheWord(endWhile + EndWhileTarget, CachePosition(at));
  return true;
}

// endwhile: back to the while its cache word names.

// do: the loop's cache names the first body instruction.
inline void DoStatement(uint32_t body, uint32_t loop) { PutCacheWord(loop + LoopTarget, CachePosition(body)); }

// loop: its cache word, then the condition. True: back to the body the
// word names.
template <typename Cond>
[[gnu::always_inline]] inline bool LoopStatement(Cond cond) {
  return cond() != 0;
}

// if, and an elseif tried after a failed branch: the condition; true: its
// body runs.
template <typename Cond>
[[gnu::always_inline]] inline bool IfStatement(Cond cond) {
  return cond() != 0;
}

// else or elseif reached at the end of a taken branch: an elseif's
// condition is read (for what it assigns) and dropped; on after the endif.
template <typename Cond>
[[gnu::always_inline]] inline void ElseIfPassed(Cond cond) {
  cond();
}

// A for loop's counter is in range: up to the limit, or down to it with a
// step below 0.
inline bool ForInRange(int32_t counter, int32_t limit, int32_t step) {
  return step < 0 ? counter >= limit : counter <= limit;
}

struct ForBounds {
  uint32_t counter;  // the variable
  int32_t limit;
  int32_t step;
};

// for: the counter's operand, its start (stored at once), the limit and
// the step, in this order.
template <typename R, typename V>
[[gnu::always_inline]] inline ForBounds ForOperands(R r, V value) {
  ForBounds f;
  f.counter = (uint32_t)r();
  SetVar(f.counter, value());
  f.limit = value();
  f.step = value();
  return f;
}

// for, its operands read: true when the counter is in range, the endfor's
// cache then taking the body's position, the counter, the limit and the
// step; false: on after the endfor.
inline bool ForStatement(const ForBounds& f, uint32_t body, uint32_t endFor) {
  if (!ForInRange(GetVar(f.counter), f.limit, f.step)) return false;
  uint32_t cache = endFor + EndForBody;
  PutCacheWord(cache, CachePosition(body));
  PutCacheWord(cache + 4, f.counter);
  PutCacheWord(cache + 8, (uint32_t)f.limit);
  PutCacheWord(cache + 12, (uint32_t)f.step);
  return true;
}

// An endfor's cache: its body's cached position (0: the for never ran),
// then the counter, the limit and the step.
struct ForCache {
  uint32_t body;
  uint32_t counter;
  int32_t limit;
  int32_t step;
};
inline ForCache ReadForCache(uint32_t endFor) {
  const uint8_t* p = ScriptText + endFor + EndForBody;
  return {ReadDwordAt(p), ReadDwordAt(p + 4), (int32_t)ReadDwordAt(p + 8), (int32_t)ReadDwordAt(p + 12)};
}

// endfor: the counter steps on; true while it is in range, the body then
// running again. Otherwise the counter keeps the last value the body ran
// with.
[[gnu::always_inline]] inline bool EndForStatement(uint32_t counter, int32_t limit, int32_t step,
                                                   ScriptVarView vars = CurrentScriptVars()) {
  uint32_t now = (uint32_t)vars.Get(counter);
  int32_t next = (int32_t)(now + (uint32_t)step);
  if (ForInRange(next, limit, step)) {
    vars.Set(counter, next);
    return true;
  }
  vars.Set(counter, (int32_t)now);
  return false;
}

// switch: the value; the endswitch's cache takes it and the flag 1.
template <typename V>
[[gnu::always_inline]] inline void SwitchStatement(V value, uint32_t endSwitch) {
  PutCacheWord(endSwitch + EndSwitchValue, (uint32_t)value());
  uint32_t flag = endSwitch + EndSwitchFlag;
  PutByte(flag, 1);
}

// endswitch at `at` reached in normal flow: its cache back to 0 (value and
// flag). Where it goes on: after the cache, or the text's end when the
// text cuts it.
inline uint32_t EndSwitchStatement(uint32_t at) {
  uint32_t pos = at + 4;
  for (uint32_t i = 0; i < EndSwitchCache; i++) PutByte(pos, 0);
  return pos < ScriptTextSize ? pos : ScriptTextSize;
}

// A case or default of a switch whose endswitch holds `switchValue` and
// `flag` (not 0). A default is taken; a case reads its value and is taken
// when that equals the switch's, or when a case was taken before (a body
// ran on into it).
template <typename V>
[[gnu::always_inline]] inline bool CaseTaken(bool isDefault, uint8_t flag, int32_t switchValue, V value) {
  if (isDefault) return true;
  return value() == switchValue || flag == 2;
}

// A case taken: the endswitch's flag says so, for the cases after it.
inline void TakeCase(uint32_t endSwitch) {
  uint32_t flag = endSwitch + EndSwitchFlag;
  PutByte(flag, 2);
}

// A conditional goto: the condition, after the label. Taken when it is not
// 0 (`WhenTrue`) or when it is 0.
template <bool WhenTrue, typename Cond>
[[gnu::always_inline]] inline bool GotoIfTaken(Cond cond) {
  return (cond() != 0) == WhenTrue;
}
