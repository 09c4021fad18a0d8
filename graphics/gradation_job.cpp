// Surfaces, cutting and the screen update shared by the gradation
// operations (gradation.cpp, blend_copy.cpp).
#include "graphics/gradation_job.h"

#include <algorithm>

#include "core/base/error.h"
#include "graphics/fill_copy.h"
#include "graphics/window_record.h"
#include "graphics/window_surface.h"
#include "platform/windows/box.h"

// Collects the rectangles of one operation, cuts them together and redraws the result. Areas are
// added in order with the destination last, at most four to a job. RequireDepth24 and ClipJob
// follow where needed, and the row loops and FinishJob then use the origins and size that ClipJob
// leaves.
bool AddRecordArea(GradationJob* job, int n, int x, int y) {
  const WindowSurface* s = RecordSurface(n);
  if (!s) return false;
  GradationArea& a = job->area[job->count];
  a.bits = s->bits;
  a.stride = (size_t)s->rowBytes;
  a.pixelBytes = s->bitsPerPixel / 8;
  a.width = s->width, a.height = s->height;
  a.x = x, a.y = y;
  job->records[job->count++] = n;
  return true;
}

void AddBufferArea(GradationJob* job, const BYTE* buffer, int width, int height, int x, int y) {
  GradationArea& a = job->area[job->count];
  a.bits = const_cast<BYTE*>(buffer);
  a.stride = (size_t)std::max(width, 0) * 4;
  a.pixelBytes = 4;
  a.width = std::max(width, 0), a.height = std::max(height, 0);
  a.x = x, a.y = y;
  job->records[job->count++] = -1;
}

int RequireDepth24(const GradationJob& job) {
  for (int i = 0; i < job.count; i++)
    if (job.records[i] >= 0 && job.area[i].pixelBytes != 3) {
      ErrorBox("8 bit window へ gradationt copy を実行しようとしました。", MB_OK);
      return 0;
    }
  return 1;
}

bool ClipJob(GradationJob* job, int w, int h) {
  int64_t cutX = 0, cutY = 0;
  for (int i = 0; i < job->count; i++) {
    // The cut is the furthest that any area starts outside its surface, and it is applied to all
    // alike. With x -5 and 10, w 100 and widths 640 and 50, cutX is 5, the origins become 0 and
    // 15, and W ends at 35.
    cutX = std::max<int64_t>(cutX, -(int64_t)job->area[i].x);
    cutY = std::max<int64_t>(cutY, -(int64_t)job->area[i].y);
  }
  int64_t W = (int64_t)w - cutX, H = (int64_t)h - cutY;
  for (int i = 0; i < job->count; i++) {
    GradationArea& a = job->area[i];
    int64_t x = a.x + cutX, y = a.y + cutY;
    W = std::min<int64_t>(W, a.width - x);
    H = std::min<int64_t>(H, a.height - y);
    // An origin that needs this clamp lies past any surface width, so W is already negative and
    // the job is refused below.
    a.x = (int)std::min<int64_t>(x, INT32_MAX);
    a.y = (int)std::min<int64_t>(y, INT32_MAX);
  }
  if (W <= 0 || H <= 0) return false;
  job->w = (int)W, job->h = (int)H;
  return true;
}

bool PrepareJob24(GradationJob* job, int count, const int* n, const int* xy, int w, int h) {
  for (int i = 0; i < count; i++)
    if (!AddRecordArea(job, n[i], xy[2 * i], xy[2 * i + 1])) return false;
  // Depth is checked before the cut, so the warning appears even for a rectangle that lies wholly
  // outside.
  return RequireDepth24(*job) && ClipJob(job, w, h);
}

void FinishJob(const GradationJob& job, int update) {
  int n = job.records[job.count - 1];
  // n is -1 for a caller's buffer, which has no window to redraw.
  if (update == 1 && n >= 0 && WindowTable[n].kind == 1)
    UpdateWindowRect(n, job.Dest().x, job.Dest().y, job.w, job.h);
}

void KeyBytes(int32_t key, BYTE bgr[3]) {
  bgr[0] = (BYTE)(key >> 16);
  bgr[1] = (BYTE)(key >> 8);
  bgr[2] = (BYTE)key;
}
