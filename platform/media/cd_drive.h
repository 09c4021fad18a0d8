// The CD-ROM drive behind D:: a real drive (a device node such as /dev/sr0)
// read through libcdio, or a CUE sheet with its BIN files, played from the
// sheet. The table of contents is checked before it is believed: a sheet
// the CUE reader refuses, files too short for their tracks, or a table
// whose tracks do not rise in order shows as a drive without an audio disc.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Positions are logical sectors (75 a second, sector 0 at MSF 00:02:00);
// one raw audio sector holds 588 stereo 16-bit frames.
constexpr uint32_t CdFramesPerSector = 588;
constexpr uint32_t CdSectorBytes = 2352;
constexpr uint32_t CdMsfOffset = 150;

struct CdTrackInfo {
  uint32_t start = 0;    // first sector
  uint32_t sectors = 0;  // up to the next track or the lead-out
  bool audio = false;
};
struct CdDiscInfo {
  int firstTrack = 1;
  std::vector<CdTrackInfo> tracks;
  uint32_t leadout = 0;  // the sector after the last track
};

// The drive's source (host path, UTF-8); null or "" removes the drive. A
// source makes D: a CD-ROM drive. 1, or 0 when the path does not exist. A
// CUE sheet that cannot play is reported on standard error with its line
// and the reason (the drive then shows no disc).
int CdDriveSetSource(const char* hostPath);
const std::string& CdDriveSource();
int CdDrivePresent();
// Opens the source afresh (a real drive may have a new disc) and reads the
// table. 1 and *out when an audio disc is there, else 0 (no source, no
// disc, a damaged table, no audio track).
int CdDriveReadToc(CdDiscInfo* out);
// Reads `count` raw sectors from `lsn` of the disc the last table came
// from, as stereo frames. 1, or 0 after a read error (the frames are then
// silence). Any thread.
int CdDriveReadAudio(uint32_t lsn, uint32_t count, int16_t* frames);
// Lets go of the disc; the source stays.
void CdDriveRelease();

// Where the reader of the drive's play stream is: the next sector it reads,
// and whether it has read all it was given. Tests wait on it.
struct CdReaderPlace {
  uint32_t next = 0;
  bool done = true;
};
CdReaderPlace CdStreamReaderPlace();
