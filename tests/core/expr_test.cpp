// The expression evaluator: every operator, the stack bounds, the readers.
#include "core/script/expr.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"

using namespace sb;

namespace {

// Builds small byte-coded expressions, runs them through the evaluator and compares value, named
// variable and final read position with tables of expected results. Code turns a built expression
// into bytes and adds the 0 that ends it; Evaluate loads those bytes as the script text and reads
// them once per reader. Text, ScriptPc and variables are shared global state, so the fixture
// resets the machine and gives variables 10 to 13 known contents first. The later tests handle the
// text directly, to cut it short, let it run on, or change bytes under an expression that has
// already been read.
std::vector<uint8_t> Code(const Expr& e) {
  std::vector<uint8_t> bytes = e.bytes();
  bytes.push_back(0);
  return bytes;
}

// The two results come from separate runs of the same bytes: value from EvalExpr, index from
// EvalExprRef.
struct Evaluated {
  int32_t value;
  int32_t index;
};

// An expression with an assignment stores twice here. The value is from the first run; the second
// run already sees what the first one stored, so only its index is kept.
Evaluated Evaluate(const Expr& e) {
  std::vector<uint8_t> code = Code(e);
  RunText(code);
  int32_t value = EvalExpr();
  // The reader must consume the whole expression with its end byte, since the next script item
  // would start there.
  EXPECT_EQ(ScriptPc, code.size());
  // Loading the text again takes reading back to its start; otherwise the second reader would
  // begin at the end of the text.
  RunText(code);
  int32_t index = EvalExprRef();
  return {value, index};
}

class ExprTest : public ::testing::Test {
 protected:
  // Variable 12 holds 10, the number of variable 10, so an indirection through 12 reaches the 7
  // stored there. Variable 13 holds the one value whose negation does not fit in 32 bits.
  void SetUp() override {
    ResetScriptMachine();
    SetVar(10, 7);
    SetVar(11, -3);
    SetVar(12, 10);
    SetVar(13, INT_MIN);
  }
};

// The index is the number of the variable that the result names. Computed results expect -1, while
// an empty expression expects 0 for both value and index.
struct OperatorCase {
  const char* name;
  Expr expr;
  int32_t value;
  int32_t index;
};

// Codes are written as numbers here so the table checks the byte values too.
Expr Op1(const Expr& a, uint8_t code) { return Unary(a, code); }
// The first argument is the left operand: code 140 with variable 10 and the constant 9 gives 7 - 9
// = -2.
Expr Op2(const Expr& a, const Expr& b, uint8_t code) { return Binary(a, b, code); }

TEST_F(ExprTest, EveryOperator) {
  // Arithmetic is expected to wrap at 32 bits, and shift counts to use their low five bits, so 33
  // acts as 1 and -1 as 31. Division and remainder give 0 for a zero divisor and for INT_MIN by
  // -1. An operator short of operands works on a zero base entry: 5 followed by code 140 gives 0 -
  // 5 = -5.
  const OperatorCase cases[] = {
      {"constant", Const(-5), -5, -1},
      {"variable", Var(10), 7, 10},
      {"plain", Op1(Var(10), 130), 7, -1},
      {"negate", Op1(Var(10), 131), -7, -1},
      {"negate INT_MIN wraps", Op1(Var(13), 131), INT_MIN, -1},
      {"complement", Op1(Var(10), 132), -8, -1},
      {"logical not of 0", Op1(Const(0), 133), 1, -1},
      {"logical not of 7", Op1(Var(10), 133), 0, -1},
      {"variable number", Op1(Var(10), 134), 10, -1},
      {"number of a constant", Op1(Const(3), 134), -1, -1},
      {"indirection", Op1(Var(12), 135), 7, 10},
      {"multiply", Op2(Var(10), Var(11), 136), -21, -1},
      {"multiply wraps", Op2(Const(0x10000), Const(0x10000), 136), 0, -1},
      {"multiply overflow", Op2(Const(INT_MAX), Const(2), 136), -2, -1},
      {"divide truncates", Op2(Var(10), Var(11), 137), -2, -1},
      {"divide negative", Op2(Const(-7), Const(2), 137), -3, -1},
      {"divide by zero", Op2(Var(10), Const(0), 137), 0, -1},
      {"INT_MIN / -1", Op2(Var(13), Const(-1), 137), 0, -1},
      {"remainder", Op2(Var(10), Var(11), 138), 1, -1},
      {"remainder sign of a", Op2(Const(-7), Const(3), 138), -1, -1},
      {"remainder by zero", Op2(Var(10), Const(0), 138), 0, -1},
      {"INT_MIN % -1", Op2(Var(13), Const(-1), 138), 0, -1},
      {"add", Op2(Var(10), Const(5), 139), 12, -1},
      {"add wraps", Op2(Const(INT_MAX), Const(1), 139), INT_MIN, -1},
      {"subtract", Op2(Var(10), Const(9), 140), -2, -1},
      {"subtract wraps", Op2(Var(13), Const(1), 140), INT_MAX, -1},
      {"shift left", Op2(Const(3), Const(4), 141), 48, -1},
      {"shift left by 33 is by 1", Op2(Const(1), Const(33), 141), 2, -1},
      {"shift left into the sign", Op2(Const(1), Const(31), 141), INT_MIN, -1},
      {"shift right arithmetic", Op2(Const(-8), Const(1), 142), -4, -1},
      {"shift right by 33 is by 1", Op2(Const(8), Const(33), 142), 4, -1},
      {"shift right by -1 is by 31", Op2(Const(-1), Const(-1), 142), -1, -1},
      {">= equal", Op2(Const(3), Const(3), 143), 1, -1},
      {">= signed", Op2(Const(-1), Const(0), 143), 0, -1},
      {"> equal", Op2(Const(3), Const(3), 144), 0, -1},
      {"> signed", Op2(Const(0), Const(-1), 144), 1, -1},
      {"<= equal", Op2(Const(3), Const(3), 145), 1, -1},
      {"<= greater", Op2(Const(4), Const(3), 145), 0, -1},
      {"< signed", Op2(Const(-1), Const(0), 146), 1, -1},
      {"< equal", Op2(Const(3), Const(3), 146), 0, -1},
      {"= true", Op2(Var(10), Const(7), 147), 1, -1},
      {"= false", Op2(Var(10), Const(8), 147), 0, -1},
      {"!= true", Op2(Var(10), Const(8), 148), 1, -1},
      {"!= false", Op2(Var(10), Const(7), 148), 0, -1},
      {"and", Op2(Const(0xFC), Const(0x3F), 149), 0x3C, -1},
      {"xor", Op2(Const(0xFC), Const(0x3F), 150), 0xC3, -1},
      {"or", Op2(Const(0xF0), Const(0x0F), 151), 0xFF, -1},
      {"logical and true", Op2(Const(2), Const(4), 152), 1, -1},
      {"logical and false", Op2(Const(2), Const(0), 152), 0, -1},
      {"logical or true", Op2(Const(0), Const(-5), 153), 1, -1},
      {"logical or false", Op2(Const(0), Const(0), 153), 0, -1},
      {"assignment", Op2(Var(20), Const(9), 155), 9, -1},
      // Three operands, in both orders the bytes can take.
      {"(a + b) * c", Op2(Op2(Var(10), Const(5), 139), Var(11), 136), -36, -1},
      {"a * (b - c)", Op2(Var(10), Op2(Var(12), Const(4), 140), 136), 42, -1},
      {"a / (b - b) by zero", Op2(Var(10), Op2(Const(1), Const(1), 140), 137), 0, -1},
      {"c read after (a := b)", Op2(Op2(Var(20), Const(9), 155), Var(20), 139), 18, -1},
      {"a read before (a := c)", Op2(Var(21), Op2(Var(21), Const(4), 155), 139), 4, -1},
      {"a := (b + c)", Op2(Var(22), Op2(Var(10), Const(1), 139), 155), 8, -1},
      {"(a + b) := c names nothing", Op2(Op2(Var(10), Const(1), 139), Const(5), 155), 5, -1},
      {"indirection is no three-operand form", Op2(Op1(Var(12), 135), Var(10), 139), 14, -1},
      {"ignored bytes", Rpn().Push(4).Code(154).Code(200).Code(3).Code(129).Code(255), 4, -1},
      {"empty expression", Rpn(), 0, 0},
      {"operator with one entry uses the base", Rpn().Push(5).Code(140), -5, -1},
      {"operator with no entry", Rpn().Code(139), 0, -1},
      {"unary on the base", Rpn().Code(131), 0, -1},
  };
  for (const OperatorCase& c : cases) {
    // Rows assign to variables 20 to 22, so each row starts from a fresh machine. The row that
    // reads variable 21 before assigning 4 to it needs it to be 0, for 0 + 4 = 4.
    SetUp();
    Evaluated got = Evaluate(c.expr);
    EXPECT_EQ(got.value, c.value) << c.name;
    EXPECT_EQ(got.index, c.index) << c.name;
  }
}

TEST_F(ExprTest, AssignmentStoresAndOperatorsBuildFromTheBuilder) {
  // With variable 10 at 7 this is (7 + 5) * 2 = 24, which is both the result and the stored value.
  Evaluated got = Evaluate(Assign(Var(30), (Var(10) + 5) * 2));
  EXPECT_EQ(got.value, 24);
  EXPECT_EQ(GetVar(30), 24);

  // Assigning through an indirection stores into the named variable.
  SetVar(31, 40);
  // Variable 31 holds 40, so the target is variable 40 and 31 itself is only read.
  Evaluate(Assign(Deref(Var(31)), 77));
  EXPECT_EQ(GetVar(40), 77);
}

TEST_F(ExprTest, VariablesOutsideTheArray) {
  // Read as signed, this number is -16. The value falls back to 0, but the index is still reported
  // as written.
  Evaluated got = Evaluate(Var(0xFFFFFFF0u));
  EXPECT_EQ(got.value, 0);
  EXPECT_EQ(got.index, (int32_t)0xFFFFFFF0u);
  // ScriptVarCount is the first number past the array, so this checks the exact upper bound.
  EXPECT_EQ(Evaluate(Var(ScriptVarCount)).value, 0);

  // Writes outside the array, and to a non-variable, go nowhere.
  EXPECT_EQ(Evaluate(Assign(Var(ScriptVarCount), 5)).value, 5);
  // An assignment yields its right operand even when there is nowhere to store it.
  EXPECT_EQ(Evaluate(Assign(Const(1), 5)).value, 5);
  // An indirection takes its variable number from data, so the bounds must hold for the computed
  // number -1 as well.
  SetVar(50, -1);
  EXPECT_EQ(Evaluate(Deref(Var(50))).value, 0);
  EXPECT_EQ(Evaluate(Assign(Deref(Var(50)), 5)).value, 5);
}

TEST_F(ExprTest, StackIsBoundedAtTheTop) {
  Expr e = Rpn();
  for (int i = 0; i < 2000; i++) e.Push(1);
  // 1022 additions fold 1023 ones into 1023. A stack with less room would give a smaller sum,
  // because the missing operands would come from the zero base.
  for (int i = 0; i < 1022; i++) e.Code(139);
  // Pushes past the stack's 1023 entries are dropped.
  EXPECT_EQ(Evaluate(e).value, 1023);
}

TEST_F(ExprTest, ExpressionCutByTheTextsEnd) {
  // A variable code with two of its four number bytes, then the text ends.
  RunText({2, 10, 0});
  // This shorter text replaces the one just loaded. Number bytes beyond its end count as zero, so
  // the low byte 10 alone gives variable 10, and ScriptPc stops at the text's length.
  SetMainText(MakeScriptText({2, 10}));
  EXPECT_EQ(EvalExprRef(), 10);
  EXPECT_EQ(ScriptPc, 2u);
  EXPECT_EQ(EvalExpr(), 0);  // at the end: an empty expression
  EXPECT_EQ(ScriptPc, 2u);
}

TEST_F(ExprTest, EvaluationStopsAfterTheEndByte) {
  std::vector<uint8_t> code = Code(Var(10) + 1);
  // Taken before the extra byte is added, so it counts the 0 that ends the expression but not the
  // 0xAA behind it.
  size_t end = code.size();
  code.push_back(0xAA);
  RunText(code);
  EXPECT_EQ(EvalExpr(), 8);
  EXPECT_EQ(ScriptPc, end);
}


// An expression is decoded once per place in a text; a write into its bytes,
// or another text in the same place, is read afresh. Each row's expression
// holds the constant 5 at `constant` bytes from its start, rewritten to 9.
TEST_F(ExprTest, DecodedExpressionsFollowTheirBytes) {
  // In the first row each operand takes five bytes, a code and four number bytes, and each
  // operator one. Two operands, an operator, an operand and an operator fill 17 bytes; the
  // constant's code is byte 17 and its number starts at 18. The results are 31 % 5 = 1 and, after
  // the rewrite, 31 % 9 = 4.
  struct Row {
    const char* name;
    Expr expr;
    uint32_t constant;
    int32_t before, after;
  } rows[] = {
      {"operand then operator", (Var(10) * 3 + Var(12)) % Const(5), 18, 1, 4},
      {"operand first", ((Const(5) - Var(10)) * Var(12)) + Const(1), 1, -19, 21},
      {"unary inside", -((Var(10) + Const(5)) * Var(12)) + Const(200), 6, 80, 40},
      {"ignored bytes inside", Rpn().PushVar(10).Code(200).Push(5).Code(139).Push(2).Code(136).Push(1).Code(140), 7, 23, 31},
      {"assignment", Assign(Var(30), Var(10) + Var(12) + Const(5)), 17, 22, 26},
  };
  for (const Row& c : rows) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::vector<uint8_t> code = Code(c.expr);
    // Guards the hand-counted offset: a wrong one would rewrite some other byte and make the later
    // results meaningless.
    ASSERT_EQ(code[c.constant - 1], ExprConst);
    ASSERT_EQ(ReadDwordAt(code.data() + c.constant), 5u);
    RunText(code);
    // Repeated passes over unchanged bytes must agree in value and in final position, whether the
    // expression is decoded afresh or reused.
    for (int pass = 0; pass < 3; pass++) {
      ScriptPc = 0;
      EXPECT_EQ(EvalExpr(), c.before);
      EXPECT_EQ(ScriptPc, code.size());
    }
    uint32_t at = c.constant;
    // The low byte of the number comes first, so this single write turns 5 into 9.
    PutByte(at, 9);
    ScriptPc = 0;
    EXPECT_EQ(EvalExpr(), c.after);
    EXPECT_EQ(ScriptPc, code.size());
    // The same layout in a new text, in the old one's place or another.
    code[c.constant] = 5;
    // The new text has the same length and offsets with 5 in place again, so a decoding kept from
    // the rewritten bytes would show up as the `after` value.
    RunText(code);
    EXPECT_EQ(EvalExpr(), c.before);
  }
}

}  // namespace
