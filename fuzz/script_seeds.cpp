// Texts from the script builder covering what a game's text holds:
// arithmetic and the counting loop, strings with expansion, while, if, for,
// switch, do, gosub and goto, a gosub text, and the three builds; an
// in-place statement whose operand assigns its own variable, in a loop; and
// random texts of every loop shape (tests/support/random_script.h), run
// slice by slice and one instruction at a time.
#include "fuzz/fuzz_target.h"
#include "tests/support/random_script.h"
#include "tests/support/script_builder.h"

using namespace sb;

static void Set(Script& s, uint32_t n, const sb::Expr& value) { s.Op(0x200).Ref(n).Value(value); }
static void Inc(Script& s, uint32_t n) { s.Op(0x25C).Ref(n); }

static Script CountingLoop() {
  Script s;
  Set(s, 10, 0);
  s.Label("loop");
  s.Op(0x20C).Ref(10).Value(Var(10)).Value(1);
  s.Op(0x24E).LabelRef("loop").Value(Var(10) < 200);
  return s;
}

static Script GameLike() {
  Script s;
  Set(s, 10, 0);
  s.Op(0x222).Value(Var(10) < 5);  // while
  Inc(s, 10);
  s.Op(0x228).Value(Var(10) == 3);  // if
  Set(s, 11, 1);
  s.Op(0x22A);  // else
  Set(s, 12, Var(12) + Var(10));
  s.Op(0x22D);  // endif
  s.Op(0x224).Dword(0);  // endwhile
  s.Op(0x237).Value(0).Value(0).Str("合計$AR10");
  s.Op(0x22E).Ref(13).Value(0).Value(4).Value(1);  // for
  s.Op(0x21D).Value(Var(13));  // switch
  s.Op(0x21F).Value(1);  // case
  Set(s, 14, 1);
  s.Op(0x221);  // break
  s.Op(0x220);  // default
  Inc(s, 15);
  s.Op(0x21E).Dword(0).Byte(0);  // endswitch
  s.Op(0x22F).Dword(0).Dword(0).Dword(0).Dword(0);  // endfor
  s.Op(0x21B).LabelRef("sub");  // gosub
  s.Op(0x225);  // do
  Inc(s, 16);
  s.Op(0x226).Dword(0).Value(Var(16) < 3);  // loop
  Set(s, 17, Deref(Const(16)) * 100 + Var(10) / 2 % 7 - -Var(10));
  s.End();
  s.Label("sub");
  Set(s, 18, (Var(10) << 2) ^ 0x55);
  s.Op(0x21C);  // return
  return s;
}

static Script Texts() {
  Script s;
  s.Op(0x237).Value(1).Value(0).Str("漢字とかな ABC");
  s.Op(0x237).Value(1).Value(1).Str("$AR1 と $AS1,0");
  s.Op(29).Str("SUB.SO4");  // a gosub text that is not there
  return s;
}

// V121 = 7; while V20 < 3: V115 = 100; V115 -= (V115 := V121); V116 += V115.
static Script InPlaceLoop() {
  Script s;
  Set(s, 121, 7);
  s.Op(0x222).Value(Var(20) < 3);
  Set(s, 115, 100);
  s.Op(0x26A).Ref(115).Value(Assign(Var(115), Var(121)));
  s.Op(0x269).Ref(116).Value(Var(115));
  Inc(s, 20);
  s.Op(0x224).Dword(0);
  return s;
}

static void Add(std::vector<FuzzSeed>* seeds, const std::string& name, Script& s) {
  std::vector<uint8_t> text = s.Build();
  for (uint8_t config : {0, 1, 2, 12, 16}) {
    FuzzSeed seed{name + "-" + std::to_string(config), {config}};
    seed.bytes.insert(seed.bytes.end(), text.begin(), text.end());
    seeds->push_back(seed);
  }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  Script loop = CountingLoop(), game = GameLike(), texts = Texts(), inPlace = InPlaceLoop();
  Add(seeds, "loop", loop);
  Add(seeds, "game", game);
  Add(seeds, "texts", texts);
  Add(seeds, "in-place", inPlace);
  for (uint64_t k = 1; k <= 24; k++) {
    uint8_t config = k % 2 ? 16 : 0;
    FuzzSeed seed{"random-" + std::to_string(k), {config}};
    std::vector<uint8_t> text = sb::RandomScriptText(k);
    seed.bytes.insert(seed.bytes.end(), text.begin(), text.end());
    seeds->push_back(seed);
  }
}
