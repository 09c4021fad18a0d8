// Statements on variables as storage: summed-index access (0x214, 0x215),
// string bases and string bytes (0x230-0x23B), range clears, fills, copies,
// exchange and compare (0x23E, 0x24B-0x24D, 0x250, 0x252-0x255), and the
// snapshot copies (0x256-0x25B, 0x275-0x27A). Variable numbers, string
// positions and counts come from the script unchecked; every access goes
// through the bounded variable and string routines, and the block forms only
// visit the positions that lie inside the array.
#include <cstring>

#include "core/script/command_frame.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/script/records.h"
#include "core/script/script_text.h"
#include "core/script/statements.h"
#include "core/base/script_vars.h"
#include "core/base/strided.h"
#include "core/base/string_access.h"
#include "files/snapshot_access.h"

// --- summed-index access ---------------------------------------------------

static int32_t SumIndexReadHandler() {
  uint32_t end = CommandEnd();
  ScriptPc += 4;
  SumIndexRead([] { return EvalExprRef(); }, [=] { return ScriptPc < end; }, [] { return EvalExpr(); });
  return 0;
}

static int32_t SumIndexWriteHandler() {
  uint32_t end = CommandEnd();
  ScriptPc += 4;
  SumIndexWrite([=] { return ScriptPc < end; }, [] { return EvalExpr(); });
  return 0;
}

// Their records (records.h): every operand up to the instruction's end, as
// the handlers read them.
bool DecodeSumIndexRecord(InstrRecord& rec) {
  bool read = rec.code == 0x214 && rec.handler == SumIndexReadHandler;
  bool write = rec.code == 0x215 && rec.handler == SumIndexWriteHandler;
  if (!read && !write) return false;
  uint32_t end = rec.pc + rec.length;
  uint32_t at = rec.pc + 4;
  if (read) {
    if (!DecodeRecordOperand(rec, at)) return false;
    at = rec.operands[0].end;
  }
  while (at < end) {
    if (!DecodeRecordOperand(rec, at)) return false;
    at = rec.operands[rec.operandCount - 1].end;
  }
  rec.kind = read ? RecordSumRead : RecordSumWrite;
  rec.next = at;
  return true;
}

// --- string bases and bytes -------------------------------------------------

static int32_t SetStringBase() {
  ScriptPc += 4;
  int32_t n = EvalExpr();
  int32_t r = EvalExprRef();
  SetStringVarBase(n, r);
  return 0;
}

static int32_t GetStringBase() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  int32_t n = EvalExpr();
  SetVar((uint32_t)r, n >= 0 && n < StringVarCount ? StringBaseTable[n] : 0);
  return 0;
}

template <uint32_t Width>
static int32_t StoreBytes() {
  ScriptPc += 4;
  int32_t n = EvalExpr();
  int32_t k = EvalExpr();
  uint32_t value = (uint32_t)EvalExpr();
  WriteStringValue(n, k, value, Width);
  return 0;
}

template <uint32_t Width>
static int32_t LoadBytes() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  int32_t n = EvalExpr();
  int32_t k = EvalExpr();
  SetVar((uint32_t)r, (int32_t)ReadStringBytes(n, k, Width));
  return 0;
}

// 0x236 and 0x237: the expanded text into string n from byte k, without and
// with its terminator.
template <bool Terminated>
static int32_t StoreText() {
  ScriptPc += 4;
  int32_t n = EvalExpr();
  int32_t k = EvalExpr();
  const char* text = FetchText(WorkText);
  WriteStringBytes(n, k, text, (uint32_t)strlen(text) + (Terminated ? 1 : 0));
  return 0;
}

// --- ranges and blocks -------------------------------------------------------

static void ClearRange(int32_t a, int32_t b) {
  int64_t lo = a < b ? a : b;
  int64_t hi = a < b ? b : a;
  if (ScriptVars) StridedFill(ScriptVars, ScriptVarCount, lo, 1, hi - lo + 1, 0);
}

static int32_t ClearVarRange() {
  ScriptPc += 4;
  int32_t a = EvalExprRef();
  int32_t b = EvalExprRef();
  ClearRange(a, b);
  return 0;
}

static int32_t ClearValueRange() {
  ScriptPc += 4;
  int32_t a = EvalExpr();
  int32_t b = EvalExpr();
  ClearRange(a, b);
  return 0;
}

// 0x24B and 0x254: first, count, [value], [stride].
template <bool FirstIsVariable>
static int32_t FillBlock() {
  uint32_t end = CommandEnd();
  ScriptPc += 4;
  int32_t first = FirstIsVariable ? EvalExprRef() : EvalExpr();
  int32_t count = EvalExpr();
  int32_t value = ScriptPc < end ? EvalExpr() : 0;
  int32_t stride = ScriptPc < end ? EvalExpr() : 1;
  if (ScriptVars) StridedFill(ScriptVars, ScriptVarCount, first, stride, count, value);
  return 0;
}

// 0x24C and 0x255: source, destination, count, [source stride], [destination
// stride, which defaults to the source stride].
template <bool NumbersAreVariables>
static int32_t CopyBlock() {
  uint32_t end = CommandEnd();
  ScriptPc += 4;
  int32_t src = NumbersAreVariables ? EvalExprRef() : EvalExpr();
  int32_t dst = NumbersAreVariables ? EvalExprRef() : EvalExpr();
  int32_t count = EvalExpr();
  int32_t srcStride = ScriptPc < end ? EvalExpr() : 1;
  int32_t dstStride = ScriptPc < end ? EvalExpr() : srcStride;
  if (ScriptVars) StridedCopy(ScriptVars, ScriptVarCount, dst, dstStride, ScriptVars, ScriptVarCount, src, srcStride, count);
  return 0;
}

// 0x24D: the operands run for their assignments only.
static int32_t EvaluateAll() {
  uint32_t end = CommandEnd();
  ScriptPc += 4;
  while (ScriptPc < end) EvalExpr();
  return 0;
}

static int32_t ExchangeVars() {
  ScriptPc += 4;
  int32_t a = EvalExprRef();
  int32_t b = EvalExprRef();
  int32_t va = GetVar((uint32_t)a);
  SetVar((uint32_t)a, GetVar((uint32_t)b));
  SetVar((uint32_t)b, va);
  return 0;
}

// 0x252: the first unequal pair decides; the operands after it are skipped.
static int32_t ComparePairs() {
  uint32_t end = CommandEnd();
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  int32_t result = 0;
  while (ScriptPc < end) {
    int32_t a = EvalExpr();
    if (ScriptPc >= end) break;  // an unpaired last operand compares with nothing
    int32_t b = EvalExpr();
    if (a != b) {
      result = a > b ? 1 : -1;
      break;
    }
  }
  SetVar((uint32_t)r, result);
  ScriptPc = end;
  return 0;
}

// --- snapshot copies ---------------------------------------------------------

enum SnapshotDirection { SnapToVars, VarsToSnap, SnapToSnap };

// Slot operands: none for the snapshot 0 forms, else one or two variable
// operands whose variable numbers are the slots. Positions: variable operands
// or values. Then count, [source step], [destination step].
template <SnapshotDirection Dir, int Slots, bool PositionsAreVariables>
static int32_t SnapshotCopy() {
  uint32_t end = CommandEnd();
  ScriptPc += 4;
  int32_t slot1 = 0, slot2 = 0;
  if (Slots >= 1) slot1 = EvalExprRef();
  if (Slots >= 2) slot2 = EvalExprRef();
  if (Slots < 2) slot2 = slot1;
  int32_t src = PositionsAreVariables ? EvalExprRef() : EvalExpr();
  int32_t dst = PositionsAreVariables ? EvalExprRef() : EvalExpr();
  int32_t count = EvalExpr();
  int32_t srcStep = ScriptPc < end ? EvalExpr() : 1;
  int32_t dstStep = ScriptPc < end ? EvalExpr() : srcStep;
  switch (Dir) {
    case SnapToVars:
      CopySnapshotToVars(slot1, src, dst, count, srcStep, dstStep);
      break;
    case VarsToSnap:
      CopyVarsToSnapshot(slot1, src, dst, count, srcStep, dstStep);
      break;
    case SnapToSnap:
      CopySnapshotToSnapshot(slot1, slot2, src, dst, count, srcStep, dstStep);
      break;
  }
  return 0;
}

static const CommandEntry VarRows[] = {
    {0x214, SumIndexReadHandler},
    {0x215, SumIndexWriteHandler},
    {0x230, SetStringBase},
    {0x231, GetStringBase},
    {0x232, StoreBytes<1>},
    {0x233, StoreBytes<2>},
    {0x234, StoreBytes<3>},
    {0x235, StoreBytes<4>},
    {0x236, StoreText<false>},
    {0x237, StoreText<true>},
    {0x238, LoadBytes<1>},
    {0x239, LoadBytes<2>},
    {0x23A, LoadBytes<3>},
    {0x23B, LoadBytes<4>},
    {0x23E, ClearVarRange},
    {0x24B, FillBlock<true>},
    {0x24C, CopyBlock<true>},
    {0x24D, EvaluateAll},
    {0x250, ExchangeVars},
    {0x252, ComparePairs},
    {0x253, ClearValueRange},
    {0x254, FillBlock<false>},
    {0x255, CopyBlock<false>},
    {0x256, SnapshotCopy<SnapToVars, 0, true>},
    {0x257, SnapshotCopy<SnapToVars, 0, false>},
    {0x258, SnapshotCopy<VarsToSnap, 0, true>},
    {0x259, SnapshotCopy<VarsToSnap, 0, false>},
    {0x25A, SnapshotCopy<SnapToSnap, 0, true>},
    {0x25B, SnapshotCopy<SnapToSnap, 0, false>},
    {0x275, SnapshotCopy<SnapToVars, 1, true>},
    {0x276, SnapshotCopy<SnapToVars, 1, false>},
    {0x277, SnapshotCopy<VarsToSnap, 1, true>},
    {0x278, SnapshotCopy<VarsToSnap, 1, false>},
    {0x279, SnapshotCopy<SnapToSnap, 2, true>},
    {0x27A, SnapshotCopy<SnapToSnap, 2, false>},
};

extern const CommandGroup VarStatementGroup = {VarRows, BuildsAll, true};
