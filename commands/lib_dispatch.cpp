// Lib dispatch: the sub-command, the row tables and the undefined rows.
#include "commands/lib_dispatch.h"

#include "core/script/command_frame.h"
#include "core/base/error.h"
#include "core/script/script_text.h"
#include "platform/windows/box.h"

// Routes a lib instruction to the handler of its sub-command. Registration copies a group's
// handlers into the row array of its lib, found by opcode. At run time a dispatcher hands its own
// entry of the lib table to a shared routine, which reads the sub-command and calls the handler at
// that index. A null slot means undefined, so clearing has to come before storing or it wipes the
// registered rows.
struct CommandLib {
  uint16_t opcode;
  const char* undefinedText;  // null: an undefined row is skipped silently
  bool wordSubCommand;        // a 32-bit sub-command instead of a signed byte
  bool keepsLimit;            // rows take optional operands: keep CommandLimit
  std::span<CommandHandler> rows;
};

static CommandHandler SaveGrphRows[1];
static CommandHandler GradationCopyRows[49];
// The length bounds the sub-commands the lib accepts: 28 slots take rows 0 to 27, and a row 28
// would be dropped until the array grows.
static CommandHandler IconRows[28];
static CommandHandler MixerRows[62];
static CommandHandler SystemStatusRows[25];  // 15 is not a row
static CommandHandler FileTimeRows[43];
static CommandHandler CddaAviRows[21];
static CommandHandler SystemMouseRows[25];
static CommandHandler SystemMouse2Rows[11];
static CommandHandler MesRows[14];

// The dispatchers pick their entry by position, so reordering these lines would run another lib's
// rows.
static CommandLib Libs[] = {
    {LibSaveGrph, "save grph:未定義命令です", true, false, SaveGrphRows},
    {LibGradationCopy, nullptr, true, true, GradationCopyRows},
    {LibIcon, "icon lib:未定義命令です", false, true, IconRows},
    {LibMixer, "mixer lib:未定義命令です", false, false, MixerRows},
    {LibSystemStatus, "system status lib:未定義命令です", false, true, SystemStatusRows},
    {LibFileTime, "file/time lib:未定義命令です", false, true, FileTimeRows},
    {LibCddaAvi, "cdda/avi lib:未定義命令です", false, false, CddaAviRows},
    {LibSystemMouse, "system/mouse lib:未定義命令です", false, true, SystemMouseRows},
    {LibSystemMouse2, "system/mouse lib:未定義命令です", false, false, SystemMouse2Rows},
    {LibMes, "mes lib:未定義命令です", false, false, MesRows},
};

static CommandLib* FindLib(uint16_t opcode) {
  for (CommandLib& lib : Libs)
    if (lib.opcode == opcode) return &lib;
  return nullptr;
}

void ClearLibRows() {
  for (CommandLib& lib : Libs)
    for (CommandHandler& row : lib.rows) row = nullptr;
}

// A row stored twice keeps the later handler; an unknown lib opcode changes nothing.
void StoreLibRows(const LibRowGroup& group) {
  CommandLib* lib = FindLib(group.lib);
  if (!lib) return;
  for (const LibRowEntry& e : group.rows)
    if (e.row >= 0 && (size_t)e.row < lib->rows.size()) lib->rows[e.row] = e.handler;
}

static int32_t Dispatch(const CommandLib& lib) {
  // Taken before the header is skipped, because the limit and the jump at the end both count from
  // here.
  uint32_t start = ScriptPc;
  if (lib.keepsLimit) SetCommandLimit(start + CommandLength);
  SkipCommandHeader();
  // Byte 0x1B gives row 27, while 0xFF becomes -1 and fails the range test below.
  int32_t sub = lib.wordSubCommand ? (int32_t)FetchDword() : (int32_t)(int8_t)FetchByte();
  if (sub >= 0 && (size_t)sub < lib.rows.size() && lib.rows[sub]) return lib.rows[sub]();
  if (lib.undefinedText) ErrorBox(lib.undefinedText, MB_ICONEXCLAMATION);
  // An undefined row's operands were never read, so the position jumps over them: start 100 and
  // length 12 resume at 112.
  ScriptPc = start + CommandLength;
  return 0;
}

int32_t _save_grph() { return Dispatch(Libs[0]); }
int32_t GradationCopyLib() { return Dispatch(Libs[1]); }
int32_t IconLib() { return Dispatch(Libs[2]); }
int32_t MixerLib() { return Dispatch(Libs[3]); }
int32_t SystemStatusLib() { return Dispatch(Libs[4]); }
int32_t FileTimeLib() { return Dispatch(Libs[5]); }
int32_t CddaAviLib() { return Dispatch(Libs[6]); }
int32_t SystemMouseLib() { return Dispatch(Libs[7]); }
int32_t SystemMouseLib2() { return Dispatch(Libs[8]); }
int32_t MesLib() { return Dispatch(Libs[9]); }

static const CommandEntry LibDispatchers[] = {
    {LibSaveGrph, _save_grph},         {LibGradationCopy, GradationCopyLib}, {LibIcon, IconLib},
    {LibMixer, MixerLib},              {LibSystemStatus, SystemStatusLib},   {LibFileTime, FileTimeLib},
    {LibCddaAvi, CddaAviLib},          {LibSystemMouse, SystemMouseLib},     {LibSystemMouse2, SystemMouseLib2},
    {LibMes, MesLib},
};
extern const CommandGroup LibDispatchGroup = {LibDispatchers, BuildsAll};
