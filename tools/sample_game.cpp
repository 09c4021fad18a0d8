// Writes the sample game that the README's run command plays: a
// configuration file and a first script that counts in a loop, expands the
// result into string variables and ends. The script is assembled with the
// test script builder and packed with the engine's own LZSS encoder, exactly
// as a game's files are stored.
//
//   sample_game OUTDIR    writes OUTDIR/NAVRE.cfg and OUTDIR/INIT.SO4
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/lzss.h"
#include "tests/support/script_builder.h"

using namespace sb;

// Variables and strings the script uses.
static constexpr uint32_t Counter = 100;
static constexpr uint32_t Sum = 101;
static constexpr uint32_t Limit = 102;

static std::vector<uint8_t> SampleScript() {
  Script s;
  s.Op(0x200).Ref(Counter).Value(0);
  s.Op(0x200).Ref(Sum).Value(0);
  s.Op(0x200).Ref(Limit).Value(10);
  s.Label("loop");
  s.Op(0x20C).Ref(Sum).Value(Var(Sum)).Value(Var(Counter));
  s.Op(0x20C).Ref(Counter).Value(Var(Counter)).Value(1);
  s.Op(0x24E).LabelRef("loop").Value(Var(Counter) < Var(Limit));
  // String 0: "合計 45 (１０回)"; string 1 quotes string 0 through a reference.
  s.Op(0x237).Value(0).Value(0).Str("合計 $AR101 ($NR100回)");
  s.Op(0x237).Value(1).Value(0).Str("[`0]");
  s.End();
  return s.Build();
}

// Entries in the file's line order: 1-8, 18, 9-17, 19. Shift-JIS, CR LF.
static std::string SampleConfig() {
  const char* lines[] = {
      "tarvi sample",        // 1 caption
      "800", "600",          // 2, 3 script area
      "42000", "30096",      // 4, 5 variable counts
      "INIT.SO4",            // 6 first script
      "", "",                // 7, 8 no archive: loose files
      "",                    // 18
      "",                    // 9 no install folder in the registry
      "1632", "1204",        // 10, 11 text surface
      "NAVRE.VER",           // 12 version file
      "1632", "1204",        // 13, 14 choice layers
      "",                    // 15 no CD-ROM folder
      "tarvi sample",        // 16 disc prompt caption
      "【ＧＡＭＥＤＩＳＣ】を入れてください(ドライブを指定して下さい)",  // 17
      "TARVI_*_SAMPLE",      // 19 mutex, named after the program
  };
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

static bool WriteFile(const std::filesystem::path& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);

  std::vector<uint8_t> text = SampleScript();
  std::vector<uint8_t> packed(text.size() + text.size() / 8 + 64);
  DWORD size = LzssEncode(text.data(), (DWORD)text.size(), packed.data(), (DWORD)packed.size());
  if (size == 0) {
    std::fprintf(stderr, "sample_game: packing the script failed\n");
    return 1;
  }
  // The data tools store the body's length in the first word, which is what
  // marks a file as packed; the engine's encoder stores the total.
  DWORD body = size - LzssHeaderSize;
  for (int i = 0; i < 4; i++) packed[i] = (uint8_t)(body >> (8 * i));
  std::string config = SampleConfig();
  if (!WriteFile(dir / "INIT.SO4", packed.data(), size) || !WriteFile(dir / "NAVRE.cfg", config.data(), config.size())) {
    std::fprintf(stderr, "sample_game: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
