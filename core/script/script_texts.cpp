// Script texts as subroutines: the main text's replacement (`_goto_text`)
// and restart, text calls (`_gosub_text`, the table call 0x244) and their
// returns, and the library slots (0x247-0x24A), whose texts run on a level
// that borrows them. A level keeps its text alive: a library replaced or
// freed while one of its calls runs stays loaded until that level is left.
#include <cstdio>
#include <string>
#include <vector>

#include "core/script/command_frame.h"
#include "core/script/call_stack.h"
#include "core/script/command_table.h"
#include "core/script/events.h"
#include "core/base/expand.h"
#include "core/script/expr.h"
#include "core/base/script_vars.h"
#include "core/script/soc_stack.h"
#include "core/base/text_names.h"
#include "core/script/dispatch.h"
#include "core/base/wait_state.h"
#include "files/load_file.h"

ScriptTextRef LoadScriptText(const char* name) {
  FileBuffer bytes;
  if (!LoadFileAlloc(name, &bytes, LoadPacked)) return nullptr;
  bytes.resize(gLoadedSize);
  return MakeScriptText(std::move(bytes));
}

// The application shell's engine reset, set at start-up.
static void (*gEngineReset)() = nullptr;

void SetEngineReset(void (*reset)()) { gEngineReset = reset; }

void ResetEngineForLoad() {
  if (gEngineReset) gEngineReset();
}

int32_t RestartMainText() {
  // Every level is left: owned texts are freed, borrowed ones stay in their
  // slots.
  ClearTextLevels();
  ScriptTextRef text = LoadScriptText(MainTextName());
  if (!text) return CommandFatal2(MainTextName(), "(so4 file) が読み込めません");
  SetMainText(std::move(text));
  return 0;
}

// The inline text name at `ScriptPc`, expanded.
static std::string FetchTextName() { return FetchText(WorkText); }

static int32_t _goto_text() {
  ScriptPc += 4;
  std::string name = FetchTextName();
  ResetScriptStacks();
  SetTextName(NameSo4File, name.c_str());
  return RestartMainText();
}

// Runs `text` on a new level from its start, returning to `returnTo` in the
// calling text. The caller has made sure the stack and the levels have room.
static void EnterTextLevel(ScriptTextRef text, uint8_t flag, uint32_t returnTo) {
  SocPush((int32_t)returnTo);
  PushTextLevel(std::move(text), flag);
  CountRunAhead();
  ScriptPc = 0;
}

// Calls the text `name` as a new level that owns it, returning to `returnTo`
// in the calling text. The failure boxes show `prefix` (the name, or
// nothing) before their message. The stacks stay as they were when the call
// fails.
static int32_t CallText(const std::string& name, uint32_t returnTo, const char* prefix, const char* fullMessage,
                        const char* loadMessage) {
  if (SocStackDepth >= SocStackSize) return CommandFatal(MsgSocStackOverflow);
  if (GosubTextLevel + 1 >= GosubTextLevels) return CommandFatal2(prefix, fullMessage);
  SetTextName(NameSo4GosubText, name.c_str());
  ScriptTextRef text = LoadScriptText(name.c_str());
  if (!text) return CommandFatal2(prefix, loadMessage);
  EnterTextLevel(std::move(text), TextLevelOwned, returnTo);
  return 0;
}

static int32_t _gosub_text() {
  ScriptPc += 4;
  std::string name = FetchTextName();
  return CallText(name, ScriptPc, name.c_str(), " を呼び出しましたが gosub text の stack が足りません",
                  "(so4 file) を _gosub_text しようとしましたが読み込めません");
}

// 0x244: the table entry is the offset of a NUL-terminated file name in the
// running text; the call returns to the end of this instruction.
static int32_t TableTextCallStatement() {
  uint32_t nameAt;
  if (FetchJumpTableEntry(nameAt) < 0) return -1;
  const char* raw = nameAt < ScriptTextSize ? (const char*)ScriptText + nameAt : "";
  std::string name = ExpandScriptString(WorkText, WorkTextSize, raw, ExpandPlain);
  return CallText(name, CommandEnd(), "", MsgGosubTextStackFull, "so4 file が読み込めません");
}

// Leaves the current level and returns into the level below; the wait
// states are popped after.
static int32_t ReturnFromText(int32_t states, int32_t result) {
  if (GosubTextLevel <= 0) return CommandFatal(MsgGosubTextStackFull);
  if (SocStackDepth <= 0) return CommandFatal(MsgSocStackOverflow);
  PopTextLevel();
  int32_t offset;
  SocPop(offset);
  ScriptPc = (uint32_t)offset;
  PopWaitStateN(states);
  return result;
}

static int32_t _return_text() { return ReturnFromText(0, 0); }
static int32_t _event_return_text() { return ReturnFromText(1, 1); }

static int32_t _return_text_pop() {
  ScriptPc += 4;
  return ReturnFromText(EvalExpr(), 1);
}

// --- libraries ------------------------------------------------------------------

static int32_t FetchLibSlot(int32_t& slot) {
  slot = EvalExpr();
  if (slot >= 0 && slot < LibSlotCount) return 0;
  char text[64];
  std::snprintf(text, sizeof text, "lib 番号が異常です(%d)", (int)slot);
  return CommandFatal(text);
}

static int32_t LibCallStatement() {
  ScriptPc += 4;
  int32_t slot;
  if (FetchLibSlot(slot) < 0) return -1;
  if (!LibTable[slot]) return CommandFatal("lib が登録されていません");
  if (SocStackDepth >= SocStackSize) return CommandFatal(MsgSocStackOverflow);
  if (GosubTextLevel + 1 >= GosubTextLevels) return CommandFatal(MsgGosubTextStackFull);
  EnterTextLevel(LibTable[slot], TextLevelLibrary, ScriptPc);
  return 0;
}

static int32_t LibLoadedStatement() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  int32_t slot;
  if (FetchLibSlot(slot) < 0) return -1;
  SetVar((uint32_t)r, LibTable[slot] ? 1 : 0);
  return 0;
}

static int32_t LibLoadStatement() {
  ScriptPc += 4;
  int32_t slot;
  if (FetchLibSlot(slot) < 0) return -1;
  std::string name = FetchTextName();
  SetTextName(NameLib, name.c_str());
  // The old text goes before the new one is loaded.
  FreeLibText(slot);
  if (!SetLibText(slot, LoadScriptText(name.c_str()))) return CommandFatal2(name.c_str(), " がライブラリーとして読み込めません");
  return 0;
}

static int32_t LibFreeStatement() {
  ScriptPc += 4;
  int32_t slot;
  if (FetchLibSlot(slot) < 0) return -1;
  FreeLibText(slot);
  return 0;
}

static const CommandEntry ScriptTextStatements[] = {
    {23, _goto_text},
    {29, _gosub_text},
    {30, _return_text},
    {44, _event_return_text},
    {213, _return_text_pop},
    {0x244, TableTextCallStatement},
    {0x247, LibCallStatement},
    {0x248, LibLoadedStatement},
    {0x249, LibLoadStatement},
    {0x24A, LibFreeStatement},
};
extern const CommandGroup ScriptTextStatementGroup = {ScriptTextStatements, BuildsAll};
