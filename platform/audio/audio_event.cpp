// Auto-reset events on one shared condition variable: waits are rare and
// short-listed (a stream thread waits on two), so one lock for all is enough.
#include "platform/audio/audio_event.h"

#include <condition_variable>
#include <mutex>

struct AudioEventState {
  bool set = false;
};

static std::mutex EventLock;
static std::condition_variable EventChanged;

AudioEvent AudioEventCreate() { return std::make_shared<AudioEventState>(); }

void AudioEventSet(const AudioEvent& event) {
  if (!event) return;
  {
    std::lock_guard<std::mutex> lock(EventLock);
    event->set = true;
  }
  EventChanged.notify_all();
}

int AudioEventIsSet(const AudioEvent& event) {
  std::lock_guard<std::mutex> lock(EventLock);
  return event && event->set ? 1 : 0;
}

int AudioEventWaitAny(const AudioEvent* events, int count, DWORD ms) {
  std::unique_lock<std::mutex> lock(EventLock);
  auto taken = [&]() -> int {
    for (int i = 0; i < count; i++) {
      if (events[i] && events[i]->set) {
        events[i]->set = false;
        return i;
      }
    }
    return -1;
  };
  int index = -1;
  if (ms == 0xFFFFFFFFu) {
    EventChanged.wait(lock, [&] { return (index = taken()) >= 0; });
  } else {
    EventChanged.wait_for(lock, std::chrono::milliseconds(ms), [&] { return (index = taken()) >= 0; });
  }
  return index;
}
