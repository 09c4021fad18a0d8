// Positions files as the program writes them at the end of a run, from
// unset slots, typical window places and the ends of 32 bits.
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "files/file_loc.h"
#include "files/file_access.h"
#include "fuzz/fuzz_target.h"

static void Add(std::vector<FuzzSeed>* seeds, const std::string& name, uint8_t mode) {
  SaveFileLoc();
  std::ifstream in(FuzzGameFolder() + "/game/FILELOC.TXT", std::ios::binary);
  FuzzSeed s{name, {mode}};
  s.bytes.insert(s.bytes.end(), std::istreambuf_iterator<char>(in), {});
  seeds->push_back(s);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  FuzzHeadlessEngine();
  strcpy(ProgramDir, "G:\\GAME\\");
  FileLocLoaded = 1;
  for (int i = 0; i < FileLocSlotCount; i++) SetFileLoc(i, FileLocUnset);
  Add(seeds, "unset", 0);
  for (int i = 0; i < FileLocSlotCount; i++) SetFileLoc(i, i % 5 == 0 ? 1 : 40 * i);
  Add(seeds, "windows", 1);
  for (int i = 0; i < FileLocSlotCount; i++) SetFileLoc(i, i % 2 ? INT_MIN : INT_MAX);
  Add(seeds, "extremes", 1);
}
