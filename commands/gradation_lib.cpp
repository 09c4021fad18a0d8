// The gradation copy lib (opcode 209): thin rows over the 24-bit pixel
// operations of graphics/gradation.h and fill_copy.h, the 8-to-24 picture
// loader, the plug-in reload and the registration of a registered
// character. Most rows come in pairs: the first shows the changed rectangle
// on the screen, the second (_nr) only changes the surface.
#include <cstdio>
#include <utility>

#include "core/script/command_frame.h"
#include "commands/command_util.h"
#include "commands/lib_dispatch.h"
#include "core/base/script_vars.h"
#include "core/script/expr.h"
#include "graphics/fill_copy.h"
#include "graphics/gradation.h"
#include "graphics/picture_load.h"
#include "graphics/picture_plugins.h"
#include "platform/windows/box.h"
#include "text/def_moji.h"

namespace {

// Operands are read into an array first: the order of evaluation is the
// instruction's, never the compiler's.
template <int N>
struct Operands {
  int32_t v[N];
  Operands() {
    for (int32_t& x : v) x = EvalExpr();
  }
  int32_t operator[](int i) const { return v[i]; }
};

// The _rgb rows take blue, green and red as three values; the level word
// holds them as a script colour would, blue in bits 16-23.
int32_t RgbLevel(int32_t blue, int32_t green, int32_t red) {
  return (int32_t)((uint32_t)blue * 65536u + (uint32_t)green * 256u + (uint32_t)red);
}

// How many parameters a pixel operation takes.
template <class R, class... A>
constexpr int ParamCount(R (*)(A...)) {
  return (int)sizeof...(A);
}

// A row whose operands are the operation's parameters in their order,
// followed by the update flag `U` where the row has one.
template <auto Op, int... U>
int32_t Row() {
  constexpr int N = ParamCount(Op) - (int)sizeof...(U);
  Operands<N> o;
  [&]<size_t... I>(std::index_sequence<I...>) { Op(o[I]..., U...); }(std::make_index_sequence<N>{});
  return 0;
}

// The same where the level is read as blue, green and red.
template <auto Op, int U>
int32_t RgbRow() {
  constexpr int N = ParamCount(Op) - 1 + 2;
  Operands<N> o;
  [&]<size_t... I>(std::index_sequence<I...>) {
    Op(RgbLevel(o[0], o[1], o[2]), o[I + 3]..., U);
  }(std::make_index_sequence<N - 3>{});
  return 0;
}

int32_t LoadPic8To24() {
  Operands<5> o;
  int32_t n = o[0], key = o[1], mode = o[2];
  SetPic8To24Position(o[3], o[4]);
  char* name = FetchText(WorkText);
  int32_t refs[4];
  bool results = LibOperandPresent();
  if (results)
    for (int32_t& r : refs) r = EvalExprRef();
  // This row speaks the loader's own terms, unlike the picture commands: key
  // -2 none, -1 the picture's own, else a palette index; mode + 1 is the
  // position mode (-2 the picture's place, -1 the given one, 0 both added;
  // any other value lands at the given place, as the decoder takes it).
  int position = mode == -2 ? -1 : mode == 0 ? 1 : 0;
  if (!LoadPicture8To24(name, n, key, position)) {
    QuitProgram();
    return -1;
  }
  if (results)
    for (int i = 0; i < 4; i++) SetVar((uint32_t)refs[i], Pic8To24Placement[i]);
  return 0;
}

int32_t ReloadPlugins() {
  LoadSusiePlugins();
  return 0;
}

// The uninstaller carries no picture plug-ins.
int32_t NoPlugins() { return 0; }

// Rows 37-39 move w x h pixels of three bytes to or from the variables from
// `first` on; a block running past the array is cut to it.
int32_t GetRect24() {
  Operands<5> o;
  int32_t first = EvalExprRef();
  DWORD room = 0;
  BYTE* vars = VarBytes(first, &room);
  if (vars) SaveRect24(o[0], o[1], o[2], o[3], o[4], vars, room);
  return 0;
}

template <int U>
int32_t PutRect24() {
  int32_t first = EvalExprRef();
  Operands<5> o;
  DWORD room = 0;
  const BYTE* vars = VarBytes(first, &room);
  if (vars) RestoreRect24(vars, room, o[0], o[1], o[2], o[3], o[4], U);
  return 0;
}

int32_t SetDefMojiRow() {
  Operands<7> o;
  int32_t x = o[3], y = o[4], size = o[5], ybase = o[6];
  while (!SetDefMoji(o[0], o[1], o[2], x, y, size, ybase)) {
    char text[160];
    snprintf(text, sizeof text, "_set_def_moji 再度登録しますか(x:%d / y:%d / fontsize:%d / ybase:%d )", x, y, size,
             ybase);
    int answer = ErrorBox(text, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDNO) return 0;
    if (answer != IDYES) {
      QuitProgram();
      return -1;
    }
  }
  return 0;
}

const LibRowEntry GradationRows[] = {
    {0, Row<GradationCopy, 1>},         {1, Row<GradationCopy, 0>},
    {2, RgbRow<GradationCopy, 1>},      {3, RgbRow<GradationCopy, 0>},
    {4, Row<GradationCopyKey, 1>},      {5, Row<GradationCopyKey, 0>},
    {6, RgbRow<GradationCopyKey, 1>},   {7, RgbRow<GradationCopyKey, 0>},
    {8, Row<GradationCopyKey2, 1>},     {9, Row<GradationCopyKey2, 0>},
    {10, RgbRow<GradationCopyKey2, 1>}, {11, RgbRow<GradationCopyKey2, 0>},
    {12, Row<GradationCopyKey3, 1>},    {13, Row<GradationCopyKey3, 0>},
    {14, RgbRow<GradationCopyKey3, 1>}, {15, RgbRow<GradationCopyKey3, 0>},
    {16, Row<CmpCopy, 1>},              {17, Row<CmpCopy, 0>},
    {18, Row<BlendCopyConst, 1>},       {19, Row<BlendCopyConst, 0>},
    {20, RgbRow<BlendCopyConst, 1>},    {21, RgbRow<BlendCopyConst, 0>},
    {22, Row<BlendCopyMask, 1>},        {23, Row<BlendCopyMask, 0>},
    {24, Row<BlendCopyMask1, 1>},       {25, Row<BlendCopyMask1, 0>},
    {26, Row<MinChannelCopy, 1>},       {27, Row<MinChannelCopy, 0>},
    {28, Row<MinChannelInPlace, 1>},    {29, Row<MinChannelInPlace, 0>},
    {30, Row<BlitWindowToWindow>},
    {31, Row<BlendCopySelf, 1>},        {32, Row<BlendCopySelf, 0>},
    {33, Row<BlendCopySelfDest, 1>},    {34, Row<BlendCopySelfDest, 0>},
    {35, LoadPic8To24},
    {37, GetRect24},
    {38, PutRect24<1>},                 {39, PutRect24<0>},
    {40, Row<StretchCopyWindow, 1>},    {41, Row<StretchCopyWindow, 0>},
    {42, Row<CopyChannel, 1>},          {43, Row<CopyChannel, 0>},
    {44, Row<SwapChannel, 1>},          {45, Row<SwapChannel, 0>},
    {46, Row<SwapRect24, 1>},           {47, Row<SwapRect24, 0>},
    {48, SetDefMojiRow},
};
const LibRowEntry PluginRows[] = {{36, ReloadPlugins}};
const LibRowEntry NoPluginRows[] = {{36, NoPlugins}};

}  // namespace

extern const LibRowGroup GradationLibRowGroup = {LibGradationCopy, GradationRows, BuildsAll};
extern const LibRowGroup GradationPluginRowGroup = {LibGradationCopy, PluginRows, BuildsNavre | BuildsSetup};
extern const LibRowGroup GradationNoPluginRowGroup = {LibGradationCopy, NoPluginRows, BuildsPeldrin};
