// Kernel handles: small numbers that name an object of some kind (a mutex,
// a started process, an open file...). Each kind says how its objects are
// closed, so CloseHandle works for all of them.
#include "platform/kernel/system.h"

#include <mutex>
#include <vector>

struct HandleSlot {
  HandleKind kind;
  uint32_t object;
  HandleCloser closer;
};

static std::mutex HandleLock;
static std::vector<HandleSlot> Slots;  // handle = index * 4 + HandleBase
static constexpr HANDLE HandleBase = 0x40;

HANDLE HandleOpen(HandleKind kind, uint32_t object, HandleCloser closer) {
  std::lock_guard<std::mutex> lock(HandleLock);
  size_t i = 0;
  while (i < Slots.size() && Slots[i].kind != HandleNone) i++;
  if (i == Slots.size()) {
    if (Slots.size() >= 0x1000000) return 0;
    Slots.push_back({});
  }
  Slots[i] = HandleSlot{kind, object, closer};
  return HandleBase + (HANDLE)i * 4;
}

static HandleSlot* Slot(HANDLE h) {
  if (h < HandleBase || (h - HandleBase) % 4 != 0) return nullptr;
  size_t i = (h - HandleBase) / 4;
  if (i >= Slots.size() || Slots[i].kind == HandleNone) return nullptr;
  return &Slots[i];
}

int HandleLookup(HANDLE h, HandleKind kind, uint32_t* object) {
  std::lock_guard<std::mutex> lock(HandleLock);
  HandleSlot* s = Slot(h);
  if (!s || s->kind != kind) return 0;
  if (object) *object = s->object;
  return 1;
}

BOOL CloseHandle(HANDLE h) {
  HandleSlot taken;
  {
    std::lock_guard<std::mutex> lock(HandleLock);
    HandleSlot* s = Slot(h);
    if (!s) return 0;
    taken = *s;
    *s = HandleSlot{HandleNone, 0, nullptr};
  }
  return taken.closer ? taken.closer(taken.object) : 1;
}
