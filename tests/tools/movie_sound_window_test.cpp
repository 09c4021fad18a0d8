// A movie's sound from the player in a real window on a virtual X display,
// with SDL's disk driver as the sound device: a game whose first sound is
// the movie (MCI or filter graph, nothing played before it) writes the
// movie's tone to the device's file, and the player ends when the movie
// has played.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/movie_writer.h"
#include "tests/support/player_window.h"
#include "tests/support/script_builder.h"

using namespace sb;

namespace {

constexpr uint16_t Lib = 228;

class MovieSoundWindow : public xt::PlayerWindowTest {};

TEST_F(MovieSoundWindow, TheMovieIsHeardWithNothingPlayedBefore) {
  MovieSpec spec;
  spec.frames = 25;  // one second of a 440 Hz tone
  ASSERT_TRUE(WriteMovie((Game() / "OP.AVI").string(), spec));
  for (bool mci : {true, false}) {
    SCOPED_TRACE(mci ? "MCI" : "filter graph");
    Script s;
    if (mci) {
      s.Op(Lib).Byte(3).Ref(10).Str("OP.AVI").Value(0).Value(0).Value(0).Value(0).Value(0).Value(0).Value(0).Value(1);
      s.Op(Lib).Byte(6);
    } else {
      s.Op(Lib).Byte(16).Ref(10).Str("OP.AVI").Value(0).Value(0).Value(0).Value(0).Value(0).Value(0).Value(1);
      s.Op(Lib).Byte(18);
    }
    s.End();
    std::string bytes = PlayAndRecord(s.Build(), mci ? "mci.raw" : "dshow.raw");
    if (HasFailure()) return;
    // Stereo 16-bit frames at 44100 Hz: the tone is there for most of the
    // movie's second, loud, at its pitch.
    const int16_t* f = (const int16_t*)bytes.data();
    size_t frames = bytes.size() / 4, loud = 0, previous = 0;
    std::vector<size_t> halves;  // frames between zero crossings of the tone
    for (size_t i = 1; i < frames; i++) {
      loud += std::abs(f[2 * i]) > 1000;
      bool a = f[2 * (i - 1)] >= 0, b = f[2 * i] >= 0;
      if (a != b && std::abs(f[2 * i] - f[2 * (i - 1)]) > 400) {
        if (previous) halves.push_back(i - previous);
        previous = i;
      }
    }
    EXPECT_GT(loud, 44100u / 4) << bytes.size() << " bytes";
    ASSERT_GT(halves.size(), 100u);
    std::sort(halves.begin(), halves.end());
    EXPECT_NEAR(2.0 * (double)halves[halves.size() / 2], 44100.0 / 440, 3.0);
  }
}

}  // namespace
