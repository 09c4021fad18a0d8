// Writes a harness's seed corpus into the folder given on the command line.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "fuzz/fuzz_target.h"

// Collects the seeds of the FuzzSeeds it is linked with and writes each one's bytes to a file
// named after the seed, so names must be distinct or a later seed overwrites an earlier one.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
    return 2;
  }
  std::vector<FuzzSeed> seeds;
  FuzzSeeds(&seeds);
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  for (const FuzzSeed& s : seeds) {
    std::filesystem::path p = std::filesystem::path(argv[1]) / s.name;
    FILE* f = std::fopen(p.c_str(), "wb");
    if (!f || (s.bytes.size() && std::fwrite(s.bytes.data(), 1, s.bytes.size(), f) != s.bytes.size())) {
      std::fprintf(stderr, "cannot write %s\n", p.c_str());
      return 1;
    }
    std::fclose(f);
  }
  // A corpus with no seeds counts as a failure.
  return seeds.empty() ? 1 : 0;
}
