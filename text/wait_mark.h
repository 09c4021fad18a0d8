// Three small services of the text code: the click-wait mark (an animation
// slot that runs while a click is awaited, cleaned up after it by a fill, a
// copy back or another slot's restart), copy patterns (the 8 x 8 masks of the
// pattern transitions captured from or drawn into a picture), and the icon
// data buffer that scripts fill for the choice screen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/wintypes.h"

struct WaitMarkConfig {
  int32_t mode;        // -1 none, 0 slot only, 1 fill, 2 copy back, 3 restart the resume slot
  int32_t slot;
  int32_t resumeSlot;  // -1 none
  int32_t fillColour;
  int32_t x, y, w, h;
  int32_t window;
  int32_t source, sourceX, sourceY;
};
extern WaitMarkConfig WaitMark;
extern int32_t WaitMarkMode;  // mirrors WaitMark.mode for the input handlers

void ResetWaitMark();
void StartWaitMark();
void EndWaitMark();
void SetWaitMarkAnime(int32_t slot);
void SetWaitMarkFill(int32_t slot, int32_t colour, int32_t x, int32_t y, int32_t w, int32_t h);
void SetWaitMarkCopy(int32_t slot, int32_t src, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dst,
                     int32_t dx, int32_t dy);
void SetWaitMarkResume(int32_t slot, int32_t resume);
// Mode -1, and every animation slot stopped and rewound.
void WaitMarkOff();

// Copy patterns s = 2-17 from/to the 64 x 8 strip at (x, y) of a record; 1,
// or 0 when refused.
int GetCopyPat(int record, int32_t key, int s, int x, int y);
int SetCopyPat(int record, int32_t value, int s, int x, int y);

// The icon data buffer.
extern std::vector<BYTE> IconData;
// Replaces the buffer by `bytes` zeroed bytes; 1, or 0 when the user
// cancelled the memory box.
int IconAlloc(int64_t bytes);
void IconFree();
// Stores `value` as the 32-bit entry `index`; 0 (nothing stored) when the
// entry does not lie wholly inside the buffer.
int SetIconValue(int64_t index, int32_t value);
