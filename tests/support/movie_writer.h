// Short movies for tests, benchmarks and fuzz seeds, encoded with FFmpeg's
// libraries: an AVI (MPEG-4 pictures, 16-bit PCM sound) or an MPEG program
// stream (MPEG-1 pictures, MPEG audio layer 2), each picture one flat
// colour from a list (or a moving pattern), with a steady tone as sound.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MovieSpec {
  bool mpeg = false;  // false: AVI
  int width = 64, height = 48;
  int fps = 25;
  int frames = 25;
  // Picture i is colours[i * colours.size() / frames] (0xRRGGBB): the list is
  // spread over the movie in equal parts.
  std::vector<uint32_t> colours = {0xFF0000};
  bool pattern = false;  // a moving textured pattern instead of flat colours
  bool sound = true;     // a 440 Hz tone
};

// Writes the movie to a host path; false when encoding failed.
bool WriteMovie(const std::string& hostPath, const MovieSpec& spec);
// The same movie as bytes (through a temporary file).
std::vector<uint8_t> MovieBytes(const MovieSpec& spec);
// Whether two 0xRRGGBB colours are within `tolerance` on every channel (the
// encoders are lossy).
bool ColourNear(uint32_t a, uint32_t b, int tolerance = 24);
