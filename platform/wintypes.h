// Basic types and numbering of the platform vocabulary the engine is written
// against. Values that scripts can see or store (message numbers, virtual keys,
// box answers) use the classic numbering exactly; everything else is ours.
#pragma once
#include <cstdint>
#include <cstddef>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using BOOL = int32_t;

// Handles are small integers owned by the platform layer, never host pointers,
// so they can sit in 32-bit script-visible fields.
using HWND = uint32_t;
using HANDLE = uint32_t;
constexpr HANDLE INVALID_HANDLE = 0xFFFFFFFFu;

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct POINT { LONG x, y; };
struct RECT { LONG left, top, right, bottom; };
struct SIZE { LONG cx, cy; };

constexpr DWORD MakeLong(WORD lo, WORD hi) { return (DWORD)lo | ((DWORD)hi << 16); }
constexpr WORD LoWord(DWORD v) { return (WORD)(v & 0xFFFF); }
constexpr WORD HiWord(DWORD v) { return (WORD)(v >> 16); }
