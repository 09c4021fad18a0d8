// Paths of every form the engine meets: absolute, drive-relative, relative,
// with "." and "..", wildcards, double-byte names (one with the trail byte
// 0x5C), the host root drive, and a network path that is refused.
#include <string>

#include "fuzz/fuzz_target.h"

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  const char* const paths[] = {
      "G:\\GAME\\DATA.ARC",  "DATA.ARC",         "..\\GAME\\.\\DATA.ARC", "G:DATA.ARC", "\\GAME\\SAVE\\*.DAT",
      "C:\\WINDOWS\\WIN.INI", "Z:\\tmp\\a.txt",  "\\\\server\\share",     "G:\\GAME\\セーブ\\表.DAT",
      "SAVE\\SAVE01.DAT.  ",  "a/b\\c/..\\d?.*", "D:\\MOVIE\\OP.AVI",
  };
  int n = 0;
  for (const char* p : paths)
    for (uint8_t mode : {0, 1, 2, 6}) {
      FuzzSeed s{"path-" + std::to_string(n++), {mode}};
      s.bytes.insert(s.bytes.end(), p, p + std::char_traits<char>::length(p));
      seeds->push_back(s);
    }
}
