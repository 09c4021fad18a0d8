// Loop cycles: a loop run pass after pass from the list of its instructions'
// records, without the run loop finding each record or doing its count after
// each instruction.
//
// The words used here:
// - A closer: the statement that ends a block (an endif, an endwhile, an
//   endfor, the loop of a do, an endswitch). All but the endif keep a cache
//   in words of their own instruction, written as their block is entered
//   (where a loop goes back to, an endfor's counter, limit and step, a
//   switch's value).
// - A loop's last instruction jumps back to an earlier one, its first: an
//   endwhile, an endfor, the loop of a do, or a goto or conditional goto to
//   an earlier position. Its record says so (`jumpsBack`), and the run loop
//   asks there for the loop's cycle, offering what is left of the slice.
// - The cycle lists the records from the loop's first instruction up to its
//   last, in text order: at most `CycleRecordMax`, each running from its
//   record and quick. It is found the first time it is asked for and kept
//   while the records it lists stand (`LoopCycles`).
// - Each listed record has a step. The commonest statements (arithmetic,
//   conditions, switches and cases of constants, summed-index access, the
//   jumps of the blocks) run inline from their steps, their operands in the
//   steps' own form (`StepExpr`); any other step calls its record's runner.
//   Either way the statement does what statements.h says, as its handler
//   does.
// - Steps are threaded: each ends by jumping to the code of the step where
//   it left the program counter, found by its index in the list
//   (`nextIndex`, `afterIndex`), so that each of those jumps learns what
//   follows its own step. A position outside the list ends the run, and the
//   run loop goes on from there.
// - A jump run: steps that do nothing but jump (an else, a break, an endif,
//   an endwhile whose cache is fixed) are passed in one go, each still
//   counted (`jumpRunLength`, `jumpRunEnd`).
// - Fixed caches: when no step of the cycle writes into the text, the cache
//   words of its closers (where an endwhile or endfor goes back to, an
//   endfor's counter, limit and step) cannot change while it runs, and are
//   read once as the run starts.
// - Whole passes: a cycle of fixed caches made of a while comparing a
//   variable (or of none), arithmetic on constants and variables, and an
//   endwhile or endfor runs whole passes at a time.
// Every instruction still counts as one reading of the clock and one off
// the run-ahead count, so the clock and the count move exactly as when the
// run loop runs each instruction alone.
//
// While a cycle runs no other instruction's record is found and no handler
// runs, so the records it lists stay in their slots until it returns. A
// write into the text that changes what a record was read from ends the
// run.
#include "core/script/loop_cycles.h"

#include <array>
#include <utility>

#include "core/base/script_vars.h"
#include "core/script/command_table.h"
#include "core/script/dispatch.h"
#include "core/script/expr.h"
#include "core/script/records.h"
#include "core/script/script_text.h"
#include "core/script/statements.h"

enum CycleStepKind : uint8_t {
  StepRunner,
  StepArith,  // of lone operands
  StepArithExpr,
  StepAssign,  // var[r] := an operand that is not lone, the commonest of them
  StepWhile,  // comparing a variable with a lone operand
  StepWhileExpr,
  StepIf,  // an if whose first branch is an else or the endif, or a conditional goto
  StepSwitch,
  StepCase,  // a case of a constant, and those after it
  StepSumRead,   // var[r] := var[a + b]
  StepSumWrite,  // var[a + b] := c
  StepJump,  // an else, a break or a goto
  StepEndIf,
  StepEndWhile,
  StepEndFor,
  // The same with their cache words fixed, read as the run starts.
  StepWhileFixed,
  StepWhileExprFixed,
  StepEndWhileFixed,
  StepEndForFixed,
};

// An operand as a step computes it: a constant or a variable, then binary
// operators each with its right operand, or three operands and two
// operators as a op (b op c); no assignment among them. Any other operand
// the evaluator runs.
constexpr int StepTermMax = 4;
constexpr uint8_t StepProgram = StepTermMax + 1;
struct StepExpr {
  uint8_t count;  // 0: none (reads 0); `StepProgram`: the evaluator runs `program`
  bool nested;    // three terms as a op1 (b op2 c)
  uint8_t vars;   // bit k: term k names a variable
  uint8_t ops[StepTermMax];
  // How term k's operator is computed: the commonest as such, a comparison
  // from the orders it holds for (`ops`: bit 0 a < b, 1 a == b, 2 a > b).
  uint8_t ways[StepTermMax];
  uint32_t words[StepTermMax];
  const ExprOp* program;  // in the record's pool
  uint8_t programCount;
};
enum StepWay : uint8_t { WayOther, WayAdd, WaySub, WayAnd, WayOr, WayXor, WayMul, WayCompare };

// The orders of a and b that comparison `op` holds for, asked of the
// evaluator's own operator; 0 for an operator that is no comparison.
static uint8_t ComparisonOrders(uint8_t op) {
  if (op < ExprGe || op > ExprNe) return 0;
  uint8_t orders = 0;
  for (int order = 0; order < 3; order++)
    if (ExprBinary(op, order - 1, -1, 0)) orders |= (uint8_t)(1 << order);
  return orders;
}

[[gnu::noinline]] static uint32_t BinaryAway(uint8_t op, uint32_t a, uint32_t b) {
  return (uint32_t)ExprBinary(op, (int32_t)a, -1, (int32_t)b);
}

// The evaluator's operator, the commonest inline.
[[gnu::always_inline]] static inline uint32_t StepBinary(uint8_t way, uint8_t op, uint32_t a, uint32_t b) {
  int32_t x = (int32_t)a, y = (int32_t)b;
  switch (way) {
    case WayAdd: return (uint32_t)ExprBinary(ExprAdd, x, -1, y);
    case WaySub: return (uint32_t)ExprBinary(ExprSub, x, -1, y);
    case WayAnd: return (uint32_t)ExprBinary(ExprAnd, x, -1, y);
    case WayOr: return (uint32_t)ExprBinary(ExprOr, x, -1, y);
    case WayXor: return (uint32_t)ExprBinary(ExprXor, x, -1, y);
    case WayMul: return (uint32_t)ExprBinary(ExprMul, x, -1, y);
    case WayCompare: {
      int order = ((int32_t)a > (int32_t)b) - ((int32_t)a < (int32_t)b) + 1;
      return (op >> order) & 1;
    }
    default: return BinaryAway(op, a, b);
  }
}

// Term k of a step's operand (a variable the cycle checked is there).
[[gnu::always_inline]] static inline uint32_t StepTerm(const StepExpr& e, int k, const int32_t* vars) {
  uint32_t word = e.words[k];
  return !(e.vars >> k & 1) ? word : (uint32_t)vars[word];
}

// A step's operand, as the evaluator gives its value.
[[gnu::always_inline]] static inline uint32_t StepValue(const StepExpr& e, const int32_t* vars) {
  if (e.count == StepProgram) [[unlikely]] return (uint32_t)RunExprOps(e.program, e.programCount).value;
  auto term = [&](int k) { return StepTerm(e, k, vars); };
  uint32_t v = e.count ? term(0) : 0;
  if (e.nested) return StepBinary(e.ways[1], e.ops[1], v, StepBinary(e.ways[2], e.ops[2], term(1), term(2)));
  if (e.count > 1) v = StepBinary(e.ways[1], e.ops[1], v, term(1));
  if (e.count > 2) v = StepBinary(e.ways[2], e.ops[2], v, term(2));
  if (e.count > 3) v = StepBinary(e.ways[3], e.ops[3], v, term(3));
  return v;
}

struct CycleStep;
// An arithmetic step, run by the instantiation of its form and operation,
// so that neither is looked at as it runs.
using StepArithRun = void (*)(const CycleStep& step, ScriptVarView vars);

// A power of two in size, so that finding a step by its index takes a
// shift.
struct alignas(256) CycleStep {
  void* code;      // where the cycle's loop runs its kind (set as it first runs)
  StepArithRun arith;
  uint8_t passArith;  // lone operands: how whole passes run it (`PassArith`)
  uint8_t kind;
  // The indexes in the cycle of the records at `next` and `after`; -1 none.
  int8_t nextIndex, afterIndex;
  uint32_t target;    // the variable written; a block statement's partner
  uint32_t next;
  uint32_t after;                   // an endif: its next; an endfor: after it
  int8_t caseIndex[RecordCaseMax];  // a case: the index of each case's next
  // The operands the statement reads, in its order (the variable it
  // writes apart).
  StepExpr terms[3];
  // A closer's fixed cache as the run found it: where it jumps back to (an
  // endfor: its body) and that record's index, and an endfor's counter,
  // limit and step.
  uint32_t back;
  int8_t backIndex;
  uint32_t counter;
  int32_t limit;
  int32_t stride;
};

// Lone operands: a constant, or a variable.
template <uint8_t Form, uint8_t Op>
[[gnu::flatten]] static void RunLoneArith(const CycleStep& st, ScriptVarView vars) {
  ArithStatement<Form>(
      Op, [&] { return st.target; }, [&] { return StepTerm(st.terms[0], 0, vars.vars); },
      [&] { return StepTerm(st.terms[1], 0, vars.vars); }, vars);
}
template <uint8_t Form, uint8_t Op>
[[gnu::flatten]] static void RunArith(const CycleStep& st, ScriptVarView vars) {
  ArithStatement<Form>(
      Op, [&] { return st.target; }, [&] { return StepValue(st.terms[0], vars.vars); },
      [&] { return StepValue(st.terms[1], vars.vars); }, vars);
}
// The commonest arithmetic of whole passes, counting up, which they run
// inline; any other through the step's instantiation.
enum PassArith : uint8_t { PassCall, PassValueAdd, PassInPlaceAdd, PassIncrement };
template <uint8_t F, uint8_t O>
struct ArithTag {
  static constexpr uint8_t Form = F, Op = O;
};
static uint8_t PassArithOf(uint8_t form, uint8_t op) {
  if (form == ArithValue && op == ArithAdd) return PassValueAdd;
  if (form == ArithInPlace && op == ArithAdd) return PassInPlaceAdd;
  if (form == ArithUpdate && op == ArithIncrement) return PassIncrement;
  return PassCall;
}

constexpr int ArithOps = ArithModS + 1;
template <bool Lone, int... I>
constexpr std::array<StepArithRun, sizeof...(I)> ArithRunTable(std::integer_sequence<int, I...>) {
  if constexpr (Lone) return {RunLoneArith<I / ArithOps, I % ArithOps>...};
  else return {RunArith<I / ArithOps, I % ArithOps>...};
}
constexpr auto ArithCombinations = std::make_integer_sequence<int, (ArithUpdate + 1) * ArithOps>();
static constexpr auto LoneArithRuns = ArithRunTable<true>(ArithCombinations);
static constexpr auto ArithRuns = ArithRunTable<false>(ArithCombinations);

static uint8_t WayOf(uint8_t op) {
  switch (op) {
    case ExprAdd: return WayAdd;
    case ExprSub: return WaySub;
    case ExprAnd: return WayAnd;
    case ExprOr: return WayOr;
    case ExprXor: return WayXor;
    case ExprMul: return WayMul;
    default: return ComparisonOrders(op) ? WayCompare : WayOther;
  }
}

// Term k's operator `op` into `e`.
static void SetStepOperator(StepExpr& e, int k, uint8_t op) {
  e.ways[k] = WayOf(op);
  e.ops[k] = e.ways[k] == WayCompare ? ComparisonOrders(op) : op;
}

// The step form of a record's operand.
static void StepExprOf(const InstrRecord& rec, const RecordOperand& o, StepExpr& e) {
  e = {};
  if (o.form == OperandConst || o.form == OperandVar) {
    e.count = 1;
    e.vars = o.form == OperandVar;
    e.words[0] = o.word;
    return;
  }
  const ExprOp* ops = rec.pool + o.first;
  auto operand = [](const ExprOp& op) { return op.with == 0 && IsExprOperand(op.code); };
  if (o.form == OperandChain && o.count <= StepTermMax) {
    bool assigns = false;
    for (int k = 1; k < o.count; k++) assigns |= ops[k].code == ExprAssign;
    if (!assigns) {
      for (int k = 0; k < o.count; k++) {
        uint8_t code = k ? ops[k].with : ops[k].code;
        if (k) SetStepOperator(e, k, ops[k].code);
        e.words[k] = ops[k].operand;
        if (code == ExprVar) e.vars |= (uint8_t)(1 << k);
      }
      e.count = o.count;
      return;
    }
  }
  // a b (c op) op: a op (b op c).
  if (o.form == OperandProgram && o.count == 4 && operand(ops[0]) && operand(ops[1]) && ops[2].with &&
      IsExprBinary(ops[2].code) && !ops[3].with && IsExprBinary(ops[3].code) && ops[2].code != ExprAssign &&
      ops[3].code != ExprAssign) {
    e.count = 3;
    e.nested = true;
    e.words[0] = ops[0].operand;
    e.words[1] = ops[1].operand;
    e.words[2] = ops[2].operand;
    e.vars = (ops[0].code == ExprVar) | (ops[1].code == ExprVar) << 1 | (ops[2].with == ExprVar) << 2;
    SetStepOperator(e, 1, ops[3].code);
    SetStepOperator(e, 2, ops[2].code);
    return;
  }
  e.count = StepProgram;
  e.program = ops;
  e.programCount = o.count;
}

// The step of `rec` in the cycle of the loop whose last instruction is at
// `last`.
static CycleStep StepOf(const InstrRecord& rec, uint32_t last) {
  CycleStep step = {};
  const RecordOperand* o = rec.operands;
  step.next = rec.next;
  step.after = rec.after;
  step.target = rec.target;
  switch (rec.kind) {
    case RecordArith: {
      if (o[0].form != OperandVar) return step;
      step.target = o[0].word;
      int values = rec.form == ArithValue ? 2 : rec.form == ArithUpdate ? 0 : 1;
      bool lone = true;
      for (int k = 0; k < values; k++) {
        StepExprOf(rec, o[1 + k], step.terms[k]);
        lone &= step.terms[k].count == 1;
      }
      step.kind = lone ? StepArith : rec.form == ArithAssign && rec.op == ArithIdentity ? StepAssign : StepArithExpr;
      step.arith = (lone ? LoneArithRuns : ArithRuns)[rec.form * ArithOps + rec.op];
      if (lone) step.passArith = PassArithOf(rec.form, rec.op);
      return step;
    }
    case RecordWhile: {
      if (rec.target != last) return step;
      StepExprOf(rec, o[0], step.terms[0]);
      const StepExpr& e = step.terms[0];
      step.kind = e.count == 2 && e.vars & 1 && e.ways[1] == WayCompare ? StepWhile : StepWhileExpr;
      return step;
    }
    case RecordIf:
    case RecordGotoIf:
      if (rec.alt) return step;
      StepExprOf(rec, o[0], step.terms[0]);
      step.kind = StepIf;
      return step;
    case RecordGoto:
      step.kind = StepJump;
      step.after = rec.next;
      return step;
    case RecordSwitch:
      StepExprOf(rec, o[0], step.terms[0]);
      step.kind = StepSwitch;
      return step;
    case RecordCase:
      if (rec.caseCount) step.kind = StepCase;
      return step;
    case RecordSumRead:  // of a base and an index
      if (o[0].form != OperandVar || rec.operandCount != 3) return step;
      step.target = o[0].word;
      for (int k = 0; k < 2; k++) StepExprOf(rec, o[1 + k], step.terms[k]);
      step.kind = StepSumRead;
      return step;
    case RecordSumWrite:  // to a base and an index
      if (rec.operandCount != 3) return step;
      for (int k = 0; k < 3; k++) StepExprOf(rec, o[k], step.terms[k]);
      step.kind = StepSumWrite;
      return step;
    case RecordElse:
    case RecordBreak: step.kind = StepJump; return step;
    case RecordEndIf:
      step.kind = StepEndIf;
      step.after = rec.pc + 4;
      return step;
    case RecordEndWhile: step.kind = StepEndWhile; return step;
    case RecordEndFor:
      step.kind = StepEndFor;
      step.after = rec.pc + 4 + EndForCache;
      return step;
  }
  return step;
}

// A loop's cycle, kept while the records it lists are the ones it found
// (`first` = 0: the loop has none).
struct LoopCycle {
  const uint8_t* text;
  uint64_t writes;
  uint32_t last;   // the loop's last instruction
  uint32_t first;  // where it jumps back to
  int count;
  const InstrRecord* records[CycleRecordMax];
  uint64_t mades[CycleRecordMax];  // when each was read
  uint32_t pcs[CycleRecordMax];
  // Where each record last went when not to the next one (-1: nowhere yet).
  int8_t jumps[CycleRecordMax];
  CycleStep steps[CycleRecordMax];
  bool cachesFixed;  // no step writes the text
  bool coded;        // the steps' `code` is set
  // Arriving at step j, the run may go on at step `jumpRunEnd[j]`, counting
  // the `jumpRunLength[j]` steps between that do nothing but jump.
  uint8_t jumpRunLength[CycleRecordMax];
  int8_t jumpRunEnd[CycleRecordMax];
  bool wholePasses;
  uint8_t passArith;  // of every step of a whole pass when all have the same, `PassCall` else
  uint32_t varCount;  // the variables the steps' reads were checked against
  // A loop found to have no cycle, and why: an instruction that cannot be
  // a step (`stop`, its record read at `stopMade`), or more instructions
  // than a cycle lists; `found` is when that was found. While those stand
  // the loop still has none.
  enum : uint8_t { NoneOther, NoneStopped, NoneTooLong } none;
  uint32_t stop;
  uint64_t stopMade;
  uint64_t found;
};
constexpr int LoopCycleCount = 128;
static LoopCycle LoopCycles[LoopCycleCount];

// Where the loop's last instruction `rec` at `pc` jumps back to, read from
// its cache as its runner reads it; 0: nowhere.
static uint32_t JumpBackTarget(const InstrRecord& rec, uint32_t pc) {
  if (rec.kind == RecordGoto) return CachePosition(rec.next);
  if (rec.kind == RecordGotoIf) return CachePosition(rec.target);
  uint32_t word = ReadDwordAt(ScriptText + pc + 4);
  return rec.kind == RecordEndFor || rec.kind == RecordEndWhile || rec.kind == RecordLoop ? word : 0;
}

// Where the jump runs end: a run that goes round for ever is taken step by
// step.
static void ChainJumps(LoopCycle& cycle) {
  for (int j = 0; j < cycle.count; j++) {
    int at = j, k = 0;
    while (k < cycle.count) {
      const CycleStep& step = cycle.steps[at];
      int to;
      if (step.kind == StepJump || step.kind == StepEndIf)
        to = step.afterIndex;
      else if (step.kind == StepEndWhileFixed)
        to = step.backIndex;
      else
        break;
      if (to < 0) break;
      at = to;
      k++;
    }
    if (k == cycle.count) at = j, k = 0;
    cycle.jumpRunLength[j] = (uint8_t)k;
    cycle.jumpRunEnd[j] = (int8_t)at;
  }
}

static int8_t IndexAt(const LoopCycle& cycle, uint32_t to) {
  for (int j = 0; j < cycle.count; j++)
    if (cycle.pcs[j] == to) return (int8_t)j;
  return -1;
}

// The records from `first` up to the loop's last instruction at `pc` in
// text order, when every one runs from its record and is quick;
// `cycle.count` 0 otherwise.
[[gnu::noinline]] static void FindLoopCycle(LoopCycle& cycle, uint8_t kind, uint32_t pc, uint32_t first) {
  cycle.text = ScriptText;
  cycle.last = pc;
  cycle.first = first;
  cycle.count = 0;
  cycle.found = ScriptTextWrites;
  cycle.none = LoopCycle::NoneOther;
  int count = 0;
  uint32_t at = first;
  while (at < pc && count < CycleRecordMax - 1) {
    const InstrRecord* rec = FindRecord(at);
    if (!rec || rec->kind <= RecordSkipped || !CommandQuick[rec->code]) {
      if (rec) cycle.none = LoopCycle::NoneStopped, cycle.stop = at, cycle.stopMade = rec->made;
      break;
    }
    cycle.records[count] = rec;
    cycle.jumps[count] = -1;
    cycle.pcs[count++] = at;
    at += rec->length;
  }
  if (at < pc && count == CycleRecordMax - 1) cycle.none = LoopCycle::NoneTooLong;
  // The last instruction last, whatever came before: finding the others
  // may have taken its slot, and the run loop goes on with its record.
  const InstrRecord* last = FindRecord(pc);
  if (at == pc && last && last->kind == kind && CommandQuick[last->code]) {
    cycle.records[count] = last;
    cycle.jumps[count] = -1;
    cycle.pcs[count++] = pc;
    // Two of them may share a slot.
    bool held = true;
    for (int i = 0; i < count; i++) held &= cycle.records[i]->pc == cycle.pcs[i];
    if (held) cycle.count = count;
  }
  // A variable past the array reads 0: its term is that constant, so the
  // steps read the others unchecked.
  cycle.varCount = ScriptVarCount;
  auto checkReads = [&](StepExpr& e) {
    if (e.count == StepProgram) return;
    for (int k = 0; k < e.count; k++)
      if ((e.vars >> k & 1) && e.words[k] >= cycle.varCount) {
        e.vars &= (uint8_t)~(1 << k);
        e.words[k] = 0;
      }
  };
  cycle.cachesFixed = true;
  cycle.coded = false;
  for (int i = 0; i < cycle.count; i++) {
    cycle.mades[i] = cycle.records[i]->made;
    CycleStep& step = cycle.steps[i];
    step = StepOf(*cycle.records[i], pc);
    step.nextIndex = IndexAt(cycle, step.next);
    step.afterIndex = IndexAt(cycle, step.after);
    for (int k = 0; k < cycle.records[i]->caseCount; k++)
      step.caseIndex[k] = IndexAt(cycle, cycle.records[i]->caseNext[k]);
    for (StepExpr& e : step.terms) checkReads(e);
    if (step.kind == StepRunner || step.kind == StepSwitch || step.kind == StepCase) cycle.cachesFixed = false;
  }
  if (cycle.cachesFixed)
    for (int i = 0; i < cycle.count; i++) {
      uint8_t& kind = cycle.steps[i].kind;
      if (kind == StepWhile) kind = StepWhileFixed;
      else if (kind == StepWhileExpr) kind = StepWhileExprFixed;
      else if (kind == StepEndWhile) kind = StepEndWhileFixed;
      else if (kind == StepEndFor) kind = StepEndForFixed;
    }
  ChainJumps(cycle);
  const CycleStep* steps = cycle.steps;
  int end = cycle.count - 1;
  int head = end > 0 && steps[0].kind == StepWhileFixed ? 1 : 0;
  cycle.wholePasses = cycle.cachesFixed && end >= 1 &&
                      (steps[end].kind == StepEndForFixed || (head == 1 && steps[end].kind == StepEndWhileFixed));
  for (int i = head; i < end && cycle.wholePasses; i++)
    cycle.wholePasses = steps[i].kind == StepArith && steps[i].nextIndex == i + 1;
  if (head == 1) cycle.wholePasses = cycle.wholePasses && steps[0].nextIndex == 1 && steps[0].afterIndex < 0;
  cycle.passArith = head < end ? steps[head].passArith : (uint8_t)PassCall;
  for (int i = head; i < end; i++)
    if (steps[i].passArith != cycle.passArith) cycle.passArith = PassCall;
  cycle.writes = ScriptTextWrites;
}

// Whether the records a cycle lists still hold, after a write changed
// something read from a text: each is the one it listed, untouched.
// A loop found to have none still has none when the instructions up to
// the one that stopped it (or up to its end) are the same, as far as their
// headers go, and that one's record stands as it was read. The last
// instruction's record is found again last: the run loop goes on with it.
[[gnu::noinline]] static bool CycleHolds(LoopCycle& cycle) {
  bool holds = true;
  if (cycle.count) {
    for (int k = 0; k < cycle.count && holds; k++) {
      const InstrRecord* rec = FindRecord(cycle.pcs[k]);
      holds = rec == cycle.records[k] && rec->made == cycle.mades[k];
    }
  } else if (cycle.none == LoopCycle::NoneStopped) {
    const InstrRecord* rec = FindRecord(cycle.stop);
    holds = rec && rec->made == cycle.stopMade && TextRangeHolds(cycle.first, cycle.stop + 4, cycle.found, true);
    FindRecord(cycle.last);
  } else {
    holds = cycle.none == LoopCycle::NoneTooLong && TextRangeHolds(cycle.first, cycle.last + 4, cycle.found, true);
  }
  if (holds) cycle.writes = ScriptTextWrites;
  return holds;
}

// The index of the record at `to` in the cycle, remembered as where record
// `from` went; -1 when the cycle holds none.
[[gnu::noinline]] static int SearchCycle(LoopCycle& cycle, int from, uint32_t to) {
  int j = IndexAt(cycle, to);
  if (j >= 0) cycle.jumps[from] = (int8_t)j;
  return j;
}

// The fixed cache words of a cycle's closers, read as the run starts; a
// while runs from its step only when its endwhile names it. False when one
// is not of the common case: the run loop runs them then.
static bool ReadFixedCaches(LoopCycle& cycle) {
  for (int i = 0; i < cycle.count; i++) {
    CycleStep& step = cycle.steps[i];
    switch (step.kind) {
      case StepWhileFixed:
      case StepWhileExprFixed:
        if (ReadDwordAt(ScriptText + step.target + EndWhileTarget) != CachePosition(cycle.pcs[i])) return false;
        break;
      case StepEndWhileFixed: {
        uint32_t word = ReadDwordAt(ScriptText + cycle.pcs[i] + EndWhileTarget);
        if (word == 0) return false;
        step.back = CachedPosition(word);
        step.backIndex = IndexAt(cycle, step.back);
        break;
      }
      case StepEndForFixed: {
        ForCache cache = ReadForCache(cycle.pcs[i]);
        if (cache.body == 0 || cache.counter >= cycle.varCount) return false;
        step.back = CachedPosition(cache.body);
        step.backIndex = IndexAt(cycle, step.back);
        step.counter = cache.counter;
        step.limit = cache.limit;
        step.stride = cache.step;
        break;
      }
    }
  }
  ChainJumps(cycle);
  return true;
}

// Each step's jump to the next stays its own (see above): the passes of
// GCC that would merge them are off here.
#if defined(__clang__)
#define KEEP_STEP_JUMPS
#else
#define KEEP_STEP_JUMPS [[gnu::optimize("no-crossjumping", "no-gcse")]]
#endif
// The statements' meanings and their operands' readers are inlined into
// the steps whatever the size of this function.
#define KEEP_STEPS_INLINE [[gnu::flatten]]
KEEP_STEP_JUMPS KEEP_STEPS_INLINE int32_t RunLoopCycle(const InstrRecord& last, uint32_t& pc, uint32_t budget, uint32_t& ran) {
  ran = 0;
  const uint8_t kind = last.kind;
  uint32_t target = JumpBackTarget(last, pc);
  if (!target || CachedPosition(target) >= pc || !budget) return 0;
  uint32_t first = CachedPosition(target);
  const uint8_t* text = ScriptText;
  uint64_t writes = ScriptTextWrites;
  LoopCycle& cycle = LoopCycles[(pc >> 2) % LoopCycleCount];
  if (cycle.text != text || cycle.last != pc || cycle.first != first ||
      (cycle.writes != writes && !CycleHolds(cycle))) {
    // (finding it finds the last instruction's record again, in the same
    // slot)
    FindLoopCycle(cycle, kind, pc, first);
  }
  if (!cycle.count) {
    last.jumpsBack = false;
    return 0;
  }
  // Records the run loop found since may have taken some of their slots; no
  // record is found and no handler runs while the cycle runs, so what holds
  // now holds through it.
  for (int k = 0; k < cycle.count; k++) {
    const InstrRecord* rec = cycle.records[k];
    if (rec->pc != cycle.pcs[k] || rec->text != text || rec->writes != writes) {
      FindLoopCycle(cycle, kind, pc, first);
      if (!cycle.count) return 0;
      k = -1;
      continue;
    }
    if (*rec->entry != rec->handler) return 0;
  }
  if (cycle.varCount != ScriptVarCount) {
    FindLoopCycle(cycle, kind, pc, first);
    if (!cycle.count) return 0;
  }
  const int count = cycle.count;
  if (cycle.cachesFixed && !ReadFixedCaches(cycle)) return 0;
  const InstrRecord* const* records = cycle.records;
  const uint32_t* pcs = cycle.pcs;
  int8_t* jumps = cycle.jumps;
  const CycleStep* steps = cycle.steps;
  const ScriptVarView view = CurrentScriptVars();
  const int32_t* const vars = view.vars;
  auto term = [&](const StepExpr& e, int k) __attribute__((always_inline)) { return StepTerm(e, k, vars); };
  auto eval = [&](const StepExpr& e) __attribute__((always_inline)) { return StepValue(e, vars); };
  // The index of the record at `to` after record `from` went there; -1
  // when the cycle holds none.
  auto indexOf = [&](int from, uint32_t to) __attribute__((always_inline)) {
    int j = jumps[from];
    if (j >= 0 && pcs[j] == to) [[likely]] return j;
    return SearchCycle(cycle, from, to);
  };
  // An arithmetic step of lone operands in a whole pass, of the form and
  // operation `tag` says.
  auto passStatement = [&](const CycleStep& st, auto tag) __attribute__((always_inline)) {
    ArithStatement<decltype(tag)::Form>(
        decltype(tag)::Op, [&] { return st.target; }, [&] { return term(st.terms[0], 0); },
        [&] { return term(st.terms[1], 0); }, view);
  };
  // Any arithmetic step of lone operands in a whole pass: the commonest,
  // counting up, inline.
  auto passArith = [&](const CycleStep& st) __attribute__((always_inline)) {
    if (st.passArith == PassValueAdd) passStatement(st, ArithTag<ArithValue, ArithAdd>());
    else if (st.passArith == PassInPlaceAdd) passStatement(st, ArithTag<ArithInPlace, ArithAdd>());
    else if (st.passArith == PassIncrement) passStatement(st, ArithTag<ArithUpdate, ArithIncrement>());
    else st.arith(st, view);
  };
  // A variable compared with a lone operand, by the orders the comparison
  // holds for.
  auto compare = [&](const StepExpr& e) __attribute__((always_inline)) {
    int32_t a = (int32_t)term(e, 0), b = (int32_t)term(e, 1);
    return ((e.ops[1] >> ((a > b) - (a < b) + 1)) & 1) != 0;
  };
  int32_t result = 0;
  uint32_t at = pc, n = 0;
  // Each step sets `at` to where it leaves the program counter and `i` to
  // the index of the record there (-1: outside the cycle), and jumps to the
  // next step's code from its own end.
  static void* const Kinds[] = {&&runner,     &&arith,           &&arith,         &&assign,     &&loopWhile,
                                &&whileExpr,  &&testIf,          &&toSwitch,      &&toCase,     &&sumRead,
                                &&sumWrite,   &&jump,            &&jump,          &&endWhile,   &&endFor,
                                &&whileFixed, &&whileExprFixed,  &&endWhileFixed, &&endForFixed};
  static_assert(sizeof Kinds / sizeof Kinds[0] == StepEndForFixed + 1);
  int i = count - 1;
  const uint8_t* jumpRunLength = cycle.jumpRunLength;
  const int8_t* jumpRunEnd = cycle.jumpRunEnd;
  const CycleStep* step = nullptr;
  // Where a step that branches goes: its next, or its other way.
  auto branch = [&](bool take) __attribute__((always_inline)) {
    at = take ? step->next : step->after;
    i = take ? step->nextIndex : step->afterIndex;
  };
  if (cycle.wholePasses && steps[i].backIndex == 0) {
    // Whole passes: the last instruction, the while, the body, each
    // counting as one.
    const CycleStep& end = steps[i];
    const bool forLoop = end.kind == StepEndForFixed;
    const CycleStep* body = forLoop ? steps : steps + 1;
    const int bodyCount = forLoop ? count - 1 : count - 2;
    while (budget - n >= (uint32_t)count) {
      if (forLoop) {
        n++;
        if (!EndForStatement(end.counter, end.limit, end.stride, view)) {
          at = end.after;
          i = end.afterIndex;
          goto done;
        }
      } else {
        const CycleStep& head = steps[0];
        n += 2;
        if (!WhileStatement<true>([&] { return compare(head.terms[0]); }, pcs[0], head.target)) {
          at = head.after;
          i = -1;
          goto done;
        }
      }
      // A body of one kind of statement runs with it as a constant.
      switch (cycle.passArith) {
        case PassValueAdd:
          for (int k = 0; k < bodyCount; k++) passStatement(body[k], ArithTag<ArithValue, ArithAdd>());
          break;
        case PassInPlaceAdd:
          for (int k = 0; k < bodyCount; k++) passStatement(body[k], ArithTag<ArithInPlace, ArithAdd>());
          break;
        case PassIncrement:
          for (int k = 0; k < bodyCount; k++) passStatement(body[k], ArithTag<ArithUpdate, ArithIncrement>());
          break;
        default:
          for (int k = 0; k < bodyCount; k++) passArith(body[k]);
          break;
      }
      n += bodyCount;
    }
    if (n == budget) {
      at = pcs[i];
      goto done;
    }
  }
  step = &steps[i];
  if (!cycle.coded) {
    for (int k = 0; k < count; k++) cycle.steps[k].code = Kinds[steps[k].kind];
    cycle.coded = true;
  }
#define NEXT_STEP()                                                 \
  do {                                                              \
    if (++n == budget || i < 0) goto done;                          \
    if (uint32_t k = jumpRunLength[i]; k && budget - n > k) {       \
      n += k;                                                       \
      i = jumpRunEnd[i];                                            \
      at = pcs[i];                                                  \
    }                                                               \
    step = &steps[i];                                               \
    goto* step->code;                                               \
  } while (0)
// A step that may have written into the text ends the run when the write
// changed what a record was read from.
#define NEXT_STEP_AFTER_WRITE()                        \
  do {                                                 \
    if (ScriptTextWrites != writes) [[unlikely]] {     \
      n++;                                             \
      goto done;                                       \
    }                                                  \
    NEXT_STEP();                                       \
  } while (0)
  goto* step->code;

assign:
  ArithStatement<ArithAssign>(
      ArithIdentity, [&] { return step->target; }, [&] { return eval(step->terms[0]); }, [] { return 0; }, view);
  at = step->next;
  i = step->nextIndex;
  NEXT_STEP();
arith: {
  step->arith(*step, view);
  at = step->next;
  i = step->nextIndex;
  NEXT_STEP();
}
loopWhile:
  branch(WhileStatement([&] { return compare(step->terms[0]); }, pcs[i], step->target));
  NEXT_STEP_AFTER_WRITE();
endWhile: {
  uint32_t word = ReadDwordAt(ScriptText + pcs[i] + EndWhileTarget);
  if (word == 0) {
    at = pcs[i];
    goto done;
  }
  at = CachedPosition(word);
  i = at == pcs[0] ? 0 : indexOf(i, at);
  NEXT_STEP();
}
whileExpr:
  branch(WhileStatement([&] { return eval(step->terms[0]); }, pcs[i], step->target));
  NEXT_STEP_AFTER_WRITE();
testIf:
  branch(IfStatement([&] { return eval(step->terms[0]); }));
  NEXT_STEP();
toSwitch:
  SwitchStatement([&] { return eval(step->terms[0]); }, step->target);
  at = step->next;
  i = step->nextIndex;
  NEXT_STEP_AFTER_WRITE();
toCase: {
  // The run of cases of constants, as its runner tries them.
  const InstrRecord& rec = *records[i];
  uint8_t flag = ScriptText[rec.target + EndSwitchFlag];
  if (flag == 0) goto runner;
  int k = ConstantCaseTaken(rec, flag, (int32_t)ReadDwordAt(ScriptText + rec.target + EndSwitchValue));
  if (k < 0) {
    if (!rec.endSwitchNext) goto runner;
    at = step->after;
    i = step->afterIndex;
    NEXT_STEP();
  }
  TakeCase(rec.target);
  at = rec.caseNext[k];
  i = step->caseIndex[k];
  NEXT_STEP_AFTER_WRITE();
}
// The values are read in their order first, so that the statement's own
// loop over them unrolls.
sumRead: {
  uint32_t values[2];
  values[0] = eval(step->terms[0]);
  values[1] = eval(step->terms[1]);
  int k = 0;
  SumIndexRead([&] { return step->target; }, [&] { return k < 2; }, [&] { return values[k++]; }, view);
  at = step->next;
  i = step->nextIndex;
  NEXT_STEP();
}
sumWrite: {
  uint32_t values[3];
  values[0] = eval(step->terms[0]);
  values[1] = eval(step->terms[1]);
  values[2] = eval(step->terms[2]);
  int k = 0;
  SumIndexWrite([&] { return k < 3; }, [&] { return values[k++]; }, view);
  at = step->next;
  i = step->nextIndex;
  NEXT_STEP();
}
jump:
  at = step->after;
  i = step->afterIndex;
  NEXT_STEP();
endFor: {
  ForCache cache = ReadForCache(pcs[i]);
  if (cache.body == 0) {
    at = pcs[i];
    goto done;
  }
  if (EndForStatement(cache.counter, cache.limit, cache.step, view)) {
    at = CachedPosition(cache.body);
    i = at == pcs[0] ? 0 : indexOf(i, at);
  } else {
    at = step->after;
    i = step->afterIndex;
  }
  NEXT_STEP();
}
whileFixed:
  branch(WhileStatement<true>([&] { return compare(step->terms[0]); }, pcs[i], step->target));
  NEXT_STEP();
whileExprFixed:
  branch(WhileStatement<true>([&] { return eval(step->terms[0]); }, pcs[i], step->target));
  NEXT_STEP();
endWhileFixed:
  at = step->back;
  i = step->backIndex;
  NEXT_STEP();
endForFixed: {
  bool again = EndForStatement(step->counter, step->limit, step->stride, view);
  at = again ? step->back : step->after;
  i = again ? step->backIndex : step->afterIndex;
  NEXT_STEP();
}
runner: {
  const InstrRecord* rec = records[i];
  uint64_t outcome = rec->run(*rec, pcs[i]);
  result = (int32_t)(outcome >> 32);
  if (result == RecordDeclined) {
    result = 0;
    at = pcs[i];
    goto done;
  }
  at = (uint32_t)outcome;
  if (result != 0) [[unlikely]] {
    n++;
    goto done;
  }
  i = indexOf(i, at);
  NEXT_STEP_AFTER_WRITE();
}
#undef NEXT_STEP
#undef NEXT_STEP_AFTER_WRITE
done:
  pc = at;
  ran = n;
  ScriptPc = pc;
  if (RunAheadCount > 0) RunAheadCount = (uint32_t)RunAheadCount > ran ? RunAheadCount - (int32_t)ran : 0;
  return result;
}
