// The message queue of the GUI thread. Posted messages and host input wait
// here in arrival order; any thread may post (a lock and a condition
// variable guard the queue), only the GUI thread takes. Taking looks, in
// this order, at queued messages, WM_QUIT, windows that need painting and
// due timers, so WM_TIMER only comes when nothing else is there.
#include "platform/host/backend.h"
#include "platform/kernel/report.h"
#include "platform/kernel/clock.h"
#include "platform/windows/input.h"
#include "platform/kernel/sjis.h"

#include <condition_variable>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

struct QueueEntry {
  MSG msg;
  uint64_t seq;
  RawKind raw;
  bool fromInput;
};

static std::mutex QueueLock;
static std::condition_variable QueueCond;
static std::deque<QueueEntry> Queue;
static std::unordered_set<HWND> AliveWindows;
static uint64_t NextSeq = 1;
static uint64_t PostCount = 0;
static bool QuitPending = false;
static int QuitCode = 0;
static DWORD LastMessageTime = 0;
static std::vector<std::string> RegisteredNames;

void QueueReset() {
  std::lock_guard<std::mutex> lock(QueueLock);
  Queue.clear();
  AliveWindows.clear();
  QuitPending = false;
  QuitCode = 0;
  LastMessageTime = 0;
  RegisteredNames.clear();
}

bool QueueHolds(bool (*match)(RawKind raw, const MSG& msg, HWND hwnd), HWND hwnd) {
  std::lock_guard<std::mutex> lock(QueueLock);
  for (const QueueEntry& e : Queue)
    if (match(e.raw, e.msg, hwnd)) return true;
  return false;
}

void QueueWindowAlive(HWND hwnd, bool alive) {
  std::lock_guard<std::mutex> lock(QueueLock);
  if (alive)
    AliveWindows.insert(hwnd);
  else
    AliveWindows.erase(hwnd);
}

int QueueWaitForPost(int realMs) {
  std::unique_lock<std::mutex> lock(QueueLock);
  uint64_t seen = PostCount;
  return QueueCond.wait_for(lock, std::chrono::milliseconds(realMs),
                            [&] { return PostCount != seen; })
             ? 1
             : 0;
}

void QueueWake() {
  {
    std::lock_guard<std::mutex> lock(QueueLock);
    PostCount++;
  }
  QueueCond.notify_all();
}

static void Push(const MSG& msg, RawKind raw) {
  {
    std::lock_guard<std::mutex> lock(QueueLock);
    if (raw == RawMouse && msg.message == WM_MOUSEMOVE && !Queue.empty()) {
      // Pointer moves not yet taken collapse into the latest one.
      QueueEntry& last = Queue.back();
      if (last.raw == RawMouse && last.msg.message == WM_MOUSEMOVE) {
        last.msg = msg;
        PostCount++;
        QueueCond.notify_all();
        return;
      }
    }
    Queue.push_back({msg, NextSeq++, raw, false});
    PostCount++;
  }
  QueueCond.notify_all();
  if (Backend()->Wake) Backend()->Wake();
}

void QueuePostRaw(RawKind kind, UINT message, WPARAM wParam, LPARAM lParam, POINT pt) {
  MSG m{0, message, wParam, lParam, ClockNow(), pt};
  Push(m, kind);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd != 0) {
    std::lock_guard<std::mutex> lock(QueueLock);
    if (!AliveWindows.count(hwnd)) return 0;
  }
  MSG m{hwnd, msg, wParam, lParam, ClockNow(), POINT{0, 0}};
  GetCursorPos(&m.pt);
  Push(m, RawNone);
  return 1;
}

void PostQuitMessage(int exitCode) {
  {
    std::lock_guard<std::mutex> lock(QueueLock);
    QuitPending = true;
    QuitCode = exitCode;
    PostCount++;
  }
  QueueCond.notify_all();
}

static bool RangeHas(UINT min, UINT max, UINT msg) {
  if (min == 0 && max == 0) return true;
  return msg >= min && msg <= max;
}

static bool WindowWanted(HWND filter, HWND hwnd) {
  if (filter == 0) return true;
  if (filter == (HWND)-1) return hwnd == 0;
  return hwnd == filter || IsChild(filter, hwnd);
}

// Index of the entry with sequence `seq`, or -1 when a nested call took it.
static long FindSeq(uint64_t seq) {
  for (size_t i = 0; i < Queue.size(); i++)
    if (Queue[i].seq == seq) return (long)i;
  return -1;
}

static void EraseSeq(uint64_t seq) {
  std::lock_guard<std::mutex> lock(QueueLock);
  long i = FindSeq(seq);
  if (i >= 0) Queue.erase(Queue.begin() + i);
}

static bool (*IdlePump)(DWORD* due) = nullptr;
void QueueSetPump(bool (*pump)(DWORD* due)) { IdlePump = pump; }

// One look at everything the caller may take; no waiting.
static bool TakeMessage(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  if (Backend()->PumpInput) Backend()->PumpInput();
  DWORD pumpDue;
  if (IdlePump) IdlePump(&pumpDue);
  size_t i = 0;
  for (;;) {
    QueueEntry e;
    {
      std::lock_guard<std::mutex> lock(QueueLock);
      if (i >= Queue.size()) break;
      e = Queue[i];
    }
    if (e.raw != RawNone) {
      // Host input becomes a message only now, against the windows as they
      // stand when the program takes it. Cooking sends WM_NCHITTEST, which
      // may re-enter the queue, so the entry is found again by its number.
      MSG m = e.msg;
      bool hooked = false;
      bool keep = InputCook(e.raw, &m, &hooked);
      std::lock_guard<std::mutex> lock(QueueLock);
      long at = FindSeq(e.seq);
      if (at < 0) {
        i = 0;
        continue;
      }
      if (!keep) {
        Queue.erase(Queue.begin() + at);
        i = (size_t)at;
        continue;
      }
      Queue[at].msg = m;
      Queue[at].raw = RawNone;
      Queue[at].fromInput = true;
      e = Queue[at];
      i = (size_t)at;
    }
    if (!WindowWanted(filter, e.msg.hwnd) || !RangeHas(min, max, e.msg.message)) {
      i++;
      continue;
    }
    if (e.fromInput && HooksSwallow(e.msg, remove)) {
      EraseSeq(e.seq);
      i = 0;
      continue;
    }
    if (remove) EraseSeq(e.seq);
    if (remove && e.fromInput) InputMessageTaken(e.msg);
    *out = e.msg;
    LastMessageTime = out->time;
    return true;
  }
  {
    std::lock_guard<std::mutex> lock(QueueLock);
    if (QuitPending && RangeHas(min, max, WM_QUIT)) {
      *out = MSG{0, WM_QUIT, (WPARAM)(intptr_t)QuitCode, 0, ClockNow(), POINT{0, 0}};
      if (remove) QuitPending = false;
      return true;
    }
  }
  if (RangeHas(min, max, WM_PAINT) && WindowPaintDue(filter, out)) return true;
  if (RangeHas(min, max, WM_TIMER) && TimerTakeDue(filter, ClockNow(), remove, out)) {
    LastMessageTime = out->time;
    return true;
  }
  return false;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  for (;;) {
    if (TakeMessage(msg, hwnd, filterMin, filterMax, true)) return msg->message != WM_QUIT;
    DWORD timeout = INFINITE;
    DWORD due;
    if (RangeHas(filterMin, filterMax, WM_TIMER) && TimerNextDue(hwnd, &due)) {
      int32_t left = (int32_t)(due - ClockNow());
      timeout = left > 0 ? (DWORD)left : 0;
    }
    // A playing movie needs its next picture shown on time.
    if (IdlePump && IdlePump(&due)) {
      int32_t left = (int32_t)(due - ClockNow());
      timeout = std::min(timeout, left > 0 ? (DWORD)left : 0);
    }
    Backend()->WaitForEvents(timeout);
  }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  // A polling loop must see time pass on the virtual clock.
  ClockCharge();
  return TakeMessage(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? 1 : 0;
}

DWORD GetMessageTime() { return LastMessageTime; }

static uint64_t StatusSeenSeq = 0;

// The QS_* kind of a queued entry; posted messages are none of them.
static UINT InputKindOf(const QueueEntry& e) {
  if (e.raw == RawKey) return QS_KEY;
  if (e.raw == RawMouse) return e.msg.message == WM_MOUSEMOVE ? QS_MOUSEMOVE
                                : e.msg.message == WM_MOUSEWHEEL ? 0 : QS_MOUSEBUTTON;
  if (!e.fromInput) return 0;
  UINT m = e.msg.message;
  if (m >= WM_KEYDOWN && m <= WM_SYSKEYUP) return QS_KEY;
  if (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE) return QS_MOUSEMOVE;
  if ((m > WM_MOUSEMOVE && m < WM_MOUSEWHEEL) || (m >= WM_NCLBUTTONDOWN && m <= WM_NCMBUTTONDBLCLK))
    return QS_MOUSEBUTTON;
  return 0;
}

DWORD GetQueueStatus(UINT flags) {
  ClockCharge();
  if (Backend()->PumpInput) Backend()->PumpInput();
  std::lock_guard<std::mutex> lock(QueueLock);
  UINT present = 0, added = 0;
  uint64_t newest = StatusSeenSeq;
  for (const QueueEntry& e : Queue) {
    UINT kind = InputKindOf(e) & flags;
    present |= kind;
    if (e.seq > StatusSeenSeq) added |= kind;
    newest = std::max(newest, e.seq);
  }
  StatusSeenSeq = newest;
  return (DWORD)present << 16 | added;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!WindowIsGuiThread()) {
    // Windows belong to the GUI thread; other threads post.
    ReportLine("SendMessage(0x%04x) from another thread ignored", msg);
    return 0;
  }
  WNDPROC proc = WindowProcOf(hwnd);
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    TIMERPROC proc = (TIMERPROC)msg->lParam;
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  WNDPROC proc = WindowProcOf(msg->hwnd);
  if (!proc) return 0;
  // The update region is cleared before painting, so a procedure that does
  // not validate it cannot make WM_PAINT come back for ever.
  if (msg->message == WM_PAINT) ValidateRect(msg->hwnd, nullptr);
  return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg) {
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
    return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
  }
  UINT vk = (UINT)msg->wParam;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  int ch = 0;
  if (InputTextMode() && vk != VK_RETURN && vk != VK_ESCAPE && vk != VK_BACK && vk != VK_TAB)
    ch = 0;  // the host's text input brings the characters
  else if (vk >= 'A' && vk <= 'Z')
    ch = shift ? (int)vk : (int)vk + 32;
  else if (vk >= '0' && vk <= '9')
    ch = (int)vk;
  else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
    ch = '0' + (int)(vk - VK_NUMPAD0);
  else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK || vk == VK_TAB)
    ch = (int)vk;
  if (ch) PostMessage(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, (WPARAM)ch,
                      msg->lParam);
  return 1;
}

UINT RegisterWindowMessage(const char* name) {
  if (!name || !*name) return 0;
  std::string key(name);
  for (size_t i = 0; i < key.size(); i++) {
    unsigned char c = (unsigned char)key[i];
    if (IsSjisLead(c))
      i++;  // a double-byte character compares whole
    else if (c >= 'a' && c <= 'z')
      key[i] = (char)(c - 32);
  }
  for (size_t i = 0; i < RegisteredNames.size(); i++)
    if (RegisteredNames[i] == key) return 0xC000 + (UINT)i;
  if (RegisteredNames.size() >= 0x4000) return 0;
  RegisteredNames.push_back(key);
  return 0xC000 + (UINT)(RegisteredNames.size() - 1);
}
