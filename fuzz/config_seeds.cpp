// Configuration files as the sample game's writer lays them out (entries in
// file order, CR LF), with a program name for "*", plus variants with LF
// line ends, a 0x1A end and over-long lines.
#include <string>

#include "core/base/config.h"
#include "fuzz/fuzz_target.h"

static std::string Lines(const char* const* lines, const char* end) {
  std::string text;
  for (int i = 0; i < ConfigEntryCount; i++) text += std::string(lines[i]) + end;
  return text;
}

static void Add(std::vector<FuzzSeed>* seeds, const std::string& name, uint8_t base, const std::string& text) {
  FuzzSeed s{name, {base}};
  s.bytes.insert(s.bytes.end(), text.begin(), text.end());
  seeds->push_back(s);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  const char* lines[ConfigEntryCount] = {
      "tarvi sample *", "800", "600", "42000", "30096", "INIT.SO4", "DATA.DAT", "DATA.LST", "DATA.TAG",
      "Software\\tarvi\\*", "1632", "1204", "NAVRE.VER", "1632", "1204", "Software\\tarvi\\CD",
      "tarvi sample", "【ＧＡＭＥＤＩＳＣ】を入れてください(ドライブを指定して下さい)", "TARVI_*_SAMPLE"};
  Add(seeds, "sample", 10, Lines(lines, "\r\n"));
  Add(seeds, "sample-lf", 11, Lines(lines, "\n"));
  Add(seeds, "sample-eof", 199, Lines(lines, "\r\n").substr(0, 60) + "\x1a" + "after the end");
  std::string longLine(300, '*');
  Add(seeds, "long-stars", 150, longLine + "\r\n" + std::string(600, 'x') + "\r\n");
  Add(seeds, "empty", 0, "");
}
