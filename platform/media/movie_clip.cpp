// Clips: decoders tied to a window and a clock. Pictures are converted into
// a 24-bit surface of the movie's size and stretched onto the child window
// (and onto the top-level window under it, whose image is what a real
// display shows) or fitted into the full-screen popup. Sound reaches the
// mixer through one movie input that sums the running clips; the mixer may
// call it from its own thread, so the table is guarded by a lock that is
// never held while calling into the mixer.
#include "platform/media/movie_clip.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/host/backend.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/path.h"
#include "platform/media/movie_decode.h"
#include "platform/pixels/surface.h"

namespace {

struct Clip {
  MovieClip id = 0;
  MovieDecoder* decoder = nullptr;
  HBITMAP picture = 0, black = 0;
  BYTE* bits = nullptr;
  int width = 0, height = 0, stride = 0;
  bool shown = false;  // the surface holds a picture
  HWND parent = 0, child = 0, screen = 0, drain = 0;
  bool full = false, visible = false;
  bool running = false, sounding = false;
  DWORD startClock = 0;
  int64_t stoppedAt = 0;
  ClipEndHandler onEnd = nullptr;
  void* user = nullptr;
};

std::mutex ClipsLock;  // the table, against the mixer's thread
std::map<MovieClip, std::unique_ptr<Clip>> Clips;
MovieClip NextClip = 1;
bool Pumping = false;

const char* const ChildClass = "TarviMovieWindow";
const char* const ScreenClass = "TarviMovieScreen";

Clip* Find(MovieClip c) {
  auto it = Clips.find(c);
  return it == Clips.end() ? nullptr : it->second.get();
}

Clip* FindByWindow(HWND hwnd) {
  for (auto& kv : Clips)
    if (kv.second->child == hwnd || kv.second->screen == hwnd) return kv.second.get();
  return nullptr;
}

// Set only while a clip sounds, so it plays on.
bool MovieSoundFill(int16_t* out, int frames, void*) {
  static thread_local std::vector<int16_t> part;
  if (part.size() < (size_t)frames * 2) part.resize((size_t)frames * 2);
  std::lock_guard<std::mutex> lock(ClipsLock);
  for (auto& kv : Clips) {
    Clip& c = *kv.second;
    if (!c.sounding) continue;
    int got = MovieDecoderTakeSound(c.decoder, part.data(), frames);
    for (int i = 0; i < got * 2; i++) out[i] = (int16_t)std::clamp((int)out[i] + part[i], -32768, 32767);
  }
  return true;
}

void UpdateSoundInput() {
  bool any;
  {
    std::lock_guard<std::mutex> lock(ClipsLock);
    any = std::any_of(Clips.begin(), Clips.end(), [](auto& kv) { return kv.second->sounding; });
  }
  AudioSetSource(AudioSourceMovie, any ? MovieSoundFill : nullptr, nullptr);
}

void FillBlack(Clip& c, HWND hwnd) {
  RECT r;
  if (!c.black || !GetClientRect(hwnd, &r)) return;
  StretchBlt(hwnd, 0, 0, r.right, r.bottom, c.black, 0, 0, 1, 1, SRCCOPY);
}

// The picture onto the window that shows it now.
void Show(Clip& c) {
  if (!c.shown) return;
  if (c.full) {
    RECT r;
    if (!c.screen || !GetClientRect(c.screen, &r) || r.right < 1 || r.bottom < 1) return;
    // Fitted inside the screen, the movie's shape kept.
    int w = r.right, h = (int)((int64_t)r.right * c.height / c.width);
    if (h > r.bottom) {
      h = r.bottom;
      w = (int)((int64_t)r.bottom * c.width / c.height);
    }
    StretchBlt(c.screen, (r.right - w) / 2, (r.bottom - h) / 2, w, h, c.picture, 0, 0, c.width, c.height, SRCCOPY);
    return;
  }
  RECT r;
  if (!c.child || !IsWindowVisible(c.child) || !GetClientRect(c.child, &r) || r.right < 1 || r.bottom < 1) return;
  StretchBlt(c.child, 0, 0, r.right, r.bottom, c.picture, 0, 0, c.width, c.height, SRCCOPY);
  // A child has no host window of its own: the top-level image under it
  // is what the screen shows.
  HWND top = WindowTopLevel(c.child);
  if (!top || top == c.child) return;
  POINT a{0, 0}, b{0, 0};
  ClientToScreen(c.child, &a);
  ClientToScreen(top, &b);
  StretchBlt(top, a.x - b.x, a.y - b.y, r.right, r.bottom, c.picture, 0, 0, c.width, c.height, SRCCOPY);
}

// Mouse buttons and keys go on to the drain (the parent unless set).
bool IsDrained(UINT msg) {
  return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST);
}

LRESULT ClipWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Clip* c = FindByWindow(hwnd);
  if (msg == WM_PAINT) {
    ValidateRect(hwnd, nullptr);
    if (c) {
      if (hwnd == c->screen) FillBlack(*c, hwnd);
      Show(*c);
    }
    return 0;
  }
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  if (c && IsDrained(msg)) {
    HWND to = c->drain ? c->drain : GetParent(hwnd);
    if (to && IsWindow(to)) {
      if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL) {
        POINT p{(short)LoWord((DWORD)lParam), (short)HiWord((DWORD)lParam)};
        ClientToScreen(hwnd, &p);
        ScreenToClient(to, &p);
        lParam = (LPARAM)MakeLong((WORD)p.x, (WORD)p.y);
      }
      PostMessage(to, msg, wParam, lParam);
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void RegisterClasses() {
  WNDCLASS wc{};
  wc.lpfnWndProc = ClipWindowProc;
  wc.lpszClassName = ChildClass;
  RegisterClass(&wc);  // fails harmlessly when registered already
  wc.lpszClassName = ScreenClass;
  RegisterClass(&wc);
}

// The pictures were copied into the image of the window under the child:
// once the child goes, that window paints itself again from its own
// surface, as the screen would show it after the child is gone.
void ExposeUnder(HWND child) {
  if (!child || !IsWindow(child) || !IsWindowVisible(child)) return;
  HWND parent = GetParent(child), top = WindowTopLevel(child);
  for (HWND h : {parent, top}) {
    if (!h || h == child || !IsWindow(h)) continue;
    InvalidateRect(h, nullptr, FALSE);
  }
}

void DestroyWindows(Clip& c) {
  HWND child = c.child, screen = c.screen;
  c.child = c.screen = 0;
  if (screen && IsWindow(screen)) DestroyWindow(screen);
  ExposeUnder(child);
  if (child && IsWindow(child)) DestroyWindow(child);
}

void ApplyVisibility(Clip& c) {
  if (c.child && IsWindow(c.child) && !(c.visible && !c.full)) ExposeUnder(c.child);
  if (c.child && IsWindow(c.child)) ShowWindow(c.child, c.visible && !c.full ? SW_SHOWNOACTIVATE : SW_HIDE);
  if (c.screen && IsWindow(c.screen)) ShowWindow(c.screen, c.visible && c.full ? SW_SHOWNOACTIVATE : SW_HIDE);
  if (c.visible) Show(c);
}

int Adopt(MovieDecoder* d, MovieClip* out) {
  auto c = std::make_unique<Clip>();
  c->decoder = d;
  c->width = MovieDecoderWidth(d);
  c->height = MovieDecoderHeight(d);
  c->picture = CreateDIBSection(c->width, c->height, 24, &c->bits);
  BYTE* none;
  c->black = CreateDIBSection(1, 1, 24, &none);
  DIBINFO info;
  if (!c->picture || !c->black || !GetDIBInfo(c->picture, &info)) {
    DeleteDIBSection(c->picture);
    DeleteDIBSection(c->black);
    MovieDecoderClose(d);
    return ClipUnplayable;
  }
  c->stride = info.stride;
  c->id = NextClip++;
  *out = c->id;
  {
    std::lock_guard<std::mutex> lock(ClipsLock);
    Clips[c->id] = std::move(c);
  }
  QueueSetPump(ClipPump);
  return ClipOk;
}

}  // namespace

int ClipOpen(const char* path, MovieClip* out) {
  *out = 0;
  std::string host;
  if (!path || !WinPathToHost(path, &host)) return ClipNotFound;
  MovieDecoder* d = MovieDecoderOpenFile(host);
  return d ? Adopt(d, out) : ClipUnplayable;
}

int ClipOpenMemory(const uint8_t* data, size_t size, MovieClip* out) {
  *out = 0;
  MovieDecoder* d = MovieDecoderOpenMemory(data, size);
  return d ? Adopt(d, out) : ClipUnplayable;
}

void ClipClose(MovieClip id) {
  std::unique_ptr<Clip> c;
  {
    std::lock_guard<std::mutex> lock(ClipsLock);
    auto it = Clips.find(id);
    if (it == Clips.end()) return;
    c = std::move(it->second);
    Clips.erase(it);
  }
  UpdateSoundInput();
  DestroyWindows(*c);
  DeleteDIBSection(c->picture);
  DeleteDIBSection(c->black);
  MovieDecoderClose(c->decoder);
}

int ClipNativeSize(MovieClip id, int* width, int* height) {
  Clip* c = Find(id);
  if (!c) return 0;
  *width = c->width;
  *height = c->height;
  return 1;
}

int ClipSetParent(MovieClip id, HWND parent) {
  Clip* c = Find(id);
  if (!c || !IsWindow(parent)) return 0;
  ExposeUnder(c->child);
  if (c->child && IsWindow(c->child)) DestroyWindow(c->child);
  RegisterClasses();
  c->parent = parent;
  c->child = CreateWindowEx(0, ChildClass, "", WS_CHILD, 0, 0, c->width, c->height, parent, 0, 0, nullptr);
  ApplyVisibility(*c);
  return c->child != 0;
}

void ClipSetDrain(MovieClip id, HWND drain) {
  if (Clip* c = Find(id)) c->drain = drain;
}

HWND ClipWindow(MovieClip id) {
  Clip* c = Find(id);
  return c ? c->child : 0;
}

int ClipSetRect(MovieClip id, int x, int y, int w, int h) {
  Clip* c = Find(id);
  if (!c || !c->child || w < 1 || h < 1) return 0;
  ExposeUnder(c->child);
  if (!SetWindowPos(c->child, 0, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE)) return 0;
  if (c->visible && !c->full) Show(*c);
  return 1;
}

int ClipSetFullScreen(MovieClip id, bool on) {
  Clip* c = Find(id);
  if (!c) return 0;
  if (on && !c->screen) {
    RegisterClasses();
    HWND owner = c->parent ? WindowTopLevel(c->parent) : 0;
    c->screen = CreateWindowEx(WS_EX_TOPMOST, ScreenClass, "", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                               GetSystemMetrics(SM_CYSCREEN), owner, 0, 0, nullptr);
    if (!c->screen) return 0;
    FillBlack(*c, c->screen);
  } else if (!on && c->screen) {
    HWND screen = c->screen;
    c->screen = 0;
    DestroyWindow(screen);
  }
  c->full = on;
  ApplyVisibility(*c);
  return 1;
}

int ClipSetVisible(MovieClip id, bool visible) {
  Clip* c = Find(id);
  if (!c) return 0;
  c->visible = visible;
  ApplyVisibility(*c);
  return 1;
}

int ClipPlay(MovieClip id) {
  Clip* c = Find(id);
  if (!c) return 0;
  if (!c->running) {
    c->startClock = ClockNow() - (DWORD)c->stoppedAt;
    std::lock_guard<std::mutex> lock(ClipsLock);
    c->running = c->sounding = true;
  }
  if (!c->visible) ClipSetVisible(id, true);
  // The movie's sound needs the output running, as CD audio and MIDI
  // start it for theirs: nothing else may have played before.
  AudioStart();
  UpdateSoundInput();
  DWORD due;
  ClipPump(&due);
  return 1;
}

int ClipStop(MovieClip id) {
  Clip* c = Find(id);
  if (!c) return 0;
  if (c->running) c->stoppedAt = (int32_t)(ClockNow() - c->startClock);
  {
    std::lock_guard<std::mutex> lock(ClipsLock);
    c->running = c->sounding = false;
  }
  UpdateSoundInput();
  return 1;
}

int ClipRewind(MovieClip id) {
  Clip* c = Find(id);
  if (!c) return 0;
  bool ok;
  {
    // The mixer must not read the decoder while it opens its source again.
    std::lock_guard<std::mutex> lock(ClipsLock);
    ok = MovieDecoderRewind(c->decoder);
    if (!ok) c->running = c->sounding = false;
  }
  c->stoppedAt = 0;
  c->startClock = ClockNow();
  if (!ok) {
    UpdateSoundInput();
    return 0;
  }
  if (c->running) {
    DWORD due;
    ClipPump(&due);
  }
  return 1;
}

int ClipIsRunning(MovieClip id) {
  Clip* c = Find(id);
  return c && c->running;
}

int64_t ClipPosition(MovieClip id) {
  Clip* c = Find(id);
  if (!c) return 0;
  return c->running ? (int32_t)(ClockNow() - c->startClock) : c->stoppedAt;
}

void ClipSetEndHandler(MovieClip id, ClipEndHandler handler, void* user) {
  if (Clip* c = Find(id)) {
    c->onEnd = handler;
    c->user = user;
  }
}

bool ClipPump(DWORD* due) {
  if (Pumping) return false;
  Pumping = true;
  DWORD now = ClockNow();
  bool any = false;
  std::vector<MovieClip> ids;
  for (auto& kv : Clips)
    if (kv.second->running) ids.push_back(kv.first);
  for (MovieClip id : ids) {
    Clip* c = Find(id);
    if (!c || !c->running) continue;
    int64_t at = (int32_t)(now - c->startClock);
    if (MovieDecoderPictureAt(c->decoder, at, c->bits, c->stride)) {
      c->shown = true;
      if (c->visible) Show(*c);
    }
    if (MovieDecoderEnded(c->decoder, at)) {
      ClipStop(id);
      if (c->onEnd) c->onEnd(id, c->user);
      continue;
    }
    int64_t next = MovieDecoderNextDue(c->decoder, at);
    if (next < at) next = at + 10;
    DWORD when = c->startClock + (DWORD)next;
    if (!any || (int32_t)(when - *due) < 0) *due = when;
    any = true;
  }
  Pumping = false;
  return any;
}

int ClipCount() { return (int)Clips.size(); }

void ClipResetAll() {
  std::vector<MovieClip> ids;
  for (auto& kv : Clips) ids.push_back(kv.first);
  for (MovieClip id : ids) ClipClose(id);
  AudioSetSource(AudioSourceMovie, nullptr, nullptr);
}
