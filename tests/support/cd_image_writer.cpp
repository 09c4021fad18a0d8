// CD image fixtures: square waves per track, a sheet with INDEX 01 lines.
#include "tests/support/cd_image_writer.h"

#include <cstdio>
#include <fstream>

// Writes CD images whose audio tracks are square waves, each with a period set by its track
// number, so MeasuredPeriod can tell from played sound which track was heard. Track 1 repeats
// every 60 frames, track 2 every 80. The image is either one file for the whole disc or one file a
// track. The sheet builders only make text; the Write functions put out the sector data and the
// matching sheet, and return the sheet's path.
int CdTrackPeriod(int track) { return 40 + 20 * track; }

std::string CdImageSheet(const std::string& binName, const std::vector<CdImageTrack>& tracks) {
  std::string s = "REM made by the tests\nFILE \"" + binName + "\" BINARY\n";
  uint32_t at = 0;
  char line[128];
  for (size_t i = 0; i < tracks.size(); i++) {
    // Times are minutes, seconds and sectors, at 75 sectors a second. A track starting at sector
    // 4650 gets 01:02:00.
    snprintf(line, sizeof line, "  TRACK %02zu %s\n    INDEX 01 %02u:%02u:%02u\n", i + 1,
             tracks[i].audio ? "AUDIO" : "MODE1/2352", at / 4500, at / 75 % 60, at % 75);
    s += line;
    at += tracks[i].sectors;
  }
  return s;
}

std::string WriteCdImage(const std::string& dir, const std::string& name, const std::vector<CdImageTrack>& tracks) {
  std::ofstream bin(dir + "/" + name + ".bin", std::ios::binary);
  std::vector<int16_t> sector(588 * 2);
  for (size_t i = 0; i < tracks.size(); i++) {
    int period = CdTrackPeriod((int)i + 1);
    uint64_t n = 0;
    for (uint32_t k = 0; k < tracks[i].sectors; k++) {
      for (int f = 0; f < 588; f++, n++) {
        // n runs on across sectors, so the wave has no jump at their edges: with period 60, the
        // first sector ends at phase 47 and the next begins at 48. It restarts with each track.
        int16_t v = tracks[i].audio ? (int16_t)((n % period) < (uint64_t)period / 2 ? 8000 : -8000) : (int16_t)0x5A5A;
        sector[2 * f] = sector[2 * f + 1] = v;
      }
      bin.write((const char*)sector.data(), 2352);
    }
  }
  std::ofstream cue(dir + "/" + name + ".cue", std::ios::binary);
  cue << CdImageSheet(name + ".bin", tracks);
  return dir + "/" + name + ".cue";
}

namespace {

std::string Msf(uint32_t at) {
  char b[16];
  snprintf(b, sizeof b, "%02u:%02u:%02u", at / 4500, at / 75 % 60, at % 75);
  return b;
}

// Writes from the stream's current position, so a caller can put a gap in front. The track number
// counts from 1, as in WriteCdImage, and gives the same wave.
void WriteTrackSectors(std::ofstream& bin, int track, const CdImageTrack& t) {
  std::vector<int16_t> sector(588 * 2);
  int period = CdTrackPeriod(track);
  uint64_t n = 0;
  for (uint32_t k = 0; k < t.sectors; k++) {
    for (int f = 0; f < 588; f++, n++) {
      int16_t v = t.audio ? (int16_t)((n % period) < (uint64_t)period / 2 ? 8000 : -8000) : (int16_t)0x5A5A;
      sector[2 * f] = sector[2 * f + 1] = v;
    }
    bin.write((const char*)sector.data(), 2352);
  }
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
  return s;
}

}  // namespace

// Times restart at zero for each track because each has its own file. The first track never gets a
// gap. InFile moves INDEX 01 past silence stored in the file, Command only declares the gap; a gap
// of 150 sectors reads 00:02:00.
std::string CdImageSheetPerTrack(const std::string& name, const std::vector<CdImageTrack>& tracks, CdGapStyle gaps,
                                 uint32_t gap, bool lowerCase) {
  std::string s = "REM one file a track\r\n";
  char file[64];
  for (size_t i = 0; i < tracks.size(); i++) {
    snprintf(file, sizeof file, "%02zu", i + 1);
    std::string mode = tracks[i].audio ? "AUDIO" : "MODE1/2352";
    std::string head = "FILE \"" + name + file + ".bin\" BINARY\r\n  TRACK " + file + " " + mode + "\r\n";
    std::string body;
    if (i > 0 && gaps == CdGapStyle::InFile) {
      body = "    INDEX 00 00:00:00\r\n    INDEX 01 " + Msf(gap) + "\r\n";
    } else if (i > 0 && gaps == CdGapStyle::Command) {
      body = "    PREGAP " + Msf(gap) + "\r\n    INDEX 01 00:00:00\r\n";
    } else {
      body = "    INDEX 01 00:00:00\r\n";
    }
    // Names keep their case; the keywords are what a lower-case sheet changes.
    if (lowerCase) {
      head = "file \"" + name + file + ".bin\" binary\r\n  track " + file + " " + Lower(mode) + "\r\n";
      // The body holds only keywords and digits, so it can be lowered whole, unlike the head with
      // its file name.
      body = Lower(body);
    }
    s += head + body;
  }
  return s;
}

std::string WriteCdImagePerTrack(const std::string& dir, const std::string& name,
                                 const std::vector<CdImageTrack>& tracks, CdGapStyle gaps, uint32_t gap,
                                 bool lowerCase) {
  for (size_t i = 0; i < tracks.size(); i++) {
    char file[64];
    snprintf(file, sizeof file, "%02zu.bin", i + 1);
    std::ofstream bin(dir + "/" + name + file, std::ios::binary);
    // This condition must match the one in CdImageSheetPerTrack, or INDEX 01 would miss the first
    // sample of the wave. The silence comes on top of the track's own sectors.
    if (i > 0 && gaps == CdGapStyle::InFile) {
      std::vector<char> silence((size_t)gap * 2352, 0);
      bin.write(silence.data(), (std::streamsize)silence.size());
    }
    WriteTrackSectors(bin, (int)i + 1, tracks[i]);
  }
  std::ofstream cue(dir + "/" + name + ".cue", std::ios::binary);
  cue << CdImageSheetPerTrack(name, tracks, gaps, gap, lowerCase);
  return dir + "/" + name + ".cue";
}

// Looks at the left channel only and counts zero as positive. Crossings lie half a period apart:
// at frames 30, 60 and 90 the result is 2 * 60 / 2 = 60. Fewer than three crossings, as in silence
// or an empty buffer, give 0.
double MeasuredPeriod(const int16_t* frames, size_t count) {
  size_t crossings = 0, first = 0, last = 0;
  for (size_t i = 1; i < count; i++) {
    bool a = frames[2 * (i - 1)] >= 0, b = frames[2 * i] >= 0;
    if (frames[2 * i] == 0 && frames[2 * (i - 1)] == 0) continue;
    if (a != b) {
      if (!crossings) first = i;
      last = i;
      crossings++;
    }
  }
  if (crossings < 3) return 0;
  return 2.0 * (double)(last - first) / (double)(crossings - 1);
}
