// The configuration file: split into its 19 entries as start-up does, each
// cut at its first control character, the caption limited, every "*"
// expanded, and the numeric entries read.
#include <cstring>

#include "core/base/config.h"
#include "fuzz/fuzz_target.h"

// The program's base name that "*" stands for: the first input byte gives its
// length (bit 0 set: an odd start, so double-byte characters meet the caption
// limit at every position).
static void SetBaseName(uint8_t b) {
  size_t n = b % 200;
  size_t i = 0;
  if (b & 1) ModuleBaseName[i++] = 'N';
  while (i + 2 <= n) ModuleBaseName[i++] = '\x83', ModuleBaseName[i++] = '\x41';
  ModuleBaseName[i] = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  SetBaseName(data[0]);
  data++, size--;
  // Start-up reads no more than the 19 entries can hold.
  if (size > ConfigEntryCount * ConfigEntrySize) size = ConfigEntryCount * ConfigEntrySize;
  char* dest[ConfigEntryCount];
  for (int i = 0; i < ConfigEntryCount; i++) {
    ConfigEntry[ConfigFileOrder[i]][0] = 0;
    dest[i] = ConfigEntry[ConfigFileOrder[i]];
  }
  ConfigLineOrigin origin[ConfigEntryCount];
  SplitConfigLines((const char*)data, size, dest, origin);
  for (int id = 1; id <= ConfigEntryCount; id++) CutAtControlChar(ConfigEntry[id]);
  LimitCaption(ConfigEntry[CfgCaption]);
  for (int id = 1; id <= ConfigEntryCount; id++) {
    ExpandStar(ConfigEntry[id]);
    ConfigNumber(id);
  }
  return 0;
}
