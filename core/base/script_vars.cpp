// Script variables, string variable bases and system start values.
#include "core/base/script_vars.h"
#include "platform/kernel/sjis.h"
#include "platform/kernel/zeroed.h"

#include <cstring>
#include <memory>
#include <new>


int32_t* ScriptVars = nullptr;
uint32_t ScriptVarCount = 0;
int32_t StringBaseTable[StringVarCount];

void SetStringVarBase(int32_t n, int32_t base) {
  if (n >= 0 && n < StringVarCount) StringBaseTable[n] = base;
}

// One zero variable after the last keeps every string read inside the array
// terminated, whatever the script stored.
static ZeroedArray<int32_t> VarStore;

struct SystemVarStart {
  int var;
  int32_t value;
};

static const SystemVarStart SystemVarStarts[] = {
    {1000, 256}, {1001, 0},   {1002, 0x00FFFFFF}, {1003, 256}, {1004, 8},  // palette level and fade
    {1005, 255}, {1006, 0},   {1007, 0},          {1008, 3},               // choice look, normal
    {1009, 252}, {1010, 253}, {1011, 251},        {1012, 7},               // choice look, hovered
    {1013, 252}, {1014, 253}, {1015, 255},        {1016, 7},               // choice look, pressed
    {1017, 255}, {1018, 0},   {1019, 0},          {1020, 3},               // message text look
    {1021, 0},   {1022, 0},   {1023, 0},                                   // spacing, message speed
    {1024, 0},                                                             // timed effect pace
};

int AllocScriptVars(uint32_t count) {
  if (VarStore) return 1;
  VarStore = ZeroedAlloc<int32_t>((size_t)count + 1);
  if (!VarStore) return 0;
  ScriptVars = VarStore.get();
  ScriptVarCount = count;
  return 1;
}

void ZeroScriptVars() {
  if (VarStore) std::memset(ScriptVars, 0, ((size_t)ScriptVarCount + 1) * sizeof(int32_t));
}

void SetSystemVarStartValues() {
  for (const SystemVarStart& s : SystemVarStarts) SetVar(s.var, s.value);
}

void FreeScriptVars() {
  VarStore.reset();
  ScriptVars = nullptr;
  ScriptVarCount = 0;
}

void ResetStringBases() {
  for (int n = 0; n < StringVarCount; n++) StringBaseTable[n] = StringVarFirstBase + StringVarStride * n;
}

// Byte position of string n at byte k inside the array, or -1.
static int64_t StringVarPos(int32_t n, int32_t k) {
  if (n < 0 || n >= StringVarCount) return -1;
  int64_t pos = (int64_t)StringBaseTable[n] * 4 + k;
  if (pos < 0 || pos >= (int64_t)ScriptVarCount * 4) return -1;
  return pos;
}

const char* StringVarText(int32_t n, int32_t k) {
  int64_t pos = StringVarPos(n, k);
  if (pos < 0) return "";
  return reinterpret_cast<const char*>(ScriptVars) + pos;
}

char* StringVarBytes(int32_t n, int32_t k, uint32_t* room) {
  int64_t pos = StringVarPos(n, k);
  if (pos < 0) {
    *room = 0;
    return nullptr;
  }
  *room = (uint32_t)((int64_t)ScriptVarCount * 4 - pos);
  return reinterpret_cast<char*>(ScriptVars) + pos;
}

int StoreStringVar(int32_t n, int32_t k, const char* text) {
  uint32_t room;
  char* dest = StringVarBytes(n, k, &room);
  if (!dest) return 0;
  // Keep the terminator inside the array and never split a character.
  size_t len = 0;
  while (text[len]) {
    size_t step = IsSjisLead((uint8_t)text[len]) && text[len + 1] ? 2 : 1;
    if (len + step > room - 1) break;
    len += step;
  }
  std::memmove(dest, text, len);
  dest[len] = 0;
  return 1;
}
