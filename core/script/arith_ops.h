// The operations of the arithmetic statements, by number, so that a
// statement decoded once (records.h) and its handler compute with the same
// code. Every one works in 32 bits with wrap-around; division and remainder
// give 0 when an operand is 0, and the one signed quotient that does not fit
// (the most negative value by -1) wraps as the other arithmetic does.
#pragma once
#include <cstdint>

#include "core/script/command_table.h"

enum ArithOp : uint8_t {
  ArithIdentity,
  ArithComplement,
  ArithNegate,
  ArithIncrement,
  ArithDecrement,
  ArithShl,
  ArithShr,
  ArithSar,
  ArithRol,
  ArithRor,
  ArithBitSet,
  ArithBitClear,
  ArithAnd,
  ArithOr,
  ArithXor,
  ArithAdd,
  ArithSub,
  ArithMul,
  ArithDivU,
  ArithDivS,
  ArithModU,
  ArithModS,
};

// How a statement reads its operands: var[r] := op(a), op(a, b),
// op(var[r], a) or op(var[r]).
enum ArithForm : uint8_t { ArithAssign, ArithValue, ArithInPlace, ArithUpdate };

[[gnu::always_inline]] inline uint32_t ArithApply(uint8_t op, uint32_t a, uint32_t b) {
  switch (op) {
    case ArithIdentity: return a;
    case ArithComplement: return ~a;
    case ArithNegate: return 0u - a;
    case ArithIncrement: return a + 1;
    case ArithDecrement: return a - 1;
    case ArithShl: return a << (b & 31);
    case ArithShr: return a >> (b & 31);
    case ArithSar: return (uint32_t)((int32_t)a >> (b & 31));
    case ArithRol: b &= 31; return b ? (a << b) | (a >> (32 - b)) : a;
    case ArithRor: b &= 31; return b ? (a >> b) | (a << (32 - b)) : a;
    case ArithBitSet: return a | (1u << (b & 31));
    case ArithBitClear: return a & ~(1u << (b & 31));
    case ArithAnd: return a & b;
    case ArithOr: return a | b;
    case ArithXor: return a ^ b;
    case ArithAdd: return a + b;
    case ArithSub: return a - b;
    case ArithMul: return a * b;
    case ArithDivU: return a && b ? a / b : 0;
    case ArithModU: return a && b ? a % b : 0;
    // Signed quotient and remainder truncated toward zero; INT_MIN / -1
    // wraps to INT_MIN with remainder 0.
    case ArithDivS:
      if (!a || !b) return 0;
      if (b == 0xFFFFFFFFu) return 0u - a;
      return (uint32_t)((int32_t)a / (int32_t)b);
    default:  // ArithModS
      if (!a || !b || b == 0xFFFFFFFFu) return 0;
      return (uint32_t)((int32_t)a % (int32_t)b);
  }
}

// The form and operation of the arithmetic statement at `opcode` when the
// table holds its handler there; false otherwise (arith_statements.cpp).
bool DescribeArithHandler(uint16_t opcode, CommandHandler handler, uint8_t& form, uint8_t& op);
