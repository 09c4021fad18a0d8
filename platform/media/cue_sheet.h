// CUE sheets of CD images: the one binary file and its tracks. The reader
// is strict, since a sheet is untrusted and what it accepts is handed on to
// the image reader: a sheet it refuses makes the drive show no disc.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CueTrack {
  int number = 0;        // 1-99, consecutive
  bool audio = false;    // AUDIO, else MODE1/2352 or MODE2/2352
  uint32_t start = 0;    // INDEX 01, in sectors from the file's start
  uint32_t pregap = 0;   // INDEX 01 - INDEX 00 (0 without INDEX 00)
};

struct CueSheet {
  std::string file;  // the binary file's name as written (relative to the sheet)
  std::vector<CueTrack> tracks;
};

// Longest sheet read; real sheets are a few kilobytes.
constexpr size_t CueMaxBytes = 65536;

// Parses `size` bytes. 1 and *out, or 0 when the sheet is malformed: no or
// several FILE lines, a FILE of another type than BINARY, a track mode
// other than AUDIO, MODE1/2352 or MODE2/2352 (every sector is raw), tracks missing,
// out of order or without INDEX 01, positions out of range (seconds 60+,
// frames 75+) or not rising, unknown commands, overlong lines.
int CueParse(const char* text, size_t size, CueSheet* out);
// 1 when the tracks fit in an image of `bytes` (raw 2352-byte sectors):
// every track holds at least one sector inside it.
int CueFitsImage(const CueSheet& sheet, uint64_t bytes);
