// Stores written by the store's own writer: strings (plain, Shift-JIS, with
// line breaks and inner NULs, which go out as hex), numbers, binary data,
// the default value, nested keys and several roots.
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/shell/registry_store.h"

// A literal's bytes, inner NULs included.
template <size_t N>
static std::string Bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}

static void Value(RegKeyNode* key, const std::string& name, DWORD type, const std::string& data) {
  key->values.push_back(RegValue{name, type, data});
}

static void Add(std::vector<FuzzSeed>* seeds, const std::string& name, const RegKeyNode* roots) {
  std::string text = FormatRegText(roots);
  seeds->push_back(FuzzSeed{name, std::vector<uint8_t>(text.begin(), text.end())});
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  RegKeyNode roots[RegRootCount];
  Add(seeds, "empty", roots);
  RegKeyNode* game = AddSubkey(AddSubkey(AddSubkey(&roots[1], "Software"), "tarvi"), "Sample");
  Value(game, "", 1, Bytes("default\0"));
  Value(game, "InstallDir", 1, Bytes("C:\\Games\\サンプル\0"));
  Value(game, "Lines", 1, Bytes("one\r\ntwo\0three\0"));
  Value(game, "Count", 4, Bytes("\x2a\0\0\0"));
  Value(game, "Blob", 3, Bytes("\x00\x01\xfe\xff\"\\=[]"));
  Add(seeds, "game", roots);
  RegKeyNode* deep = &roots[2];
  for (int i = 0; i < 20; i++) deep = AddSubkey(deep, "k" + std::to_string(i));
  Value(deep, "ダミー", 1, Bytes("値\0"));
  AddSubkey(&roots[0], ".so4");
  Add(seeds, "roots", roots);
}
