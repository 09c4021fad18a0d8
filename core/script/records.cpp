// The instruction records (records.h): the table and the decoder.
#include "core/script/records.h"

#include <array>
#include <utility>

#include "core/script/arith_ops.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/script/script_text.h"

InstrRecord InstrRecords[InstrRecordCount];

bool DecodeRecordOperand(InstrRecord& rec, uint32_t at) {
  if (rec.operandCount == RecordOperandMax) return false;
  int used = 0;
  if (rec.operandCount) {
    const RecordOperand& last = rec.operands[rec.operandCount - 1];
    used = last.first + last.count;
  }
  ExprOp* ops = rec.pool + used;
  uint32_t end;
  int count = DecodeExprOps(at, ops, RecordPoolMax - used, end);
  // An empty expression names variable 0: the handler's.
  if (count <= 0) return false;
  RecordOperand& o = rec.operands[rec.operandCount++];
  o.end = end;
  o.first = (uint8_t)used;
  o.count = (uint8_t)count;
  o.word = 0;
  bool chain = ops[0].with == 0 && IsExprOperand(ops[0].code);
  for (int i = 1; i < count && chain; i++) chain = ops[i].with != 0;
  if (chain && count == 1) {
    o.form = ops[0].code == ExprConst ? OperandConst : OperandVar;
    o.word = ops[0].operand;
    o.count = 0;
  } else {
    o.form = chain ? OperandChain : OperandProgram;
  }
  WatchTextBytes(at, end - at);
  return true;
}

// var[r] := ... : the variable and the statement's values, one after another.
static bool DecodeArithRecord(InstrRecord& rec) {
  uint8_t form, op;
  if (!DescribeArithHandler(rec.code, rec.handler, form, op)) return false;
  int count = form == ArithValue ? 3 : form == ArithUpdate ? 1 : 2;
  uint32_t at = rec.pc + 4;
  for (int i = 0; i < count; i++) {
    if (!DecodeRecordOperand(rec, at)) return false;
    at = rec.operands[i].end;
  }
  rec.kind = RecordArith;
  rec.form = form;
  rec.op = op;
  rec.next = at;
  return true;
}

// --- operands -----------------------------------------------------------

// An operand, then binary operators each with its right operand: what the
// evaluator computes for them, without its stack.
[[gnu::always_inline]] static inline int32_t ChainValue(const ExprOp* ops, int count, int32_t& index) {
  int32_t value, at;
  if (ops[0].code == ExprConst) {
    value = (int32_t)ops[0].operand;
    at = -1;
  } else {
    value = GetVar(ops[0].operand);
    at = (int32_t)ops[0].operand;
  }
  for (int i = 1; i < count; i++) {
    const ExprOp& step = ops[i];
    int32_t b = step.with == ExprConst ? (int32_t)step.operand : GetVar(step.operand);
    value = ExprBinary(step.code, value, at, b);
    at = -1;
  }
  index = at;
  return value;
}

// The operand's value, as `EvalExpr` gives it.
static int32_t OperandValue(const InstrRecord& rec, const RecordOperand& o) {
  switch (o.form) {
    case OperandConst: return (int32_t)o.word;
    case OperandVar: return GetVar(o.word);
    case OperandChain: {
      int32_t index;
      return ChainValue(rec.pool + o.first, o.count, index);
    }
    default: return RunExprOps(rec.pool + o.first, o.count).value;
  }
}

// The variable the operand names, as `EvalExprRef` gives it (-1: none).
static int32_t OperandRef(const InstrRecord& rec, const RecordOperand& o) {
  switch (o.form) {
    case OperandConst: return -1;
    case OperandVar: return (int32_t)o.word;
    case OperandChain: {
      int32_t index;
      ChainValue(rec.pool + o.first, o.count, index);
      return index;
    }
    default: return RunExprOps(rec.pool + o.first, o.count).index;
  }
}

// The runners are chosen by the forms of their operands, so the commonest,
// a constant or a variable, is read without asking which it is.
enum OperandClass : uint8_t { ClassConst, ClassVar, ClassAny };
constexpr int OperandClasses = 3;

static uint8_t ClassOf(const RecordOperand& o) {
  return o.form == OperandConst ? ClassConst : o.form == OperandVar ? ClassVar : ClassAny;
}

template <uint8_t Class>
[[gnu::always_inline]] static inline int32_t Value(const InstrRecord& rec, const RecordOperand& o) {
  if constexpr (Class == ClassConst) return (int32_t)o.word;
  else if constexpr (Class == ClassVar) return GetVar(o.word);
  else return OperandValue(rec, o);
}

template <uint8_t Class>
[[gnu::always_inline]] static inline int32_t Ref(const InstrRecord& rec, const RecordOperand& o) {
  if constexpr (Class == ClassConst) return -1;
  else if constexpr (Class == ClassVar) return (int32_t)o.word;
  else return OperandRef(rec, o);
}

// --- arithmetic ---------------------------------------------------------

template <uint8_t Form, uint8_t Op, uint8_t R, uint8_t A, uint8_t B>
static uint64_t RunArith(const InstrRecord& rec, uint32_t) {
  const RecordOperand* o = rec.operands;
  int32_t r = Ref<R>(rec, o[0]);
  uint32_t a = 0, b = 0;
  if constexpr (Form == ArithAssign) {
    a = (uint32_t)Value<A>(rec, o[1]);
  } else if constexpr (Form == ArithValue) {
    a = (uint32_t)Value<A>(rec, o[1]);
    b = (uint32_t)Value<B>(rec, o[2]);
  } else if constexpr (Form == ArithInPlace) {
    b = (uint32_t)Value<A>(rec, o[1]);
    a = (uint32_t)GetVar((uint32_t)r);
  } else {
    a = (uint32_t)GetVar((uint32_t)r);
  }
  SetVar((uint32_t)r, (int32_t)ArithApply(Op, a, b));
  return RecordOutcome(0, rec.next);
}

constexpr int ArithOps = ArithModS + 1;
constexpr int ArithForms = ArithUpdate + 1;
// One runner per form, operation and operand classes (the variable written
// is a variable or anything; the classes a form reads no operand for are 0).
constexpr int ArithRunnerCount = ArithForms * ArithOps * 2 * OperandClasses * OperandClasses;

template <int I>
constexpr RecordRunner ArithRunnerAt() {
  constexpr int b = I % OperandClasses;
  constexpr int a = I / OperandClasses % OperandClasses;
  constexpr int r = I / (OperandClasses * OperandClasses) % 2;
  constexpr int op = I / (OperandClasses * OperandClasses * 2) % ArithOps;
  constexpr int form = I / (OperandClasses * OperandClasses * 2 * ArithOps);
  constexpr uint8_t usedA = form == ArithUpdate ? 0 : a;
  constexpr uint8_t usedB = form == ArithValue ? b : 0;
  return RunArith<form, op, r ? ClassVar : ClassAny, usedA, usedB>;
}

template <int... I>
constexpr std::array<RecordRunner, sizeof...(I)> ArithRunnerTable(std::integer_sequence<int, I...>) {
  return {ArithRunnerAt<I>()...};
}
static constexpr auto ArithRunners = ArithRunnerTable(std::make_integer_sequence<int, ArithRunnerCount>());

static RecordRunner ArithRunner(const InstrRecord& rec) {
  const RecordOperand* o = rec.operands;
  int r = o[0].form == OperandVar ? 1 : 0;
  int a = rec.operandCount > 1 ? ClassOf(o[1]) : 0;
  int b = rec.operandCount > 2 ? ClassOf(o[2]) : 0;
  int index = (((rec.form * ArithOps + rec.op) * 2 + r) * OperandClasses + a) * OperandClasses + b;
  return ArithRunners[index];
}

// --- summed-index access ------------------------------------------------

static uint64_t RunSumRead(const InstrRecord& rec, uint32_t) {
  int32_t r = OperandRef(rec, rec.operands[0]);
  uint32_t sum = 0;
  for (int i = 1; i < rec.operandCount; i++) sum += (uint32_t)OperandValue(rec, rec.operands[i]);
  SetVar((uint32_t)r, GetVar(sum));
  return RecordOutcome(0, rec.next);
}

static uint64_t RunSumWrite(const InstrRecord& rec, uint32_t) {
  uint32_t sum = 0, last = 0;
  for (int i = 0; i < rec.operandCount; i++) {
    sum += last;
    last = (uint32_t)OperandValue(rec, rec.operands[i]);
  }
  SetVar(sum, (int32_t)last);
  return RecordOutcome(0, rec.next);
}

// --- conditions ------------------------------------------------------------

// A condition of a comparison between a variable and a constant or another
// variable is computed as such; any other as the evaluator would.
enum ConditionClass : uint8_t {
  ConditionAny,
  ConditionVarConst,  // + the comparison
  ConditionVarVar,
};
constexpr uint8_t Comparisons[] = {ExprGe, ExprGt, ExprLe, ExprLt, ExprEq, ExprNe};
constexpr int ConditionRunners = 1 + 2 * 6;

template <uint8_t Class, uint8_t Op>
[[gnu::always_inline]] static inline bool Condition(const InstrRecord& rec, const RecordOperand& o) {
  if constexpr (Class == ConditionAny) {
    return OperandValue(rec, o) != 0;
  } else {
    const ExprOp* ops = rec.pool + o.first;
    int32_t a = GetVar(ops[0].operand);
    int32_t b = Class == ConditionVarConst ? (int32_t)ops[1].operand : GetVar(ops[1].operand);
    switch (Op) {
      case ExprGe: return a >= b;
      case ExprGt: return a > b;
      case ExprLe: return a <= b;
      case ExprLt: return a < b;
      case ExprEq: return a == b;
      default: return a != b;
    }
  }
}

// The runner index of a condition: 0 any, then the comparisons.
static int ConditionIndex(const InstrRecord& rec, const RecordOperand& o) {
  if (o.form != OperandChain || o.count != 2) return 0;
  const ExprOp* ops = rec.pool + o.first;
  if (ops[0].code != ExprVar) return 0;
  for (int i = 0; i < 6; i++)
    if (ops[1].code == Comparisons[i]) return 1 + i * 2 + (ops[1].with == ExprVar ? 1 : 0);
  return 0;
}

template <template <uint8_t, uint8_t> class Runner, int... I>
constexpr std::array<RecordRunner, sizeof...(I)> ConditionTable(std::integer_sequence<int, I...>) {
  return {(I == 0 ? Runner<ConditionAny, 0>::run
                  : Runner<(I - 1) % 2 ? ConditionVarVar : ConditionVarConst, Comparisons[(I - 1) / 2]>::run)...};
}
template <template <uint8_t, uint8_t> class Runner>
constexpr auto ConditionRunnersOf() {
  return ConditionTable<Runner>(std::make_integer_sequence<int, ConditionRunners>());
}

// --- blocks ----------------------------------------------------------------

// A cache word of a block's closer, written only where it differs.
[[gnu::always_inline]] static inline void PutCacheWord(uint32_t at, uint32_t value) {
  if (at < ScriptTextSize && ScriptTextSize - at >= 4 && ReadDwordAt(ScriptText + at) == value) return;
  for (int i = 0; i < 4; i++) PutByte(at, (uint8_t)(value >> (8 * i)));
}

template <uint8_t Class, uint8_t Op>
struct WhileRunner {
  // The endwhile goes back to the while its cache names.
  static uint64_t run(const InstrRecord& rec, uint32_t pc) {
    if (!Condition<Class, Op>(rec, rec.operands[0])) return RecordOutcome(0, rec.after);
    PutCacheWord(rec.target + 4, pc + 1);
    return RecordOutcome(0, rec.next);
  }
};

template <uint8_t Class, uint8_t Op>
struct IfRunner {
  static uint64_t run(const InstrRecord& rec, uint32_t) {
    if (Condition<Class, Op>(rec, rec.operands[0])) return RecordOutcome(0, rec.next);
    if (!rec.alt) return RecordOutcome(0, rec.after);
    int32_t result = IfFailedFrom(rec.next);
    return RecordOutcome(result, ScriptPc);
  }
};

template <uint8_t Class, uint8_t Op>
struct LoopRunner {
  static uint64_t run(const InstrRecord& rec, uint32_t pc) {
    uint32_t target = ReadDwordAt(ScriptText + pc + 4);
    if (target == 0) return RecordOutcome(RecordDeclined, pc);
    return RecordOutcome(0, Condition<Class, Op>(rec, rec.operands[0]) ? target - 1 : rec.next);
  }
};

static constexpr auto WhileRunners = ConditionRunnersOf<WhileRunner>();
static constexpr auto IfRunners = ConditionRunnersOf<IfRunner>();
static constexpr auto LoopRunners = ConditionRunnersOf<LoopRunner>();

static uint64_t RunEndWhile(const InstrRecord&, uint32_t pc) {
  uint32_t target = ReadDwordAt(ScriptText + pc + 4);
  if (target == 0) return RecordOutcome(RecordDeclined, pc);
  return RecordOutcome(0, target - 1);
}

static uint64_t RunDo(const InstrRecord& rec, uint32_t pc) {
  PutCacheWord(rec.target + 4, pc + 5);
  return RecordOutcome(0, pc + 4);
}

static uint64_t RunElseIf(const InstrRecord& rec, uint32_t) {
  OperandValue(rec, rec.operands[0]);
  return RecordOutcome(0, rec.after);
}

static uint64_t RunJump(const InstrRecord& rec, uint32_t) { return RecordOutcome(0, rec.after); }

static uint64_t RunEndIf(const InstrRecord&, uint32_t pc) { return RecordOutcome(0, pc + 4); }

static uint64_t RunFor(const InstrRecord& rec, uint32_t) {
  const RecordOperand* o = rec.operands;
  int32_t counter = OperandRef(rec, o[0]);
  SetVar((uint32_t)counter, OperandValue(rec, o[1]));
  int32_t limit = OperandValue(rec, o[2]);
  int32_t step = OperandValue(rec, o[3]);
  int32_t now = GetVar((uint32_t)counter);
  if (step < 0 ? now < limit : now > limit) return RecordOutcome(0, rec.after);
  uint32_t end = rec.target;
  PutCacheWord(end + 4, rec.next + 1);
  PutCacheWord(end + 8, (uint32_t)counter);
  PutCacheWord(end + 12, (uint32_t)limit);
  PutCacheWord(end + 16, (uint32_t)step);
  return RecordOutcome(0, rec.next);
}

// The counter steps on and the body runs again while it is in range;
// otherwise the counter keeps the last value the body ran with.
static uint64_t RunEndFor(const InstrRecord&, uint32_t pc) {
  const uint8_t* p = ScriptText + pc + 4;
  uint32_t body = ReadDwordAt(p);
  if (body == 0) return RecordOutcome(RecordDeclined, pc);
  uint32_t counter = ReadDwordAt(p + 4);
  int32_t limit = (int32_t)ReadDwordAt(p + 8);
  uint32_t step = ReadDwordAt(p + 12);
  uint32_t now = (uint32_t)GetVar(counter);
  int32_t next = (int32_t)(now + step);
  if ((int32_t)step < 0 ? next >= limit : next <= limit) {
    SetVar(counter, next);
    return RecordOutcome(0, body - 1);
  }
  SetVar(counter, (int32_t)now);
  return RecordOutcome(0, pc + 20);
}

static uint64_t RunSwitch(const InstrRecord& rec, uint32_t) {
  int32_t value = OperandValue(rec, rec.operands[0]);
  uint32_t flag = rec.target + 8;
  PutCacheWord(rec.target + 4, (uint32_t)value);
  PutByte(flag, 1);
  return RecordOutcome(0, rec.next);
}

// The cases of this level in text order, each from its own record while it
// has one, and from the handler's loop on otherwise. A run of cases of
// constants is tried from the first one's list: reading a constant changes
// nothing.
static uint64_t RunCase(const InstrRecord& rec, uint32_t pc) {
  const InstrRecord* at = &rec;
  bool moved = false;  // (the next record may take this one's slot)
  for (;;) {
    uint32_t flagPos = at->target + 8;
    uint8_t flag = ScriptText[flagPos];
    if (flag == 0) break;
    int32_t value = (int32_t)ReadDwordAt(ScriptText + at->target + 4);
    bool taken = at->alt || flag == 2;
    uint32_t next = at->next;
    if (at->caseCount) {
      for (int k = 0; k < at->caseCount && !taken; k++)
        if (at->caseValues[k] == value) {
          taken = true;
          next = at->caseNext[k];
        }
    } else if (!at->alt && OperandValue(*at, at->operands[0]) == value) {
      taken = true;
    }
    if (taken) {
      PutByte(flagPos, 2);
      return RecordOutcome(0, next);
    }
    // The endswitch runs next and clears its cache.
    if (at->closerNext) return RecordOutcome(0, at->after);
    pc = at->after;
    moved = true;
    at = FindRecord(pc);
    if (!at || at->kind != RecordCase || *at->entry != at->handler) break;
  }
  if (!moved) return RecordOutcome(RecordDeclined, pc);
  ScriptPc = pc;
  int32_t result = CaseFrom(pc);
  return RecordOutcome(result, ScriptPc);
}

static uint64_t RunEndSwitch(const InstrRecord&, uint32_t pc) {
  uint32_t at = pc + 4;
  for (int i = 0; i < 5; i++) PutByte(at, 0);
  return RecordOutcome(0, pc + 9);
}

// --- gotos -----------------------------------------------------------------

static uint64_t RunGoto(const InstrRecord& rec, uint32_t) { return RecordOutcome(0, rec.next); }

static uint64_t RunGotoIf(const InstrRecord& rec, uint32_t) {
  return RecordOutcome(0, OperandValue(rec, rec.operands[0]) != 0 ? rec.next : rec.after);
}

// --- handlers -------------------------------------------------------------

int32_t RunRecordHandler(const InstrRecord& rec, uint32_t pc) {
  CommandCode = rec.code;
  CommandLength = rec.length;
  CommandStart = pc;
  ScriptPc = pc;
  if (rec.kind == RecordSkipped) {
    ScriptPc = pc + rec.length;
    return 0;
  }
  CommandHandler handler = CommandTable[rec.code];
  return handler ? handler() : UndefinedCommand();
}

static uint64_t RunHandler(const InstrRecord& rec, uint32_t pc) {
  int32_t result = RunRecordHandler(rec, pc);
  return RecordOutcome(result == RecordDeclined ? 0 : result, ScriptPc);
}

void ChooseRecordRunner(InstrRecord& rec) {
  const RecordOperand& first = rec.operands[0];
  switch (rec.kind) {
    case RecordArith: rec.run = ArithRunner(rec); break;
    case RecordSumRead: rec.run = RunSumRead; break;
    case RecordSumWrite: rec.run = RunSumWrite; break;
    case RecordWhile: rec.run = WhileRunners[ConditionIndex(rec, first)]; break;
    case RecordEndWhile: rec.run = RunEndWhile; break;
    case RecordDo: rec.run = RunDo; break;
    case RecordLoop: rec.run = LoopRunners[ConditionIndex(rec, first)]; break;
    case RecordIf: rec.run = IfRunners[ConditionIndex(rec, first)]; break;
    case RecordElse:
    case RecordBreak: rec.run = RunJump; break;
    case RecordElseIf: rec.run = RunElseIf; break;
    case RecordEndIf: rec.run = RunEndIf; break;
    case RecordFor: rec.run = RunFor; break;
    case RecordEndFor: rec.run = RunEndFor; break;
    case RecordSwitch: rec.run = RunSwitch; break;
    case RecordCase: rec.run = RunCase; break;
    case RecordEndSwitch: rec.run = RunEndSwitch; break;
    case RecordGoto: rec.run = RunGoto; break;
    case RecordGotoIf: rec.run = RunGotoIf; break;
    default: rec.run = RunHandler; break;
  }
}

const InstrRecord* DecodeRecord(InstrRecord& slot, uint32_t pc) {
  slot.text = nullptr;
  uint32_t size = ScriptTextSize;
  if ((uint64_t)pc + 4 > size) return nullptr;
  uint16_t code = ReadWordAt(ScriptText + pc);
  uint16_t length = ReadWordAt(ScriptText + pc + 2);
  if (length < 4 || (uint64_t)pc + length > size) return nullptr;
  InstrRecord& rec = slot;
  rec.pc = pc;
  rec.code = code;
  rec.length = length;
  rec.next = pc + length;
  rec.target = rec.after = 0;
  rec.form = rec.op = 0;
  rec.operandCount = 0;
  rec.alt = rec.closerNext = false;
  rec.caseCount = 0;
  rec.kind = RecordHandler;
  rec.counted = code < FirstSkippedOpcode;
  static const CommandHandler NoEntry = nullptr;
  rec.entry = &NoEntry;
  rec.handler = nullptr;
  if (code >= FirstSkippedOpcode) {
    rec.kind = RecordSkipped;
  } else if ((rec.handler = *(rec.entry = &CommandTable[code]))) {
    if (!DecodeArithRecord(rec) && !DecodeBlockRecord(rec) && !DecodeSumIndexRecord(rec) && !DecodeJumpRecord(rec)) {
      rec.kind = RecordHandler;
      rec.operandCount = 0;
      rec.next = pc + length;
    }
  }
  bool back = (rec.kind == RecordGoto && rec.next < pc) || (rec.kind == RecordGotoIf && rec.target < pc);
  rec.closer = rec.kind == RecordEndWhile || rec.kind == RecordEndFor || rec.kind == RecordLoop || back;
  ChooseRecordRunner(rec);
  WatchTextBytes(pc, 4);
  rec.writes = ScriptTextWrites;
  rec.text = ScriptText;
  return &rec;
}

// --- loop cycles ----------------------------------------------------------

// The commonest statements of a cycle run inline from a step of their own:
// arithmetic, conditions and switch values of up to three constants and
// variables, the block statements' jumps. Every other runs from its
// record's runner.
enum CycleStepKind : uint8_t {
  StepRunner,
  StepArith,       // of lone operands
  StepArithExpr,
  StepWhile,       // comparing a variable with a lone operand
  StepWhileExpr,
  StepIf,
  StepSwitch,
  StepCase,  // a case of a constant, and those after it
  StepSumRead,
  StepSumWrite,
  StepJump,  // an else or a break
  StepEndIf,
  StepEndWhile,
  StepEndFor,
  // In a cycle where no step writes the text, the closers' cache words stay
  // as they are while it runs: read when it starts, not on every pass.
  StepSteadyWhile,
  StepSteadyWhileExpr,
  StepSteadyEndWhile,
  StepSteadyEndFor,
};

// An operand, then binary operators each with its right operand, or three
// operands and two operators as a op (b op c); no assignment among them.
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

// The orders of a and b a comparison holds for; 0 for any other operator.
static uint8_t ComparisonOrders(uint8_t op) {
  switch (op) {
    case ExprGe: return 6;
    case ExprGt: return 4;
    case ExprLe: return 3;
    case ExprLt: return 1;
    case ExprEq: return 2;
    case ExprNe: return 5;
    default: return 0;
  }
}

[[gnu::noinline]] static uint32_t BinaryAway(uint8_t op, uint32_t a, uint32_t b) {
  return (uint32_t)ExprBinary(op, (int32_t)a, -1, (int32_t)b);
}

[[gnu::always_inline]] static inline uint32_t StepBinary(uint8_t way, uint8_t op, uint32_t a, uint32_t b) {
  switch (way) {
    case WayAdd: return a + b;
    case WaySub: return a - b;
    case WayAnd: return a & b;
    case WayOr: return a | b;
    case WayXor: return a ^ b;
    case WayMul: return a * b;
    case WayCompare: {
      int order = ((int32_t)a > (int32_t)b) - ((int32_t)a < (int32_t)b) + 1;
      return (op >> order) & 1;
    }
    default: return BinaryAway(op, a, b);
  }
}

// A power of two in size, so that finding the next step by its index takes
// a shift.
struct alignas(256) CycleStep {
  void* code;  // where the cycle's loop runs its kind (set as it first runs)
  uint8_t kind;
  uint8_t op;  // the arithmetic operation
  // The indexes in the cycle of the records at `next` and `after`; -1 none.
  int8_t nextIndex, afterIndex;
  uint32_t target;  // the variable written; a block statement's partner
  uint32_t next;
  uint32_t after;  // an endif: its next; an endfor: after it
  int8_t caseIndex[RecordCaseMax];  // a case: the index of each case's next
  StepExpr a, b, c;
  // A steady closer's cache as the cycle's run found it: where it jumps
  // back to (an endfor: its body) and that record's index, and an endfor's
  // counter, limit and step.
  uint32_t back;
  int8_t backIndex;
  uint32_t counter;
  int32_t limit;
  uint32_t stride;
};

// The step form of a record's operand; false when it has none.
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

// The step form of a record's operand; false when it has none.
static bool StepExprOf(const InstrRecord& rec, const RecordOperand& o, StepExpr& e) {
  e = {};
  if (o.form == OperandConst || o.form == OperandVar) {
    e.count = 1;
    e.vars = o.form == OperandVar;
    e.words[0] = o.word;
    return true;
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
      return true;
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
    return true;
  }
  e.count = StepProgram;
  e.program = ops;
  e.programCount = o.count;
  return true;
}

// The step of `rec` in the cycle of the closer at `closer`.
static CycleStep StepOf(const InstrRecord& rec, uint32_t closer) {
  CycleStep step = {};
  const RecordOperand* o = rec.operands;
  step.next = rec.next;
  step.after = rec.after;
  step.target = rec.target;
  switch (rec.kind) {
    case RecordArith: {
      if (o[0].form != OperandVar) return step;
      step.target = o[0].word;
      step.op = rec.op;
      // Every form as op(a, b): the variable itself where the form reads it.
      StepExpr self = {};
      self.count = 1;
      self.vars = 1;
      self.words[0] = o[0].word;
      switch (rec.form) {
        case ArithAssign:
          if (!StepExprOf(rec, o[1], step.a)) return step;
          if (rec.op == ArithIdentity) step.op = ArithAdd;  // a + 0
          break;
        case ArithValue:
          if (!StepExprOf(rec, o[1], step.a) || !StepExprOf(rec, o[2], step.b)) return step;
          break;
        case ArithInPlace:
          step.a = self;
          if (!StepExprOf(rec, o[1], step.b)) return step;
          break;
        default:  // ArithUpdate
          step.a = self;
          // Counting up and down as the addition and subtraction they are.
          if (rec.op == ArithIncrement || rec.op == ArithDecrement) {
            step.op = rec.op == ArithIncrement ? ArithAdd : ArithSub;
            step.b.count = 1;
            step.b.words[0] = 1;
          }
          break;
      }
      step.kind = step.a.count <= 1 && step.b.count <= 1 ? StepArith : StepArithExpr;
      return step;
    }
    case RecordWhile:
      if (rec.target != closer || !StepExprOf(rec, o[0], step.a)) return step;
      step.kind = step.a.count == 2 && step.a.vars & 1 && step.a.ways[1] == WayCompare ? StepWhile : StepWhileExpr;
      return step;
    case RecordIf:
    case RecordGotoIf:
      if (!rec.alt && StepExprOf(rec, o[0], step.a)) step.kind = StepIf;
      return step;
    case RecordGoto:
      step.kind = StepJump;
      step.after = rec.next;
      return step;
    case RecordSwitch:
      if (StepExprOf(rec, o[0], step.a)) step.kind = StepSwitch;
      return step;
    case RecordCase:
      if (rec.caseCount) step.kind = StepCase;
      return step;
    case RecordSumRead:
      if (o[0].form != OperandVar || rec.operandCount > 3) return step;
      step.target = o[0].word;
      if (rec.operandCount > 1 && !StepExprOf(rec, o[1], step.a)) return step;
      if (rec.operandCount > 2 && !StepExprOf(rec, o[2], step.b)) return step;
      step.kind = StepSumRead;
      return step;
    case RecordSumWrite: {
      // a + b := c, in the order they are read.
      int n = rec.operandCount;
      if (n < 1 || n > 3) return step;
      if (n > 2 && !StepExprOf(rec, o[0], step.a)) return step;
      if (n > 1 && !StepExprOf(rec, o[n - 2], n > 2 ? step.b : step.a)) return step;
      if (!StepExprOf(rec, o[n - 1], step.c)) return step;
      step.kind = StepSumWrite;
      return step;
    }
    case RecordElse:
    case RecordBreak: step.kind = StepJump; return step;
    case RecordEndIf:
      step.kind = StepEndIf;
      step.after = rec.pc + 4;
      return step;
    case RecordEndWhile: step.kind = StepEndWhile; return step;
    case RecordEndFor:
      step.kind = StepEndFor;
      step.after = rec.pc + 20;
      return step;
  }
  return step;
}

// A closer's cycle, found the first time the run loop reaches it and kept
// while the records it lists are the ones it found (`head` = 0: it closes
// none).
struct LoopCycle {
  const uint8_t* text;
  uint64_t writes;
  uint32_t closer;
  uint32_t head;
  int count;
  const InstrRecord* records[CycleRecordMax];
  uint32_t pcs[CycleRecordMax];
  // Where each record last went when not to the next one (-1: nowhere yet).
  int8_t jumps[CycleRecordMax];
  CycleStep steps[CycleRecordMax];
  bool steady;         // no step writes the text
  bool coded;          // the steps' `code` is set
  // Arriving at step j, the loop may go on at step `skipTo[j]`, counting
  // the `skips[j]` steps between that do nothing but jump.
  uint8_t skips[CycleRecordMax];
  int8_t skipTo[CycleRecordMax];
  // A steady cycle of a loop's head (a while comparing a variable, or
  // none), arithmetic on constants and variables and the closer: whole
  // passes run as one.
  bool straight;
  uint32_t varCount;   // the variables the steps' reads were checked against
};
constexpr int LoopCycleCount = 128;
static LoopCycle LoopCycles[LoopCycleCount];

// Where the closer at `pc` jumps back to, read from its cache as its runner
// reads it; 0: nowhere.
static uint32_t CloserTarget(const InstrRecord& closer, uint32_t pc) {
  if (closer.kind == RecordGoto) return closer.next + 1;
  if (closer.kind == RecordGotoIf) return closer.target + 1;
  uint32_t word = ReadDwordAt(ScriptText + pc + 4);
  return closer.kind == RecordEndFor || closer.kind == RecordEndWhile || closer.kind == RecordLoop ? word : 0;
}

// Where runs of steps that do nothing but jump (an else, a break, an endif,
// a steady endwhile) end: a run that goes round for ever is taken step by
// step.
static void ChainJumps(LoopCycle& cycle) {
  for (int j = 0; j < cycle.count; j++) {
    int at = j, k = 0;
    while (k < cycle.count) {
      const CycleStep& step = cycle.steps[at];
      int to;
      if (step.kind == StepJump || step.kind == StepEndIf)
        to = step.afterIndex;
      else if (step.kind == StepSteadyEndWhile)
        to = step.backIndex;
      else
        break;
      if (to < 0) break;
      at = to;
      k++;
    }
    if (k == cycle.count) at = j, k = 0;
    cycle.skips[j] = (uint8_t)k;
    cycle.skipTo[j] = (int8_t)at;
  }
}

// The records from `head` up to the closer at `pc` in text order, when every
// one runs from its record and is quick; `cycle.count` 0 otherwise.
[[gnu::noinline]] static void FindLoopCycle(LoopCycle& cycle, uint8_t kind, uint32_t pc, uint32_t head) {
  cycle.text = ScriptText;
  cycle.closer = pc;
  cycle.head = head;
  cycle.count = 0;
  int count = 0;
  uint32_t at = head;
  while (at < pc && count < CycleRecordMax - 1) {
    const InstrRecord* rec = FindRecord(at);
    if (!rec || rec->kind <= RecordSkipped || !CommandQuick[rec->code]) break;
    cycle.records[count] = rec;
    cycle.jumps[count] = -1;
    cycle.pcs[count++] = at;
    at += rec->length;
  }
  // The closer last, whatever came before: finding the others may have
  // taken its slot, and the run loop goes on with its record.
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
  auto indexAt = [&](uint32_t to) {
    for (int j = 0; j < cycle.count; j++)
      if (cycle.pcs[j] == to) return (int8_t)j;
    return (int8_t)-1;
  };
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
  cycle.steady = true;
  cycle.coded = false;
  for (int i = 0; i < cycle.count; i++) {
    CycleStep& step = cycle.steps[i];
    step = StepOf(*cycle.records[i], pc);
    step.nextIndex = indexAt(step.next);
    step.afterIndex = indexAt(step.after);
    for (int k = 0; k < cycle.records[i]->caseCount; k++) step.caseIndex[k] = indexAt(cycle.records[i]->caseNext[k]);
    checkReads(step.a);
    checkReads(step.b);
    checkReads(step.c);
    if (step.kind == StepRunner || step.kind == StepSwitch || step.kind == StepCase) cycle.steady = false;
  }
  if (cycle.steady)
    for (int i = 0; i < cycle.count; i++) {
      uint8_t& kind = cycle.steps[i].kind;
      if (kind == StepWhile) kind = StepSteadyWhile;
      else if (kind == StepWhileExpr) kind = StepSteadyWhileExpr;
      else if (kind == StepEndWhile) kind = StepSteadyEndWhile;
      else if (kind == StepEndFor) kind = StepSteadyEndFor;
    }
  ChainJumps(cycle);
  const CycleStep* steps = cycle.steps;
  int end = cycle.count - 1;
  int first = end > 0 && steps[0].kind == StepSteadyWhile ? 1 : 0;
  cycle.straight = cycle.steady && end >= 1 &&
                   (steps[end].kind == StepSteadyEndFor || (first == 1 && steps[end].kind == StepSteadyEndWhile));
  for (int i = first; i < end && cycle.straight; i++)
    cycle.straight = steps[i].kind == StepArith && steps[i].nextIndex == i + 1;
  if (first == 1) cycle.straight = cycle.straight && steps[0].nextIndex == 1 && steps[0].afterIndex < 0;
  cycle.writes = ScriptTextWrites;
}

// The index of the record at `to` in the cycle, remembered as where record
// `from` went; -1 when the cycle holds none.
[[gnu::noinline]] static int SearchCycle(LoopCycle& cycle, int from, uint32_t to) {
  for (int j = 0; j < cycle.count; j++)
    if (cycle.pcs[j] == to) {
      cycle.jumps[from] = (int8_t)j;
      return j;
    }
  return -1;
}

// The cache words of a steady cycle's closers, read as the cycle starts; a
// while runs from its step only when its endwhile names it. False when one
// is not of the common case: the run loop runs them then.
static bool ReadSteadyCaches(LoopCycle& cycle) {
  auto indexAt = [&](uint32_t to) {
    for (int j = 0; j < cycle.count; j++)
      if (cycle.pcs[j] == to) return (int8_t)j;
    return (int8_t)-1;
  };
  for (int i = 0; i < cycle.count; i++) {
    CycleStep& step = cycle.steps[i];
    const uint8_t* cache = ScriptText + cycle.pcs[i] + 4;
    switch (step.kind) {
      case StepSteadyWhile:
      case StepSteadyWhileExpr:
        if (ReadDwordAt(ScriptText + step.target + 4) != cycle.pcs[i] + 1) return false;
        break;
      case StepSteadyEndWhile:
      case StepSteadyEndFor:
        step.back = ReadDwordAt(cache);
        if (step.back == 0) return false;
        step.back--;
        step.backIndex = indexAt(step.back);
        if (step.kind == StepSteadyEndFor) {
          step.counter = ReadDwordAt(cache + 4);
          step.limit = (int32_t)ReadDwordAt(cache + 8);
          step.stride = ReadDwordAt(cache + 12);
          if (step.counter >= cycle.varCount) return false;
        }
        break;
    }
  }
  ChainJumps(cycle);
  return true;
}

// The operations but addition and subtraction, out of the cycle's loop.
[[gnu::noinline]] static uint32_t ApplyAway(uint8_t op, uint32_t a, uint32_t b) { return ArithApply(op, a, b); }

// Each step's jump to the next stays its own (see below): the passes of
// GCC that would merge them are off here.
#if defined(__clang__)
#define KEEP_STEP_JUMPS
#else
#define KEEP_STEP_JUMPS [[gnu::optimize("no-crossjumping", "no-gcse")]]
#endif
KEEP_STEP_JUMPS int32_t RunLoopCycle(const InstrRecord& closer, uint32_t& pc, uint32_t budget, uint32_t& ran) {
  ran = 0;
  const uint8_t kind = closer.kind;
  uint32_t target = CloserTarget(closer, pc);
  if (!target || target - 1 >= pc || !budget) return 0;
  uint32_t head = target - 1;
  const uint8_t* text = ScriptText;
  uint64_t writes = ScriptTextWrites;
  LoopCycle& cycle = LoopCycles[(pc >> 2) % LoopCycleCount];
  if (cycle.text != text || cycle.writes != writes || cycle.closer != pc || cycle.head != head) {
    FindLoopCycle(cycle, kind, pc, head);
    // (finding it found the closer's record again, in the same slot)
    if (!cycle.count) closer.closer = false;
  }
  if (!cycle.count) return 0;
  // Records the run loop found since may have taken some of their slots; no
  // record is found and no handler runs while the cycle runs, so what holds
  // now holds through it.
  for (int k = 0; k < cycle.count; k++) {
    const InstrRecord* rec = cycle.records[k];
    if (rec->pc != cycle.pcs[k] || rec->text != text || rec->writes != writes) {
      FindLoopCycle(cycle, kind, pc, head);
      if (!cycle.count) return 0;
      k = -1;
      continue;
    }
    if (*rec->entry != rec->handler) return 0;
  }
  if (cycle.varCount != ScriptVarCount) {
    FindLoopCycle(cycle, kind, pc, head);
    if (!cycle.count) return 0;
  }
  const int count = cycle.count;
  if (cycle.steady && !ReadSteadyCaches(cycle)) return 0;
  const InstrRecord* const* records = cycle.records;
  const uint32_t* pcs = cycle.pcs;
  int8_t* jumps = cycle.jumps;
  const CycleStep* steps = cycle.steps;
  int32_t* const vars = ScriptVars;
  const uint32_t varCount = ScriptVarCount;
  auto term = [&](const StepExpr& e, int k) __attribute__((always_inline)) {
    uint32_t word = e.words[k];
    return !(e.vars >> k & 1) ? word : (uint32_t)vars[word];
  };
  auto eval = [&](const StepExpr& e) __attribute__((always_inline)) {
    if (e.count == StepProgram) [[unlikely]] return (uint32_t)RunExprOps(e.program, e.programCount).value;
    uint32_t v = e.count ? term(e, 0) : 0;
    if (e.nested) return StepBinary(e.ways[1], e.ops[1], v, StepBinary(e.ways[2], e.ops[2], term(e, 1), term(e, 2)));
    if (e.count > 1) v = StepBinary(e.ways[1], e.ops[1], v, term(e, 1));
    if (e.count > 2) v = StepBinary(e.ways[2], e.ops[2], v, term(e, 2));
    if (e.count > 3) v = StepBinary(e.ways[3], e.ops[3], v, term(e, 3));
    return v;
  };
  // The index of the record at `to` after record `from` went there; -1
  // when the cycle holds none.
  auto indexOf = [&](int from, uint32_t to) __attribute__((always_inline)) {
    int j = jumps[from];
    if (j >= 0 && pcs[j] == to) [[likely]] return j;
    return SearchCycle(cycle, from, to);
  };
  // var[target] := op(a, b), addition and subtraction without a call.
  auto storeArith = [&](const CycleStep& st, uint32_t a, uint32_t b) __attribute__((always_inline)) {
    uint32_t v = st.op == ArithAdd ? a + b : st.op == ArithSub ? a - b : ApplyAway(st.op, a, b);
    if (st.target < varCount) vars[st.target] = (int32_t)v;
  };
  // A variable compared with a lone operand, by the orders the comparison
  // holds for.
  auto compare = [&](const StepExpr& e) __attribute__((always_inline)) {
    int32_t a = (int32_t)term(e, 0), b = (int32_t)term(e, 1);
    return ((e.ops[1] >> ((a > b) - (a < b) + 1)) & 1) != 0;
  };
  // An endfor's counter steps on while in range; otherwise it keeps the
  // last value the body ran with. Whether the body runs again.
  auto stepFor = [&](uint32_t counter, int32_t limit, uint32_t stride) __attribute__((always_inline)) {
    uint32_t now = counter < varCount ? (uint32_t)vars[counter] : 0u;
    int32_t next = (int32_t)(now + stride);
    bool again = (int32_t)stride < 0 ? next >= limit : next <= limit;
    if (counter < varCount) vars[counter] = again ? next : (int32_t)now;
    return again;
  };
  int32_t result = 0;
  uint32_t at = pc, n = 0;
  // Each step sets `at` to where it leaves the program counter and `i` to
  // the index of the record there (-1: outside the cycle), and jumps to the
  // next step's code from its own end: each of those jumps learns the steps
  // that follow its own, where one shared jump would mispredict from step
  // to step.
  static void* const Kinds[] = {&&runner,  &&arith,    &&arithExpr, &&loopWhile, &&whileExpr,
                                &&testIf,  &&toSwitch, &&toCase,    &&sumRead,   &&sumWrite,
                                &&jump,    &&jump,     &&endWhile,  &&endFor,    &&steadyWhile,
                                &&steadyWhileExpr, &&steadyEndWhile, &&steadyEndFor};
  static_assert(sizeof Kinds / sizeof Kinds[0] == StepSteadyEndFor + 1);
  int i = count - 1;
  const uint8_t* skips = cycle.skips;
  const int8_t* skipTo = cycle.skipTo;
  const CycleStep* step = nullptr;
  // Where a step that branches goes: its next, or its other way.
  auto branch = [&](bool take) __attribute__((always_inline)) {
    at = take ? step->next : step->after;
    i = take ? step->nextIndex : step->afterIndex;
  };
  if (cycle.straight && steps[i].backIndex == 0) {
    // Whole passes: the closer, the head, the body, each counting as one.
    const CycleStep& closer = steps[i];
    const bool forLoop = closer.kind == StepSteadyEndFor;
    const CycleStep* body = forLoop ? steps : steps + 1;
    const int bodyCount = forLoop ? count - 1 : count - 2;
    while (budget - n >= (uint32_t)count) {
      if (forLoop) {
        n++;
        if (!stepFor(closer.counter, closer.limit, closer.stride)) {
          at = closer.after;
          i = closer.afterIndex;
          goto done;
        }
      } else {
        const CycleStep& head = steps[0];
        n += 2;
        if (!compare(head.a)) {
          at = head.after;
          i = -1;
          goto done;
        }
      }
      for (int k = 0; k < bodyCount; k++) storeArith(body[k], term(body[k].a, 0), term(body[k].b, 0));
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
#define NEXT_STEP()                                      \
  do {                                                   \
    if (++n == budget || i < 0) goto done;               \
    if (uint32_t k = skips[i]; k && budget - n > k) {    \
      n += k;                                            \
      i = skipTo[i];                                     \
      at = pcs[i];                                       \
    }                                                    \
    step = &steps[i];                                    \
    goto* step->code;                                    \
  } while (0)
  goto* step->code;

arith: {
  storeArith(*step, term(step->a, 0), term(step->b, 0));
  at = step->next;
  i = step->nextIndex;
  NEXT_STEP();
}
loopWhile: {
  // The endwhile goes back to the while its cache names: written by the
  // runner when it does not.
  if (ReadDwordAt(ScriptText + step->target + 4) != pcs[i] + 1) goto runner;
  branch(compare(step->a));
  NEXT_STEP();
}
endWhile: {
  uint32_t target = ReadDwordAt(ScriptText + pcs[i] + 4);
  if (target == 0) {
    at = pcs[i];
    goto done;
  }
  at = target - 1;
  i = at == pcs[0] ? 0 : indexOf(i, at);
  NEXT_STEP();
}
arithExpr: {
  uint32_t a = eval(step->a);
  storeArith(*step, a, eval(step->b));
  at = step->next;
  i = step->nextIndex;
  NEXT_STEP();
}
whileExpr: {
  if (ReadDwordAt(ScriptText + step->target + 4) != pcs[i] + 1) goto runner;
  branch(eval(step->a) != 0);
  NEXT_STEP();
}
testIf:
  branch(eval(step->a) != 0);
  NEXT_STEP();
toSwitch: {
  uint32_t flag = step->target + 8;
  PutCacheWord(step->target + 4, eval(step->a));
  PutByte(flag, 1);
  at = step->next;
  i = step->nextIndex;
  if (ScriptTextWrites != writes) [[unlikely]] {
    n++;
    goto done;
  }
  NEXT_STEP();
}
toCase: {
  // As its runner, from the list of the cases of constants.
  const InstrRecord& rec = *records[i];
  uint32_t flagPos = rec.target + 8;
  uint8_t flag = ScriptText[flagPos];
  if (flag == 0) goto runner;
  int32_t value = (int32_t)ReadDwordAt(ScriptText + rec.target + 4);
  bool taken = flag == 2;
  uint32_t to = rec.next;
  int toIndex = step->caseIndex[0];
  for (int k = 0; k < rec.caseCount && !taken; k++)
    if (rec.caseValues[k] == value) {
      taken = true;
      to = rec.caseNext[k];
      toIndex = step->caseIndex[k];
    }
  if (!taken) {
    if (!rec.closerNext) goto runner;
    at = step->after;
    i = step->afterIndex;
    NEXT_STEP();
  }
  PutByte(flagPos, 2);
  at = to;
  i = toIndex;
  if (ScriptTextWrites != writes) [[unlikely]] {
    n++;
    goto done;
  }
  NEXT_STEP();
}
sumRead: {
  uint32_t sum = eval(step->a);
  sum += eval(step->b);
  if (step->target < varCount) vars[step->target] = sum < varCount ? vars[sum] : 0;
  at = step->next;
  i = step->nextIndex;
  NEXT_STEP();
}
sumWrite: {
  uint32_t sum = eval(step->a);
  sum += eval(step->b);
  uint32_t v = eval(step->c);
  if (sum < varCount) vars[sum] = (int32_t)v;
  at = step->next;
  i = step->nextIndex;
  NEXT_STEP();
}
jump:
  at = step->after;
  i = step->afterIndex;
  NEXT_STEP();
endFor: {
  const uint8_t* p = ScriptText + pcs[i] + 4;
  uint32_t body = ReadDwordAt(p);
  if (body == 0) {
    at = pcs[i];
    goto done;
  }
  if (stepFor(ReadDwordAt(p + 4), (int32_t)ReadDwordAt(p + 8), ReadDwordAt(p + 12))) {
    at = body - 1;
    i = at == pcs[0] ? 0 : indexOf(i, at);
  } else {
    at = step->after;
    i = step->afterIndex;
  }
  NEXT_STEP();
}
steadyWhile:
  branch(compare(step->a));
  NEXT_STEP();
steadyWhileExpr:
  branch(eval(step->a) != 0);
  NEXT_STEP();
steadyEndWhile:
  at = step->back;
  i = step->backIndex;
  NEXT_STEP();
steadyEndFor: {
  bool again = stepFor(step->counter, step->limit, step->stride);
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
  if (result != 0 || ScriptTextWrites != writes) [[unlikely]] {
    n++;
    goto done;
  }
  i = indexOf(i, at);
  NEXT_STEP();
}
#undef NEXT_STEP
done:
  pc = at;
  ran = n;
  ScriptPc = pc;
  if (RunAheadCount > 0) RunAheadCount = (uint32_t)RunAheadCount > ran ? RunAheadCount - (int32_t)ran : 0;
  return result;
}
