// The text attributes every drawn character reads from script variables, the
// one vertical-text switch, and the overrides that a message's "$C" escapes
// make until the message ends.
#pragma once
#include <cstdint>

constexpr int VarTextColour = 1017;
constexpr int VarShadowColour = 1018;
constexpr int VarBoxColour = 1019;
constexpr int VarTextFlags = 1020;
constexpr int VarSpacingX = 1021;
constexpr int VarSpacingY = 1022;
constexpr int VarMesSpeed = 1023;

constexpr int32_t TextFlagBold = 1;
constexpr int32_t TextFlagShadow = 2;
constexpr int32_t TextFlagBox = 4;
constexpr int32_t TextFlagNoMargins = 8;

// 1: text runs in columns from right to left, for every window.
extern int32_t TextVertical;
void SetTextVertical(int32_t v);

// Attribute k (0-6, variable 1017 + k) := value until the message ends; the
// first override of a message keeps the old value. Other k are ignored.
void OverrideTextAttr(int32_t k, int32_t value);
// Puts back every overridden attribute.
void RestoreTextAttrs();
// Forgets the overrides without restoring them.
void ClearTextAttrMarks();
