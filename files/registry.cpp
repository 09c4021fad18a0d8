// Registry access by RegPath. Keys are opened with full access and closed
// within each call; every failing call is repeated through a Retry/Cancel box
// that names it, except in RegExists, which only answers.
#include "files/registry.h"

#include <cstring>
#include <string>

#include "core/base/error.h"
#include "platform/windows/box.h"
#include "platform/kernel/sjis.h"

// Reads, writes, tests and deletes registry values and keys named by a single text. SplitRegPath
// turns the text into root, key and value name; the writers share WriteValue, while reading and
// value deletion open their key through OpenKeyAsking. RegExists and RegDelete first try the whole
// path as a key and only then as a value, so a key wins over a value of the same name. No key
// handle outlives a call.
static constexpr UINT RetryFlags = MB_RETRYCANCEL | MB_ICONEXCLAMATION;

static bool AskAgain(const char* text) { return ErrorBox(text, RetryFlags) == IDRETRY; }

// The root a digit selects; a text too short to hold the digit, ":" and "\"
// selects none, so every call on it fails.
static HKEY RootOf(const char* path) {
  if (!path[0] || !path[1] || !path[2]) return 0;
  // The predefined roots are consecutive handles from 0x80000000, so "2" gives 0x80000002,
  // HKEY_LOCAL_MACHINE.
  return (HKEY)(0x80000000u + (DWORD)((unsigned char)path[0] - '0'));
}

// The text from byte 3, or from byte 4 when byte 3 is "\": the whole path
// taken as a key.
static const char* WholeKey(const char* path) {
  const char* p = path + 3;
  return *p == '\\' ? p + 1 : p;
}

// "2:\SOFTWARE\Maker\Path" gives key "SOFTWARE\Maker" and value "Path". With a root too short to
// name, key and value stay empty.
void SplitRegPath(const char* path, RegPathParts* parts) {
  parts->root = RootOf(path);
  parts->key.clear();
  parts->value.clear();
  if (!parts->root) return;
  const char* start = path + 3;
  const char* lastSep = nullptr;
  for (const char* p = start; *p;) {
    if (*p == '\\') lastSep = p;
    // Steps by whole characters because the second byte of a Shift-JIS character can be 0x5C, the
    // code of "\", and must not count as a separator.
    int len = SjisCharLen(p);
    if (len == 0) break;
    p += len;
  }
  // Without a separator after byte 3, as in "2:\Path", the value sits directly under the root.
  if (!lastSep) {
    parts->value = start;
    return;
  }
  // A doubled "\" after the colon is skipped, unless it is also the last separator: starting past
  // lastSep would give assign a reversed range.
  const char* keyStart = *start == '\\' && start != lastSep ? start + 1 : start;
  parts->key.assign(keyStart, lastSep);
  parts->value = lastSep + 1;
}

static int WriteValue(const char* path, DWORD type, const void* data, DWORD count) {
  RegPathParts parts;
  SplitRegPath(path, &parts);
  HKEY key = 0;
  DWORD disposition = 0;
  while (RegCreateKeyExA(parts.root, parts.key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                         nullptr, &key, &disposition) != ERROR_SUCCESS) {
    if (!AskAgain("RegCreateKeyExができません")) return 0;
  }
  while (RegSetValueExA(key, parts.value.c_str(), 0, type, (const BYTE*)data, count) != ERROR_SUCCESS) {
    if (!AskAgain("RegSetValueExができません")) {
      RegCloseKey(key);
      return 0;
    }
  }
  RegCloseKey(key);
  return 1;
}

int RegWriteBinary(const char* path, const void* data, DWORD count) {
  return WriteValue(path, REG_BINARY, data, count);
}

int RegWriteDword(const char* path, DWORD value) {
  // REG_DWORD data is stored low byte first.
  BYTE bytes[4] = {(BYTE)value, (BYTE)(value >> 8), (BYTE)(value >> 16), (BYTE)(value >> 24)};
  return WriteValue(path, REG_DWORD, bytes, 4);
}

int RegWriteString(const char* path, const char* text) {
  return WriteValue(path, REG_SZ, text, (DWORD)strlen(text) + 1);
}

static int OpenKeyAsking(const RegPathParts& parts, HKEY* key) {
  while (RegOpenKeyExA(parts.root, parts.key.c_str(), 0, KEY_ALL_ACCESS, key) != ERROR_SUCCESS) {
    if (!AskAgain("RegOpenKeyExができません")) return 0;
  }
  return 1;
}

int RegRead(const char* path, void* dest, DWORD destSize) {
  RegPathParts parts;
  SplitRegPath(path, &parts);
  HKEY key = 0;
  if (!OpenKeyAsking(parts, &key)) return 0;
  for (;;) {
    // Set anew on each round, since the query overwrites it with the value's size.
    DWORD size = 0;
    // A value larger than the destination is refused like a failed query.
    if (RegQueryValueExA(key, parts.value.c_str(), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS &&
        size <= destSize &&
        RegQueryValueExA(key, parts.value.c_str(), nullptr, nullptr, (BYTE*)dest, &size) == ERROR_SUCCESS)
      break;
    if (!AskAgain("RegQueryValueExができません")) {
      RegCloseKey(key);
      return 0;
    }
  }
  RegCloseKey(key);
  return 1;
}

int RegExists(const char* path) {
  HKEY root = RootOf(path);
  if (!root) return 0;
  HKEY key = 0;
  if (RegOpenKeyExA(root, WholeKey(path), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    RegCloseKey(key);
    return 1;
  }
  // Not a key, so the part after the last "\" is now tried as a value name.
  RegPathParts parts;
  SplitRegPath(path, &parts);
  if (RegOpenKeyExA(parts.root, parts.key.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
  DWORD size = 0;
  LONG result = RegQueryValueExA(key, parts.value.c_str(), nullptr, nullptr, nullptr, &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? 1 : 0;
}

int RegDelete(const char* path) {
  HKEY root = RootOf(path);
  HKEY key = 0;
  if (root && RegOpenKeyExA(root, WholeKey(path), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    // The handle only proved that the key exists; RegDeleteKeyA works from the root and the path.
    // It refuses a key that still has subkeys, which brings up the retry box.
    RegCloseKey(key);
    while (RegDeleteKeyA(root, WholeKey(path)) != ERROR_SUCCESS) {
      if (!AskAgain("RegDeleteKeyができません")) return 0;
    }
    return 1;
  }
  RegPathParts parts;
  SplitRegPath(path, &parts);
  if (!OpenKeyAsking(parts, &key)) return 0;
  while (RegDeleteValueA(key, parts.value.c_str()) != ERROR_SUCCESS) {
    if (!AskAgain("RegDeleteValueができません")) {
      RegCloseKey(key);
      return 0;
    }
  }
  RegCloseKey(key);
  return 1;
}
