// Instructions decoded once: the run loop finds each instruction's record
// by its position instead of reading its header, its operands and its
// block's partner again on every pass. A record holds what its statement
// needs to run (its operands as constants, variables or decoded operations,
// the partner a block statement scans for, where it leaves the program
// counter) and the handler of the table it was decoded for; every other
// instruction's record sends it to its handler.
//
// A record holds while no byte it was read from has changed: the header,
// the operands and the headers a partner's scan passed over are watched
// (`WatchTextBytes`), and a write that changes one of them moves
// `ScriptTextWrites` on. Once the count has moved, a record is asked
// whether the stretch of text it was read from is untouched
// (`TextRangeHolds`) and stays when it is, so a write drops only the
// records read from around it. The cache words the block statements write
// on every entry are read when the record runs and never watched, so a
// loop's records stay through its passes.
//
// A record's statement does exactly what its handler does with the same
// bytes; a case it does not decode (an operand cut by the text's end or of
// more operations than a record keeps, a missing partner, a closer too
// short for its cache) is its handler's. It decides before it changes
// anything whether it runs or declines, so nothing is evaluated twice.
#pragma once
#include <cstdint>

#include "core/base/script_vars.h"
#include "core/script/arith_ops.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/script/script_text.h"
#include "core/script/statements.h"

// Instructions still to run before the timer pass may stop repeating
// (dispatch.h).
extern int32_t RunAheadCount;

enum RecordKind : uint8_t {
  RecordHandler,  // the handler runs it
  RecordSkipped,  // an opcode past the table
  RecordArith,
  RecordSumRead,   // var[r] := var[a + b + ...]
  RecordSumWrite,  // var[a + b + ...] := v
  RecordWhile,
  RecordEndWhile,
  RecordDo,
  RecordLoop,
  RecordIf,
  RecordElse,    // an else reached at the end of a branch
  RecordElseIf,  // an elseif reached there
  RecordEndIf,
  RecordFor,
  RecordEndFor,
  RecordSwitch,
  RecordCase,  // a case or default
  RecordBreak,
  RecordEndSwitch,
  RecordGoto,
  RecordGotoIf,  // a conditional goto: `next` where a true condition goes, `after` a false one
};

enum OperandForm : uint8_t {
  OperandConst,
  OperandVar,
  OperandChain,    // an operand, then binary operators each with its right operand
  OperandProgram,  // any other: the evaluator runs the operations
};

struct RecordOperand {
  uint8_t form;
  uint8_t first;  // its operations in the record's pool (chain, program)
  uint8_t count;
  uint32_t word;  // the constant or the variable
  uint32_t end;   // after its end byte
};

constexpr int RecordOperandMax = 4;
constexpr int RecordPoolMax = 16;
constexpr int RecordCaseMax = 8;

struct InstrRecord;
using RecordRunner = uint64_t (*)(const InstrRecord& rec, uint32_t pc);

struct InstrRecord {
  RecordRunner run;
  const uint8_t* text;  // the text it was read from
  uint64_t writes;      // `ScriptTextWrites` when it was last found to hold
  uint64_t made;        // `ScriptTextWrites` when it was read
  // The stretch of text it was read from, and the stretch whose headers
  // alone its partner's scans read.
  TextSpan read, headers;
  // The table's entry for its opcode, and the handler it held: a record
  // runs while the entry holds it still (tests and tools store their own).
  const CommandHandler* entry;
  CommandHandler handler;
  uint32_t pc;
  uint32_t next;    // where its statement leaves the program counter as a rule
  uint32_t target;  // a block statement's partner
  uint32_t after;   // after the partner, or where a branch not taken goes
  uint16_t code;
  uint16_t length;
  uint8_t kind;
  uint8_t form;  // arithmetic: the form and operation
  uint8_t op;
  uint8_t operandCount;
  bool alt;            // if: its first branch is an elseif; case: a default
  bool endSwitchNext;  // case: the endswitch follows it at `after`
  bool counted;        // it counts against the run-ahead count (a skipped opcode does not)
  // An endwhile, endfor or loop, or a goto back: the last instruction of a
  // loop, where the run loop asks for the loop's cycle (loop_cycles.h).
  // Cleared once the loop was found to have none, so that the run loop no
  // longer asks while the record stands.
  mutable bool jumpsBack;
  bool mayJumpBack;  // what `jumpsBack` was decoded as
  RecordOperand operands[RecordOperandMax];
  ExprOp pool[RecordPoolMax];
  // A case of a constant and the cases of constants that follow it in its
  // switch: their values and where each goes when taken; `after` and
  // `endSwitchNext` then tell what follows the last of them.
  uint8_t caseCount;
  int32_t caseValues[RecordCaseMax];
  uint32_t caseNext[RecordCaseMax];
};

// Direct-mapped by position: the instructions of any stretch of 32 KB of a
// text never share a slot.
constexpr uint32_t InstrRecordCount = 8192;
extern InstrRecord InstrRecords[InstrRecordCount];

// The record in `slot` when it is of the instruction at `pc` and holds
// still, the instruction decoded into it otherwise; null when its header is
// broken (cut by the text's end, a length below 4 or past the end).
const InstrRecord* FindRecordAgain(InstrRecord& slot, uint32_t pc);

// The record of the instruction at `pc` of the running text.
[[gnu::always_inline]] inline const InstrRecord* FindRecord(uint32_t pc) {
  const uint8_t* text = ScriptText;
  InstrRecord& slot = InstrRecords[((pc >> 2) + (uint32_t)((uintptr_t)text >> 6)) & (InstrRecordCount - 1)];
  if (slot.pc == pc && slot.text == text && slot.writes == ScriptTextWrites) [[likely]]
    return &slot;
  return FindRecordAgain(slot, pc);
}

// For the decoders of the statement families: the operand at `at` as the
// record's next one, its bytes watched; false when the record cannot keep it.
bool DecodeRecordOperand(InstrRecord& rec, uint32_t at);
// Fills the block statements' records (blocks.cpp) and the summed-index
// ones (var_statements.cpp); false: the handler runs the instruction.
bool DecodeBlockRecord(InstrRecord& rec);
bool DecodeSumIndexRecord(InstrRecord& rec);
// The gotos' records (call_stack.cpp).
bool DecodeJumpRecord(InstrRecord& rec);

// The record's runner for its kind (records.cpp).
void ChooseRecordRunner(InstrRecord& rec);

// The rest of a failed if from `pos` (after its condition or a failed
// elseif's): the first branch of its level that applies (blocks.cpp).
int32_t IfFailedFrom(uint32_t pos);
// A case or default at `pos` reached by the switch's own order
// (blocks.cpp).
int32_t CaseFrom(uint32_t pos);

// A case of constants and those after it (`caseCount` of them), tried in
// turn as `CaseTaken` tries each: the index of the one taken, -1 none.
inline int ConstantCaseTaken(const InstrRecord& rec, uint8_t flag, int32_t value) {
  for (int k = 0; k < rec.caseCount; k++)
    if (CaseTaken(false, flag, value, [&] { return rec.caseValues[k]; })) return k;
  return -1;
}

// --- running a record -----------------------------------------------------

// What a record's runner did: the handler's kind of result (or
// `RecordDeclined`: nothing changed, the handler must run it) and where it
// left the program counter, in one word so that both come back in a
// register.
constexpr int32_t RecordDeclined = INT32_MIN;
constexpr uint64_t RecordOutcome(int32_t result, uint32_t pc) { return (uint64_t)(uint32_t)result << 32 | pc; }

// Runs the instruction of `rec` at `pc` (`ScriptPc`): the current
// instruction recorded and its handler called.
int32_t RunRecordHandler(const InstrRecord& rec, uint32_t pc);

// Runs the instruction of `rec` at `pc` (`ScriptPc`) and returns its
// result; leaves `pc` (and `ScriptPc`) at the next. The current instruction
// is recorded for the handlers and the skipped opcodes alone: the statements
// a record runs read nothing of it.
[[gnu::always_inline]] inline int32_t RunRecord(const InstrRecord& rec, uint32_t& pc) {
  bool counted = rec.counted;  // (read first: nothing of the record is read once it has run)
  int32_t result = RecordDeclined;
  CommandHandler handler = *rec.entry;
  if (rec.kind == RecordHandler && handler) {
    // The handler the table holds now, called here rather than through a
    // runner: most commands run this way.
    CommandCode = rec.code;
    CommandLength = rec.length;
    CommandStart = pc;
    result = handler();
    pc = ScriptPc;
    if (result == RecordDeclined) result = 0;  // any other result goes on
  } else if (handler == rec.handler) [[likely]] {
    uint64_t outcome = rec.run(rec, pc);
    result = (int32_t)(outcome >> 32);
    if (result != RecordDeclined) {
      pc = (uint32_t)outcome;
      ScriptPc = pc;
    }
  }
  if (result == RecordDeclined) [[unlikely]] {
    result = RunRecordHandler(rec, pc);
    pc = ScriptPc;
  }
  // After -1 the engine has shut down; nothing more is touched.
  if (result == -1) return -1;
  if (counted && RunAheadCount > 0) RunAheadCount--;
  return result;
}
