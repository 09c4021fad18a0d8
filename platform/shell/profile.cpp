// win.ini reading and writing; see profile.h. The file is parsed into lines,
// changed, and written back whole through the atomic writer, under a lock
// file beside it, so programs sharing the file never write over each
// other's changes.
#include "platform/shell/profile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/kernel/files_host.h"
#include "platform/kernel/path.h"
#include "platform/kernel/sjis.h"

std::string ProfilePath() {
  char dir[MAX_PATH] = {};
  GetWindowsDirectoryA(dir, MAX_PATH);
  return std::string(dir) + "\\WIN.INI";
}

static std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) a++;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) b--;
  return s.substr(a, b - a);
}

// The file's lines (none when it does not exist); false when it exists but
// cannot be read, so that a write never replaces what it could not see.
static bool ReadLines(const std::string& host, std::vector<std::string>* lines) {
  lines->clear();
  std::string data;
  if (!ReadHostFile(host, &data)) {
    struct stat st;
    return stat(host.c_str(), &st) != 0 && errno == ENOENT;
  }
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(line);
    start = end + 1;
  }
  return true;
}

// "[name]" gives name; anything else is no section header.
static bool SectionName(const std::string& line, std::string* name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  *name = Trim(t.substr(1, t.size() - 2));
  return true;
}

static bool KeyOf(const std::string& line, std::string* key, std::string* value) {
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(line.substr(0, eq));
  if (value) *value = Trim(line.substr(eq + 1));
  return true;
}

static bool SameName(const std::string& a, const char* b) { return _mbsicmp(a.c_str(), b) == 0; }

static int HostProfile(std::string* host) { return WinPathToHost(ProfilePath().c_str(), host, ResolveNewLeaf); }

// The read, the change and the write of one profile write.
static BOOL WriteProfileLocked(const std::string& host, const char* section, const char* key, const char* value) {
  std::vector<std::string> lines;
  if (!ReadLines(host, &lines)) return FALSE;  // the last error says why

  // The section's header line and the end of its body.
  size_t head = lines.size(), end = lines.size();
  for (size_t i = 0; i < lines.size(); i++) {
    std::string name;
    if (!SectionName(lines[i], &name)) continue;
    if (head != lines.size()) {
      end = i;
      break;
    }
    if (SameName(name, section)) head = i;
  }
  if (!key) {
    if (head != lines.size()) lines.erase(lines.begin() + (long)head, lines.begin() + (long)end);
  } else {
    std::string entry = std::string(key) + "=" + (value ? value : "");
    if (head == lines.size()) {
      if (value) {
        lines.push_back(std::string("[") + section + "]");
        lines.push_back(entry);
      }
    } else {
      size_t found = end;
      std::string existing;
      for (size_t i = head + 1; i < end; i++) {
        if (KeyOf(lines[i], &existing, nullptr) && SameName(existing, key)) {
          found = i;
          break;
        }
      }
      if (found != end) {
        // An existing key keeps its spelling.
        if (value) lines[found] = existing + "=" + value;
        else lines.erase(lines.begin() + (long)found);
      } else if (value) {
        // After the section's last non-empty line.
        size_t at = end;
        while (at > head + 1 && Trim(lines[at - 1]).empty()) at--;
        lines.insert(lines.begin() + (long)at, entry);
      }
    }
  }
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return WriteHostFileAtomic(host, text.data(), text.size()) ? TRUE : FALSE;
}

BOOL WriteProfileStringA(const char* section, const char* key, const char* value) {
  if (!section) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string host;
  if (!HostProfile(&host)) return FALSE;
  int lock = LockHostFile(LockSiblingPath(host));
  BOOL written = WriteProfileLocked(host, section, key, value);
  UnlockHostFile(lock);
  return written;
}

DWORD GetProfileStringA(const char* section, const char* key, const char* fallback, char* out, DWORD size) {
  std::string result = fallback ? fallback : "";
  std::string host;
  if (HostProfile(&host)) {
    bool in = false;
    std::vector<std::string> lines;
    ReadLines(host, &lines);
    for (const std::string& line : lines) {
      std::string name, k, v;
      if (SectionName(line, &name)) in = SameName(name, section);
      else if (in && KeyOf(line, &k, &v) && SameName(k, key)) {
        result = v;
        break;
      }
    }
  }
  if (size == 0) return 0;
  size_t n = result.size() < size - 1 ? result.size() : size - 1;
  memcpy(out, result.data(), n);
  out[n] = 0;
  return (DWORD)n;
}
