// Bounded byte access to string variables.
#include "core/base/string_access.h"

#include <cstring>

#include "core/base/script_vars.h"

// Moves raw bytes in and out of string variables through StringVarBytes, which sets `room` to 0
// for a position outside the array, so the loops never touch the null pointer. Bytes 34 12 (hex)
// read with width 2 give 0x1234.
uint32_t ReadStringBytes(int32_t n, int32_t k, uint32_t width) {
  uint32_t room;
  const char* p = StringVarBytes(n, k, &room);
  uint32_t value = 0;
  for (uint32_t i = 0; i < width && i < room; i++) value |= (uint32_t)(uint8_t)p[i] << (8 * i);
  return value;
}

void WriteStringValue(int32_t n, int32_t k, uint32_t value, uint32_t width) {
  uint32_t room;
  char* p = StringVarBytes(n, k, &room);
  for (uint32_t i = 0; i < width && i < room; i++) p[i] = (char)(value >> (8 * i));
}

void WriteStringBytes(int32_t n, int32_t k, const void* data, uint32_t len) {
  uint32_t room;
  char* p = StringVarBytes(n, k, &room);
  // memmove allows `data` to overlap the destination.
  if (p) memmove(p, data, len < room ? len : room);
}
