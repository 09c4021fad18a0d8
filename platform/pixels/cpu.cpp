// Processor feature probe through CPUID where the compiler offers it.
#include "platform/pixels/cpu.h"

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
