// Script variables: the one array of signed 32-bit values that every script
// reads and writes, the string variables laid over parts of it, and the start
// values of the system variables.
//
// Scripts are untrusted, so every access goes through a range check: a
// variable number outside the array reads 0 and writes nothing, and a string
// position outside the array reads as empty and writes nothing. Strings may
// still run on into their neighbours inside the array; scripts rely on that.
#pragma once
#include <cstdint>

constexpr int StringVarCount = 1024;
constexpr int32_t StringVarFirstBase = 7000; // string 0 starts at this variable
constexpr int32_t StringVarStride = 64;      // variables per string: 256 bytes
// The array must reach past the last default string area.
constexpr uint32_t ScriptVarMinimum = StringVarFirstBase + StringVarStride * StringVarCount;

// System variables with start values (palette, choice looks, text looks).
constexpr int SystemVarFirst = 1000;
constexpr int SystemVarLast = 1024;

extern int32_t* ScriptVars;      // null until allocated
extern uint32_t ScriptVarCount;  // number of variables in the array
// Entry n: the variable at which string n begins (moved by a statement).
extern int32_t StringBaseTable[StringVarCount];
// String variable n starts at variable `base`; n outside the table is ignored.
void SetStringVarBase(int32_t n, int32_t base);

// Allocates `count` zeroed variables unless the array already exists.
// 1 when the array exists afterwards, 0 when memory ran out.
int AllocScriptVars(uint32_t count);
void ZeroScriptVars();
// Stores the start values of the system variables 1000-1024.
void SetSystemVarStartValues();
void FreeScriptVars();
// Every string n back at variable 7000 + 64n.
void ResetStringBases();

// The variables as one piece of work sees them: the array and its count,
// read once; every access checked as said above.
struct ScriptVarView {
  int32_t* vars;
  uint32_t count;
  [[gnu::always_inline]] int32_t Get(uint32_t n) const { return n < count ? vars[n] : 0; }
  [[gnu::always_inline]] void Set(uint32_t n, int32_t value) const {
    if (n < count) vars[n] = value;
  }
};
[[gnu::always_inline]] inline ScriptVarView CurrentScriptVars() { return {ScriptVars, ScriptVarCount}; }

[[gnu::always_inline]] inline int32_t GetVar(uint32_t n) { return CurrentScriptVars().Get(n); }
[[gnu::always_inline]] inline void SetVar(uint32_t n, int32_t value) { CurrentScriptVars().Set(n, value); }

// The text of string n from byte k: always NUL-terminated (at the latest by
// a zero guard after the array); "" when n is no string or the position lies
// outside the array.
const char* StringVarText(int32_t n, int32_t k);
// Writable bytes of string n from byte k and how many bytes remain up to the
// array's end; null when n is no string or the position lies outside.
char* StringVarBytes(int32_t n, int32_t k, uint32_t* room);
// Copies `text` with its terminator into string n at byte k, cut on a
// character boundary where the array ends. 1 written, 0 nothing written.
int StoreStringVar(int32_t n, int32_t k, const char* text);
