// win.ini files as the profile writer leaves them after a few writes, each
// seed asking for one of their keys.
#include <fstream>
#include <iterator>

#include "fuzz/fuzz_target.h"
#include "platform/kernel/path.h"
#include "platform/shell/profile.h"

// Lets the profile writer build win.ini step by step and snapshots the file into a seed after the
// section, key and value, each behind a one-byte count. The order of calls matters, since a seed
// holds just what was written before its Add.
static std::vector<uint8_t> Field(const std::string& s) {
  std::vector<uint8_t> out = {(uint8_t)s.size()};
  out.insert(out.end(), s.begin(), s.end());
  return out;
}

static void Add(std::vector<FuzzSeed>* seeds, const std::string& name, uint8_t mode, const std::string& section,
                const std::string& key, const std::string& value) {
  std::string host;
  WinPathToHost(ProfilePath().c_str(), &host, ResolveNewLeaf);
  std::ifstream in(host, std::ios::binary);
  FuzzSeed s{name, {mode}};
  for (const std::string& field : {section, key, value}) {
    std::vector<uint8_t> f = Field(field);
    s.bytes.insert(s.bytes.end(), f.begin(), f.end());
  }
  s.bytes.insert(s.bytes.end(), std::istreambuf_iterator<char>(in), {});
  seeds->push_back(s);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  FuzzHeadlessEngine();
  WriteProfileStringA("windows", "load", "");
  WriteProfileStringA("windows", "run", "");
  WriteProfileStringA("tarvi", "Folder", "C:\\GAMES\\サンプル");
  WriteProfileStringA("Tarvi", "Mode", "2");
  // The mode's low two bits pick the action and the rest the first read's buffer size: 0x80 writes
  // with 16 bytes, 0x41 removes a key with 8.
  Add(seeds, "read", 0x80, "tarvi", "folder", "D:\\");
  Add(seeds, "remove-key", 0x41, "TARVI", "Mode", "");
  Add(seeds, "remove-section", 0xFA, "windows", "", "");
  WriteProfileStringA("空白", "キー", "値");
  Add(seeds, "sjis", 0x10, "空白", "キー", "新しい値");
}
