// CUE sheets of CD images: the binary files (one for the whole disc, or
// one a track as rips of mixed-mode discs have them) and their tracks, and
// the disc they make. The reader is strict, since a sheet is untrusted:
// what it refuses makes the drive show no disc, and it says which line and
// why.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CueTrack {
  int number = 0;          // 1-99, consecutive
  bool audio = false;      // AUDIO, else MODE1/2352 or MODE2/2352
  int file = 0;            // index into CueSheet::files
  uint32_t start = 0;      // INDEX 01, in sectors from its file's start
  uint32_t pregap = 0;     // INDEX 01 - INDEX 00 (0 without INDEX 00), inside the file
  uint32_t gapBefore = 0;  // PREGAP: silence that is not in the file
  uint32_t gapAfter = 0;   // POSTGAP: the same after the track
  int line = 0;            // the TRACK line, for messages
};

struct CueSheet {
  std::vector<std::string> files;  // names as written (relative to the sheet)
  bool utf8 = false;               // the sheet began with a UTF-8 byte-order mark
  std::vector<int> fileLines;      // each one's FILE line
  std::vector<CueTrack> tracks;
};

// Why a sheet or its image was refused: the line (1 is the first; 0 when
// no line is to blame) and a short reason in English.
struct CueError {
  int line = 0;
  std::string reason;
};

// Longest sheet read; real sheets are a few kilobytes.
constexpr size_t CueMaxBytes = 65536;
// The longest disc made of a sheet, in sectors (far beyond any real disc).
constexpr uint32_t CueMaxSectors = 1000u * 60 * 75;

// Parses `size` bytes. Keywords in any case. 1 and *out, or 0 and *why
// when the sheet is malformed: no FILE line, a FILE of another type than
// BINARY or without tracks, a track mode other than AUDIO, MODE1/2352 or
// MODE2/2352 (every sector is raw), tracks missing, out of order or
// without INDEX 01, positions out of range (seconds 60+, frames 75+) or not
// rising within their file, PREGAP after an index or POSTGAP before INDEX
// 01 (or either twice), unknown commands, overlong lines, FILE names with
// a folder. Names are Shift-JIS (a byte 0x5C inside a double-byte character
// is no separator) unless the sheet begins with a UTF-8 byte-order mark.
int CueParse(const char* text, size_t size, CueSheet* out, CueError* why = nullptr);

// One stretch of the disc: sectors of a file, or silence (file -1).
struct CueExtent {
  uint32_t disc = 0;     // first sector on the disc
  uint32_t sectors = 0;
  int file = -1;
  uint64_t offset = 0;   // first sector in the file
};
struct CueDiscTrack {
  uint32_t start = 0;    // INDEX 01 on the disc
  uint32_t sectors = 0;  // up to the next track's INDEX 01 or the lead-out
  bool audio = false;
};
struct CueDisc {
  std::vector<CueDiscTrack> tracks;
  std::vector<CueExtent> extents;  // in disc order, without holes
  uint32_t leadout = 0;
};

// Lays the files of `sizes` bytes (raw 2352-byte sectors; a partial last
// sector is dropped) out as a disc: each file follows the one before, the
// gaps not in the files are silence between them. 1 and *out, or 0 and
// *why when a track holds no sector inside its file or the disc is too
// long.
int CueLayout(const CueSheet& sheet, const std::vector<uint64_t>& sizes, CueDisc* out, CueError* why = nullptr);
