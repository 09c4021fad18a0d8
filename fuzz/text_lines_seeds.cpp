// Texts with every kind of line break the reader knows, Shift-JIS lines, an
// end-of-file byte, and a packed text made by the engine's encoder.
#include <string>

#include "files/lzss.h"
#include "fuzz/fuzz_target.h"

static void Add(std::vector<FuzzSeed>* seeds, const std::string& name, uint8_t small, const std::string& text) {
  FuzzSeed s{name, {small}};
  s.bytes.insert(s.bytes.end(), text.begin(), text.end());
  seeds->push_back(s);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  Add(seeds, "crlf", 5, "first line\r\nsecond\r\n\r\nlast");
  Add(seeds, "lfcr", 3, "one\n\rtwo\n\rthree\n");
  Add(seeds, "lone", 7, "a\rb\nc\r");
  Add(seeds, "sjis", 4, "日本語の行です\r\nかな\x82\r\n");
  Add(seeds, "eof", 9, "before\r\n\x1a" "after\r\n");
  Add(seeds, "empty", 0, "");
  std::string text;
  for (int i = 0; i < 30; i++) text += "行 " + std::to_string(i) + " of a packed text\r\n";
  std::vector<uint8_t> packed(text.size() + 64);
  DWORD n = LzssEncode((const BYTE*)text.data(), (DWORD)text.size(), packed.data(), (DWORD)packed.size());
  // The packed test wants the body's length in the first word, as the data
  // tools store it.
  DWORD body = n - LzssHeaderSize;
  for (int i = 0; i < 4; i++) packed[i] = (uint8_t)(body >> (8 * i));
  Add(seeds, "packed", 6, std::string(packed.begin(), packed.begin() + n));
}
