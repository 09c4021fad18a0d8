// The plug-in list: every "*.spi" beside the program that loads and has the
// three required exports, in the order the folder listing gives them.
#include "graphics/picture_plugins.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "files/load_file.h"
#include "graphics/bmp_read.h"
#include "graphics/picture_plugin.h"
#include "platform/kernel/files.h"
#include "platform/kernel/module.h"
#include "platform/kernel/path.h"
#include "platform/kernel/sjis.h"
#include "platform/windows/box.h"

// Keeps the loaded plug-ins and draws pictures through them. An entry holds a module together with
// its exports, since those pointers are valid only while the module stays loaded. LoadSusiePlugins
// rebuilds the shared list, and LoadGraphSusie walks it in order until one plug-in accepts the
// file, then passes the returned bitmap to DrawDib24. With an empty list, a file that loads ends
// in the error box.
struct SusiePlugin {
  HMODULE module;
  SpiGetPluginInfo getPluginInfo;
  SpiIsSupported isSupported;
  SpiGetPictureInfo getPictureInfo;
  SpiGetPicture getPicture;
};

static std::vector<SusiePlugin> SusiePlugins;

constexpr size_t SpiHeadSize = 2048;

void UnloadSusiePlugins() {
  for (SusiePlugin& p : SusiePlugins) FreeLibrary(p.module);
  SusiePlugins.clear();
}

int SusiePluginCount() { return (int)SusiePlugins.size(); }

// The program's folder with its trailing backslash ("G:\GAME\").
static std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(path, MAX_PATH);
  size_t cut = 0;
  for (size_t i = 0; path[i]; i++) {
    // The second byte of a Shift-JIS character can equal a backslash (0x95 0x5C), so both bytes
    // are skipped. Testing path[i + 1] keeps the skip from passing the terminator.
    if (IsSjisLead((unsigned char)path[i]) && path[i + 1]) {
      i++;
      continue;
    }
    // For "G:\GAME\A.EXE" cut ends at 8, just after the last backslash.
    if (path[i] == '\\') cut = i + 1;
  }
  return std::string(path, cut);
}

void LoadSusiePlugins() {
  // Emptying the list first keeps a repeated call from listing a plug-in twice.
  UnloadSusiePlugins();
  std::string folder = ProgramFolder();
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "*.spi").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    HMODULE module = LoadLibraryA((folder + found.cFileName).c_str());
    if (!module) continue;
    SusiePlugin p;
    p.module = module;
    p.getPluginInfo = (SpiGetPluginInfo)GetProcAddress(module, "GetPluginInfo");
    p.isSupported = (SpiIsSupported)GetProcAddress(module, "IsSupported");
    p.getPictureInfo = (SpiGetPictureInfo)GetProcAddress(module, "GetPictureInfo");
    p.getPicture = (SpiGetPicture)GetProcAddress(module, "GetPicture");
    // getPluginInfo may be null in a listed entry.
    if (p.isSupported && p.getPictureInfo && p.getPicture)
      SusiePlugins.push_back(p);
    else
      FreeLibrary(module);
  } while (FindNextFileA(find, &found));
  FindClose(find);
}

int LoadGraphSusie(const char* name, int n, int32_t key, int positionMode, int x, int y, int32_t* width,
                   int32_t* height) {
  FileBuffer image;
  if (!LoadFileAlloc(name, &image, LoadRaw)) return 0;
  size_t size = gLoadedSize;
  BYTE head[SpiHeadSize] = {};
  // A file shorter than SpiHeadSize leaves zeros in the rest of head.
  memcpy(head, image.data(), std::min(size, SpiHeadSize));
  const SusiePlugin* chosen = nullptr;
  for (const SusiePlugin& p : SusiePlugins)
    if (p.isSupported(name, head)) {
      chosen = &p;
      break;
    }
  void* info = nullptr;
  void* bits = nullptr;
  // Starts as failed, so a file no plug-in accepts, or one too long for the int32_t length,
  // reaches the same box.
  int32_t failed = 1;
  if (chosen && size <= INT32_MAX)
    failed = chosen->getPicture((const char*)image.data(), (int32_t)size, 1, &info, &bits, nullptr, 0);
  FreeFileAlloc(&image);
  // A plug-in that failed may have left anything in the two places.
  if (failed) {
    ErrorBox2(name, " をロードすることは出来ません(命令:loadgrph)", MB_ICONEXCLAMATION);
    return 0;
  }
  int result = 0;
  if (!info || !bits)
    ErrorBox2(name, " をロードすることは出来ません(命令:loadgrph)", MB_ICONEXCLAMATION);
  else
    result = DrawDib24(name, (const BYTE*)info, HeapBlockSize(info), (const BYTE*)bits, HeapBlockSize(bits), n,
                       key, positionMode, x, y, width, height);
  // free ignores null, so this also covers a plug-in that returned just one block.
  free(info);
  free(bits);
  return result;
}
