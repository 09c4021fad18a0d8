// What every fuzz harness shares. A harness is one file, fuzz/NAME_fuzz.cpp,
// defining LLVMFuzzerTestOneInput (and LLVMFuzzerInitialize when it needs a
// one-time set-up); fuzz/NAME_seeds.cpp defines FuzzSeeds, which writes the
// starting corpus with the engine's own writers. The same harness links into
// the AFL++ fuzzer and into the replay program the test suite runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

// One seed file: its name inside the corpus folder and its bytes.
struct FuzzSeed {
  std::string name;
  std::vector<uint8_t> bytes;
};
void FuzzSeeds(std::vector<FuzzSeed>* seeds);

// A private game folder for harnesses whose parser reads files: a fresh
// folder under $TMPDIR (or /dev/shm), made the engine's drive G: and current
// directory, removed at exit. Returns its host path. Call once, from
// LLVMFuzzerInitialize.
std::string FuzzGameFolder();
// Writes `bytes` as the host file `name` (plain ASCII) in the game folder.
void FuzzPutFile(const std::string& name, const uint8_t* data, size_t size);
// Empties the game folder and the per-user stores, so what one run writes
// (a win.ini growing run after run) never reaches the next.
void FuzzClearFolder();

// The headless engine as the tests set it up (virtual clock, the player's
// build, variables, the command table) on the harness's game folder.
void FuzzHeadlessEngine();
// Forgets the boxes the last run showed and any scripted answers, so every
// box answers its safe choice and the log does not grow without end.
void FuzzClearBoxes();

// Reads the harness input in pieces: a byte, a little-endian 16-bit length,
// a piece of that length (cut at the end), or all that is left.
struct FuzzReader {
  const uint8_t* p;
  size_t left;
  uint8_t Byte() {
    if (!left) return 0;
    left--;
    return *p++;
  }
  uint16_t Word() { return (uint16_t)(Byte() | Byte() << 8); }
  std::vector<uint8_t> Piece(size_t n) {
    if (n > left) n = left;
    std::vector<uint8_t> out(p, p + n);
    p += n, left -= n;
    return out;
  }
  std::vector<uint8_t> Rest() { return Piece(left); }
};
