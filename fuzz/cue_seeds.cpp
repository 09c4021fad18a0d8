// CUE sheets as the test images have them: audio only, a data track first,
// one with pregaps and descriptive commands, one file a track with gaps
// kept in the files or given as PREGAP and POSTGAP, the gap at the end of
// the file before, keywords in lower case, and names written elsewhere: in
// Shift-JIS with a backslash byte inside a character, in another case, or
// in UTF-8 after a byte-order mark.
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
  Add(seeds, "file_per_track",
      CdImageSheetPerTrack("game", {{3000, false}, {150, true}, {75, true}}, CdGapStyle::InFile));
  Add(seeds, "pregap_command",
      CdImageSheetPerTrack("game", {{3000, false}, {150, true}, {75, true}}, CdGapStyle::Command));
  Add(seeds, "gap_appended",
      "FILE \"t1.bin\" BINARY\n TRACK 01 MODE1/2352\n  INDEX 01 00:00:00\n TRACK 02 AUDIO\n  INDEX 00 00:40:00\n"
      "FILE \"t2.bin\" BINARY\n  INDEX 01 00:00:00\n  POSTGAP 00:01:00\n");
  Add(seeds, "lower_case",
      "file \"disc.bin\" binary\ntrack 01 audio\n  pregap 00:02:00\n  index 01 00:00:00\ntrack 02 audio\n"
      "  index 00 00:04:00\n  index 01 00:06:00\n");
  Add(seeds, "sjis_names", CdImageSheet("\x83\x5C\x95\x5C.bin", {{75, true}, {150, true}}));
  Add(seeds, "sjis_folder", CdImageSheet("\x83\x5C\\\x95\x5C.bin", {{75, true}}));
  Add(seeds, "upper_case", CdImageSheet("GAME.BIN", {{75, true}}));
  Add(seeds, "utf8_names", "\xEF\xBB\xBF" + CdImageSheet("\xE3\x82\xBD\xE8\xA1\xA8.bin", {{75, true}}));
}
