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

// Runs the operations `next` yields (code, and the operand of a constant or
// a variable; false at the expression's end) on the stack. A binary operator
// may come with its right operand (`with`: its code, 0 none): the push and
// the operator in one.
template <typename Next>
[[gnu::always_inline]] static inline ExprEntry RunOperations(Next next) {
  // Entry 0 is the base: what an empty expression yields. `top` counts the
  // entries above it; entry `top` is (value, index), entry `top` - 1 is
  // (belowValue, belowIndex), the others are in the arrays.
  int32_t value = 0, index = 0;
  int32_t belowValue = 0, belowIndex = 0;
  int top = 0;

  uint8_t code, with = 0;
  uint32_t operand;
  while (next(code, operand, with)) {
    if (with) {
      int32_t b = with == ExprConst ? (int32_t)operand : GetVar(operand);
      value = ExprBinary(code, value, index, b);
      index = -1;
      continue;
    }
    if (code == ExprConst || code == ExprVar) {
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
  return {value, index};
}

// The expression's bytes at `ScriptPc`, read as they come.
[[gnu::noinline]] static ExprEntry Evaluate() {
  const uint8_t* text = ScriptText;
  const uint32_t size = ScriptText ? ScriptTextSize : 0;
  uint32_t pc = ScriptPc;
  ExprEntry result = RunOperations([&](uint8_t& code, uint32_t& operand, uint8_t&) {
    // The end of the text reads as the end byte.
    if (pc >= size) return false;
    code = text[pc++];
    if (code == ExprEnd) return false;
    if (code == ExprConst || code == ExprVar) {
      operand = 0;
      if (size - pc >= 4) {
        operand = ReadDwordAt(text + pc);
        pc += 4;
      } else {
        for (int i = 0; pc < size; i++) operand |= (uint32_t)text[pc++] << (8 * i);
      }
    }
    return true;
  });
  ScriptPc = pc;
  return result;
}

int DecodeExprOps(uint32_t start, ExprOp* ops, int max, uint32_t& end) {
  const uint8_t* text = ScriptText;
  uint32_t size = ScriptTextSize;
  int count = 0;
  uint32_t pc = start;
  while (pc < size) {
    uint8_t code = text[pc++];
    if (code == ExprEnd) {
      end = pc;
      return count;
    }
    bool operation = IsExprOperand(code) || (code >= ExprPlain && code <= ExprDeref) || IsExprBinary(code);
    if (!operation) continue;
    uint32_t operand = 0;
    if (IsExprOperand(code)) {
      if (size - pc < 4) return -1;
      operand = ReadDwordAt(text + pc);
      pc += 4;
    }
    // An operand and the binary operator right after it are one operation
    // (the stack is far from full: the push is never dropped).
    if (IsExprBinary(code) && count > 0 && ops[count - 1].with == 0 && IsExprOperand(ops[count - 1].code)) {
      ops[count - 1].with = ops[count - 1].code;
      ops[count - 1].code = code;
      continue;
    }
    if (count == max) return -1;
    ops[count++] = {code, 0, operand};
  }
  return -1;
}

ExprEntry RunExprOps(const ExprOp* ops, int count) {
  int i = 0;
  return RunOperations([&](uint8_t& code, uint32_t& operand, uint8_t& with) {
    if (i == count) return false;
    code = ops[i].code;
    with = ops[i].with;
    operand = ops[i].operand;
    i++;
    return true;
  });
}

// Expressions are decoded once per text position: the operations an
// expression's bytes hold (bytes passed over left out), kept while no byte
// it was read from has changed (its bytes are watched, see
// `ScriptTextWrites`) in the text it was read from. Longer expressions, and
// those the text's end cuts, are read as they come every time.
constexpr int DecodedOperationsMax = 16;
struct DecodedExpr {
  const uint8_t* text;
  uint64_t writes;  // when it was last found to hold
  uint64_t made;    // when it was decoded
  uint32_t start;
  uint32_t end;   // after the end byte
  int count;      // operations; 0: not decoded
  ExprOp ops[DecodedOperationsMax];
};
constexpr int DecodedExprSize = 1024;
static DecodedExpr DecodedExprs[DecodedExprSize];

// The decoded expression at `start` (its entry); null when it is none of
// the kept kind.
static const DecodedExpr* DecodeExpr(uint32_t start) {
  DecodedExpr& entry = DecodedExprs[(start * 0x9E3779B1u) >> 22];
  if (entry.text == ScriptText && entry.start == start) {
    if (entry.writes == ScriptTextWrites) return entry.count ? &entry : nullptr;
    if (entry.count && TextRangeHolds(start, entry.end, entry.made)) {
      entry.writes = ScriptTextWrites;
      return &entry;
    }
  }
  entry.text = ScriptText;
  entry.writes = entry.made = ScriptTextWrites;
  entry.start = start;
  // An expression not kept is remembered as such until the text changes,
  // so it is not decoded again on every pass; nothing of it is watched,
  // since reading it as it comes is right whatever its bytes hold.
  int count = DecodeExprOps(start, entry.ops, DecodedOperationsMax, entry.end);
  entry.count = count > 0 ? count : 0;
  if (!entry.count) return nullptr;
  WatchTextBytes(start, entry.end - start);
  return &entry;
}

static ExprEntry EvaluateDecoded() {
  const DecodedExpr* decoded = DecodeExpr(ScriptPc);
  if (!decoded) return Evaluate();
  ExprEntry result = RunExprOps(decoded->ops, decoded->count);
  ScriptPc = decoded->end;
  return result;
}

int32_t EvalExprFull() {
  ExprEntry e;
  if (PairOperands(&e) || TripleOperands(&e)) return e.value;
  return EvaluateDecoded().value;
}
int32_t EvalExprRefFull() {
  ExprEntry e;
  if (PairOperands(&e) || TripleOperands(&e)) return e.index;
  return EvaluateDecoded().index;
}
