// The arithmetic statements: assignments computed from values (0x200-0x213),
// the random numbers and the division with remainder (0x23C, 0x23D, 0x23F),
// and the in-place forms that update a variable (0x25C-0x274), with the
// operations of arith_ops.h.

#include <array>
#include <iterator>

#include "core/script/arith_ops.h"
#include "core/script/command_table.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/files.h"
#include "core/script/expr.h"
#include "core/base/random.h"
#include "core/script/script_text.h"
#include "core/script/statements.h"
#include "core/base/script_vars.h"

using u32 = uint32_t;

// The handlers read their operands at the program counter as the
// statement asks for them (statements.h); the run loop runs the same
// statements from their decoded records.
template <uint8_t Form, uint8_t Op>
static int32_t ArithHandler() {
  ScriptPc += 4;
  auto value = [] { return EvalExpr(); };
  ArithStatement<Form>(Op, [] { return EvalExprRef(); }, value, value);
  return 0;
}

// 0x23C: a number from the smaller to the larger operand. When the range is
// the whole 32-bit space its size wraps to 0 and every draw fits as it is.
static int32_t RandomStatement() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  int32_t a = EvalExpr();
  int32_t b = EvalExpr();
  int32_t lo = a < b ? a : b;
  int32_t hi = a < b ? b : a;
  u32 range = (u32)hi - (u32)lo + 1u;
  u32 draw = (u32)NextRandom();
  SetVar((u32)r, (int32_t)((u32)lo + (range ? draw % range : draw)));
  return 0;
}

// The local time in seconds since 1970, from the platform's clock so that
// headless runs can pin it.
static u32 LocalSeconds() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME ft;
  if (!SystemTimeToFileTime(&now, &ft)) return 0;
  uint64_t ticks = (uint64_t)ft.dwHighDateTime << 32 | ft.dwLowDateTime;
  return (u32)(ticks / 10000000u - 11644473600u);
}

// 0x23D: -1 seeds with the time of day in seconds since 1970.
static int32_t SeedStatement() {
  ScriptPc += 4;
  int32_t seed = EvalExpr();
  SeedRandom(seed == -1 ? LocalSeconds() : (u32)seed);
  return 0;
}

static int32_t DivModStatement() {
  ScriptPc += 4;
  int32_t rq = EvalExprRef();
  int32_t rr = EvalExprRef();
  u32 a = (u32)EvalExpr();
  u32 b = (u32)EvalExpr();
  SetVar((u32)rq, (int32_t)ArithApply(ArithDivS, a, b));
  SetVar((u32)rr, (int32_t)ArithApply(ArithModS, a, b));
  return 0;
}

// Each row with its form and operation, for the decoder (records.h).
struct ArithRow {
  uint16_t opcode;
  CommandHandler handler;
  uint8_t form;
  uint8_t op;
};
#define ASSIGN(code, op) {code, ArithHandler<ArithAssign, op>, ArithAssign, op}
#define VALUE(code, op) {code, ArithHandler<ArithValue, op>, ArithValue, op}
#define IN_PLACE(code, op) {code, ArithHandler<ArithInPlace, op>, ArithInPlace, op}
#define UPDATE(code, op) {code, ArithHandler<ArithUpdate, op>, ArithUpdate, op}
static constexpr ArithRow ArithForms[] = {
    ASSIGN(0x200, ArithIdentity), ASSIGN(0x201, ArithComplement), ASSIGN(0x202, ArithNegate),
    VALUE(0x203, ArithShl),       VALUE(0x204, ArithShr),         VALUE(0x205, ArithRol),
    VALUE(0x206, ArithRor),       VALUE(0x207, ArithAnd),         VALUE(0x208, ArithOr),
    VALUE(0x209, ArithXor),       VALUE(0x20A, ArithBitSet),      VALUE(0x20B, ArithBitClear),
    VALUE(0x20C, ArithAdd),       VALUE(0x20D, ArithSub),         VALUE(0x20E, ArithMul),
    VALUE(0x20F, ArithMul),       VALUE(0x210, ArithDivU),        VALUE(0x211, ArithDivS),
    VALUE(0x212, ArithModU),      VALUE(0x213, ArithModS),        UPDATE(0x25C, ArithIncrement),
    UPDATE(0x25D, ArithDecrement), UPDATE(0x25E, ArithComplement), UPDATE(0x25F, ArithNegate),
    IN_PLACE(0x260, ArithShl),    IN_PLACE(0x261, ArithShr),      IN_PLACE(0x262, ArithRol),
    IN_PLACE(0x263, ArithRor),    IN_PLACE(0x264, ArithAnd),      IN_PLACE(0x265, ArithOr),
    IN_PLACE(0x266, ArithXor),    IN_PLACE(0x267, ArithBitSet),   IN_PLACE(0x268, ArithBitClear),
    IN_PLACE(0x269, ArithAdd),    IN_PLACE(0x26A, ArithSub),      IN_PLACE(0x26B, ArithMul),
    IN_PLACE(0x26C, ArithMul),    IN_PLACE(0x26D, ArithDivU),     IN_PLACE(0x26E, ArithDivS),
    IN_PLACE(0x26F, ArithModU),   IN_PLACE(0x270, ArithModS),     VALUE(0x271, ArithShl),
    IN_PLACE(0x272, ArithShl),    VALUE(0x273, ArithSar),         IN_PLACE(0x274, ArithSar),
};
#undef ASSIGN
#undef VALUE
#undef IN_PLACE
#undef UPDATE

// Each opcode's row from 0x200 on; 0: none.
constexpr uint16_t FirstArithOpcode = 0x200;
static constexpr auto ArithRowOf = [] {
  std::array<uint8_t, 0x80> rows{};
  for (size_t i = 0; i < std::size(ArithForms); i++) rows[ArithForms[i].opcode - FirstArithOpcode] = (uint8_t)(i + 1);
  return rows;
}();

bool DescribeArithHandler(uint16_t opcode, CommandHandler handler, uint8_t& form, uint8_t& op) {
  if (opcode < FirstArithOpcode || (size_t)(opcode - FirstArithOpcode) >= ArithRowOf.size()) return false;
  int row = ArithRowOf[opcode - FirstArithOpcode];
  if (!row || ArithForms[row - 1].handler != handler) return false;
  form = ArithForms[row - 1].form;
  op = ArithForms[row - 1].op;
  return true;
}

static constexpr CommandEntry OtherRows[] = {
    {0x23C, RandomStatement}, {0x23D, SeedStatement}, {0x23F, DivModStatement},
};

static constexpr auto ArithRows = [] {
  std::array<CommandEntry, std::size(ArithForms) + std::size(OtherRows)> rows{};
  size_t n = 0;
  for (const ArithRow& row : ArithForms) rows[n++] = {row.opcode, row.handler};
  for (const CommandEntry& row : OtherRows) rows[n++] = row;
  return rows;
}();

extern const CommandGroup ArithStatementGroup = {ArithRows, BuildsAll, true};
