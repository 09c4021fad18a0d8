// Processor time of the calling thread, for benchmarks that time a part of
// each iteration themselves: on a shared, loaded machine wall time measures
// the neighbours. (<chrono> cannot be built with the engine's Shift-JIS
// literals, its "µs".)
#pragma once
#include <ctime>

inline double ThreadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}
