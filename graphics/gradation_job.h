// The shared frame of the gradation operations: the rectangles of up to four
// surfaces (the destination last), cut together to what lies inside all of
// them, the 8-bit refusal with its warning, and the closing screen update.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/wintypes.h"

struct GradationArea {
  BYTE* bits;
  size_t stride;        // bytes per row
  int pixelBytes;       // 1, 3 or 4
  int width, height;    // pixels the area may reach
  int x, y;
  BYTE* Row(int r) const { return bits + (size_t)(y + r) * stride + (size_t)x * pixelBytes; }
};

struct GradationJob {
  int count = 0;
  int records[4];          // record number, or -1 for a caller's buffer
  GradationArea area[4];
  int w = 0, h = 0;
  const GradationArea& Dest() const { return area[count - 1]; }
};

// Adds record n's rectangle origin; false when n has no surface.
bool AddRecordArea(GradationJob* job, int n, int x, int y);
// Adds a caller's buffer of 4-byte pixels.
void AddBufferArea(GradationJob* job, const BYTE* buffer, int width, int height, int x, int y);
// 1 when every record of the job is 24-bit; otherwise shows the 8-bit
// warning once and returns 0.
int RequireDepth24(const GradationJob& job);
// Cuts the common w x h to every area; false when nothing is left.
bool ClipJob(GradationJob* job, int w, int h);
// Adds, checks and cuts in one step: records n[0..count-1] at (x, y) pairs.
bool PrepareJob24(GradationJob* job, int count, const int* n, const int* xy, int w, int h);
// Redraws the destination's rectangle when its record is shown and update is 1.
void FinishJob(const GradationJob& job, int update);
// 1 when a vector row may run: dst is the row it reads or lies apart from it.
inline int RowsApart(const BYTE* d, const BYTE* s, size_t bytes) {
  return d == s || d + bytes <= s || s + bytes <= d;
}
// A channel operand (0 blue, 1 green, 2 red).
inline bool ValidChannel(int c) { return c >= 0 && c <= 2; }
// The key colour 0x00BBGGRR as blue, green, red bytes.
void KeyBytes(int32_t key, BYTE bgr[3]);
inline bool SameBgr(const BYTE* p, const BYTE* key) { return p[0] == key[0] && p[1] == key[1] && p[2] == key[2]; }
