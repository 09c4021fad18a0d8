// CUE sheets as the test images have them: audio only, a data track first,
// and one with pregaps and descriptive commands.
#include <string>

#include "fuzz/fuzz_target.h"
#include "tests/support/cd_image_writer.h"

static void Add(std::vector<FuzzSeed>* seeds, const std::string& name, const std::string& text) {
  seeds->push_back({name, std::vector<uint8_t>(text.begin(), text.end())});
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  Add(seeds, "audio", CdImageSheet("disc.bin", {{75, true}, {150, true}, {75, true}}));
  Add(seeds, "mixed", CdImageSheet("game.bin", {{3000, false}, {4500, true}}));
  Add(seeds, "pregaps",
      "REM GENRE Game\r\nCATALOG 0000000000000\r\nTITLE \"a b\"\r\nFILE \"x y.bin\" BINARY\r\n"
      "  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    FLAGS DCP\r\n"
      "    INDEX 00 01:10:00\r\n    INDEX 01 01:12:00\r\n    INDEX 02 01:20:00\r\n");
}
