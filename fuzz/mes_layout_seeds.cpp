// Messages as games write them: plain text, every escape, registered
// characters, new lines, tabs and indents, in both directions and with the
// text styles, in the harness's input form (see mes_layout_fuzz.cpp).
#include <string>

#include "fuzz/fuzz_target.h"

static void Add(std::vector<FuzzSeed>* seeds, const std::string& name, uint8_t mode, uint8_t flags,
                const std::string& text) {
  FuzzSeed s{name, {mode, flags, 0, 0}};
  for (uint16_t v : {10, 10, 200, 64}) s.bytes.push_back((uint8_t)v), s.bytes.push_back((uint8_t)(v >> 8));
  s.bytes.push_back(40);  // tab step
  s.bytes.push_back(16);  // reserve
  s.bytes.insert(s.bytes.end(), text.begin(), text.end());
  seeds->push_back(s);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  const std::string texts[] = {
      "「あいうえおかきくけこさしすせそ」-たちつてと/なにぬねの",
      "$C0=2色$C6=0$C4=1太字$BR50=7$M3$.5$H0続き$W500待ち$G3登録",
      "_タブ|字下げ/二行目$$$-$/、。！？",
      "$bR$c$G$H$M$W$B$Cx$G99$H5$",
      "ABCdef123 half width ｱｲｳ",
  };
  int i = 0;
  for (const std::string& t : texts) {
    Add(seeds, "h" + std::to_string(i), 0, 3, t);
    Add(seeds, "v" + std::to_string(i), 1, 7, t);
    Add(seeds, "d" + std::to_string(i), 4 | 8, 11, t);
    Add(seeds, "e" + std::to_string(i), 2, 15, t);
    i++;
  }
}
