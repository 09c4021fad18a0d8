// The host's mixer: the default ALSA card's simple-mixer elements with a
// playback volume, scaled to 0-65535, and a thread that reports changes.
#include <alsa/asoundlib.h>
#include <poll.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/audio/mixer_internal.h"

namespace {

struct Element {
  snd_mixer_elem_t* elem;
  long min, max;
  // The last value written and the raw value it became: reading the raw
  // value back gives the value written, so a round trip through a coarse
  // element is exact.
  bool written;
  DWORD value;
  long raw;
};

std::mutex AlsaLock;
snd_mixer_t* Mixer = nullptr;
std::vector<Element> Elements;
std::thread Watcher;
std::atomic<bool> WatchStop{false};
std::atomic<void (*)(int)> Changed{nullptr};

long RawOf(const Element& e) {
  long left = 0, right = 0;
  snd_mixer_selem_get_playback_volume(e.elem, SND_MIXER_SCHN_FRONT_LEFT, &left);
  if (snd_mixer_selem_is_playback_mono(e.elem)) return left;
  snd_mixer_selem_get_playback_volume(e.elem, SND_MIXER_SCHN_FRONT_RIGHT, &right);
  return left > right ? left : right;
}

void WatchLoop() {
  while (!WatchStop) {
    std::vector<pollfd> fds;
    {
      std::lock_guard<std::mutex> lock(AlsaLock);
      if (!Mixer) return;
      int n = snd_mixer_poll_descriptors_count(Mixer);
      if (n > 0) {
        fds.resize(n);
        snd_mixer_poll_descriptors(Mixer, fds.data(), n);
      }
    }
    // A short timeout so a stop is seen promptly.
    if (fds.empty() || poll(fds.data(), fds.size(), 100) <= 0) {
      if (fds.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    std::vector<long> before, after;
    {
      std::lock_guard<std::mutex> lock(AlsaLock);
      if (!Mixer) return;
      for (const Element& e : Elements) before.push_back(RawOf(e));
      snd_mixer_handle_events(Mixer);
      for (const Element& e : Elements) after.push_back(RawOf(e));
    }
    // Reported outside the lock: the report takes the lines' lock, and the
    // lines call in here under it.
    void (*report)(int) = Changed.load();
    if (!report) continue;
    for (size_t i = 0; i < before.size() && i < after.size(); i++)
      if (before[i] != after[i]) report((int)i);
  }
}

// The library's own complaints (no card, no such device) would reach
// stderr on every machine without sound; a missing card is an answer here.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void AlsaQuiet() { snd_lib_error_set_handler(Quiet); }

int AlsaMixerOpen(std::vector<std::string>* names) {
  std::lock_guard<std::mutex> lock(AlsaLock);
  names->clear();
  if (!Mixer) {
    snd_lib_error_set_handler(Quiet);
    snd_mixer_t* m = nullptr;
    if (snd_mixer_open(&m, 0) < 0) return 0;
    if (snd_mixer_attach(m, "default") < 0 || snd_mixer_selem_register(m, nullptr, nullptr) < 0 ||
        snd_mixer_load(m) < 0) {
      snd_mixer_close(m);
      return 0;
    }
    Mixer = m;
    Elements.clear();
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(m); e; e = snd_mixer_elem_next(e)) {
      if (!snd_mixer_selem_is_active(e) || !snd_mixer_selem_has_playback_volume(e)) continue;
      Element el{e, 0, 0, false, 0, 0};
      snd_mixer_selem_get_playback_volume_range(e, &el.min, &el.max);
      if (el.max <= el.min) continue;
      Elements.push_back(el);
    }
  }
  for (const Element& e : Elements) names->push_back(snd_mixer_selem_get_name(e.elem));
  return Elements.empty() ? 0 : 1;
}

DWORD AlsaMixerGet(int element) {
  std::lock_guard<std::mutex> lock(AlsaLock);
  if (!Mixer || element < 0 || (size_t)element >= Elements.size()) return 0;
  Element& e = Elements[element];
  long raw = RawOf(e);
  if (e.written && raw == e.raw) return e.value;
  if (raw < e.min) raw = e.min;
  if (raw > e.max) raw = e.max;
  return (DWORD)(((int64_t)(raw - e.min) * 65535 + (e.max - e.min) / 2) / (e.max - e.min));
}

void AlsaMixerSet(int element, DWORD value) {
  std::lock_guard<std::mutex> lock(AlsaLock);
  if (!Mixer || element < 0 || (size_t)element >= Elements.size()) return;
  Element& e = Elements[element];
  if (value > 65535) value = 65535;
  long raw = e.min + (long)(((int64_t)value * (e.max - e.min) + 32767) / 65535);
  snd_mixer_selem_set_playback_volume_all(e.elem, raw);
  e.written = true;
  e.value = value;
  e.raw = raw;
}

void AlsaMixerWatch(void (*changed)(int)) {
  if (changed) {
    Changed = changed;
    if (Watcher.joinable()) return;
    WatchStop = false;
    Watcher = std::thread(WatchLoop);
    return;
  }
  if (!Watcher.joinable()) return;
  WatchStop = true;
  Watcher.join();
  Changed = nullptr;
}

void AlsaMixerClose() {
  AlsaMixerWatch(nullptr);
  std::lock_guard<std::mutex> lock(AlsaLock);
  if (Mixer) snd_mixer_close(Mixer);
  Mixer = nullptr;
  Elements.clear();
}
