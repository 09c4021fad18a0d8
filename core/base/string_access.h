// Byte-level access to string variables for the statements that treat them
// as raw storage. Every access is limited to the variable array: bytes
// beyond it read as 0 and writes there are dropped.
#pragma once
#include <cstdint>

// The low `width` bytes (1-4) at string n byte k, low byte first.
uint32_t ReadStringBytes(int32_t n, int32_t k, uint32_t width);
// Writes `width` bytes of `value`, low byte first, at string n byte k.
void WriteStringValue(int32_t n, int32_t k, uint32_t value, uint32_t width);
// Copies `len` bytes to string n from byte k.
void WriteStringBytes(int32_t n, int32_t k, const void* data, uint32_t len);

