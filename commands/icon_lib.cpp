// The icon lib (opcode 224): the choice screen's data seen from scripts
// (warp points, count, current choice, texts, rectangles), the choice and
// click-wait key tables by virtual key, the icon data that area choices
// draw from, a spare value, and the backup kanji buffer that keeps message
// glyphs for later compositing.
#include <cstring>

#include "core/script/command_frame.h"
#include "commands/lib_dispatch.h"
#include "commands/pending.h"
#include "core/base/wait_keys.h"
#include "core/base/script_vars.h"
#include "core/base/expand.h"
#include "core/script/expr.h"
#include "text/choices.h"
#include "text/glyph_blit.h"
#include "text/select_keys.h"
#include "text/wait_mark.h"

namespace {

// A value scripts keep and read back; nothing else uses it.
int32_t SpareValue = 0;

int32_t SetChoiceWarpPointRow() {
  int32_t item = EvalExpr(), x = EvalExpr(), y = EvalExpr();
  SetChoiceWarpPoint(item, x, y);
  return 0;
}

int32_t IconAllocRow() {
  int32_t bytes = EvalExpr();
  while (!IconAlloc(bytes))
    if (!CommandRetry("IconAllocに失敗しました")) return -1;
  return 0;
}

// Stores the values up to the end of the instruction from index `start` on;
// -1 after the fatal box when an index lies outside the buffer (a negative
// start or a value past the end included), else the index after the last.
int64_t StoreIconValues(int64_t start) {
  const char* tooHigh = "_set_icon_data 番号が高すぎますす (_set_icon_data)";
  if (start < 0 || 4 * start >= (int64_t)IconData.size()) return CommandFatal(tooHigh);
  int64_t i = start;
  while (LibOperandPresent()) {
    int32_t v = EvalExpr();
    if (!SetIconValue(i, v)) return CommandFatal(tooHigh);
    i++;
  }
  return i;
}

int32_t SetIconData() { return StoreIconValues(EvalExpr()) < 0 ? -1 : 0; }

int32_t SetIconDataVar() {
  int32_t cursor = EvalExprRef();
  int64_t next = StoreIconValues(GetVar((uint32_t)cursor));
  if (next < 0) return -1;
  SetVar((uint32_t)cursor, (int32_t)next);
  return 0;
}

int32_t GetChoiceCountRow() {
  SetVar((uint32_t)EvalExprRef(), GetChoiceCount());
  return 0;
}

int32_t GetCurrentChoiceRow() {
  SetVar((uint32_t)EvalExprRef(), GetCurrentChoice());
  return 0;
}

// The text of choice `item`, expanded or as written; null for a choice
// outside the list, which stores nothing.
const char* ChoiceText(int32_t item, bool expand) {
  const char* text = GetChoiceText(item);
  if (!text || !expand) return text;
  return ExpandScriptString(WorkText, WorkTextSize, text, ExpandPlain);
}

template <bool Expand>
int32_t GetChoiceTextRow() {
  int32_t n = EvalExpr(), offset = EvalExpr(), item = EvalExpr();
  if (const char* text = ChoiceText(item, Expand)) StoreStringVar(n, offset, text);
  return 0;
}

template <bool Expand>
int32_t CatChoiceTextRow() {
  int32_t n = EvalExpr(), item = EvalExpr();
  const char* text = ChoiceText(item, Expand);
  if (text) StoreStringVar(n, (int32_t)strlen(StringVarText(n, 0)), text);
  return 0;
}

int32_t ClearSelectKeysRow() {
  ClearSelectKeys();
  return 0;
}

int32_t GetChoiceRectRow() {
  int32_t item = EvalExpr();
  int32_t vars[4];
  for (int32_t& v : vars) v = EvalExprRef();
  int32_t rect[4];
  if (GetChoiceRect(item, rect))
    for (int i = 0; i < 4; i++) SetVar((uint32_t)vars[i], rect[i]);
  return 0;
}

int32_t SetSelectVKeyRow() {
  int32_t key = EvalExpr(), value = EvalExpr();
  SetSelectVKey(key, 1, value);
  return 0;
}

int32_t ClearSelectVKeyRow() {
  SetSelectVKey(EvalExpr(), 0, 0);
  return 0;
}

int32_t ClearWaitKeysRow() {
  for (UINT vk = 0; vk < 256; vk++) SetWaitKey(vk, 0);
  return 0;
}

int32_t SetWaitKeyVk() {
  int32_t key = EvalExpr(), value = EvalExpr();
  // Codes outside the table are ignored.
  SetWaitKey((UINT)key, value);
  return 0;
}

int32_t SetSelectStartModeRow() {
  SetSelectStartMode(EvalExpr());
  return 0;
}

int32_t GetSelectStartModeRow() {
  SetVar((uint32_t)EvalExprRef(), SelectStartMode);
  return 0;
}

int32_t SetSpareValue() {
  SpareValue = EvalExpr();
  return 0;
}

int32_t GetSpareValue() {
  SetVar((uint32_t)EvalExprRef(), SpareValue);
  return 0;
}

// Rows that read their operands and do nothing else.
int32_t ReadToEnd() {
  while (LibOperandPresent()) EvalExpr();
  return 0;
}

template <int N>
int32_t ReadValues() {
  for (int i = 0; i < N; i++) EvalExpr();
  return 0;
}

int32_t InitBackupKanji() {
  int32_t w = EvalExpr(), h = EvalExpr();
  if (!create_backup_kanji_window(w, h)) return CommandFatal("初期化に失敗しました(create_backup_kanji_window)");
  return 0;
}

int32_t SetBackupKanjiModeRow() {
  SetBackupKanjiMode(EvalExpr());
  return 0;
}

template <int Update>
int32_t DrawBackupKanjiRow() {
  int32_t v[7];
  for (int32_t& x : v) x = EvalExpr();
  DrawBackupKanji(v[0], v[1], v[2], v[3], v[4], v[5], v[6], Update);
  return 0;
}

int32_t ClearBackupKanji() {
  ClearBackupKanjiWindow();
  return 0;
}

const LibRowEntry IconRows[] = {
    {0, SetChoiceWarpPointRow},
    {1, IconAllocRow},
    {2, SetIconData},
    {3, SetIconDataVar},
    {4, GetChoiceCountRow},
    {5, GetCurrentChoiceRow},
    {6, GetChoiceTextRow<true>},
    {7, GetChoiceTextRow<false>},
    {8, CatChoiceTextRow<true>},
    {9, CatChoiceTextRow<false>},
    {10, ClearSelectKeysRow},
    {11, GetChoiceRectRow},
    {12, SetSelectVKeyRow},
    {13, ClearSelectVKeyRow},
    {14, ClearWaitKeysRow},
    {15, SetWaitKeyVk},
    {16, SetSelectStartModeRow},
    {17, GetSelectStartModeRow},
    {18, SetSpareValue},
    {19, GetSpareValue},
    {20, ReadToEnd},
    {21, InitBackupKanji},
    {22, SetBackupKanjiModeRow},
    {23, DrawBackupKanjiRow<1>},
    {24, DrawBackupKanjiRow<0>},
    {25, ClearBackupKanji},
    {26, ReadValues<1>},
    {27, ReadValues<2>},
};

}  // namespace

void ResetIconLibSelection() {
  SetSelectStartMode(0);
  SpareValue = 0;
}

extern const LibRowGroup IconLibRowGroup = {LibIcon, IconRows, BuildsAll};
