// Sprite memory files written by SaveSprites from sprites taken in code:
// keyed and opaque, 8-bit and 24-bit, with empty entries between them, and
// one pair relocated as if saved from a block at another address.
#include <cstdio>
#include <random>
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/fuzz_windows.h"
#include "graphics/sprites.h"

// Takes sprites from two randomly filled records, saves them with SaveSprites and reads the two
// files back from the game folder to form each seed. The engine, window and records must exist
// before sprites are taken, and each set is saved and read back before the next one overwrites the
// files. The set with three sprites also yields a second, relocated pair.
static std::vector<uint8_t> ReadGameFile(const std::string& name) {
  std::string path = FuzzGameFolder() + "/game/" + name;
  std::vector<uint8_t> out;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    int c;
    while ((c = fgetc(f)) != EOF) out.push_back((uint8_t)c);
    fclose(f);
  }
  return out;
}

// The header's length goes in low byte first, so the harness knows where the data file starts: 300
// bytes would be stored as 0x2C, 0x01.
static FuzzSeed Seed(const std::string& name, uint8_t blockByte, const std::vector<uint8_t>& header,
                     const std::vector<uint8_t>& data) {
  FuzzSeed s{name, {blockByte, (uint8_t)header.size(), (uint8_t)(header.size() >> 8)}};
  s.bytes.insert(s.bytes.end(), header.begin(), header.end());
  s.bytes.insert(s.bytes.end(), data.begin(), data.end());
  return s;
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  FuzzHeadlessEngine();
  HWND main = FuzzMainWindow(64, 48);
  FuzzMakeRecord(main, 40, 0, 24, 20, 8);
  FuzzMakeRecord(main, 41, 0, 24, 20, 24);
  std::mt19937 rng(3);
  for (int n : {40, 41}) {
    const WindowSurface* s = RecordSurface(n);
    // Just three byte values, so the keys 0 to 2 used below match many pixels of the 8-bit record.
    for (int i = 0; i < s->rowBytes * s->height; i++) s->bits[i] = (BYTE)(rng() % 3);
  }
  struct Take {
    int record, n, key, x, y, w, h;
  };
  const std::vector<std::vector<Take>> sets = {
      {},
      {{40, 0, -1, 0, 0, 4, 4}},
      {{40, 0, 0, 0, 0, 9, 6}, {40, 3, 1, 2, 2, 7, 5}},
      {{41, 1, 2, 0, 0, 5, 5}, {40, 2, -1, 4, 4, 6, 3}, {41, 5, 0, 1, 1, 4, 8}},
  };
  int i = 0;
  for (const auto& set : sets) {
    SpriteAlloc(4096);
    for (const Take& t : set)
      (t.record == 40 ? GetSprite : GetSprite24)(t.record, t.n, t.key, t.x, t.y, t.w, t.h);
    SaveSprites("S.HED", "S.DAT", 0);
    std::vector<uint8_t> header = ReadGameFile("S.HED"), data = ReadGameFile("S.DAT");
    // Block byte 4 makes the harness allocate 256 << 4 = 4096 bytes, the size used here.
    seeds->push_back(Seed("sprites" + std::to_string(i++), 4, header, data));
    if (set.size() == 3) {
      // Saved from a block at 0x00D5A000: the base and every data field.
      uint32_t base = 0x00D5A000;
      for (int b = 0; b < 4; b++) header[12 + b] = (uint8_t)(base >> (8 * b));
      // Entries are 20 bytes with the data field at offset 16; an offset of 0x64 becomes
      // 0x00D5A064. The low count byte is enough, as the sets use entries 0 to 5.
      for (size_t e = 0; e * 20 + 20 <= data.size() && e < header[0]; e++) {
        uint32_t v = 0;
        for (int b = 0; b < 4; b++) v |= (uint32_t)data[e * 20 + 16 + b] << (8 * b);
        v += base;
        for (int b = 0; b < 4; b++) data[e * 20 + 16 + b] = (uint8_t)(v >> (8 * b));
      }
      seeds->push_back(Seed("relocated", 4, header, data));
    }
  }
  SpriteFree();
}
