// Archives from the test archive writer: loose parts (with and without the
// metadata) and appended to a small program, holding plain, packed and
// empty members under ASCII, full-length and Shift-JIS names.
#include "files/lzss.h"
#include "fuzz/fuzz_target.h"
#include "tests/support/archive_writer.h"

static TestArchive Sample(int variant) {
  TestArchive a;
  a.Add("INIT.SO4", std::string("plain member bytes\r\n"));
  std::vector<uint8_t> text(300);
  for (size_t i = 0; i < text.size(); i++) text[i] = (uint8_t)("abcabcabd"[i % 9]);
  a.Add("TEXT.TXT", PackToolStream(text));
  if (variant > 0) {
    a.Add("LONGNAMEXX.BMP", std::vector<uint8_t>(40, 0x55));  // 14 bytes: no NUL in the field
    a.Add("空.DAT", std::vector<uint8_t>());
    a.Add("init.so4", std::string("a second record of the same name"));
  }
  if (variant > 1) {
    std::vector<uint8_t> packed(text.size() + 64);
    DWORD n = LzssEncode(text.data(), (DWORD)text.size(), packed.data(), (DWORD)packed.size());
    packed.resize(n);
    a.Add("ENC.TXT", packed);
  }
  return a;
}

static void Add(std::vector<FuzzSeed>* seeds, const std::string& name, uint8_t mode, const std::vector<uint8_t>& body) {
  FuzzSeed s{name, {mode}};
  s.bytes.insert(s.bytes.end(), body.begin(), body.end());
  seeds->push_back(s);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  for (int variant = 0; variant < 3; variant++) {
    TestArchive a = Sample(variant);
    std::vector<uint8_t> loose = {(uint8_t)a.lst.size(), (uint8_t)(a.lst.size() >> 8), (uint8_t)a.tag.size(),
                                  (uint8_t)(a.tag.size() >> 8)};
    loose.insert(loose.end(), a.lst.begin(), a.lst.end());
    loose.insert(loose.end(), a.tag.begin(), a.tag.end());
    loose.insert(loose.end(), a.dat.begin(), a.dat.end());
    std::string v = std::to_string(variant);
    Add(seeds, "loose" + v, 0, loose);
    Add(seeds, "loose-notag" + v, 2, loose);
    Add(seeds, "loose-strict" + v, 4, loose);
    Add(seeds, "appended" + v, 1, AppendArchive(std::vector<uint8_t>(100 + variant, 'P'), a));
  }
}
