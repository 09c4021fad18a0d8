#include "platform/kernel/report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

static std::mutex NameLock;
static std::string Name = "tarvi";

void SetReportName(const char* argv0) {
  const char* base = argv0 ? strrchr(argv0, '/') : nullptr;
  base = base ? base + 1 : argv0;
  std::lock_guard<std::mutex> lock(NameLock);
  Name = base && *base ? base : "tarvi";
}

const char* ReportName() {
  std::lock_guard<std::mutex> lock(NameLock);
  return Name.c_str();
}

void ReportLine(const char* format, ...) {
  std::string line;
  {
    std::lock_guard<std::mutex> lock(NameLock);
    line = Name + ": ";
  }
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n > 0) {
    size_t at = line.size();
    line.resize(at + (size_t)n + 1);
    vsnprintf(&line[at], (size_t)n + 1, format, again);
    line.resize(at + (size_t)n);
  }
  va_end(again);
  line += '\n';
  fwrite(line.data(), 1, line.size(), stderr);
  fflush(stderr);
}
