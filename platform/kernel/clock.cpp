// The wrapping millisecond clock. A windowing run reads the host's monotonic
// clock; a headless run keeps a virtual clock in microseconds that moves
// only when the program waits, sleeps or asks for the time, so a run is
// deterministic and as fast as the processor allows. A query of the virtual
// clock is a counter update and a compare: its hook (the mixer) runs only
// at the time it asked for.
#include "platform/kernel/clock.h"
#include "platform/host/backend.h"
#include "platform/host/headless.h"

#include <atomic>
#include <ctime>

// The virtual clock is moved by the GUI thread only (every query, wait and
// sleep there); other threads may read it. A plain load and store is all a
// query costs, so the counter is never updated with a locked instruction.
static std::atomic<bool> Virtual{true};
static std::atomic<uint64_t> VirtualMicros{10000ull * 1000};
static std::atomic<uint32_t> QueryCostMicros{50};
// When the virtual clock must next call its hook (the mixer's next block or
// the next thing it must not miss); never while nothing waits on the clock.
static constexpr uint64_t NeverDue = ~0ull;
static std::atomic<uint64_t> DueMicros{NeverDue};
static bool LocalTimePinned = false;
static SYSTEMTIME PinnedLocalTime;

// The script slice reads the clock after every instruction, so a cheap read
// matters. The coarse monotonic clock costs a fraction of the precise one;
// it is taken when it ticks at least every 4 ms, about as finely as the
// classic millisecond clock itself moves.
static constexpr long CoarseEnoughNanos = 4000000;

static clockid_t PickHostClock() {
  timespec res;
  if (clock_getres(CLOCK_MONOTONIC_COARSE, &res) == 0 && res.tv_sec == 0 && res.tv_nsec <= CoarseEnoughNanos)
    return CLOCK_MONOTONIC_COARSE;
  return CLOCK_MONOTONIC;
}

static const clockid_t HostClock = PickHostClock();

static DWORD HostMillis() {
  timespec ts;
  clock_gettime(HostClock, &ts);
  return (DWORD)((uint64_t)ts.tv_sec * 1000 + (uint64_t)ts.tv_nsec / 1000000);
}

static DWORD VirtualMillis() { return (DWORD)(VirtualMicros.load(std::memory_order_relaxed) / 1000); }

// Inside this file the flag is read directly, not through the exported
// function (a call through the library's PLT on every query).
static inline bool IsVirtual() { return Virtual.load(std::memory_order_relaxed); }

void ClockUseVirtual(bool on) { Virtual = on; }
bool ClockIsVirtual() { return IsVirtual(); }
static std::atomic<void (*)()> AdvanceHook{nullptr};

void ClockSetAdvanceHook(void (*hook)()) { AdvanceHook = hook; }

void ClockSetDue(DWORD ms) {
  uint64_t micros = VirtualMicros.load(std::memory_order_relaxed);
  int32_t ahead = (int32_t)(ms - (DWORD)(micros / 1000));
  DueMicros.store(ahead <= 0 ? 0 : (micros / 1000 + (uint64_t)ahead) * 1000, std::memory_order_relaxed);
}

void ClockSetNeverDue() { DueMicros.store(NeverDue, std::memory_order_relaxed); }

static void RunHook() {
  // The hook sets the next due time itself; until it does, nothing is due.
  DueMicros.store(NeverDue, std::memory_order_relaxed);
  if (auto hook = AdvanceHook.load()) hook();
}

// Moves the virtual clock on; the hook runs only when the move reaches the
// time it asked to be called at.
static inline uint64_t Advance(uint64_t micros) {
  uint64_t now = VirtualMicros.load(std::memory_order_relaxed) + micros;
  VirtualMicros.store(now, std::memory_order_relaxed);
  if (now >= DueMicros.load(std::memory_order_relaxed)) RunHook();
  return now;
}

void ClockAdvanceMicros(uint64_t micros) { Advance(micros); }

void ClockAdvanceTo(DWORD ms) {
  DWORD now = VirtualMillis();
  int32_t ahead = (int32_t)(ms - now);
  if (ahead > 0) ClockAdvanceMicros((uint64_t)ahead * 1000);
}

DWORD ClockNow() { return IsVirtual() ? VirtualMillis() : HostMillis(); }

void ClockCharge() {
  if (IsVirtual()) Advance(QueryCostMicros.load(std::memory_order_relaxed));
}

uint32_t ClockQueriesToReach(DWORD ms) {
  if (!IsVirtual()) return 1;
  uint64_t now = VirtualMicros.load(std::memory_order_relaxed);
  uint64_t cost = QueryCostMicros.load(std::memory_order_relaxed);
  int32_t ahead = (int32_t)(ms - (DWORD)(now / 1000));
  if (ahead <= 0) return 1;
  if (cost == 0) return UINT32_MAX;
  uint64_t n = ((now / 1000 + (uint64_t)ahead) * 1000 - now + cost - 1) / cost;
  return n > UINT32_MAX ? UINT32_MAX : (uint32_t)n;
}

void ClockChargeQueries(uint32_t count) {
  if (count && IsVirtual()) Advance((uint64_t)count * QueryCostMicros.load(std::memory_order_relaxed));
}

void ClockReset() {
  VirtualMicros = 10000ull * 1000;
  // Whoever waits on the clock looks again at the next move.
  if (DueMicros.load() != NeverDue) DueMicros = 0;
  QueryCostMicros = 50;
  LocalTimePinned = false;
}

void HeadlessSetLocalTime(const SYSTEMTIME* time) {
  LocalTimePinned = time != nullptr;
  if (time) PinnedLocalTime = *time;
}

void GetLocalTime(SYSTEMTIME* out) {
  if (LocalTimePinned) {
    *out = PinnedLocalTime;
    return;
  }
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local;
  localtime_r(&ts.tv_sec, &local);
  out->wYear = (WORD)(local.tm_year + 1900);
  out->wMonth = (WORD)(local.tm_mon + 1);
  out->wDayOfWeek = (WORD)local.tm_wday;
  out->wDay = (WORD)local.tm_mday;
  out->wHour = (WORD)local.tm_hour;
  out->wMinute = (WORD)local.tm_min;
  out->wSecond = (WORD)(local.tm_sec > 59 ? 59 : local.tm_sec);
  out->wMilliseconds = (WORD)(ts.tv_nsec / 1000000);
}

void HeadlessSetClock(DWORD ms) {
  VirtualMicros = (uint64_t)ms * 1000;
  if (DueMicros.load() != NeverDue) DueMicros = 0;
}
void HeadlessAdvanceClock(DWORD ms) { ClockAdvanceMicros((uint64_t)ms * 1000); }
void HeadlessSetQueryCost(uint32_t micros) { QueryCostMicros = micros; }

DWORD timeGetTime() {
  if (!IsVirtual()) return HostMillis();
  return (DWORD)(Advance(QueryCostMicros.load(std::memory_order_relaxed)) / 1000);
}

DWORD GetTickCount() { return timeGetTime(); }

void Sleep(DWORD ms) {
  if (IsVirtual()) {
    // Sleep(0) still costs a query, so a loop of them moves the clock.
    ClockAdvanceMicros((uint64_t)ms * 1000 + QueryCostMicros);
    return;
  }
  timespec ts{(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}
