// Build configuration entries and the program's paths (see config.h). The
// entries stay in fixed 260-byte buffers as the rest of the engine reads
// them; every copy here is bounded by those buffers.
#include "core/base/config.h"

#include <cstdlib>
#include <cstring>

#include "platform/kernel/sjis.h"

const int ConfigFileOrder[ConfigEntryCount] = {1, 2, 3, 4, 5, 6, 7, 8, 18, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19};

char ConfigEntry[ConfigEntryCount + 1][ConfigEntrySize];
char MainClassName[CaptionMax + 1];

char ModulePath[ConfigEntrySize];
char ModuleBaseName[ConfigEntrySize];
char ConfigFileName[ConfigEntrySize];

const char* ConfigString(int id) {
  if (id < 1 || id > ConfigEntryCount) return "";
  return ConfigEntry[id];
}

int ConfigNumber(int id) { return atoi(ConfigString(id)); }

void CutAtControlChar(char* s) {
  for (; *s; s++) {
    if ((unsigned char)*s < 0x20) {
      *s = 0;
      return;
    }
  }
}

// Length of the longest prefix of `s` (at most `limit` bytes) that ends on a
// character boundary.
static size_t CharBoundaryPrefix(const char* s, size_t limit) {
  size_t n = 0;
  while (s[n]) {
    size_t len = _ismbblead((unsigned char)s[n]) && s[n + 1] ? 2 : 1;
    if (n + len > limit) break;
    n += len;
  }
  return n;
}

void LimitCaption(char* s) { s[CharBoundaryPrefix(s, CaptionMax)] = 0; }

void ExpandStar(char* s) {
  char work[CaptionMax + 1];
  size_t out = 0;
  int replaced = 0;
  for (size_t i = 0; (unsigned char)s[i] >= 0x20;) {
    unsigned char c = (unsigned char)s[i];
    if (_ismbblead(c)) {
      if (!s[i + 1]) break;  // a lead byte without its trail ends the text
      if (out + 2 > CaptionMax) break;
      work[out++] = s[i];
      work[out++] = s[i + 1];
      i += 2;
    } else if (c == '*') {
      size_t room = CaptionMax - out;
      size_t n = CharBoundaryPrefix(ModuleBaseName, room);
      memcpy(work + out, ModuleBaseName, n);
      out += n;
      replaced = 1;
      i++;
      if (n < strlen(ModuleBaseName)) break;  // full
    } else {
      if (out + 1 > CaptionMax) break;
      work[out++] = (char)c;
      i++;
    }
  }
  work[out] = 0;
  if (replaced) memcpy(s, work, out + 1);
}

// Index just past the last single-byte "\" of `s`, or -1 when it has none.
static int AfterLastBackslash(const char* s) {
  int last = -1;
  for (int i = 0; s[i];) {
    if (_ismbblead((unsigned char)s[i]) && s[i + 1]) {
      i += 2;
      continue;
    }
    if (s[i] == '\\') last = i + 1;
    i++;
  }
  return last;
}

void DeriveModuleNames() {
  ModuleBaseName[0] = 0;
  int start = AfterLastBackslash(ModulePath);
  if (start >= 0) {
    size_t n = strcspn(ModulePath + start, ".");
    memcpy(ModuleBaseName, ModulePath + start, n);
    ModuleBaseName[n] = 0;
  }
  // The first dot anywhere in the path, a dot in a folder name included.
  size_t stem = strcspn(ModulePath, ".");
  if (stem > ConfigEntrySize - 5) stem = ConfigEntrySize - 5;
  memcpy(ConfigFileName, ModulePath, stem);
  memcpy(ConfigFileName + stem, ".cfg", 5);
}

int ModuleDirLength() {
  int end = AfterLastBackslash(ModulePath);
  return end < 0 ? 0 : end;
}

void SplitConfigLines(const char* data, size_t size, char* const dest[ConfigEntryCount], ConfigLineOrigin* origin) {
  // Text mode: the file ends at its first 0x1A. An empty file may come
  // without a buffer at all.
  const void* eof = size ? memchr(data, 0x1A, size) : nullptr;
  if (eof) size = (size_t)((const char*)eof - data);
  size_t pos = 0;
  int fileLine = 1;
  bool atLineStart = true;
  for (int line = 0; line < ConfigEntryCount; line++) {
    char* d = dest[line];
    d[0] = 0;
    if (origin) origin[line] = ConfigLineOrigin{pos < size ? fileLine : 0, pos < size && !atLineStart};
    if (pos >= size) continue;
    size_t n = 0;
    atLineStart = false;
    while (pos < size && n < ConfigEntrySize - 1) {
      char c = data[pos++];
      if (c == '\r' && pos < size && data[pos] == '\n') c = data[pos++];
      d[n++] = c;
      if (c == '\n') {
        fileLine++;
        atLineStart = true;
        break;
      }
    }
    d[n] = 0;
  }
}

// Valid UTF-8 holding at least one character of three bytes or more, as
// Japanese text in UTF-8 does; Shift-JIS text seldom reads that way.
static bool LooksUtf8(const unsigned char* s, size_t size) {
  bool wide = false;
  for (size_t i = 0; i < size;) {
    unsigned char c = s[i];
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > size) return false;
    for (size_t k = 1; k < n; k++)
      if ((s[i + k] & 0xC0) != 0x80) return false;
    wide = wide || n >= 3;
    i += n;
  }
  return wide;
}

std::string ConfigTextFormProblem(const char* data, size_t size) {
  const void* eof = size ? memchr(data, 0x1A, size) : nullptr;
  if (eof) size = (size_t)((const char*)eof - data);
  std::string found;
  auto add = [&](const char* what) { found += (found.empty() ? "" : " and ") + std::string(what); };
  const unsigned char* bytes = (const unsigned char*)data;
  if (size >= 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0) add("it begins with a UTF-8 byte-order mark");
  else if (LooksUtf8(bytes, size)) add("it is UTF-8 text");
  bool lineFeed = size && memchr(data, '\n', size), loneReturn = false;
  for (size_t i = 0; i < size; i++)
    if (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n')) loneReturn = true;
  if (loneReturn) add(lineFeed ? "some of its lines end in CR alone" : "its lines end in CR alone");
  return found;
}
