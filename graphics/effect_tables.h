// Tables and the frame size the screen transitions read. The random table
// is built once at start-up (player only); the sine and ramp tables and the
// frame size are (re)built by the transition command's set-up, so a script
// runs it again after the main window changed size.
#pragma once
#include <cstdint>

// The frame every transition covers: record 0's size when the set-up last
// ran; 0 x 0 before it has run (such an effect draws nothing but still
// paces its steps).
extern int32_t EffectWidth, EffectHeight;

// Row k, column i: 128 + 4k sin(2 pi i / 128), truncated; a value minus 128
// is a sideways displacement of up to 4k pixels.
constexpr int SineRows = 32;
extern uint8_t SineTable[SineRows][128];

// Row r, column c: c + 255 - 2r, clamped to 0..255. Row 256 (all 0) is
// kept too, as the sweeps ask for it.
constexpr int RampRows = 257;
extern uint8_t RampTable[RampRows][256];

// Low bytes of the first 127 values of the shared generator seeded with 127;
// entry 127 is 0. The player only.
extern uint8_t RandomTable[128];

void BuildSineTable();
void BuildRampTable();
// Seeds the shared generator with 127 and takes its first 127 values, so
// script random numbers that are not seeded again go on from that state.
void BuildRandomTable();
// EffectWidth and EffectHeight := record 0's width and height (kept to
// 0..MaxSurfaceSide).
void StoreScreenSize();
