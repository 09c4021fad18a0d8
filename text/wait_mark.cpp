// The click-wait mark, copy patterns and the icon data buffer.
#include "text/wait_mark.h"

#include <cstring>
#include <new>

#include "core/base/error.h"
#include "graphics/anime.h"
#include "graphics/fill_copy.h"
#include "graphics/timed_effect.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"

// Holds one shared click-wait setting, which the setters fill in and a wait reads: its start runs
// the mark's slot, its end stops the slot and cleans up by mode. Separately, strips of a surface
// become transition masks and masks are drawn into strips, with one bit and row layout for both.
// The icon buffer is a byte vector addressed as 32-bit entries.
WaitMarkConfig WaitMark = {-1, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
int32_t WaitMarkMode = -1;
std::vector<BYTE> IconData;

static void SetMode(int32_t mode) { WaitMark.mode = WaitMarkMode = mode; }

void ResetWaitMark() {
  SetMode(-1);
  WaitMark.resumeSlot = -1;
}

void StartWaitMark() {
  // Only the resume mode leaves a slot here, since the other setters put -1, so the mode needs no
  // test.
  if (WaitMark.resumeSlot != -1) StopAnimeSlot(WaitMark.resumeSlot);
  RestartAnimeSlot(WaitMark.slot);
}

void EndWaitMark() {
  StopAnimeSlot(WaitMark.slot);
  switch (WaitMark.mode) {
    case 1:
      ClsWindow(0, WaitMark.fillColour, 0, WaitMark.window, WaitMark.x, WaitMark.y, WaitMark.w, WaitMark.h, 1);
      break;
    case 2:
      CopyWindowRect(0, -1, 0, WaitMark.source, WaitMark.sourceX, WaitMark.sourceY, WaitMark.w, WaitMark.h,
                     WaitMark.window, WaitMark.x, WaitMark.y, 1);
      break;
    case 3:
      if (WaitMark.resumeSlot != -1) RestartAnimeSlot(WaitMark.resumeSlot);
      break;
  }
}

void SetWaitMarkAnime(int32_t slot) {
  SetMode(0);
  WaitMark.slot = slot;
  WaitMark.resumeSlot = -1;
}

void SetWaitMarkFill(int32_t slot, int32_t colour, int32_t x, int32_t y, int32_t w, int32_t h) {
  SetMode(1);
  WaitMark.slot = slot;
  WaitMark.fillColour = colour;
  WaitMark.x = x, WaitMark.y = y, WaitMark.w = w, WaitMark.h = h;
  WaitMark.resumeSlot = -1;
}

void SetWaitMarkCopy(int32_t slot, int32_t src, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dst,
                     int32_t dx, int32_t dy) {
  SetMode(2);
  WaitMark.slot = slot;
  WaitMark.source = src, WaitMark.sourceX = sx, WaitMark.sourceY = sy;
  WaitMark.w = w, WaitMark.h = h;
  WaitMark.window = dst, WaitMark.x = dx, WaitMark.y = dy;
  WaitMark.resumeSlot = -1;
}

void SetWaitMarkResume(int32_t slot, int32_t resume) {
  SetMode(3);
  WaitMark.slot = slot;
  WaitMark.resumeSlot = resume;
}

void WaitMarkOff() {
  SetMode(-1);
  WaitMark.resumeSlot = -1;
  StopAllAnimeSlots();
}

// The strip's pixel (x, y) of a surface, one byte per pixel as the masks
// read it; null outside the surface.
static BYTE* StripByte(const WindowSurface* s, int x, int y) {
  if (x < 0 || y < 0 || y >= s->height || x >= s->rowBytes) return nullptr;
  return s->bits + (size_t)y * s->rowBytes + x;
}

int GetCopyPat(int record, int32_t key, int s, int x, int y) {
  const WindowSurface* surface = RecordSurface(record);
  if (!surface || s < 2 || s > 17) return 0;
  BYTE pattern[64] = {};
  for (int p = 0; p < 8; p++)
    for (int r = 0; r < 8; r++) {
      BYTE bits = 0;
      for (int c = 0; c < 8; c++) {
        BYTE* b = StripByte(surface, x + 8 * p + c, y + r);
        // Pixels outside the surface leave their bit clear, as do those equal to the key's low
        // byte.
        if (b && *b != (BYTE)key) bits |= (BYTE)(0x80 >> c);
      }
      // Row 0 stays at byte 0 and the others run backwards: row 1 goes to byte 7, row 7 to byte 1.
      pattern[8 * p + (8 - r) % 8] = bits;
    }
  StoreWipePattern(s - 2, pattern);
  return 1;
}

int SetCopyPat(int record, int32_t value, int s, int x, int y) {
  const WindowSurface* surface = RecordSurface(record);
  if (!surface || s < 2 || s > 17) return 0;
  for (int p = 0; p < 8; p++)
    for (int r = 0; r < 8; r++) {
      // Same row order as in GetCopyPat; bit 7 belongs to the leftmost pixel, so c = 0 shifts by
      // 7.
      BYTE bits = WipePatterns[s - 2][8 * p + (8 - r) % 8];
      for (int c = 0; c < 8; c++) {
        BYTE* b = StripByte(surface, x + 8 * p + c, y + r);
        if (b) *b = (BYTE)(*b + value + ((bits >> (7 - c)) & 1));
      }
    }
  UpdateWindowRect(record, x, y, 64, 8);
  return 1;
}

int IconAlloc(int64_t bytes) {
  // The old buffer goes first, so two are never held at once; a size of zero or less leaves it
  // empty and still counts as success.
  IconFree();
  if (bytes <= 0) return 1;
  for (;;) {
    try {
      IconData.assign((size_t)bytes, 0);
      return 1;
    } catch (const std::bad_alloc&) {
      IconData.clear();
      if (ErrorBox("メモリーが確保できません", MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) return 0;
    }
  }
}

// Swapping with an empty vector gives the memory back; clear() would keep the capacity.
void IconFree() { std::vector<BYTE>().swap(IconData); }

int SetIconValue(int64_t index, int32_t value) {
  // The count is made signed before 1 is taken off, so an empty buffer gives -1 and refuses index
  // 0; 10 bytes hold entries 0 and 1.
  if (index < 0 || index > (int64_t)(IconData.size() / 4) - 1) return 0;
  memcpy(IconData.data() + 4 * index, &value, 4);
  return 1;
}
