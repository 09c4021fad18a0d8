// The gradation copy lib (opcode 209): thin rows over the 24-bit pixel
// operations of graphics/gradation.h and fill_copy.h, the 8-to-24 picture
// loader, the plug-in reload and the registration of a registered
// character. Most rows come in pairs: the first shows the changed rectangle
// on the screen, the second (_nr) only changes the surface.
#include <cstdio>

#include "commands/command_frame.h"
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

template <int U>
int32_t GradCopy() {
  Operands<9> o;
  GradationCopy(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], U);
  return 0;
}

template <int U>
int32_t GradCopyRgb() {
  Operands<11> o;
  GradationCopy(RgbLevel(o[0], o[1], o[2]), o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], U);
  return 0;
}

template <int U>
int32_t GradCopyKey() {
  Operands<10> o;
  GradationCopyKey(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], U);
  return 0;
}

template <int U>
int32_t GradCopyKeyRgb() {
  Operands<12> o;
  GradationCopyKey(RgbLevel(o[0], o[1], o[2]), o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], U);
  return 0;
}

template <int U>
int32_t GradCopyKey2() {
  Operands<11> o;
  GradationCopyKey2(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], U);
  return 0;
}

template <int U>
int32_t GradCopyKey2Rgb() {
  Operands<13> o;
  GradationCopyKey2(RgbLevel(o[0], o[1], o[2]), o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12],
                    U);
  return 0;
}

template <int U>
int32_t GradCopyKey3() {
  Operands<14> o;
  GradationCopyKey3(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12], o[13], U);
  return 0;
}

template <int U>
int32_t GradCopyKey3Rgb() {
  Operands<16> o;
  GradationCopyKey3(RgbLevel(o[0], o[1], o[2]), o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12],
                    o[13], o[14], o[15], U);
  return 0;
}

template <int U>
int32_t CmpCopyRow() {
  Operands<11> o;
  CmpCopy(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], U);
  return 0;
}

template <int U>
int32_t BlendCopy() {
  Operands<12> o;
  BlendCopyConst(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], U);
  return 0;
}

template <int U>
int32_t BlendCopyRgb() {
  Operands<14> o;
  BlendCopyConst(RgbLevel(o[0], o[1], o[2]), o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12],
                 o[13], U);
  return 0;
}

template <int U>
int32_t BlendMask() {
  Operands<14> o;
  BlendCopyMask(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12], o[13], U);
  return 0;
}

template <int U>
int32_t BlendMask1() {
  Operands<15> o;
  BlendCopyMask1(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12], o[13], o[14],
                 U);
  return 0;
}

template <int U>
int32_t MinChannel() {
  Operands<14> o;
  MinChannelCopy(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12], o[13], U);
  return 0;
}

template <int U>
int32_t MinChannelSelf() {
  Operands<10> o;
  MinChannelInPlace(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], U);
  return 0;
}

int32_t BlitWindow() {
  Operands<8> o;
  BlitWindowToWindow(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
  return 0;
}

template <int U>
int32_t BlendSelf() {
  Operands<11> o;
  BlendCopySelf(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], U);
  return 0;
}

template <int U>
int32_t BlendSelfDest() {
  Operands<8> o;
  BlendCopySelfDest(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], U);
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

template <int U>
int32_t StretchCopy() {
  Operands<10> o;
  StretchCopyWindow(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], U);
  return 0;
}

template <int U>
int32_t CopyChannelRow() {
  Operands<10> o;
  CopyChannel(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], U);
  return 0;
}

template <int U>
int32_t SwapChannelRow() {
  Operands<10> o;
  SwapChannel(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], U);
  return 0;
}

template <int U>
int32_t SwapRect() {
  Operands<8> o;
  SwapRect24(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], U);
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
    {0, GradCopy<1>},         {1, GradCopy<0>},
    {2, GradCopyRgb<1>},      {3, GradCopyRgb<0>},
    {4, GradCopyKey<1>},      {5, GradCopyKey<0>},
    {6, GradCopyKeyRgb<1>},   {7, GradCopyKeyRgb<0>},
    {8, GradCopyKey2<1>},     {9, GradCopyKey2<0>},
    {10, GradCopyKey2Rgb<1>}, {11, GradCopyKey2Rgb<0>},
    {12, GradCopyKey3<1>},    {13, GradCopyKey3<0>},
    {14, GradCopyKey3Rgb<1>}, {15, GradCopyKey3Rgb<0>},
    {16, CmpCopyRow<1>},      {17, CmpCopyRow<0>},
    {18, BlendCopy<1>},       {19, BlendCopy<0>},
    {20, BlendCopyRgb<1>},    {21, BlendCopyRgb<0>},
    {22, BlendMask<1>},       {23, BlendMask<0>},
    {24, BlendMask1<1>},      {25, BlendMask1<0>},
    {26, MinChannel<1>},      {27, MinChannel<0>},
    {28, MinChannelSelf<1>},  {29, MinChannelSelf<0>},
    {30, BlitWindow},
    {31, BlendSelf<1>},       {32, BlendSelf<0>},
    {33, BlendSelfDest<1>},   {34, BlendSelfDest<0>},
    {35, LoadPic8To24},
    {37, GetRect24},
    {38, PutRect24<1>},       {39, PutRect24<0>},
    {40, StretchCopy<1>},     {41, StretchCopy<0>},
    {42, CopyChannelRow<1>},  {43, CopyChannelRow<0>},
    {44, SwapChannelRow<1>},  {45, SwapChannelRow<0>},
    {46, SwapRect<1>},        {47, SwapRect<0>},
    {48, SetDefMojiRow},
};
const LibRowEntry PluginRows[] = {{36, ReloadPlugins}};
const LibRowEntry NoPluginRows[] = {{36, NoPlugins}};

}  // namespace

extern const LibRowGroup GradationLibRowGroup = {LibGradationCopy, GradationRows, BuildsAll};
extern const LibRowGroup GradationPluginRowGroup = {LibGradationCopy, PluginRows, BuildsNavre | BuildsSetup};
extern const LibRowGroup GradationNoPluginRowGroup = {LibGradationCopy, NoPluginRows, BuildsPeldrin};
