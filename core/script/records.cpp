// The instruction records (records.h): the table and the decoder.
#include "core/script/records.h"

#include <array>
#include <utility>

#include "core/script/arith_ops.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/script/script_text.h"
#include "core/script/statements.h"

// A slot holds one instruction at a time, and decoding another into it overwrites the whole
// record, so a reference to a record must not be kept across a lookup that may land on the same
// slot.
InstrRecord InstrRecords[InstrRecordCount];

// Appends one operand, packing its entries into the pool right after the previous operand's: if
// the last one has first 0 and count 3, this one starts at entry 3. On false `operandCount` is
// unchanged, and the instruction cannot be recorded with this operand.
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
  // A chain starts with a plain operand, and every later entry is an operator carrying its own
  // right operand in `with`. For example `v + 3 - w` is three entries: v, plus with 3, minus with
  // w. One entry without `with` makes it a program, which needs the evaluator's stack.
  bool chain = ops[0].with == 0 && IsExprOperand(ops[0].code);
  for (int i = 1; i < count && chain; i++) chain = ops[i].with != 0;
  // A lone constant or variable lives in `word`. Its count of 0 gives the pool entry back, so the
  // next operand starts in the same place.
  if (chain && count == 1) {
    o.form = ops[0].code == ExprConst ? OperandConst : OperandVar;
    o.word = ops[0].operand;
    o.count = 0;
  } else {
    o.form = chain ? OperandChain : OperandProgram;
  }
  // The record stays usable only while the text it was decoded from does, so the operand's bytes
  // have to be watched too.
  WatchTextBytes(at, end - at);
  return true;
}

// var[r] := ... : the variable and the statement's values, one after another.
static bool DecodeArithRecord(InstrRecord& rec) {
  uint8_t form, op;
  if (!DescribeArithHandler(rec.code, rec.handler, form, op)) return false;
  // The variable written comes first in every form: ArithValue has two values after it,
  // ArithUpdate none, the others one.
  int count = form == ArithValue ? 3 : form == ArithUpdate ? 1 : 2;
  uint32_t at = rec.pc + 4;
  for (int i = 0; i < count; i++) {
    if (!DecodeRecordOperand(rec, at)) return false;
    at = rec.operands[i].end;
  }
  rec.kind = RecordArith;
  rec.form = form;
  rec.op = op;
  // The next instruction starts where the last operand ended, not at `pc` plus the length in the
  // header.
  rec.next = at;
  return true;
}

// --- operands -----------------------------------------------------------

// An operand, then binary operators each with its right operand: what the
// evaluator computes for them, without its stack.
[[gnu::always_inline]] static inline int32_t ChainValue(const ExprOp* ops, int count, int32_t& index) {
  // `index` receives the variable the result still names. For variable 5 plus 2, `at` is 5 while
  // ExprBinary runs, then -1, because a computed value names no variable.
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
      // DecodeRecordOperand makes a chain only of two or more entries, so at least one operator
      // runs and `index` comes back -1 here.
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

// The class numbers are also digits of the index into ArithRunners, so they must stay 0 to 2,
// below OperandClasses.
static uint8_t ClassOf(const RecordOperand& o) {
  return o.form == OperandConst ? ClassConst : o.form == OperandVar ? ClassVar : ClassAny;
}

// The class is settled at compile time and not checked against the operand. A runner picked for
// the wrong class would take a variable's number for its value, or the reverse.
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
  // The operands are passed as callables, so ArithStatement decides when each is evaluated, and a
  // form with fewer operands need not touch slots this record did not fill.
  const RecordOperand* o = rec.operands;
  ArithStatement<Form>(
      Op, [&] { return Ref<R>(rec, o[0]); }, [&] { return Value<A>(rec, o[1]); }, [&] { return Value<B>(rec, o[2]); });
  return RecordOutcome(0, rec.next);
}

// These sizes rely on ArithModS and ArithUpdate being the highest values of their kinds.
// ArithRunner does not check its index, so an operation or form added above them must be reflected
// here.
constexpr int ArithOps = ArithModS + 1;
constexpr int ArithForms = ArithUpdate + 1;
// One runner per form, operation and operand classes (the variable written
// is a variable or anything; the classes a form reads no operand for are 0).
constexpr int ArithRunnerCount = ArithForms * ArithOps * 2 * OperandClasses * OperandClasses;

// Takes the index apart in the reverse order of ArithRunner, lowest digit first. Index 16 gives b
// = 16 % 3 = 1, a = 5 % 3 = 2, r = 16 / 9 % 2 = 1, and operation and form 0.
template <int I>
constexpr RecordRunner ArithRunnerAt() {
  constexpr int b = I % OperandClasses;
  constexpr int a = I / OperandClasses % OperandClasses;
  constexpr int r = I / (OperandClasses * OperandClasses) % 2;
  constexpr int op = I / (OperandClasses * OperandClasses * 2) % ArithOps;
  constexpr int form = I / (OperandClasses * OperandClasses * 2 * ArithOps);
  // Classes of operands the form does not have collapse to 0, so those indexes share one
  // instantiation instead of each making its own.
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
  // Anything but a plain variable takes the general path, a constant included, for which
  // OperandRef gives -1.
  int r = o[0].form == OperandVar ? 1 : 0;
  int a = rec.operandCount > 1 ? ClassOf(o[1]) : 0;
  int b = rec.operandCount > 2 ? ClassOf(o[2]) : 0;
  // Must mirror ArithRunnerAt digit for digit. With form and operation 0, r 1, a 2 and b 1 it
  // gives (1 * 3 + 2) * 3 + 1 = 16.
  int index = (((rec.form * ArithOps + rec.op) * 2 + r) * OperandClasses + a) * OperandClasses + b;
  return ArithRunners[index];
}

// --- summed-index access ------------------------------------------------

static uint64_t RunSumRead(const InstrRecord& rec, uint32_t) {
  // The callables share this cursor, so operands are handed out in the order SumIndexRead asks for
  // them, and its first request gets operand 0.
  int k = 0;
  SumIndexRead([&] { return OperandRef(rec, rec.operands[k++]); }, [&] { return k < rec.operandCount; },
               [&] { return OperandValue(rec, rec.operands[k++]); });
  return RecordOutcome(0, rec.next);
}

static uint64_t RunSumWrite(const InstrRecord& rec, uint32_t) {
  int k = 0;
  SumIndexWrite([&] { return k < rec.operandCount; }, [&] { return OperandValue(rec, rec.operands[k++]); });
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
// ConditionIndex and ConditionTable both number the runners by position in this list, and the 6
// below and in ConditionIndex is its length.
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
    // The left variable's number is not passed on, unlike in ChainValue, so only operators that do
    // not depend on it may be listed in Comparisons.
    return ExprBinary(Op, a, -1, b) != 0;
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

// Undoes ConditionIndex: 7 becomes (7 - 1) / 2 = 3, ExprLt, with an even remainder for a constant.
// The second branch is compiled for I = 0 as well, which works because -1 / 2 truncates to 0 and
// stays inside Comparisons.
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

template <uint8_t Class, uint8_t Op>
struct WhileRunner {
  static uint64_t run(const InstrRecord& rec, uint32_t pc) {
    bool again = WhileStatement([&] { return Condition<Class, Op>(rec, rec.operands[0]); }, pc, rec.target);
    return RecordOutcome(0, again ? rec.next : rec.after);
  }
};

template <uint8_t Class, uint8_t Op>
struct IfRunner {
  static uint64_t run(const InstrRecord& rec, uint32_t) {
    if (IfStatement([&] { return Condition<Class, Op>(rec, rec.operands[0]); })) return RecordOutcome(0, rec.next);
    if (!rec.alt) return RecordOutcome(0, rec.after);
    // IfFailedFrom leaves the position in ScriptPc, so it has to finish in a statement of its own
    // before ScriptPc is read for the outcome.
    int32_t result = IfFailedFrom(rec.next);
    return RecordOutcome(result, ScriptPc);
  }
};

template <uint8_t Class, uint8_t Op>
struct LoopRunner {
  static uint64_t run(const InstrRecord& rec, uint32_t pc) {
    // The target is read from the script text on each run, not from the record. While it is 0 the
    // runner declines, and does so before evaluating the condition, so nothing has happened yet
    // when the instruction is handed back.
    uint32_t target = ReadDwordAt(ScriptText + pc + LoopTarget);
    if (target == 0) return RecordOutcome(RecordDeclined, pc);
    bool again = LoopStatement([&] { return Condition<Class, Op>(rec, rec.operands[0]); });
    return RecordOutcome(0, again ? CachedPosition(target) : rec.next);
  }
};

static constexpr auto WhileRunners = ConditionRunnersOf<WhileRunner>();
static constexpr auto IfRunners = ConditionRunnersOf<IfRunner>();
static constexpr auto LoopRunners = ConditionRunnersOf<LoopRunner>();

static uint64_t RunEndWhile(const InstrRecord&, uint32_t pc) {
  uint32_t target = ReadDwordAt(ScriptText + pc + EndWhileTarget);
  if (target == 0) return RecordOutcome(RecordDeclined, pc);
  return RecordOutcome(0, CachedPosition(target));
}

static uint64_t RunDo(const InstrRecord& rec, uint32_t pc) {
  DoStatement(pc + 4, rec.target);
  return RecordOutcome(0, pc + 4);
}

static uint64_t RunElseIf(const InstrRecord& rec, uint32_t) {
  // Goes to `after` whatever the operand's value is.
  ElseIfPassed([&] { return OperandValue(rec, rec.operands[0]); });
  return RecordOutcome(0, rec.after);
}

static uint64_t RunJump(const InstrRecord& rec, uint32_t) { return RecordOutcome(0, rec.after); }

static uint64_t RunEndIf(const InstrRecord&, uint32_t pc) { return RecordOutcome(0, pc + 4); }

static uint64_t RunFor(const InstrRecord& rec, uint32_t) {
  // Operand 0 is the counter, taken by reference in the first callable, so the values start at
  // operand 1.
  int k = 1;
  ForBounds bounds = ForOperands([&] { return OperandRef(rec, rec.operands[0]); },
                                 [&] { return OperandValue(rec, rec.operands[k++]); });
  return RecordOutcome(0, ForStatement(bounds, rec.next, rec.target) ? rec.next : rec.after);
}

static uint64_t RunEndFor(const InstrRecord&, uint32_t pc) {
  ForCache cache = ReadForCache(pc);
  // Declining must come before EndForStatement, so that the counter is not stepped here and then
  // again by whoever runs the instruction instead.
  if (cache.body == 0) return RecordOutcome(RecordDeclined, pc);
  if (EndForStatement(cache.counter, cache.limit, cache.step)) return RecordOutcome(0, CachedPosition(cache.body));
  // When the loop is done, execution passes over the header and the cache bytes stored behind it.
  return RecordOutcome(0, pc + 4 + EndForCache);
}

static uint64_t RunSwitch(const InstrRecord& rec, uint32_t) {
  SwitchStatement([&] { return OperandValue(rec, rec.operands[0]); }, rec.target);
  return RecordOutcome(0, rec.next);
}

// A case or default, or a case of a constant with the cases of constants
// after it. When none of them is taken, the cases after them are tried as
// the handler tries them: no other instruction's record is found here,
// since a loop's cycle may be running this one and the record found might
// take the place of one of the cycle's.
static uint64_t RunCase(const InstrRecord& rec, uint32_t pc) {
  // The switch's state sits in the text at the endswitch, which `target` points to. With the flag
  // 0 there is no value to compare, so the case is declined.
  uint8_t flag = ScriptText[rec.target + EndSwitchFlag];
  if (flag == 0) return RecordOutcome(RecordDeclined, pc);
  int32_t value = (int32_t)ReadDwordAt(ScriptText + rec.target + EndSwitchValue);
  uint32_t to = rec.next;
  bool taken;
  if (rec.caseCount) {
    // A result of 0 or more picks the entry of `caseNext` to go on at; a negative one means none
    // of the listed constants matched.
    int k = ConstantCaseTaken(rec, flag, value);
    taken = k >= 0;
    if (taken) to = rec.caseNext[k];
  } else {
    taken = CaseTaken(rec.alt, flag, value, [&] { return OperandValue(rec, rec.operands[0]); });
  }
  if (taken) {
    TakeCase(rec.target);
    return RecordOutcome(0, to);
  }
  // The endswitch runs next and clears its cache.
  if (rec.endSwitchNext) return RecordOutcome(0, rec.after);
  // CaseFrom works on from here and leaves its final position in ScriptPc, which is therefore read
  // only after the call.
  ScriptPc = rec.after;
  int32_t result = CaseFrom(rec.after);
  return RecordOutcome(result, ScriptPc);
}

static uint64_t RunEndSwitch(const InstrRecord&, uint32_t pc) { return RecordOutcome(0, EndSwitchStatement(pc)); }

// --- gotos -----------------------------------------------------------------

static uint64_t RunGoto(const InstrRecord& rec, uint32_t) { return RecordOutcome(0, rec.next); }

// `next` is where a true condition goes, whichever of the two it is.
static uint64_t RunGotoIf(const InstrRecord& rec, uint32_t) {
  bool taken = GotoIfTaken<true>([&] { return OperandValue(rec, rec.operands[0]); });
  return RecordOutcome(0, taken ? rec.next : rec.after);
}

// --- handlers -------------------------------------------------------------

int32_t RunRecordHandler(const InstrRecord& rec, uint32_t pc) {
  // Sets the shared command state that a handler expects, with ScriptPc at the instruction's
  // start. A skipped opcode calls no handler and just moves past its length.
  CommandCode = rec.code;
  CommandLength = rec.length;
  CommandStart = pc;
  ScriptPc = pc;
  if (rec.kind == RecordSkipped) {
    ScriptPc = pc + rec.length;
    return 0;
  }
  // The handler is looked up afresh instead of taken from `rec.handler`, so the current table
  // entry is the one that runs.
  CommandHandler handler = CommandTable[rec.code];
  return handler ? handler() : UndefinedCommand();
}

static uint64_t RunHandler(const InstrRecord& rec, uint32_t pc) {
  int32_t result = RunRecordHandler(rec, pc);
  // The handler has already run, so a result that happens to equal RecordDeclined is turned into
  // 0; otherwise the instruction would be taken as not run.
  return RecordOutcome(result == RecordDeclined ? 0 : result, ScriptPc);
}

// Call this only once kind, form, operation and operands are final, since the runner is
// specialized for them and does not look at them again.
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
    // Covers both RecordHandler and RecordSkipped; RunRecordHandler tells them apart.
    default: rec.run = RunHandler; break;
  }
}

// Decodes the instruction at `pc` into `slot`.
static const InstrRecord* DecodeRecord(InstrRecord& slot, uint32_t pc) {
  // Cleared first and set last, so a slot abandoned by one of the early returns does not match
  // loaded text in FindRecordAgain.
  slot.text = nullptr;
  uint32_t size = ScriptTextSize;
  // The sum is made in 64 bits because a `pc` near the top of the range would wrap: 0xFFFFFFFE + 4
  // is 2 in 32 bits and would pass.
  if ((uint64_t)pc + 4 > size) return nullptr;
  uint16_t code = ReadWordAt(ScriptText + pc);
  uint16_t length = ReadWordAt(ScriptText + pc + 2);
  // The length includes the 4 bytes of code and length, so a smaller one is malformed.
  if (length < 4 || (uint64_t)pc + length > size) return nullptr;
  // Starts the spans with the header; it must precede the decoders, which add the operands they
  // read.
  BeginTextSpans(pc, pc + 4);
  InstrRecord& rec = slot;
  rec.pc = pc;
  rec.code = code;
  rec.length = length;
  rec.next = pc + length;
  rec.target = rec.after = 0;
  rec.form = rec.op = 0;
  rec.operandCount = 0;
  rec.alt = rec.endSwitchNext = false;
  rec.caseCount = 0;
  rec.kind = RecordHandler;
  rec.counted = code < FirstSkippedOpcode;
  // Gives `entry` something valid to point to for skipped opcodes, so it can be dereferenced for
  // every record and reads as no handler there.
  static const CommandHandler NoEntry = nullptr;
  rec.entry = &NoEntry;
  rec.handler = nullptr;
  if (code >= FirstSkippedOpcode) {
    rec.kind = RecordSkipped;
  } else if ((rec.handler = *(rec.entry = &CommandTable[code]))) {
    if (!DecodeArithRecord(rec) && !DecodeBlockRecord(rec) && !DecodeSumIndexRecord(rec) && !DecodeJumpRecord(rec)) {
      // A decoder that gave up may have left its traces, such as a first operand accepted before
      // the second failed, so these fields are put back for the plain handler.
      rec.kind = RecordHandler;
      rec.operandCount = 0;
      rec.next = pc + length;
    }
  }
  // A goto keeps its destination in `next`, but for a conditional goto `next` may be the way
  // straight on, so `target` is compared. A goto at 100 leading to 40 counts as back.
  bool back = (rec.kind == RecordGoto && rec.next < pc) || (rec.kind == RecordGotoIf && rec.target < pc);
  rec.mayJumpBack = rec.kind == RecordEndWhile || rec.kind == RecordEndFor || rec.kind == RecordLoop || back;
  rec.jumpsBack = rec.mayJumpBack;
  ChooseRecordRunner(rec);
  WatchTextHeader(pc);
  // The spans are shared state that the next decoding starts over, so the record takes its own
  // copy, after the last watch call.
  rec.read = ReadSpan;
  rec.headers = HeaderSpan;
  rec.made = rec.writes = ScriptTextWrites;
  rec.text = ScriptText;
  return &rec;
}

// Reuses the slot if it holds this `pc` of the same text and neither the bytes read nor the
// headers watched have changed since decoding; otherwise decodes again, returning null if there is
// no valid instruction at `pc`.
const InstrRecord* FindRecordAgain(InstrRecord& slot, uint32_t pc) {
  if (slot.pc == pc && slot.text == ScriptText && TextRangeHolds(slot.read.from, slot.read.to, slot.made) &&
      TextRangeHolds(slot.headers.from, slot.headers.to, slot.made, true)) {
    // Only `writes` moves forward. `made` stays at the time of decoding, the point from which the
    // ranges are checked.
    slot.writes = ScriptTextWrites;
    // Its loop may have changed elsewhere: the run loop asks for its cycle
    // again.
    slot.jumpsBack = slot.mayJumpBack;
    return &slot;
  }
  return DecodeRecord(slot, pc);
}
