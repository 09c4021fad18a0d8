// The string statements (0x45D-0x49B): concatenation, copies, comparisons,
// lengths and number conversion on string variables, each in three forms by
// where the other string comes from: an expanded inline text, another string
// variable S(m, j), or a raw inline text. Then `_itoa`, list insertion and
// string exchange.
//
// Each statement copies its source first and computes the changed bytes in a
// scratch buffer, so a source that overlaps its destination reads as it was,
// and only the bytes inside the variable array are written back.
#include <cstring>
#include <string>
#include <vector>

#include "core/script/command_frame.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "core/base/mbstring.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "core/base/string_access.h"

// Where the other string of a statement comes from.
enum SourceForm { FromText, FromString, FromRaw };

template <SourceForm Form>
static std::string FetchSource() {
  if (Form == FromText) return FetchText(WorkText);
  if (Form == FromRaw) return FetchString();
  int32_t m = EvalExpr();
  int32_t j = EvalExpr();
  return StringVarText(m, j);
}

// A count operand as the unsigned size it stands for (a negative count is
// larger than any string).
static size_t FetchCount() { return (size_t)(uint32_t)EvalExpr(); }

// Runs `op` on a scratch copy of the first `need` bytes at S(n, k) and writes
// them back, as far as the array reaches.
template <typename Op>
static void EditString(int32_t n, int32_t k, size_t need, Op op) {
  uint32_t room;
  char* p = StringVarBytes(n, k, &room);
  if (!p) return;
  std::vector<char> scratch(need + 1, 0);
  size_t keep = need < room ? need : room;
  memcpy(scratch.data(), p, keep);
  op(scratch.data());
  memcpy(p, scratch.data(), keep);
}

// The room from S(n, k) to the array's end: counts above it cannot matter.
static size_t RoomAt(int32_t n, int32_t k) {
  uint32_t room;
  StringVarBytes(n, k, &room);
  return room;
}

// --- cat and cpy ----------------------------------------------------------

enum CopyKind { ByteWise, MultiByte };
// Whether the statement is an n-form, with a count after its source.
enum CountForm { Whole, Counted };

// cat: n, source; the n-forms stop after count bytes or characters.
template <SourceForm Form, CopyKind Kind, CountForm Count>
static int32_t Cat() {
  ScriptPc += 4;
  int32_t n = EvalExpr();
  std::string src = FetchSource<Form>();
  size_t count = Count == Counted ? FetchCount() : 0;
  size_t dstLen = strlen(StringVarText(n, 0));
  EditString(n, 0, dstLen + src.size() + 1, [&](char* d) {
    if (Count == Counted) {
      if (Kind == MultiByte) _mbsncat(d, src.c_str(), count);
      else strncat(d, src.c_str(), count);
    } else {
      if (Kind == MultiByte) _mbscat(d, src.c_str());
      else strcat(d, src.c_str());
    }
  });
  return 0;
}

// cpy: n, k, source, the terminator copied too. The n-forms copy count
// bytes or characters: a shorter source is padded with NULs and a longer
// one gets no terminator.
template <SourceForm Form, CopyKind Kind, CountForm Count>
static int32_t Cpy() {
  ScriptPc += 4;
  int32_t n = EvalExpr();
  int32_t k = EvalExpr();
  std::string src = FetchSource<Form>();
  size_t need = src.size() + 1;
  size_t count = 0;
  if (Count == Counted) {
    count = FetchCount();
    size_t room = RoomAt(n, k);
    if (count > room) count = room;  // every counted unit writes at least one byte
    need = src.size() + count + 2;
  }
  EditString(n, k, need, [&](char* d) {
    if (Count == Counted) {
      if (Kind == MultiByte) _mbsncpy(d, src.c_str(), count);
      else strncpy(d, src.c_str(), count);
    } else {
      if (Kind == MultiByte) _mbscpy(d, src.c_str());
      else strcpy(d, src.c_str());
    }
  });
  return 0;
}

// --- numbers and lengths ----------------------------------------------------

// atoi: r, source.
template <SourceForm Form>
static int32_t Atoi() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  std::string src = FetchSource<Form>();
  SetVar((uint32_t)r, AtoiWrap(src.c_str()));
  return 0;
}

enum LengthKind { Bytes, Characters };

// len: r, source.
template <SourceForm Form, LengthKind Kind>
static int32_t Length() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  std::string src = FetchSource<Form>();
  SetVar((uint32_t)r, (int32_t)(Kind == Characters ? _mbslen(src.c_str()) : strlen(src.c_str())));
  return 0;
}

// 0x46F: n, k, value, radix.
static int32_t IntToText() {
  ScriptPc += 4;
  int32_t n = EvalExpr();
  int32_t k = EvalExpr();
  int32_t value = EvalExpr();
  int32_t radix = EvalExpr();
  char text[40];
  _itoa(value, text, radix);
  WriteStringBytes(n, k, text, (uint32_t)strlen(text) + 1);
  return 0;
}

// --- comparisons ------------------------------------------------------------

// Every comparison is a counted one; the whole-string forms compare without
// a limit, which is what strcmp, _stricmp, _mbscmp and _mbsicmp are.
using CompareN = int (*)(const char*, const char*, size_t);

static int ByteCompareN(const char* a, const char* b, size_t n) { return strncmp(a, b, n); }
static int MbCompareN(const char* a, const char* b, size_t n) { return _mbsncmp(a, b, n); }
static int MbICompareN(const char* a, const char* b, size_t n) { return _mbsnicmp(a, b, n); }

// r, n, k, source: 0 when equal, 1 when not. The n-forms compare the first
// count bytes or characters, their count before a text or raw source and
// after another string's m, j.
template <SourceForm Form, CompareN Cmp, CountForm Count>
static int32_t CompareStrings() {
  ScriptPc += 4;
  int32_t r = EvalExprRef();
  int32_t n = EvalExpr();
  int32_t k = EvalExpr();
  size_t count = (size_t)-1;
  if (Count == Counted && Form != FromString) count = FetchCount();
  std::string src = FetchSource<Form>();
  if (Count == Counted && Form == FromString) count = FetchCount();
  SetVar((uint32_t)r, Cmp(StringVarText(n, k), src.c_str(), count) == 0 ? 0 : 1);
  return 0;
}

// --- list insertion and exchange ---------------------------------------------

// n, k, count, [value], A, B: the list at S(n, k) is a run of NUL-terminated
// entries (each followed by a 32-bit value in the valued forms). A goes in
// front of the list, and B (with the value) after its first `count` entries.
// The entries move by A's whole length with its terminator, so none of them
// is overwritten; with a count of 0 A is followed directly by B.
template <bool Raw, bool Valued>
static int32_t InsertIntoList() {
  ScriptPc += 4;
  int32_t n = EvalExpr();
  int32_t k = EvalExpr();
  int32_t count = EvalExpr();
  uint32_t value = Valued ? (uint32_t)EvalExpr() : 0;
  std::string a = Raw ? std::string(FetchString()) : std::string(FetchText(WorkText));
  std::string b = Raw ? std::string(FetchString()) : std::string(FetchText(WorkText2));

  uint32_t room;
  const char* list = StringVarBytes(n, k, &room);
  if (!list) return 0;
  size_t entries = 0;  // bytes of the first `count` entries
  for (int32_t i = 0; i < count && entries < room; i++) {
    const char* entry = list + entries;
    const void* nul = memchr(entry, 0, room - entries);
    entries = nul ? (size_t)((const char*)nul - list) + 1 : room;
    if (Valued) entries += 4;
  }
  if (entries > room) entries = room;

  size_t shift = count >= 1 ? a.size() + 1 : a.size();
  size_t bAt = entries + shift;
  size_t need = bAt + b.size() + 1 + (Valued ? 4 : 0);
  EditString(n, k, need, [&](char* d) {
    memmove(d + shift, d, entries);
    memcpy(d, a.c_str(), a.size() + 1);
    memcpy(d + bAt, b.c_str(), b.size() + 1);
    if (Valued) {
      for (int i = 0; i < 4; i++) d[bAt + b.size() + 1 + i] = (char)(value >> (8 * i));
    }
  });
  return 0;
}

// 0x49B: n, k, m, j. Bytes at equal positions are swapped pair by pair until
// the terminators of both strings have changed sides.
static int32_t ExchangeStrings() {
  ScriptPc += 4;
  int32_t n = EvalExpr();
  int32_t k = EvalExpr();
  int32_t m = EvalExpr();
  int32_t j = EvalExpr();
  uint32_t roomA, roomB;
  char* a = StringVarBytes(n, k, &roomA);
  char* b = StringVarBytes(m, j, &roomB);
  if (!a || !b) return 0;
  uint32_t room = roomA < roomB ? roomA : roomB;
  bool endA = false, endB = false;
  for (uint32_t i = 0; i < room && !(endA && endB); i++) {
    char ca = a[i], cb = b[i];
    a[i] = cb;
    b[i] = ca;
    endA = endA || ca == 0;
    endB = endB || cb == 0;
  }
  return 0;
}

static const CommandEntry StringRows[] = {
    {0x45D, Cat<FromText, ByteWise, Whole>},
    {0x45E, Cat<FromString, ByteWise, Whole>},
    {0x484, Cat<FromRaw, ByteWise, Whole>},
    {0x45F, Cat<FromText, MultiByte, Whole>},
    {0x460, Cat<FromString, MultiByte, Whole>},
    {0x485, Cat<FromRaw, MultiByte, Whole>},
    {0x461, Cat<FromText, ByteWise, Counted>},
    {0x462, Cat<FromString, ByteWise, Counted>},
    {0x486, Cat<FromRaw, ByteWise, Counted>},
    {0x463, Cat<FromText, MultiByte, Counted>},
    {0x464, Cat<FromString, MultiByte, Counted>},
    {0x487, Cat<FromRaw, MultiByte, Counted>},
    {0x465, Cpy<FromText, ByteWise, Whole>},
    {0x466, Cpy<FromString, ByteWise, Whole>},
    {0x488, Cpy<FromRaw, ByteWise, Whole>},
    {0x467, Cpy<FromText, MultiByte, Whole>},
    {0x468, Cpy<FromString, MultiByte, Whole>},
    {0x489, Cpy<FromRaw, MultiByte, Whole>},
    {0x469, Cpy<FromText, ByteWise, Counted>},
    {0x46A, Cpy<FromString, ByteWise, Counted>},
    {0x48A, Cpy<FromRaw, ByteWise, Counted>},
    {0x46B, Cpy<FromText, MultiByte, Counted>},
    {0x46C, Cpy<FromString, MultiByte, Counted>},
    {0x48B, Cpy<FromRaw, MultiByte, Counted>},
    {0x46D, Atoi<FromText>},
    {0x46E, Atoi<FromString>},
    {0x48C, Atoi<FromRaw>},
    {0x46F, IntToText},
    {0x470, CompareStrings<FromText, ByteCompareN, Whole>},
    {0x471, CompareStrings<FromString, ByteCompareN, Whole>},
    {0x48D, CompareStrings<FromRaw, ByteCompareN, Whole>},
    {0x472, CompareStrings<FromText, _strnicmp, Whole>},
    {0x473, CompareStrings<FromString, _strnicmp, Whole>},
    {0x48E, CompareStrings<FromRaw, _strnicmp, Whole>},
    {0x474, CompareStrings<FromText, ByteCompareN, Counted>},
    {0x475, CompareStrings<FromString, ByteCompareN, Counted>},
    {0x48F, CompareStrings<FromRaw, ByteCompareN, Counted>},
    {0x476, CompareStrings<FromText, _strnicmp, Counted>},
    {0x477, CompareStrings<FromString, _strnicmp, Counted>},
    {0x490, CompareStrings<FromRaw, _strnicmp, Counted>},
    {0x478, CompareStrings<FromText, MbCompareN, Whole>},
    {0x479, CompareStrings<FromString, MbCompareN, Whole>},
    {0x491, CompareStrings<FromRaw, MbCompareN, Whole>},
    {0x47A, CompareStrings<FromText, MbICompareN, Whole>},
    {0x47B, CompareStrings<FromString, MbICompareN, Whole>},
    {0x492, CompareStrings<FromRaw, MbICompareN, Whole>},
    {0x47C, CompareStrings<FromText, MbCompareN, Counted>},
    {0x47D, CompareStrings<FromString, MbCompareN, Counted>},
    {0x493, CompareStrings<FromRaw, MbCompareN, Counted>},
    {0x47E, CompareStrings<FromText, MbICompareN, Counted>},
    {0x47F, CompareStrings<FromString, MbICompareN, Counted>},
    {0x494, CompareStrings<FromRaw, MbICompareN, Counted>},
    {0x480, Length<FromText, Bytes>},
    {0x481, Length<FromString, Bytes>},
    {0x495, Length<FromRaw, Bytes>},
    {0x482, Length<FromText, Characters>},
    {0x483, Length<FromString, Characters>},
    {0x496, Length<FromRaw, Characters>},
    {0x497, InsertIntoList<false, false>},
    {0x498, InsertIntoList<true, false>},
    {0x499, InsertIntoList<false, true>},
    {0x49A, InsertIntoList<true, true>},
    {0x49B, ExchangeStrings},
};

extern const CommandGroup StringStatementGroup = {StringRows, BuildsAll};
