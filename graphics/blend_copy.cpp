// The cross-fading gradation operations (by a constant, a mask, the pixels'
// own values, a 32-bit buffer's transparency byte) and the per-channel
// minimum, copy and exchange with the whole-pixel exchange. The toned and
// compare copies are in gradation.cpp.
#include <algorithm>

#include "graphics/blend_tables.h"
#include "graphics/fill_copy.h"
#include "graphics/gradation.h"
#include "graphics/gradation_job.h"
#include "graphics/window_record.h"

// Fades a toward b by a fixed level per channel and puts the result in d. Level 0 gives a, 255
// gives b; with a 100, b 200 and level 128 the step is 100 * 128 >> 8 = 50, so d gets 150. The
// result is 0 whether or not anything was drawn.
int BlendCopyConst(int32_t level, int a, int ax, int ay, int b, int bx, int by, int w, int h, int d, int dx,
                   int dy, int update) {
  GradationJob job;
  const int n[] = {a, b, d}, xy[] = {ax, ay, bx, by, dx, dy};
  // The entries of n and the x, y pairs of xy go in the same order, and that order fixes the
  // job.area indices used below. From here on the size is job.w by job.h, not w by h.
  if (!PrepareJob24(&job, 3, n, xy, w, h)) return 0;
  BYTE lev[3];
  for (int k = 0; k < 3; k++) lev[k] = ChannelOfScriptColour(level, k);
  size_t bytes = 3 * (size_t)job.w;
  for (int r = 0; r < job.h; r++) {
    const BYTE* ap = job.area[0].Row(r);
    const BYTE* bp = job.area[1].Row(r);
    BYTE* dp = job.area[2].Row(r);
    // The vector rows read and write whole blocks of pixels, so a destination row overlapping a
    // source at an offset could overwrite pixels not yet read. The test is made per row over the 3
    // * job.w bytes in use.
    int fast = MmxAvailable && RowsApart(dp, ap, bytes) && RowsApart(dp, bp, bytes);
    BlendConstRow(dp, ap, bp, job.w, lev, fast);
  }
  FinishJob(job, update);
  return 0;
}

// Shared body of the two mask blends: the mask is a third source window, read at 3 bytes a pixel
// like the others. Channel -1 blends each colour channel at its own mask byte; a mask byte of 0
// leaves a, 255 gives b.
static int MaskBlend(int channel, int a, int ax, int ay, int b, int bx, int by, int m, int mx, int my, int w,
                     int h, int d, int dx, int dy, int update) {
  GradationJob job;
  const int n[] = {a, b, m, d}, xy[] = {ax, ay, bx, by, mx, my, dx, dy};
  if (!PrepareJob24(&job, 4, n, xy, w, h)) return 0;
  size_t bytes = 3 * (size_t)job.w;
  for (int r = 0; r < job.h; r++) {
    const BYTE* ap = job.area[0].Row(r);
    const BYTE* bp = job.area[1].Row(r);
    const BYTE* mp = job.area[2].Row(r);
    BYTE* dp = job.area[3].Row(r);
    // The mask row needs the same test as a and b, since d may lie in the mask's window too.
    int fast = MmxAvailable && RowsApart(dp, ap, bytes) && RowsApart(dp, bp, bytes) && RowsApart(dp, mp, bytes);
    BlendMaskRow(dp, ap, bp, mp, channel, job.w, fast);
  }
  FinishJob(job, update);
  return 0;
}

int BlendCopyMask(int a, int ax, int ay, int b, int bx, int by, int m, int mx, int my, int w, int h, int d,
                  int dx, int dy, int update) {
  return MaskBlend(-1, a, ax, ay, b, bx, by, m, mx, my, w, h, d, dx, dy, update);
}

int BlendCopyMask1(int channel, int a, int ax, int ay, int b, int bx, int by, int m, int mx, int my, int w,
                   int h, int d, int dx, int dy, int update) {
  // MaskBlend does not check the channel, so it has to be checked before the call.
  if (!ValidChannel(channel)) return 0;
  return MaskBlend(channel, a, ax, ay, b, bx, by, m, mx, my, w, h, d, dx, dy, update);
}

// Writes one channel of d, the smaller of a's channel ca and b's channel cb; the other two bytes
// of each d pixel stay as they were. With 90 in a and 40 in b, d gets 40.
int MinChannelCopy(int ca, int a, int ax, int ay, int cb, int b, int bx, int by, int w, int h, int cd, int d,
                   int dx, int dy, int update) {
  if (!ValidChannel(ca) || !ValidChannel(cb) || !ValidChannel(cd)) return 0;
  GradationJob job;
  const int n[] = {a, b, d}, xy[] = {ax, ay, bx, by, dx, dy};
  if (!PrepareJob24(&job, 3, n, xy, w, h)) return 0;
  for (int r = 0; r < job.h; r++) {
    const BYTE* ap = job.area[0].Row(r);
    const BYTE* bp = job.area[1].Row(r);
    BYTE* dp = job.area[2].Row(r);
    for (int i = 0; i < job.w; i++, ap += 3, bp += 3, dp += 3) dp[cd] = std::min(ap[ca], bp[cb]);
  }
  FinishJob(job, update);
  return 0;
}

// The operations between one source channel and one destination channel.
enum ChannelOp { ChannelMin, ChannelCopy, ChannelSwap };

// One loop for three operations on channel ca of a and channel cd of d. The minimum compares with
// what d already holds: 120 in d and 80 in a leave 80. The exchange writes to a as well, which is
// why both row pointers are writable.
static int ChannelPair(ChannelOp op, int ca, int a, int ax, int ay, int w, int h, int cd, int d, int dx, int dy,
                       int update) {
  if (!ValidChannel(ca) || !ValidChannel(cd)) return 0;
  GradationJob job;
  const int n[] = {a, d}, xy[] = {ax, ay, dx, dy};
  if (!PrepareJob24(&job, 2, n, xy, w, h)) return 0;
  for (int r = 0; r < job.h; r++) {
    BYTE* ap = job.area[0].Row(r);
    BYTE* dp = job.area[1].Row(r);
    for (int i = 0; i < job.w; i++, ap += 3, dp += 3) {
      if (op == ChannelMin)
        dp[cd] = std::min(dp[cd], ap[ca]);
      else if (op == ChannelCopy)
        dp[cd] = ap[ca];
      else
        std::swap(ap[ca], dp[cd]);
    }
  }
  FinishJob(job, update);
  return 0;
}

int MinChannelInPlace(int ca, int a, int ax, int ay, int w, int h, int cd, int d, int dx, int dy, int update) {
  return ChannelPair(ChannelMin, ca, a, ax, ay, w, h, cd, d, dx, dy, update);
}

int CopyChannel(int ca, int a, int ax, int ay, int w, int h, int cd, int d, int dx, int dy, int update) {
  return ChannelPair(ChannelCopy, ca, a, ax, ay, w, h, cd, d, dx, dy, update);
}

int SwapChannel(int ca, int a, int ax, int ay, int w, int h, int cd, int d, int dx, int dy, int update) {
  return ChannelPair(ChannelSwap, ca, a, ax, ay, w, h, cd, d, dx, dy, update);
}

// Uses a as its own mask, so each byte of a sets how far it moves toward b: 0 stays 0, 255 becomes
// b, and 128 over a b of 28 gives 128 - (100 * 128 >> 8) = 78.
int BlendCopySelf(int a, int ax, int ay, int b, int bx, int by, int w, int h, int d, int dx, int dy,
                  int update) {
  GradationJob job;
  const int n[] = {a, b, d}, xy[] = {ax, ay, bx, by, dx, dy};
  if (!PrepareJob24(&job, 3, n, xy, w, h)) return 0;
  size_t bytes = 3 * (size_t)job.w;
  for (int r = 0; r < job.h; r++) {
    const BYTE* ap = job.area[0].Row(r);
    const BYTE* bp = job.area[1].Row(r);
    BYTE* dp = job.area[2].Row(r);
    BlendSelfRow(dp, ap, bp, job.w, MmxAvailable && RowsApart(dp, ap, bytes) && RowsApart(dp, bp, bytes));
  }
  FinishJob(job, update);
  return 0;
}

// The same blend with d's present content in the part of b: where a is 255 the destination stays,
// where a is 0 it turns 0.
int BlendCopySelfDest(int a, int ax, int ay, int w, int h, int d, int dx, int dy, int update) {
  GradationJob job;
  const int n[] = {a, d}, xy[] = {ax, ay, dx, dy};
  if (!PrepareJob24(&job, 2, n, xy, w, h)) return 0;
  size_t bytes = 3 * (size_t)job.w;
  for (int r = 0; r < job.h; r++) {
    const BYTE* ap = job.area[0].Row(r);
    BYTE* dp = job.area[1].Row(r);
    // d is passed as b as well, and only a is tested for overlap: the vector rows read each block
    // before writing it, so d and b may be the same row.
    BlendSelfRow(dp, ap, dp, job.w, MmxAvailable && RowsApart(dp, ap, bytes));
  }
  FinishJob(job, update);
  return 0;
}

// Draws a 4-byte-per-pixel buffer onto a window, with the fourth byte as transparency. A buffer
// value of 200 over 100 at t 64 gives 200 - (100 * 64 >> 8) = 175.
int BlendCopyRgba(const BYTE* buffer, int bufferWidth, int bufferHeight, int bx, int by, int w, int h, int d,
                  int dx, int dy, int update) {
  if (!buffer) return 0;
  GradationJob job;
  // The buffer goes in first and so becomes area 0, the window area 1. Both must be in the job
  // before ClipJob fits the size to them.
  AddBufferArea(&job, buffer, bufferWidth, bufferHeight, bx, by);
  if (!AddRecordArea(&job, d, dx, dy) || !RequireDepth24(job) || !ClipJob(&job, w, h)) return 0;
  // No overlap test is made here, so the buffer must not share memory with the destination window.
  for (int r = 0; r < job.h; r++) BlendRgbaRow(job.area[1].Row(r), job.area[0].Row(r), job.w, MmxAvailable);
  FinishJob(job, update);
  return 0;
}

// Exchanges all three bytes of each pixel between the two rectangles, so a is a destination as
// much as d.
int SwapRect24(int a, int ax, int ay, int w, int h, int d, int dx, int dy, int update) {
  GradationJob job;
  const int n[] = {a, d}, xy[] = {ax, ay, dx, dy};
  if (!PrepareJob24(&job, 2, n, xy, w, h)) return 0;
  for (int r = 0; r < job.h; r++) {
    BYTE* ap = job.area[0].Row(r);
    BYTE* dp = job.area[1].Row(r);
    for (int i = 0; i < 3 * job.w; i++) std::swap(ap[i], dp[i]);
  }
  // The exchange has changed a's pixels too, so a gets an update of its own, at the position held
  // in the job and with the job's size. WindowTable is indexed by a only after PrepareJob24 has
  // accepted it.
  if (update == 1 && WindowTable[a].kind == 1) UpdateWindowRect(a, job.area[0].x, job.area[0].y, job.w, job.h);
  FinishJob(job, update);
  return 0;
}
