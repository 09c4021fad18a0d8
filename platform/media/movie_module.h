// The movie decoder lives in a module of its own (libtarvi_movie.so, built
// from the layer's ffmpeg_*.cpp files) so that FFmpeg's libraries, and the
// many codec libraries they pull in, load only when the first movie opens.
// The table holds the decoder's calls (movie_decode.h) one for one.
#pragma once
#include <cstddef>
#include <cstdint>

struct MovieDecoder;

struct MovieModuleEntries {
  MovieDecoder* (*openFile)(const char* hostPath);
  MovieDecoder* (*openMemory)(const uint8_t* data, size_t size);
  void (*close)(MovieDecoder* d);
  int (*width)(const MovieDecoder* d);
  int (*height)(const MovieDecoder* d);
  bool (*hasSound)(const MovieDecoder* d);
  bool (*rewind)(MovieDecoder* d);
  bool (*pictureAt)(MovieDecoder* d, int64_t ms, uint8_t* bits, int stride);
  bool (*ended)(MovieDecoder* d, int64_t ms);
  int64_t (*nextDue)(const MovieDecoder* d, int64_t ms);
  int (*takeSound)(MovieDecoder* d, int16_t* out, int frames);
  size_t (*soundQueued)(MovieDecoder* d);
};

extern "C" const MovieModuleEntries* TarviMovieModuleEntries();

// Whether the module is loaded in this process.
bool MovieModuleLoaded();
