// Display modes on a real display. A switched mode is shown as desktop full
// screen with scaling, so any sensible size and depth can be offered: the
// list is the display's own sizes and the classic ones, each at 8, 16 and
// 32 bits and the desktop's refresh rate.
#include <algorithm>
#include <vector>

#include "platform/host/sdl_backend.h"

static std::vector<DisplayModeInfo> Modes;

static DisplayModeInfo Desktop() {
  SDL_DisplayMode dm;
  DisplayModeInfo m{1024, 768, 32, 60};
  if (SDL_GetDesktopDisplayMode(0, &dm) == 0) {
    m.width = (DWORD)dm.w;
    m.height = (DWORD)dm.h;
    // Depth 24 in four bytes is what the classic system calls 32 bits.
    m.bitsPerPixel = SDL_BYTESPERPIXEL(dm.format) == 4 ? 32 : SDL_BITSPERPIXEL(dm.format);
    if (dm.refresh_rate > 0) m.frequency = (DWORD)dm.refresh_rate;
  }
  return m;
}

static void BuildList() {
  DisplayModeInfo d = Desktop();
  std::vector<std::pair<DWORD, DWORD>> sizes = {{640, 480}, {800, 600}, {1024, 768}};
  int n = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < n; i++) {
    SDL_DisplayMode dm;
    if (SDL_GetDisplayMode(0, i, &dm) == 0) sizes.push_back({(DWORD)dm.w, (DWORD)dm.h});
  }
  sizes.push_back({d.width, d.height});
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  Modes.clear();
  for (const auto& s : sizes)
    for (DWORD bpp : {8u, 16u, 32u}) Modes.push_back({s.first, s.second, bpp, d.frequency});
}

bool SdlEnumMode(DWORD index, DisplayModeInfo* out) {
  if (index == 0 || Modes.empty()) BuildList();
  if (index >= Modes.size()) return false;
  *out = Modes[index];
  return true;
}

void SdlDesktopMode(DisplayModeInfo* out) { *out = Desktop(); }

LONG SdlSwitchMode(const DisplayModeInfo& m, bool) {
  bool depthOk = m.bitsPerPixel == 8 || m.bitsPerPixel == 16 || m.bitsPerPixel == 24 ||
                 m.bitsPerPixel == 32;
  if (!depthOk || m.width < 320 || m.height < 200 || m.width > 8192 || m.height > 8192)
    return DISP_CHANGE_BADMODE;
  // The real windows follow when the layer reports the windows changed.
  return DISP_CHANGE_SUCCESSFUL;
}

SDL_Rect SdlDesktopBounds() {
  SDL_Rect r{0, 0, 1024, 768};
  if (SDL_GetDisplayBounds(0, &r) != 0) r = SDL_Rect{0, 0, 1024, 768};
  return r;
}
