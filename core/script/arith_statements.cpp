// The arithmetic statements: assignments computed from values (0x200-0x213),
// the random numbers and the division with remainder (0x23C, 0x23D, 0x23F),
// and the in-place forms that update a variable (0x25C-0x274). Every one
// computes in 32 bits with wrap-around; division and remainder give 0 when
// an operand is 0, and the one signed quotient that does not fit (the most
// negative value by -1) wraps as the other arithmetic does.

#include "core/script/command_table.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/files.h"
#include "core/script/expr.h"
#include "core/script/hot_statements.h"
#include "core/base/random.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"

using u32 = uint32_t;

static u32 Shl(u32 a, u32 b) { return a << (b & 31); }
static u32 Shr(u32 a, u32 b) { return a >> (b & 31); }
static u32 Sar(u32 a, u32 b) { return (u32)((int32_t)a >> (b & 31)); }
static u32 Rol(u32 a, u32 b) {
  b &= 31;
  return b ? (a << b) | (a >> (32 - b)) : a;
}
static u32 Ror(u32 a, u32 b) {
  b &= 31;
  return b ? (a >> b) | (a << (32 - b)) : a;
}
static u32 BitSet(u32 a, u32 b) { return a | (1u << (b & 31)); }
static u32 BitClear(u32 a, u32 b) { return a & ~(1u << (b & 31)); }
static u32 And(u32 a, u32 b) { return a & b; }
static u32 Or(u32 a, u32 b) { return a | b; }
static u32 Xor(u32 a, u32 b) { return a ^ b; }
static u32 Add(u32 a, u32 b) { return a + b; }
static u32 Sub(u32 a, u32 b) { return a - b; }
static u32 Mul(u32 a, u32 b) { return a * b; }
static u32 DivU(u32 a, u32 b) { return a && b ? a / b : 0; }
static u32 ModU(u32 a, u32 b) { return a && b ? a % b : 0; }

// Signed quotient and remainder truncated toward zero; INT_MIN / -1 wraps to
// INT_MIN with remainder 0.
static u32 DivS(u32 a, u32 b) {
  if (!a || !b) return 0;
  if (b == 0xFFFFFFFFu) return 0u - a;
  return (u32)((int32_t)a / (int32_t)b);
}
static u32 ModS(u32 a, u32 b) {
  if (!a || !b || b == 0xFFFFFFFFu) return 0;
  return (u32)((int32_t)a % (int32_t)b);
}

using BinaryOp = u32 (*)(u32, u32);

// var[r] := op(a, b) for the value forms; the table gives each opcode its op.
// The commonest shape, a variable and two lone operands, is read straight
// from the text: the dispatcher has checked that the instruction lies inside
// it (and runs that shape itself for additions and subtractions).
template <BinaryOp Op>
static int32_t ValueForm() {
  uint32_t pc = ScriptPc;
  if (CommandStart == pc && IsLoneValueForm(pc, CommandLength)) {
    const uint8_t* p = ScriptText + pc + 4;
    u32 a = LoneOperandValue(p + 6);
    u32 b = LoneOperandValue(p + 12);
    ScriptPc = pc + 22;
    SetVar(ReadDwordAt(p + 1), (int32_t)Op(a, b));
    return 0;
  }
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  u32 a = (u32)EvalExpr();
  u32 b = (u32)EvalExpr();
  SetVar((u32)r, (int32_t)Op(a, b));
  return 0;
}

int32_t AddValueStatement() { return ValueForm<Add>(); }
int32_t SubValueStatement() { return ValueForm<Sub>(); }

// var[r] := op(var[r], a) for the in-place forms.
template <BinaryOp Op>
static int32_t InPlaceForm() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  u32 a = (u32)EvalExpr();
  SetVar((u32)r, (int32_t)Op((u32)GetVar((u32)r), a));
  return 0;
}

using UnaryOp = u32 (*)(u32);
static u32 Identity(u32 a) { return a; }
static u32 Complement(u32 a) { return ~a; }
static u32 Negate(u32 a) { return 0u - a; }
static u32 Increment(u32 a) { return a + 1; }
static u32 Decrement(u32 a) { return a - 1; }

template <UnaryOp Op>
static int32_t AssignForm() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  SetVar((u32)r, (int32_t)Op((u32)EvalExpr()));
  return 0;
}

template <UnaryOp Op>
static int32_t UpdateForm() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  SetVar((u32)r, (int32_t)Op((u32)GetVar((u32)r)));
  return 0;
}

int32_t IncrementStatement() { return UpdateForm<Increment>(); }
int32_t DecrementStatement() { return UpdateForm<Decrement>(); }
int32_t AddInPlaceStatement() { return InPlaceForm<Add>(); }
int32_t SubInPlaceStatement() { return InPlaceForm<Sub>(); }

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
  SetVar((u32)rq, (int32_t)DivS(a, b));
  SetVar((u32)rr, (int32_t)ModS(a, b));
  return 0;
}

static const CommandEntry ArithRows[] = {
    {0x200, AssignForm<Identity>},   {0x201, AssignForm<Complement>}, {0x202, AssignForm<Negate>},
    {0x203, ValueForm<Shl>},         {0x204, ValueForm<Shr>},         {0x205, ValueForm<Rol>},
    {0x206, ValueForm<Ror>},         {0x207, ValueForm<And>},         {0x208, ValueForm<Or>},
    {0x209, ValueForm<Xor>},         {0x20A, ValueForm<BitSet>},      {0x20B, ValueForm<BitClear>},
    {0x20C, AddValueStatement},      {0x20D, SubValueStatement},         {0x20E, ValueForm<Mul>},
    {0x20F, ValueForm<Mul>},         {0x210, ValueForm<DivU>},        {0x211, ValueForm<DivS>},
    {0x212, ValueForm<ModU>},        {0x213, ValueForm<ModS>},        {0x23C, RandomStatement},
    {0x23D, SeedStatement},          {0x23F, DivModStatement},        {0x25C, IncrementStatement},
    {0x25D, DecrementStatement},  {0x25E, UpdateForm<Complement>}, {0x25F, UpdateForm<Negate>},
    {0x260, InPlaceForm<Shl>},       {0x261, InPlaceForm<Shr>},       {0x262, InPlaceForm<Rol>},
    {0x263, InPlaceForm<Ror>},       {0x264, InPlaceForm<And>},       {0x265, InPlaceForm<Or>},
    {0x266, InPlaceForm<Xor>},       {0x267, InPlaceForm<BitSet>},    {0x268, InPlaceForm<BitClear>},
    {0x269, AddInPlaceStatement},       {0x26A, SubInPlaceStatement},       {0x26B, InPlaceForm<Mul>},
    {0x26C, InPlaceForm<Mul>},       {0x26D, InPlaceForm<DivU>},      {0x26E, InPlaceForm<DivS>},
    {0x26F, InPlaceForm<ModU>},      {0x270, InPlaceForm<ModS>},      {0x271, ValueForm<Shl>},
    {0x272, InPlaceForm<Shl>},       {0x273, ValueForm<Sar>},         {0x274, InPlaceForm<Sar>},
};

extern const CommandGroup ArithStatementGroup = {ArithRows, BuildsAll, true};
