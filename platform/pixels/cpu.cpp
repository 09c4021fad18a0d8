// Processor feature probe through CPUID where the compiler offers it, and
// the host counter that kernels are timed by.
#include "platform/pixels/cpu.h"

#include <time.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

int CpuHasMmx() {
#if defined(__i386__) || defined(__x86_64__)
  unsigned a, b, c, d;
  if (__get_cpuid_max(0, nullptr) < 1) return 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return 0;
  return (d & (1u << 23)) ? 1 : 0;
#else
  return 0;
#endif
}

int CpuVectorLevel() {
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
  // The compiler's probe also checks that the system saves the wide
  // registers.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2"))
    return 3;
  if (__builtin_cpu_supports("avx2")) return 2;
  if (__builtin_cpu_supports("sse2")) return 1;
#endif
  return 0;
}

int64_t CpuNanos() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}
