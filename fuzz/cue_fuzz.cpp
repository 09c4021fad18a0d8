// CUE sheets: the input is the sheet. What the reader accepts must be a
// table the image reader can trust: tracks 1-99 numbered one after another,
// each file holding a track, tracks rising within their file; what it
// refuses names a line of the input. The layout over file sizes around the
// tracks' positions must give a disc without holes whose tracks rise and
// whose file stretches stay inside their files.
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "platform/media/cue_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CueSheet sheet;
  CueError why;
  if (!CueParse((const char*)data, size, &sheet, &why)) {
    if (why.reason.empty() || why.line < 0 || (size_t)why.line > size + 1) abort();
    return 0;
  }
  if (sheet.tracks.empty() || sheet.tracks.size() > 99 || sheet.files.empty() ||
      sheet.files.size() != sheet.fileLines.size())
    abort();
  for (size_t i = 0; i < sheet.tracks.size(); i++) {
    const CueTrack& t = sheet.tracks[i];
    if (t.number < 1 || t.number > 99 || t.pregap > t.start || t.file < 0 || (size_t)t.file >= sheet.files.size())
      abort();
    if (i > 0) {
      const CueTrack& p = sheet.tracks[i - 1];
      if (t.number != p.number + 1 || t.file < p.file) abort();
      if (t.file == p.file && t.start - t.pregap <= p.start) abort();
    }
  }
  for (uint64_t extra : {0u, 1u, 100u}) {
    std::vector<uint64_t> sizes(sheet.files.size(), 0);
    for (const CueTrack& t : sheet.tracks) sizes[(size_t)t.file] = ((uint64_t)t.start + extra) * 2352;
    CueDisc disc;
    if (!CueLayout(sheet, sizes, &disc, &why)) {
      if (why.reason.empty()) abort();
      // With room after every track only a disc too long is refused.
      if (extra > 0) {
        uint64_t total = 0;
        for (uint64_t s : sizes) total += s / 2352;
        for (const CueTrack& t : sheet.tracks) total += (uint64_t)t.gapBefore + t.gapAfter;
        if (total <= CueMaxSectors) abort();
      }
      continue;
    }
    if (extra == 0 || disc.tracks.size() != sheet.tracks.size() || disc.leadout > CueMaxSectors) abort();
    uint32_t at = 0;
    for (const CueExtent& e : disc.extents) {
      if (e.disc != at || e.sectors == 0) abort();
      if (e.file >= 0 && (e.offset + e.sectors) * 2352 > sizes[(size_t)e.file]) abort();
      at += e.sectors;
    }
    if (at != disc.leadout) abort();
    for (size_t i = 0; i < disc.tracks.size(); i++) {
      const CueDiscTrack& t = disc.tracks[i];
      if (t.sectors == 0 || t.start + t.sectors > disc.leadout) abort();
      if (i > 0 && t.start != disc.tracks[i - 1].start + disc.tracks[i - 1].sectors) abort();
    }
  }
  return 0;
}
