// Choice screens with text choices (escapes, Shift-JIS, a lead byte at the
// end), plain area choices and icon-data choices whose rectangle lists and
// drawing lists lie in the icon data, some with links and warp points.
#include <string>

#include "fuzz/fuzz_target.h"

namespace {

struct Seed {
  std::vector<uint8_t> bytes;
  void Word(int32_t v) { bytes.insert(bytes.end(), {(uint8_t)v, (uint8_t)(v >> 8)}); }
  void Long(int32_t v) {
    for (int b = 0; b < 4; b++) bytes.push_back((uint8_t)((uint32_t)v >> (8 * b)));
  }
  void Icon(const std::vector<int32_t>& words) {
    Word((int32_t)words.size());
    for (int32_t w : words) Long(w);
  }
  void Text(uint8_t value, const std::string& text) {
    bytes.push_back((uint8_t)(value & ~1));
    bytes.push_back((uint8_t)text.size());
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  void Area(uint8_t kind, const std::vector<int32_t>& v) {
    bytes.push_back(kind | 1);
    for (int32_t x : v) Word(x);
  }
};

}  // namespace

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
  Seed text;
  text.Icon({});
  text.Text(2, "one");
  text.Text(4, "two $NR100");
  text.Text(6, "\x82\xa0\x82\xa2");
  text.Text(8, "cut \x82");
  seeds->push_back({"text", text.bytes});

  Seed area;
  area.Icon({});
  area.Area(0, {1, 0, 0, 0, 40, 16, 1, 0, 0, 1, 0, 16, 1, 0, 0});
  area.Area(2, {2, 1, 0, 20, 40, 16, 2, 0, 0, 2, 0, 16, 2, -2, 0, 0, 1, 0, 0});
  area.Area(4, {3, 2, 50, 20, 40, 16, 1, -1, 0, 1, 0, 0, 1, 0, 0, 30, 30});
  seeds->push_back({"area", area.bytes});

  Seed icon;
  icon.Icon({10, 10, 30, 20, 50, 40, 10, 10, -1,          // 0: rectangles
             -6, 0, 5, 0, 10, 10, 30, 20, -1,              // 9: normal
             -10, 0, 6, 1, 0, 0, 20, 20, -1,               // 18: hover
             -4, 0, -1, 1, 0, 0, 20, 20, 0, 10, 10, -1});  // 27: pressed
  icon.Area(0, {7, 0, -3, 0, 0, 0, 0, 9, 0, 0, 18, 0, 0, 27, 0});
  icon.Area(0, {8, 1, -3, 4, 0, 0, 0, 500, 0, 0, -9, 0, 0, -2, 0});
  icon.Text(2, "mixed");
  seeds->push_back({"icon", icon.bytes});
}
