// Saves and snapshots written by the engine: packed and raw games, a raw
// save without the header, and a snapshot, each with every reader's mode.
#include <fstream>
#include <iterator>

#include "core/base/script_vars.h"
#include "app/startup.h"
#include "core/base/text_names.h"
#include "files/save_data.h"
#include "files/snapshots.h"
#include "fuzz/fuzz_target.h"

static std::vector<uint8_t> Written(const char* name) {
  std::ifstream in(FuzzGameFolder() + "/game/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

static void Add(std::vector<FuzzSeed>* seeds, const std::string& name, const char* file) {
  std::vector<uint8_t> bytes = Written(file);
  for (uint8_t mode : {0, 1, 2, 101}) {
    // Parts from the start, and from a little way in with a small maximum.
    FuzzSeed s{name + "-" + std::to_string(mode), {mode, (uint8_t)(mode % 2 ? 7 : 0), 0, (uint8_t)(mode > 2 ? 50 : 0), 0}};
    s.bytes.insert(s.bytes.end(), bytes.begin(), bytes.end());
    seeds->push_back(s);
  }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  VarCountA = 1000;
  FuzzHeadlessEngine();
  SetTextName(NameSo4File, "MAIN.SO4");
  for (int i = 0; i < 1000; i++) SetVar(i, i % 7 == 0 ? i : 0);
  for (int i = 2000; i < 3000; i++) SetVar(i, i * 3);
  SaveGame("PACKED.DAT", 1, 0);
  Add(seeds, "packed", "PACKED.DAT");
  SaveGame("PLAIN.DAT", 0, 0);
  Add(seeds, "plain", "PLAIN.DAT");
  SaveGameRaw("RAW.DAT", 0);
  Add(seeds, "raw", "RAW.DAT");
  TakeSnapshot(3);
  SaveSnapshot(3, "SNAP.DAT", 1, 0);
  Add(seeds, "snapshot", "SNAP.DAT");
}
