// Operand expressions: reverse-polish byte programs inline in the script
// text, evaluated for a value or for the number of the variable they name.
#pragma once
#include <cstdint>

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

// Runs the expression at `ScriptPc`, leaves `ScriptPc` after its end byte and
// returns the top entry's value.
int32_t EvalExpr();
// The same, returning the top entry's variable number (-1: not a variable).
int32_t EvalExprRef();
