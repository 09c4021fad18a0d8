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
