// The script field numbers of the window records.
#include "graphics/window_fields.h"

#include <cstring>

#include "graphics/window_record.h"

static_assert(sizeof(WindowRecord) == 44 * sizeof(int32_t), "a window record is 44 fields");

// Sizes, zoomed sizes, kind, text state, palette flag, drag, z-order,
// styles, handles, message character, depth, row bytes, byte rows.
const uint8_t WindowFieldNumber[WindowScriptFieldCount] = {
    0,  1,  2,  3,  4,  5,  8,  9,  10, 11,  // 0-9
    12, 14, 15, 16, 17, 18, 19, 20, 21, 22,  // 10-19
    23, 24, 25, 26, 27, 28, 29, 30, 31, 32,  // 20-29
    33, 34, 35, 38, 39, 40, 41, 42, 43, 13,  // 30-39
    6,  7,                                   // 40-41
};

static const int MesCharField = 43;

static BYTE* FieldAt(int n, uint32_t field) {
  if (n < 0 || n >= WindowRecordCount || field >= (uint32_t)WindowScriptFieldCount) return nullptr;
  return reinterpret_cast<BYTE*>(&WindowTable[n]) + sizeof(int32_t) * WindowFieldNumber[field];
}

int GetWindowField(int n, uint32_t field, int32_t* value) {
  BYTE* p = FieldAt(n, field);
  if (!p) return 0;
  memcpy(value, p, sizeof *value);
  return 1;
}

int SetWindowField(int n, uint32_t field, int32_t value) {
  BYTE* p = FieldAt(n, field);
  if (!p) return 0;
  if (WindowFieldNumber[field] == MesCharField) value &= 0xFFFF;
  memcpy(p, &value, sizeof value);
  return 1;
}
