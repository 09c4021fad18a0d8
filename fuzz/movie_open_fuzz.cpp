// The movie decoder over arbitrary bytes: opening, then playing through the
// first few seconds of movie time as the player does (pictures converted,
// sound taken). Every input must end in a refusal or a movie of a size in
// bounds that reaches its end or the time limit; a picture may never
// write outside its rows.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/media/movie_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MovieDecoder* d = MovieDecoderOpenMemory(data, size);
  if (!d) return 0;
  int w = MovieDecoderWidth(d), h = MovieDecoderHeight(d);
  if (w < 1 || h < 1 || w > MovieMaxSide || h > MovieMaxSide) abort();
  int stride = (w * 3 + 3) & ~3;
  // Exactly the picture's rows, so the sanitizer sees any write beyond.
  std::vector<uint8_t> bits((size_t)stride * h);
  int16_t sound[2 * 1024];
  for (int64_t ms = 0; ms <= 4000 && !MovieDecoderEnded(d, ms); ms += 40) {
    MovieDecoderPictureAt(d, ms, bits.data(), stride);
    while (MovieDecoderTakeSound(d, sound, 1024) > 0) {
    }
  }
  MovieDecoderClose(d);
  return 0;
}
