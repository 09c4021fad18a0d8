// Short movies from the test writer: AVI and MPEG, with and without sound,
// flat and patterned pictures, and an odd size.
#include "fuzz/fuzz_target.h"
#include "tests/support/movie_writer.h"

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  for (bool mpeg : {false, true})
    for (bool sound : {false, true}) {
      MovieSpec spec;
      spec.mpeg = mpeg;
      spec.sound = sound;
      spec.width = 32;
      spec.height = 24;
      spec.frames = 6;
      spec.colours = {0xFF0000, 0x00FF00};
      std::string name = std::string(mpeg ? "mpeg" : "avi") + (sound ? "-sound" : "-silent");
      seeds->push_back({name, MovieBytes(spec)});
      spec.pattern = true;
      spec.width = 48;
      spec.height = 34;
      seeds->push_back({name + "-pattern", MovieBytes(spec)});
    }
}
