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

struct ExprEntry {
  int32_t value;
  int32_t index;
};

static int32_t Wrap(uint32_t v) { return (int32_t)v; }

static ExprEntry Evaluate() {
  // Entry 0 is the base: what an empty expression yields.
  ExprEntry stack[ExprStackSize];
  stack[0] = {0, 0};
  int top = 0;
  const uint8_t* text = ScriptText;
  const uint32_t size = ScriptText ? ScriptTextSize : 0;
  uint32_t pc = ScriptPc;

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
      stack[++top] = code == ExprConst ? ExprEntry{(int32_t)operand, -1}
                                       : ExprEntry{GetVar(operand), (int32_t)operand};
      continue;
    }

    ExprEntry& t = stack[top];
    if (code >= ExprPlain && code <= ExprDeref) {
      switch (code) {
        case ExprPlain: t.index = -1; break;
        case ExprNeg: t = {Wrap(0u - (uint32_t)t.value), -1}; break;
        case ExprNot: t = {~t.value, -1}; break;
        case ExprLogNot: t = {t.value == 0, -1}; break;
        case ExprIndex: t = {t.index, -1}; break;
        case ExprDeref: t = {GetVar((uint32_t)t.value), t.value}; break;
      }
      continue;
    }
    if (code < ExprMul || code > ExprAssign || code == 154) continue;

    // Binary: b is the top, a the entry below; with a single entry pending
    // a is the base, and with none both are the base.
    int32_t b = stack[top].value;
    if (top > 0) top--;
    ExprEntry& a = stack[top];
    uint32_t ua = (uint32_t)a.value, ub = (uint32_t)b;
    int32_t r;
    switch (code) {
      case ExprMul: r = Wrap(ua * ub); break;
      case ExprDiv: r = (b == 0 || (a.value == INT32_MIN && b == -1)) ? 0 : a.value / b; break;
      case ExprMod: r = (b == 0 || (a.value == INT32_MIN && b == -1)) ? 0 : a.value % b; break;
      case ExprAdd: r = Wrap(ua + ub); break;
      case ExprSub: r = Wrap(ua - ub); break;
      case ExprShl: r = Wrap(ua << (ub & 31)); break;
      case ExprShr: r = a.value >> (ub & 31); break;
      case ExprGe: r = a.value >= b; break;
      case ExprGt: r = a.value > b; break;
      case ExprLe: r = a.value <= b; break;
      case ExprLt: r = a.value < b; break;
      case ExprEq: r = a.value == b; break;
      case ExprNe: r = a.value != b; break;
      case ExprAnd: r = a.value & b; break;
      case ExprXor: r = a.value ^ b; break;
      case ExprOr: r = a.value | b; break;
      case ExprLogAnd: r = a.value != 0 && b != 0; break;
      case ExprLogOr: r = a.value != 0 || b != 0; break;
      default:  // ExprAssign
        SetVar((uint32_t)a.index, b);
        r = b;
        break;
    }
    a = {r, -1};
  }
  ScriptPc = pc;
  return stack[top];
}

int32_t EvalExpr() { return Evaluate().value; }
int32_t EvalExprRef() { return Evaluate().index; }
