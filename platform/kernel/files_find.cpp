// Find-first/next: the Windows wildcard rules and the search handles. A
// search reads its folder once, keeps the matching entries sorted by name
// (ignoring case) and hands them out one by one.
#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/kernel/files_host.h"
#include "platform/kernel/sjis.h"

namespace {
struct FindRecord {
  bool used = false;
  std::vector<WIN32_FIND_DATAA> entries;
  size_t next = 0;
};
}  // namespace

static std::mutex FindLock;
static FindRecord FindTable[MaxFindHandles];

// Folded characters of a Shift-JIS string, a double-byte character as one value.
static std::vector<unsigned> FoldedChars(const char* s) {
  std::vector<unsigned> out;
  for (int k; (k = SjisCharLen(s)) != 0; s += k) {
    unsigned c = (unsigned char)s[0];
    if (k == 2) c = (c << 8) | (unsigned char)s[1];
    out.push_back(SjisFoldChar(c));
  }
  return out;
}

// The pattern against the name, by dynamic programming over both positions:
// "*" any run; "?" one character, but none at the name's end or at a dot;
// a "." followed only by stars also matches the end of the name.
static bool MatchChars(const std::vector<unsigned>& p, const std::vector<unsigned>& n) {
  size_t P = p.size(), N = n.size();
  std::vector<char> next(N + 1, 0), cur(N + 1, 0);
  next[N] = 1;  // empty pattern matches only the empty rest
  for (size_t i = P; i-- > 0;) {
    bool onlyStarsAfter = true;
    for (size_t k = i + 1; k < P; k++)
      if (p[k] != '*') onlyStarsAfter = false;
    for (size_t j = N + 1; j-- > 0;) {
      unsigned c = p[i];
      bool m;
      if (c == '*') m = next[j] || (j < N && cur[j + 1]);
      else if (c == '?') m = (j < N && n[j] != '.' && next[j + 1]) || ((j == N || n[j] == '.') && next[j]);
      else if (c == '.' && onlyStarsAfter) m = j == N || (n[j] == '.' && next[j + 1]);
      else m = j < N && n[j] == c && next[j + 1];
      cur[j] = m;
    }
    std::swap(next, cur);
  }
  return next[0];
}

int MatchWildcard(const char* pattern, const char* name) {
  // Trailing dots ask for a name without an extension ("*." is the usual
  // form); a pattern of dots alone is left as it is.
  std::string pat = pattern;
  size_t keep = pat.find_last_not_of('.');
  bool trailingDot = keep != std::string::npos && keep + 1 < pat.size();
  if (trailingDot) pat.resize(keep + 1);
  if (trailingDot && pat.find('*') != std::string::npos && strchr(name, '.')) return 0;
  return MatchChars(FoldedChars(pat.c_str()), FoldedChars(name));
}

static bool EndsWithSeparator(const char* s) {
  bool sep = false;
  for (int k; (k = SjisCharLen(s)) != 0; s += k) sep = k == 1 && (*s == '\\' || *s == '/');
  return sep;
}

// The raw last component of a pattern, before Windows' trimming of trailing dots.
static std::string RawLeaf(const char* s) {
  std::string leaf;
  for (int k; (k = SjisCharLen(s)) != 0; s += k) {
    if (k == 1 && (*s == '\\' || *s == '/' || (*s == ':' && leaf.size() == 1))) leaf.clear();
    else leaf.append(s, (size_t)k);
  }
  return leaf;
}

// A host name the program can use: representable in CP932 and free of the
// characters Windows refuses in names.
static bool UsableName(const char* hostName, std::string* sjis) {
  if (IsTempSiblingName(hostName) || !Utf8ToSjis(hostName, sjis) || sjis->empty() || sjis->size() >= MAX_PATH)
    return false;
  for (const char* s = sjis->c_str(); int k = SjisCharLen(s); s += k)
    if (k == 1 && strchr("\\/:*?\"<>|", *s)) return false;
  return true;
}

static WIN32_FIND_DATAA MakeFindData(const HostFileInfo& info, const std::string& name) {
  WIN32_FIND_DATAA d;
  memset(&d, 0, sizeof d);
  d.dwFileAttributes = info.attributes;
  d.ftCreationTime = info.creation;
  d.ftLastAccessTime = info.lastAccess;
  d.ftLastWriteTime = info.lastWrite;
  d.nFileSizeHigh = (DWORD)(info.size >> 32);
  d.nFileSizeLow = (DWORD)info.size;
  memcpy(d.cFileName, name.c_str(), name.size() + 1);
  return d;
}

// The closer of the find kind.
static BOOL ReleaseFind(uint32_t index) {
  std::lock_guard<std::mutex> lock(FindLock);
  if (index >= (uint32_t)MaxFindHandles) return FALSE;
  FindTable[index] = FindRecord();
  return TRUE;
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  WinPath parsed;
  std::string dirHost;
  if (!pattern || EndsWithSeparator(pattern)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (!ParseWinPath(pattern, &parsed, true)) return INVALID_HANDLE_VALUE;
  if (parsed.names.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (!ResolveWinPath(parsed, (int)parsed.names.size() - 1, &dirHost, ResolveExisting)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string leaf = parsed.names.back();
  std::string raw = RawLeaf(pattern);
  if (raw.find_first_of("*?") != std::string::npos) leaf = raw;

  std::vector<WIN32_FIND_DATAA> found;
  HostFileInfo info;
  // "." and ".." come first in a folder that is not a drive's root.
  if (parsed.names.size() > 1) {
    for (const char* dots : {".", ".."}) {
      if (MatchWildcard(leaf.c_str(), dots) && StatHost(dirHost, &info)) found.push_back(MakeFindData(info, dots));
    }
  }
  size_t firstEntry = found.size();
  if (DIR* d = opendir(dirHost.c_str())) {
    std::string sjis;
    while (struct dirent* e = readdir(d)) {
      if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
      if (!UsableName(e->d_name, &sjis) || !MatchWildcard(leaf.c_str(), sjis.c_str())) continue;
      std::string host = dirHost;
      if (host != "/") host += '/';
      host += e->d_name;
      if (StatHost(host, &info)) found.push_back(MakeFindData(info, sjis));
    }
    closedir(d);
  }
  std::sort(found.begin() + (long)firstEntry, found.end(), [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
    int c = _mbsicmp(a.cFileName, b.cFileName);
    return c != 0 ? c < 0 : strcmp(a.cFileName, b.cFileName) < 0;
  });
  if (found.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  int index = -1;
  {
    std::lock_guard<std::mutex> lock(FindLock);
    for (int i = 0; i < MaxFindHandles && index < 0; i++) {
      if (FindTable[i].used) continue;
      FindTable[i].used = true;
      FindTable[i].entries = std::move(found);
      FindTable[i].next = 1;
      if (data) *data = FindTable[i].entries[0];
      index = i;
    }
  }
  HANDLE h = index < 0 ? 0 : HandleOpen(HandleFind, (uint32_t)index, ReleaseFind);
  if (h == 0) {
    if (index >= 0) ReleaseFind((uint32_t)index);
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return h;
}

// Callers hold FindLock.
static FindRecord* GetFind(HANDLE find) {
  uint32_t index;
  if (!HandleLookup(find, HandleFind, &index) || index >= (uint32_t)MaxFindHandles) return nullptr;
  FindRecord* rec = &FindTable[index];
  return rec->used ? rec : nullptr;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
  std::lock_guard<std::mutex> lock(FindLock);
  FindRecord* rec = GetFind(find);
  if (!rec) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (rec->next >= rec->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  if (data) *data = rec->entries[rec->next];
  rec->next++;
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  if (!HandleLookup(find, HandleFind, nullptr)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(find);
}
