// String operand expansion: numbers and string variables inserted into a
// script's inline text through "$" escapes and backquote references.
#pragma once
#include <cstddef>
#include <cstdint>

// Mode 0 for every caller but the message commands, which pass 1 so that the
// message renderer still sees the escapes it draws itself ("$-", "$.", "$?").
enum ExpandMode { ExpandPlain = 0, ExpandMessage = 1 };

// References open at once; deeper ones (and a string that refers to itself)
// are dropped.
constexpr int ExpandRefDepth = 64;

// Writes the expansion of `source` into `dest` (`destSize` bytes, terminator
// included) and returns `dest`. The result is cut on a character boundary
// when it would not fit.
char* ExpandScriptString(char* dest, size_t destSize, const char* source, int mode);

// Reads a numeric reference at `pos`: digits (the number), R digits (that
// variable's value) or VR digits (the value of the variable whose number that
// variable holds), letters in either case. 1 with `pos` after the digits; 0
// when no digits follow, with `pos` after any letters consumed. `value` is 0
// unless a reference was read.
int ParseVarRef(const char*& pos, int32_t& value);
