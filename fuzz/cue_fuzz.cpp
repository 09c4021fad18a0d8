// CUE sheets: the input is the sheet. What the reader accepts must be a
// table the image reader can trust: tracks 1-99 numbered one after another,
// each starting after the one before; the fit test against image sizes
// around the last track must hold its promise.
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "platform/media/cue_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CueSheet sheet;
  if (!CueParse((const char*)data, size, &sheet)) return 0;
  if (sheet.tracks.empty() || sheet.tracks.size() > 99 || sheet.file.empty()) abort();
  for (size_t i = 0; i < sheet.tracks.size(); i++) {
    const CueTrack& t = sheet.tracks[i];
    if (t.number < 1 || t.number > 99 || t.pregap > t.start) abort();
    if (i > 0 && (t.number != sheet.tracks[i - 1].number + 1 || t.start - t.pregap <= sheet.tracks[i - 1].start))
      abort();
  }
  uint64_t last = sheet.tracks.back().start;
  for (uint64_t sectors : {last, last + 1, last + 100}) {
    int fits = CueFitsImage(sheet, sectors * 2352);
    if (fits && sectors <= last) abort();
  }
  return 0;
}
