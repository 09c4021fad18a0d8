// Shared helpers of the file command groups; see command_util.h.
#include "commands/command_util.h"

#include <cstring>

#include "core/script/expr.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"

// Turns variable numbers, string positions and sizes given by scripts into ranges that stay inside
// their arrays. A bad position yields a zero count or room, which callers must check before
// writing. The remaining helpers cut text to such a room and read or re-read operands at ScriptPc.
uint32_t ClampVarCount(int32_t first, int32_t count) {
  if (first < 0 || (uint32_t)first >= ScriptVarCount || count <= 0) return 0;
  // At least 1 here; with 10 variables left, a count of 25 becomes 10.
  uint32_t room = ScriptVarCount - (uint32_t)first;
  return (uint32_t)count < room ? (uint32_t)count : room;
}

BYTE* VarBytes(int32_t first, DWORD* room) {
  if (first < 0 || (uint32_t)first >= ScriptVarCount) {
    *room = 0;
    return nullptr;
  }
  *room = 4 * (ScriptVarCount - (uint32_t)first);
  return (BYTE*)(ScriptVars + first);
}

char* StringDest(int32_t n, int32_t k, int32_t size, DWORD* room) {
  uint32_t available = 0;
  char* p = StringVarBytes(n, k, &available);
  if (!p || size <= 0) {
    *room = 0;
    // May be non-null with room 0, when only the size was unusable.
    return p;
  }
  *room = (uint32_t)size < available ? (DWORD)size : available;
  return p;
}

char* DialogBuffer(int32_t n, int32_t k, int32_t max, uint32_t* size) {
  DWORD room = 0;
  char* dest = max > 0 ? StringDest(n, k, max, &room) : nullptr;
  *size = dest ? room : 0;
  return dest;
}

void CopyCut(char* dest, DWORD room, const char* text) {
  if (!dest || room == 0) return;
  size_t n = strlen(text);
  // Room 4 and "abcdef" copy "abc" plus the NUL.
  if (n >= room) n = room - 1;
  memcpy(dest, text, n);
  dest[n] = 0;
}

void OperandMark::Mark() { pc = ScriptPc; }
void OperandMark::Rewind() const { ScriptPc = pc; }

CopyMeterBar FetchCopyMeterBar() {
  CopyMeterBar bar;
  bar.srcWindow = EvalExpr();
  bar.srcX = EvalExpr();
  bar.srcY = EvalExpr();
  bar.width = EvalExpr();
  bar.height = EvalExpr();
  bar.dstWindow = EvalExpr();
  bar.dstX = EvalExpr();
  bar.dstY = EvalExpr();
  return bar;
}
