// Window record fields by the numbers scripts use (the field get and set
// commands): script numbers 0-41 name 42 of the 44 fields; the two saved
// off-screen positions have none. Reads and writes are plain stores: the
// real window and surface behind a record are not reached this way.
#pragma once
#include <cstdint>

constexpr int WindowScriptFieldCount = 42;

// Script field number -> position of the field in WindowRecord.
extern const uint8_t WindowFieldNumber[WindowScriptFieldCount];

// 1 and the value, or 0 (nothing read) for a field number above 41 or a
// record outside 0-260.
int GetWindowField(int n, uint32_t field, int32_t* value);
// 1 when stored; the message-character field keeps the low 16 bits.
int SetWindowField(int n, uint32_t field, int32_t value);
