// The structured blocks of the script language: switch, while, do ... loop,
// if ... elseif ... else ... endif and for. The compiler leaves no jump
// targets in these instructions: an opening or middle statement finds its
// partner by scanning forward over instruction headers, and the statements
// that loop back keep their targets (and a for block its limits) in the
// operands of the closing instruction.
//
// Cached positions are offsets from the text's start plus one, so the
// compiler's zeros read as "never entered" and a closer reached without its
// opener (a goto into a loop body) is reported instead of jumping to 0.
#include "core/script/command_frame.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/script/records.h"
#include "core/script/script_text.h"
#include "core/script/statements.h"
#include "core/base/script_vars.h"

enum : uint16_t {
  OpSwitch = 0x21D,
  OpEndSwitch = 0x21E,
  OpCase = 0x21F,
  OpDefault = 0x220,
  OpBreak = 0x221,
  OpWhile = 0x222,
  OpWhile2 = 0x223,
  OpEndWhile = 0x224,
  OpDo = 0x225,
  OpLoop = 0x226,
  OpLoop2 = 0x227,
  OpIf = 0x228,
  OpIf2 = 0x229,
  OpElse = 0x22A,
  OpElseIf = 0x22B,
  OpElseIf2 = 0x22C,
  OpEndIf = 0x22D,
  OpFor = 0x22E,
  OpEndFor = 0x22F,
  OpTextEnd = 1,
};

static const char MsgSwitchNest[] = "switch の nest が異常です";
static const char MsgCaseWithoutSwitch[] = "switch を通過していないのに case があります";
static const char MsgCaseEndSwitch[] = "endswitch と case の対応が異常です";
static const char MsgBreak[] = "endswitch/endfor/endwhile と break の対応が異常です";
static const char MsgWhile[] = "while と endwhile の対応が異常です";
static const char MsgDo[] = "do と loop の対応が異常です";
static const char MsgIf[] = "if と endif の対応が異常です";
static const char MsgElseIf[] = "elseif と endif の対応が異常です";
static const char MsgFor[] = "for と endfor の対応が異常です";

// Header of the instruction at `pos`; 0 when no whole, well-formed header
// lies there (a length below 4 or past the text's end). The end statement
// ends every scan, so a text cut short ends it too.
static int ReadHeader(uint32_t pos, uint16_t& opcode, uint16_t& length) {
  if (pos > ScriptTextSize || ScriptTextSize - pos < 4) return 0;
  opcode = ReadWordAt(ScriptText + pos);
  length = ReadWordAt(ScriptText + pos + 2);
  if (length < 4 || length > ScriptTextSize - pos) return 0;
  return 1;
}

// What a scan looks for. Each kind's scan runs on every pass of a loop
// that holds its statement, so its answer is kept (`KeptScan`).
enum ScanKind : uint8_t {
  ScanEndSwitch,  // the endswitch of this level
  ScanNextCase,   // the next case or default of this level, or the endswitch
  ScanBreak,      // the closer of the innermost loop or switch
  ScanLoop,       // the loop of this do
  ScanBranch,     // the next else, elseif or endif of this level
  ScanEndIf,      // the endif of this level
  ScanEndFor,     // the endfor of this level
  ScanEndWhile,   // the endwhile of this level
};

// How a scan of `kind` takes opcode `op`: 1 an opener (one level deeper),
// 2 a closer (the answer at this level, one level up otherwise), 3 the
// answer at this level and nothing otherwise, 0 passed over.
static int Role(ScanKind kind, uint16_t op) {
  switch (kind) {
    case ScanEndSwitch: return op == OpSwitch ? 1 : op == OpEndSwitch ? 2 : 0;
    case ScanNextCase:
      return op == OpSwitch ? 1 : op == OpEndSwitch ? 2 : (op == OpCase || op == OpDefault) ? 3 : 0;
    case ScanBreak:
      if (op == OpSwitch || op == OpWhile || op == OpWhile2 || op == OpDo || op == OpFor) return 1;
      return (op == OpEndSwitch || op == OpEndWhile || op == OpLoop || op == OpLoop2 || op == OpEndFor) ? 2 : 0;
    case ScanLoop: return op == OpDo ? 1 : (op == OpLoop || op == OpLoop2) ? 2 : 0;
    case ScanBranch:
      if (op == OpIf || op == OpIf2) return 1;
      if (op == OpEndIf) return 2;
      return (op == OpElse || op == OpElseIf || op == OpElseIf2) ? 3 : 0;
    case ScanEndIf: return (op == OpIf || op == OpIf2) ? 1 : op == OpEndIf ? 2 : 0;
    case ScanEndFor: return op == OpFor ? 1 : op == OpEndFor ? 2 : 0;
    case ScanEndWhile: return (op == OpWhile || op == OpWhile2) ? 1 : op == OpEndWhile ? 2 : 0;
  }
  return 0;
}

// Scans forward from `pos` for what `kind` looks for. Returns its offset,
// or -1 at the text's end or a broken instruction. With `watch`, the
// headers read are watched: the answer depends on them alone.
static int64_t ScanFor(ScanKind kind, uint32_t pos, bool watch) {
  int depth = 0;
  uint16_t op, len;
  while (ReadHeader(pos, op, len) && op != OpTextEnd) {
    if (watch) WatchTextHeader(pos);
    int role = Role(kind, op);
    if (role == 1) {
      depth++;
    } else if (role == 2) {
      if (depth == 0) return pos;
      depth--;
    } else if (role == 3 && depth == 0) {
      return pos;
    }
    pos += len;
  }
  return -1;
}

// Kept scans: an answer holds while no header it passed over has changed
// (see `ScriptTextWrites`), in the text it was found in: it read nothing
// but headers.
struct KeptScanEntry {
  const uint8_t* text;
  uint64_t writes;  // when it was last found to hold
  uint64_t made;    // when it was found
  uint32_t pos;
  uint32_t found;
  ScanKind kind;
};
constexpr int KeptScanSize = 4096;
static KeptScanEntry KeptScans[KeptScanSize];

// The scan itself stays out of line: a kept answer is found on every pass.
[[gnu::noinline]] static int64_t ScanAndKeep(KeptScanEntry& entry, ScanKind kind, uint32_t pos) {
  if (entry.text == ScriptText && entry.pos == pos && entry.kind == kind &&
      TextRangeHolds(pos, entry.found + 4, entry.made, true)) {
    entry.writes = ScriptTextWrites;
    NoteHeaderSpan(pos, entry.found + 4);
    return entry.found;
  }
  int64_t found = ScanFor(kind, pos, true);
  if (found >= 0) entry = {ScriptText, ScriptTextWrites, ScriptTextWrites, pos, (uint32_t)found, kind};
  return found;
}

// The answer, and the stretch of headers it was read from noted for a
// record decoded from it.
[[gnu::always_inline]] static inline int64_t KeptScan(ScanKind kind, uint32_t pos) {
  KeptScanEntry& entry = KeptScans[(pos * 8u + kind) % KeptScanSize];
  if (entry.text == ScriptText && entry.pos == pos && entry.kind == kind && entry.writes == ScriptTextWrites)
      [[likely]] {
    NoteHeaderSpan(pos, entry.found + 4);
    return entry.found;
  }
  return ScanAndKeep(entry, kind, pos);
}

// Offset just past the instruction at `pos` (a header known to be sound).
static uint32_t After(uint32_t pos) { return pos + ReadWordAt(ScriptText + pos + 2); }

// The closer at `pos` must be long enough to hold its cache.
static bool HasCache(uint32_t pos, uint32_t bytes) { return ReadWordAt(ScriptText + pos + 2) >= 4 + bytes; }

// The handlers read their operands at the program counter and scan for
// their partners; what each statement then does is statements.h's.

// --- switch ---------------------------------------------------------------

static int64_t FindEndSwitch(uint32_t pos) {
  int64_t end = KeptScan(ScanEndSwitch, pos);
  if (end >= 0 && !HasCache((uint32_t)end, EndSwitchCache)) return -1;
  return end;
}

static int32_t SwitchHandler() {
  ScriptPc += 4;
  int32_t value = EvalExpr();
  int64_t end = FindEndSwitch(ScriptPc);
  if (end < 0) return CommandFatal(MsgSwitchNest);
  SwitchStatement([&] { return value; }, (uint32_t)end);
  return 0;
}

static int32_t EndSwitchHandler() {
  ScriptPc = EndSwitchStatement(ScriptPc);
  return 0;
}

// case and default, reached in normal flow: the switch's statements of this
// level are tried in text order from here on.
int32_t CaseFrom(uint32_t current) {
  int64_t end = FindEndSwitch(After(current));
  if (end < 0) return CommandFatal(MsgSwitchNest);
  uint32_t endPos = (uint32_t)end;
  int32_t value = (int32_t)ReadDwordAt(ScriptText + endPos + EndSwitchValue);
  uint8_t flag = ScriptText[endPos + EndSwitchFlag];
  if (flag == 0) return CommandFatal(MsgCaseWithoutSwitch);

  for (;;) {
    uint16_t op = ReadWordAt(ScriptText + current);
    ScriptPc = current + 4;
    if (CaseTaken(op == OpDefault, flag, value, [] { return EvalExpr(); })) {
      TakeCase(endPos);
      return 0;
    }
    // Not taken: the next case or default of this level, or the endswitch.
    int64_t next = KeptScan(ScanNextCase, After(current));
    if (next < 0) return CommandFatal(MsgCaseEndSwitch);
    if (ReadWordAt(ScriptText + next) == OpEndSwitch) {
      ScriptPc = (uint32_t)next;  // the endswitch runs and clears its cache
      return 0;
    }
    current = (uint32_t)next;
  }
}

static int32_t CaseHandler() { return CaseFrom(ScriptPc); }

static int32_t BreakHandler() {
  ScriptPc += 4;
  int64_t end = KeptScan(ScanBreak, ScriptPc);
  if (end < 0) return CommandFatal(MsgBreak);
  ScriptPc = After((uint32_t)end);
  return 0;
}

// --- while and do ... loop -----------------------------------------------

static int32_t WhileHandler() {
  uint32_t start = ScriptPc;
  ScriptPc = start + 4;
  int32_t condition = EvalExpr();
  int64_t end = KeptScan(ScanEndWhile, ScriptPc);
  if (end < 0 || !HasCache((uint32_t)end, EndWhileCache)) return CommandFatal(MsgWhile);
  if (!WhileStatement([&] { return condition; }, start, (uint32_t)end)) ScriptPc = After((uint32_t)end);
  return 0;
}

static int32_t EndWhileHandler() {
  ScriptPc += 4;
  uint32_t target = FetchDword();
  if (target == 0) return CommandFatal(MsgWhile);
  ScriptPc = CachedPosition(target);
  return 0;
}

static int32_t DoHandler() {
  ScriptPc += 4;
  int64_t end = KeptScan(ScanLoop, ScriptPc);
  if (end < 0 || !HasCache((uint32_t)end, LoopCache)) return CommandFatal(MsgDo);
  DoStatement(ScriptPc, (uint32_t)end);
  return 0;
}

static int32_t LoopHandler() {
  ScriptPc += 4;
  uint32_t target = FetchDword();
  int32_t condition = EvalExpr();
  if (target == 0) return CommandFatal(MsgDo);
  if (LoopStatement([&] { return condition; })) ScriptPc = CachedPosition(target);
  return 0;
}

// --- if ... elseif ... else ... endif ------------------------------------

int32_t IfFailedFrom(uint32_t pos) {
  for (;;) {
    int64_t branch = KeptScan(ScanBranch, pos);
    if (branch < 0) return CommandFatal(MsgIf);
    uint32_t at = (uint32_t)branch;
    uint16_t op = ReadWordAt(ScriptText + at);
    uint32_t next = After(at);
    if (op == OpEndIf || op == OpElse) {
      ScriptPc = next;
      return 0;
    }
    ScriptPc = at + 4;  // an elseif
    if (IfStatement([] { return EvalExpr(); })) return 0;
    pos = next;
  }
}

static int32_t IfHandler() {
  ScriptPc += 4;
  if (IfStatement([] { return EvalExpr(); })) return 0;
  // The condition failed: the first branch of this level that applies.
  return IfFailedFrom(ScriptPc);
}

// else and elseif reached at the end of a taken branch: on to the endif.
static int32_t ElseHandler() {
  uint16_t code = CommandCode;
  ScriptPc += 4;
  if (code == OpElseIf || code == OpElseIf2) ElseIfPassed([] { return EvalExpr(); });
  int64_t end = KeptScan(ScanEndIf, ScriptPc);
  if (end < 0) return CommandFatal(MsgElseIf);
  ScriptPc = After((uint32_t)end);
  return 0;
}

static int32_t EndIfHandler() {
  ScriptPc += 4;
  return 0;
}

// --- for -----------------------------------------------------------------

static int32_t ForHandler() {
  ScriptPc += 4;
  ForBounds bounds = ForOperands([] { return EvalExprRef(); }, [] { return EvalExpr(); });
  int64_t end = KeptScan(ScanEndFor, ScriptPc);
  if (end < 0 || !HasCache((uint32_t)end, EndForCache)) return CommandFatal(MsgFor);
  if (!ForStatement(bounds, ScriptPc, (uint32_t)end)) ScriptPc = After((uint32_t)end);
  return 0;
}

static int32_t EndForHandler() {
  ScriptPc += 4;
  uint32_t body = FetchDword();
  uint32_t counter = FetchDword();
  int32_t limit = (int32_t)FetchDword();
  int32_t step = (int32_t)FetchDword();
  if (body == 0) return CommandFatal(MsgFor);
  if (EndForStatement(counter, limit, step)) ScriptPc = CachedPosition(body);
  return 0;
}

// --- records ---------------------------------------------------------------

// The record of a block statement (records.h): its operands and the partner
// its handler scans for, found once.
bool DecodeBlockRecord(InstrRecord& rec) {
  uint32_t pc = rec.pc;
  CommandHandler handler = rec.handler;
  auto operand = [&](uint32_t at) { return DecodeRecordOperand(rec, at); };
  switch (rec.code) {
    case OpWhile:
    case OpWhile2: {
      if (handler != WhileHandler || !operand(pc + 4)) return false;
      uint32_t body = rec.operands[0].end;
      int64_t end = KeptScan(ScanEndWhile, body);
      if (end < 0 || !HasCache((uint32_t)end, EndWhileCache)) return false;
      rec.kind = RecordWhile;
      rec.next = body;
      rec.target = (uint32_t)end;
      rec.after = After((uint32_t)end);
      return true;
    }
    case OpEndWhile:
      if (handler != EndWhileHandler || rec.length < 4 + EndWhileCache) return false;
      rec.kind = RecordEndWhile;
      return true;
    case OpDo: {
      if (handler != DoHandler) return false;
      int64_t end = KeptScan(ScanLoop, pc + 4);
      if (end < 0 || !HasCache((uint32_t)end, LoopCache)) return false;
      rec.kind = RecordDo;
      rec.target = (uint32_t)end;
      return true;
    }
    case OpLoop:
    case OpLoop2:
      // Its target word may lie past a short instruction, but not past the text.
      if (handler != LoopHandler || ScriptTextSize - pc < 8 || !operand(pc + 8)) return false;
      rec.kind = RecordLoop;
      rec.next = rec.operands[0].end;
      return true;
    case OpIf:
    case OpIf2: {
      if (handler != IfHandler || !operand(pc + 4)) return false;
      uint32_t body = rec.operands[0].end;
      int64_t branch = KeptScan(ScanBranch, body);
      if (branch < 0) return false;
      uint16_t op = ReadWordAt(ScriptText + branch);
      rec.kind = RecordIf;
      rec.next = body;
      rec.alt = op != OpEndIf && op != OpElse;
      rec.after = After((uint32_t)branch);
      return true;
    }
    case OpElse:
    case OpElseIf:
    case OpElseIf2: {
      if (handler != ElseHandler) return false;
      uint32_t from = pc + 4;
      if (rec.code != OpElse) {
        if (!operand(from)) return false;
        from = rec.operands[0].end;
      }
      int64_t end = KeptScan(ScanEndIf, from);
      if (end < 0) return false;
      rec.kind = rec.code == OpElse ? RecordElse : RecordElseIf;
      rec.after = After((uint32_t)end);
      return true;
    }
    case OpEndIf:
      if (handler != EndIfHandler) return false;
      rec.kind = RecordEndIf;
      return true;
    case OpFor: {
      if (handler != ForHandler) return false;
      uint32_t at = pc + 4;
      for (int i = 0; i < 4; i++) {
        if (!operand(at)) return false;
        at = rec.operands[i].end;
      }
      int64_t end = KeptScan(ScanEndFor, at);
      if (end < 0 || !HasCache((uint32_t)end, EndForCache)) return false;
      rec.kind = RecordFor;
      rec.next = at;
      rec.target = (uint32_t)end;
      rec.after = After((uint32_t)end);
      return true;
    }
    case OpEndFor:
      if (handler != EndForHandler || rec.length < 4 + EndForCache) return false;
      rec.kind = RecordEndFor;
      return true;
    case OpSwitch: {
      if (handler != SwitchHandler || !operand(pc + 4)) return false;
      int64_t end = FindEndSwitch(rec.operands[0].end);
      if (end < 0) return false;
      rec.kind = RecordSwitch;
      rec.next = rec.operands[0].end;
      rec.target = (uint32_t)end;
      return true;
    }
    case OpCase:
    case OpDefault: {
      if (handler != CaseHandler) return false;
      int64_t end = FindEndSwitch(After(pc));
      int64_t next = KeptScan(ScanNextCase, After(pc));
      if (end < 0 || next < 0) return false;
      rec.alt = rec.code == OpDefault;
      rec.next = pc + 4;
      if (!rec.alt) {
        if (!operand(pc + 4)) return false;
        rec.next = rec.operands[0].end;
      }
      rec.kind = RecordCase;
      rec.target = (uint32_t)end;
      if (!rec.alt && rec.operands[0].form == OperandConst) {
        // This case and the cases of constants after it of the same switch.
        rec.caseValues[0] = (int32_t)rec.operands[0].word;
        rec.caseNext[0] = rec.next;
        rec.caseCount = 1;
        while (rec.caseCount < RecordCaseMax && ReadWordAt(ScriptText + next) == OpCase) {
          uint32_t at = (uint32_t)next;
          ExprOp op;
          uint32_t operandEnd;
          if (DecodeExprOps(at + 4, &op, 1, operandEnd) != 1 || op.code != ExprConst) break;
          int64_t following = KeptScan(ScanNextCase, After(at));
          if (following < 0 || FindEndSwitch(After(at)) != end) break;
          WatchTextBytes(at + 4, operandEnd - (at + 4));
          rec.caseValues[rec.caseCount] = (int32_t)op.operand;
          rec.caseNext[rec.caseCount++] = operandEnd;
          next = following;
        }
      }
      rec.after = (uint32_t)next;
      rec.endSwitchNext = ReadWordAt(ScriptText + next) == OpEndSwitch;
      return true;
    }
    case OpBreak: {
      if (handler != BreakHandler) return false;
      int64_t end = KeptScan(ScanBreak, pc + 4);
      if (end < 0) return false;
      rec.kind = RecordBreak;
      rec.after = After((uint32_t)end);
      return true;
    }
    case OpEndSwitch:
      if (handler != EndSwitchHandler || ScriptTextSize - pc < 4 + EndSwitchCache) return false;
      rec.kind = RecordEndSwitch;
      return true;
  }
  return false;
}

static const CommandEntry BlockStatements[] = {
    {OpSwitch, SwitchHandler},
    {OpEndSwitch, EndSwitchHandler},
    {OpCase, CaseHandler},
    {OpDefault, CaseHandler},
    {OpBreak, BreakHandler},
    {OpWhile, WhileHandler},
    {OpWhile2, WhileHandler},
    {OpEndWhile, EndWhileHandler},
    {OpDo, DoHandler},
    {OpLoop, LoopHandler},
    {OpLoop2, LoopHandler},
    {OpIf, IfHandler},
    {OpIf2, IfHandler},
    {OpElse, ElseHandler},
    {OpElseIf, ElseHandler},
    {OpElseIf2, ElseHandler},
    {OpEndIf, EndIfHandler},
    {OpFor, ForHandler},
    {OpEndFor, EndForHandler},
};
extern const CommandGroup BlockStatementGroup = {BlockStatements, BuildsAll, true};
