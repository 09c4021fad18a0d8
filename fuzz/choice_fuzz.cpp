// Choice screens as scripts build them: the input is the icon data (a word
// count, then that many 32-bit words), then choices: a kind byte, then for
// an area choice its 15 values as 16-bit signed words (an x of -3 makes it
// an icon-data choice reading rectangles and drawing lists from the data),
// for a text choice a length byte and its bytes (expanded and measured at
// every drawing). The screen is started in both text directions and driven
// by pointer moves, presses, releases and keys over a grid; every index the
// choices carry is checked, so nothing is read or written outside the icon
// data, the list or the surfaces.
#include <cstring>
#include <string>
#include <vector>

#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/fuzz_windows.h"
#include "text/choices.h"
#include "text/select_keys.h"
#include "text/text_attrs.h"
#include "text/wait_mark.h"

static HWND Main;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzHeadlessEngine();
  Main = FuzzMainWindow(96, 64);
  FuzzMakeRecord(Main, 1, 0, 48, 32, 8);
  FuzzMakeRecord(Main, 2, 0, 48, 32, 24);
  CreateSelectLayers(96, 64);
  return 0;
}

static int32_t Signed(FuzzReader& in) { return (int16_t)in.Word(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader in{data, size};
  size_t words = in.Word() % 512;
  std::vector<uint8_t> icon = in.Piece(words * 4);
  IconAlloc((int64_t)icon.size());
  if (!icon.empty()) std::memcpy(IconData.data(), icon.data(), icon.size());

  ClearChoices();
  ClearSelectKeys();
  while (in.left && GetChoiceCount() < 40) {
    uint8_t kind = in.Byte();
    if (kind & 1) {
      int32_t v[15];
      for (int32_t& x : v) x = Signed(in);
      AddAreaChoice(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14]);
      if (kind & 2) SetChoiceLinks(GetChoiceCount() - 1, Signed(in), Signed(in), Signed(in), Signed(in));
      if (kind & 4) SetChoiceWarpPoint(GetChoiceCount() - 1, Signed(in), Signed(in));
    } else {
      std::vector<uint8_t> text = in.Piece(in.Byte() % 40);
      AddTextChoice(kind, std::string(text.begin(), text.end()).c_str());
    }
  }

  for (int vertical = 0; vertical < 2; vertical++) {
    SetTextVertical(vertical);
    ResetWaitState();
    FuzzClearBoxes();
    SetSelectWarp(vertical);
    SetVar(100, (int32_t)size);
    Select(100, 1 | 2 | (int32_t)(size & 0x30) | (vertical ? 0x10000 : 0), EngineColourTable, vertical, 8, 4, 80,
           56);
    PushWaitState(WaitSelect);
    for (int32_t c = -1; c <= GetChoiceCount(); c++) ChoiceWarpPoint(c);
    for (int y = -4; y < 72; y += 6)
      for (int x = -4; x < 104; x += 6) {
        FuzzClearBoxes();
        SelectMouseMove(0, x, y);
        if ((x + y) % 4 == 0) SelectLButtonDown(Main, x, y);
        if ((x + y) % 8 == 0) SelectLButtonUp(Main, x, y);
        if (CurrentWaitState != WaitSelect) PushWaitState(WaitSelect);
      }
    for (void (*key)(HWND) : {SelectDown, SelectUp, SelectLeft, SelectRight, SelectTab, SelectNumpad2,
                              SelectNumpad8, SelectEnterDown, SelectEnterUp, SelectCancel})
      key(Main);
    for (int32_t at = -1; at < (int32_t)words + 2; at += 3) RunDrawList(at);
  }
  SetTextVertical(0);
  ResetWaitState();
  return 0;
}
