// Timers. A timer is a period and a next due time; WM_TIMER is made from it
// only when the queue has nothing else to give, so there is never more than
// one pending message per timer and a slow consumer sees them coalesced.
#include "platform/host/backend.h"
#include "platform/kernel/clock.h"
#include "platform/windows/input.h"

#include <vector>

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  DWORD due;
  TIMERPROC proc;
};

static std::vector<Timer> Timers;
static UINT_PTR NextThreadTimerId = 1;

static Timer* FindTimer(HWND hwnd, UINT_PTR id) {
  for (Timer& t : Timers)
    if (t.hwnd == hwnd && t.id == id) return &t;
  return nullptr;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd != 0 && !IsWindow(hwnd)) return 0;
  if (elapse < USER_TIMER_MINIMUM) elapse = USER_TIMER_MINIMUM;
  if (elapse > 0x7FFFFFFF) elapse = 0x7FFFFFFF;
  if (hwnd == 0) {
    // Timers without a window get an id of their own.
    Timer* t = id ? FindTimer(0, id) : nullptr;
    if (!t) {
      id = NextThreadTimerId++;
      Timers.push_back({0, id, elapse, 0, proc});
      t = &Timers.back();
    }
    t->elapse = elapse;
    t->proc = proc;
    t->due = ClockNow() + elapse;
    return t->id;
  }
  Timer* t = FindTimer(hwnd, id);
  if (!t) {
    Timers.push_back({hwnd, id, elapse, 0, proc});
    t = &Timers.back();
  }
  t->elapse = elapse;
  t->proc = proc;
  t->due = ClockNow() + elapse;
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  for (size_t i = 0; i < Timers.size(); i++) {
    if (Timers[i].hwnd == hwnd && Timers[i].id == id) {
      Timers.erase(Timers.begin() + (ptrdiff_t)i);
      return 1;
    }
  }
  return 0;
}

static bool Wanted(const Timer& t, HWND filter) {
  if (filter == 0) return true;
  if (filter == (HWND)-1) return t.hwnd == 0;
  return t.hwnd == filter || (t.hwnd != 0 && IsChild(filter, t.hwnd));
}

bool TimerTakeDue(HWND filter, DWORD now, bool remove, MSG* out) {
  Timer* best = nullptr;
  for (Timer& t : Timers) {
    if (!Wanted(t, filter) || !TimeReached(now, t.due)) continue;
    if (!best || (int32_t)(t.due - best->due) < 0) best = &t;
  }
  if (!best) return false;
  out->hwnd = best->hwnd;
  out->message = WM_TIMER;
  out->wParam = best->id;
  out->lParam = (LPARAM)best->proc;
  out->time = now;
  out->pt = POINT{0, 0};
  GetCursorPos(&out->pt);
  if (remove) best->due = now + best->elapse;
  return true;
}

bool TimerNextDue(HWND filter, DWORD* due) {
  bool found = false;
  for (const Timer& t : Timers) {
    if (!Wanted(t, filter)) continue;
    if (!found || (int32_t)(t.due - *due) < 0) *due = t.due;
    found = true;
  }
  return found;
}

void TimerKillWindow(HWND hwnd) {
  for (size_t i = Timers.size(); i-- > 0;)
    if (Timers[i].hwnd == hwnd) Timers.erase(Timers.begin() + (ptrdiff_t)i);
}

void TimersReset() {
  Timers.clear();
  NextThreadTimerId = 1;
}
