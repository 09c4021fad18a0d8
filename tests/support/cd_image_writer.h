// CD images made in the test run: a BIN file of raw 2352-byte sectors and
// its CUE sheet, each audio track a steady tone of its own pitch, so a test
// can tell from the mix which track it hears.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CdImageTrack {
  uint32_t sectors = 75;  // 75 sectors a second
  bool audio = true;      // false: a MODE1/2352 data track
};

// The tone of 1-based track `track`: a square wave this many frames a period.
int CdTrackPeriod(int track);
// Writes `dir`/`name`.bin and `dir`/`name`.cue; the sheet's path.
std::string WriteCdImage(const std::string& dir, const std::string& name, const std::vector<CdImageTrack>& tracks);
// The sheet text WriteCdImage writes, for tests that damage it.
std::string CdImageSheet(const std::string& binName, const std::vector<CdImageTrack>& tracks);
// Images of one BIN file a track (`name`NN.bin), as rips of mixed-mode
// discs have them, and how each track after the first gets its gap of
// `gap` sectors: none, as silence at the start of its file between INDEX
// 00 and INDEX 01, or as a PREGAP command (silence not in the file).
enum class CdGapStyle { None, InFile, Command };
std::string CdImageSheetPerTrack(const std::string& name, const std::vector<CdImageTrack>& tracks, CdGapStyle gaps,
                                 uint32_t gap = 150, bool lowerCase = false);
// Writes the files and `dir`/`name`.cue; the sheet's path.
std::string WriteCdImagePerTrack(const std::string& dir, const std::string& name,
                                 const std::vector<CdImageTrack>& tracks, CdGapStyle gaps, uint32_t gap = 150,
                                 bool lowerCase = false);
// The period (frames) of a square wave in stereo frames, from its zero
// crossings; 0 when the stretch is silent.
double MeasuredPeriod(const int16_t* frames, size_t count);
