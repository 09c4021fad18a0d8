// The expression evaluator. Every operand of every statement passes through
// here, so it runs on a fixed stack, dispatches on the byte directly and
// never allocates.
//
// Scripts are untrusted: the stack is bounded at both ends (a push onto a
// full stack is dropped, an operator short of operands works on the base
// entry), division and remainder by zero and INT_MIN / -1 give 0, and
// arithmetic wraps in unsigned 32 bits.
#include "core/script/expr.h"

#include "core/script/script_text.h"
#include "core/base/script_vars.h"

static int32_t Wrap(uint32_t v) { return (int32_t)v; }

// The top two entries live in locals and the rest in these arrays: an
// operator then works on registers, and the arrays are written as 32-bit
// halves and read back the same way, never as one wider word (a load wider
// than the stores before it cannot be forwarded and stalls). The evaluator
// never re-enters itself, so one stack serves.
static int32_t StackValue[ExprStackSize];
static int32_t StackIndex[ExprStackSize];

[[gnu::noinline]] static ExprEntry Evaluate() {
  const uint8_t* text = ScriptText;
  const uint32_t size = ScriptText ? ScriptTextSize : 0;
  uint32_t pc = ScriptPc;

  // Entry 0 is the base: what an empty expression yields. `top` counts the
  // entries above it; entry `top` is (value, index), entry `top` - 1 is
  // (belowValue, belowIndex), the others are in the arrays.
  int32_t value = 0, index = 0;
  int32_t belowValue = 0, belowIndex = 0;
  int top = 0;

  for (;;) {
    // The end of the text reads as the end byte.
    if (pc >= size) break;
    uint8_t code = text[pc++];
    if (code == ExprEnd) break;

    if (code == ExprConst || code == ExprVar) {
      uint32_t operand = 0;
      if (size - pc >= 4) {
        operand = ReadDwordAt(text + pc);
        pc += 4;
      } else {
        for (int i = 0; pc < size; i++) operand |= (uint32_t)text[pc++] << (8 * i);
      }
      if (top >= ExprStackSize - 1) continue;
      if (top >= 1) {
        StackValue[top - 1] = belowValue;
        StackIndex[top - 1] = belowIndex;
      }
      belowValue = value;
      belowIndex = index;
      top++;
      if (code == ExprConst) {
        value = (int32_t)operand;
        index = -1;
      } else {
        value = GetVar(operand);
        index = (int32_t)operand;
      }
      continue;
    }

    if (code >= ExprPlain && code <= ExprDeref) {
      switch (code) {
        case ExprPlain: index = -1; break;
        case ExprNeg: value = Wrap(0u - (uint32_t)value); index = -1; break;
        case ExprNot: value = ~value; index = -1; break;
        case ExprLogNot: value = value == 0; index = -1; break;
        case ExprIndex: value = index; index = -1; break;
        case ExprDeref: index = value; value = GetVar((uint32_t)index); break;
      }
      continue;
    }
    if (!IsExprBinary(code)) continue;

    // Binary: b is the top, a the entry below; with a single entry pending
    // a is the base, and with none both are the base.
    int32_t b = value;
    if (top > 0) {
      value = belowValue;
      index = belowIndex;
      top--;
      if (top >= 1) {
        belowValue = StackValue[top - 1];
        belowIndex = StackIndex[top - 1];
      }
    }
    value = ExprBinary(code, value, index, b);
    index = -1;
  }
  ScriptPc = pc;
  return {value, index};
}

int32_t EvalExprFull() {
  ExprEntry e;
  if (PairOperands(&e) || TripleOperands(&e)) return e.value;
  return Evaluate().value;
}
int32_t EvalExprRefFull() {
  ExprEntry e;
  if (PairOperands(&e) || TripleOperands(&e)) return e.index;
  return Evaluate().index;
}
