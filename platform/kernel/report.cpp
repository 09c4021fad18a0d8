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
  size_t prefix = line.size();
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
  // A text that breaks its line (a box's text, an argument) keeps the name
  // at the start of every line it makes; CR LF and a lone CR break it too.
  std::string out;
  for (size_t i = 0; i < line.size(); i++) {
    char c = line[i];
    if (c == '\r' && i + 1 < line.size() && line[i + 1] == '\n') continue;
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    out += '\n';
    out.append(line, 0, prefix);
  }
  out += '\n';
  fwrite(out.data(), 1, out.size(), stderr);
  fflush(stderr);
}
