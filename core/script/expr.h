// Operand expressions: reverse-polish byte programs inline in the script
// text, evaluated for a value or for the number of the variable they name.
#pragma once
#include <cstdint>

#include "core/base/script_vars.h"
#include "core/script/script_text.h"

// The byte codes. Bytes not listed are passed over.
enum ExprCode : uint8_t {
  ExprEnd = 0,
  ExprConst = 1,     // + signed 32-bit value
  ExprVar = 2,       // + unsigned 32-bit variable number
  ExprPlain = 130,   // the top entry is no longer a variable
  ExprNeg = 131,
  ExprNot = 132,     // bitwise complement
  ExprLogNot = 133,
  ExprIndex = 134,   // the variable number as value
  ExprDeref = 135,   // the variable whose number is the value
  ExprMul = 136,
  ExprDiv = 137,
  ExprMod = 138,
  ExprAdd = 139,
  ExprSub = 140,
  ExprShl = 141,
  ExprShr = 142,     // arithmetic
  ExprGe = 143,
  ExprGt = 144,
  ExprLe = 145,
  ExprLt = 146,
  ExprEq = 147,
  ExprNe = 148,
  ExprAnd = 149,
  ExprXor = 150,
  ExprOr = 151,
  ExprLogAnd = 152,
  ExprLogOr = 153,
  ExprAssign = 155,  // variable[index of a] := b
};

// Entries the evaluation stack holds at once, its base entry excluded.
constexpr int ExprStackSize = 1024;

// The evaluator proper (expr.cpp), for every expression.
int32_t EvalExprFull();
int32_t EvalExprRefFull();

struct ExprEntry {
  int32_t value;
  int32_t index;  // the variable the entry names; -1: none
};

// One decoded operation: a push (`code` ExprConst or ExprVar with its
// `operand`), an operator, or a binary operator whose right operand comes
// with it (`with`: that operand's code, 0 none).
struct ExprOp {
  uint8_t code;
  uint8_t with;
  uint32_t operand;
};
// Decodes the expression at `start` of the running text into at most `max`
// operations (bytes passed over left out): their count, 0 for an empty one,
// and in `end` the position after its end byte; -1 when the text's end cuts
// it or it holds more operations.
int DecodeExprOps(uint32_t start, ExprOp* ops, int max, uint32_t& end);
// Runs decoded operations as the evaluator runs their bytes.
ExprEntry RunExprOps(const ExprOp* ops, int count);

inline bool IsExprBinary(uint8_t code) { return code >= ExprMul && code <= ExprAssign && code != 154; }
inline bool IsExprOperand(uint8_t code) { return code == ExprConst || code == ExprVar; }

// A binary operator on a (variable `aIndex` when it names one) and b.
inline int32_t ExprBinary(uint8_t code, int32_t a, int32_t aIndex, int32_t b) {
  uint32_t ua = (uint32_t)a, ub = (uint32_t)b;
  switch (code) {
    case ExprMul: return (int32_t)(ua * ub);
    case ExprDiv: return (b == 0 || (a == INT32_MIN && b == -1)) ? 0 : a / b;
    case ExprMod: return (b == 0 || (a == INT32_MIN && b == -1)) ? 0 : a % b;
    case ExprAdd: return (int32_t)(ua + ub);
    case ExprSub: return (int32_t)(ua - ub);
    case ExprShl: return (int32_t)(ua << (ub & 31));
    case ExprShr: return a >> (ub & 31);
    case ExprGe: return a >= b;
    case ExprGt: return a > b;
    case ExprLe: return a <= b;
    case ExprLt: return a < b;
    case ExprEq: return a == b;
    case ExprNe: return a != b;
    case ExprAnd: return a & b;
    case ExprXor: return a ^ b;
    case ExprOr: return a | b;
    case ExprLogAnd: return a != 0 && b != 0;
    case ExprLogOr: return a != 0 || b != 0;
    default:  // ExprAssign
      SetVar((uint32_t)aIndex, b);
      return b;
  }
}

// One operand: a constant or a variable (code and 4 operand bytes at p).
inline ExprEntry ExprOperand(const uint8_t* p) {
  uint32_t operand = ReadDwordAt(p + 1);
  if (p[0] == ExprConst) return {(int32_t)operand, -1};
  return {GetVar(operand), (int32_t)operand};
}

// Two operands and an operator, the commonest expression after a lone
// operand, go without the evaluator's stack and frame.
inline bool PairOperands(ExprEntry* out) {
  const uint8_t* text = ScriptText;
  uint32_t size = ScriptTextSize;
  uint32_t pc = ScriptPc;
  if (pc >= size || size - pc < 12 || text[pc + 11] != ExprEnd || !IsExprOperand(text[pc]) ||
      !IsExprOperand(text[pc + 5]) || !IsExprBinary(text[pc + 10]))
    return false;
  ExprEntry a = ExprOperand(text + pc);
  ExprEntry b = ExprOperand(text + pc + 5);
  ScriptPc = pc + 12;
  *out = {ExprBinary(text[pc + 10], a.value, a.index, b.value), -1};
  return true;
}

// Three operands and two operators, in either order: (a op b) op c, as
// bytes a b op c op, and a op (b op c), as a b c op op. Answered without
// the evaluator's stack, as it would answer them.
inline bool TripleOperands(ExprEntry* out) {
  const uint8_t* text = ScriptText;
  uint32_t size = ScriptTextSize;
  uint32_t pc = ScriptPc;
  if (pc >= size || size - pc < 18 || text[pc + 17] != ExprEnd || !IsExprOperand(text[pc]) ||
      !IsExprOperand(text[pc + 5]) || !IsExprBinary(text[pc + 16]))
    return false;
  const uint8_t* p = text + pc;
  if (IsExprBinary(p[10]) && IsExprOperand(p[11])) {
    ExprEntry a = ExprOperand(p);
    ExprEntry b = ExprOperand(p + 5);
    int32_t ab = ExprBinary(p[10], a.value, a.index, b.value);
    ExprEntry c = ExprOperand(p + 11);
    ScriptPc = pc + 18;
    *out = {ExprBinary(p[16], ab, -1, c.value), -1};
    return true;
  }
  if (IsExprOperand(p[10]) && IsExprBinary(p[15])) {
    ExprEntry a = ExprOperand(p);
    ExprEntry b = ExprOperand(p + 5);
    ExprEntry c = ExprOperand(p + 10);
    int32_t bc = ExprBinary(p[15], b.value, b.index, c.value);
    ScriptPc = pc + 18;
    *out = {ExprBinary(p[16], a.value, a.index, bc), -1};
    return true;
  }
  return false;
}

// Most operands are one constant or one variable and its end byte: those
// are answered here, without the evaluator's stack.
inline bool SimpleOperand(uint8_t& code, uint32_t& operand) {
  uint32_t pc = ScriptPc;
  if (pc >= ScriptTextSize || ScriptTextSize - pc < 6 || ScriptText[pc + 5] != ExprEnd) return false;
  code = ScriptText[pc];
  if (code != ExprConst && code != ExprVar) return false;
  operand = ReadDwordAt(ScriptText + pc + 1);
  ScriptPc = pc + 6;
  return true;
}

// Runs the expression at `ScriptPc`, leaves `ScriptPc` after its end byte and
// returns the top entry's value.
inline int32_t EvalExpr() {
  uint8_t code;
  uint32_t operand;
  if (!SimpleOperand(code, operand)) return EvalExprFull();
  return code == ExprConst ? (int32_t)operand : GetVar(operand);
}

// The same, returning the top entry's variable number (-1: not a variable).
inline int32_t EvalExprRef() {
  uint8_t code;
  uint32_t operand;
  if (!SimpleOperand(code, operand)) return EvalExprRefFull();
  return code == ExprConst ? -1 : (int32_t)operand;
}
