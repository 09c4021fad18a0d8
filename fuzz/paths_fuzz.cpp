// Windows-form paths as scripts give them: the input is a mode byte and the
// path (cut at its first zero byte). Bit 0 allows wildcards in the last
// name; bits 1-2 pick the current directory the path is taken against. A
// parsed path has a drive letter and clean names (no "." or "..", no
// separator outside a double-byte character, no trailing dot or blank),
// reads back from its text unchanged, and a path on the game drive maps to
// a host path under the drive's folder (or the game folder, for G:\GAME)
// without "." or ".." in it. The
// Shift-JIS text converts to UTF-8 and back, or is refused.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/kernel/files.h"
#include "platform/kernel/path.h"
#include "platform/kernel/sjis.h"

static std::string gGameRoot, gGameFolder;

static void Fail(const char* what, const std::string& text) {
  fprintf(stderr, "paths: %s: %s\n", what, text.c_str());
  abort();
}

static bool Under(const std::string& host, const std::string& root) {
  if (host.compare(0, root.size(), root) != 0) return false;
  std::string rest = host.substr(root.size()) + "/";
  return rest[0] == '/' && rest.find("/../") == std::string::npos && rest.find("/./") == std::string::npos;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzHeadlessEngine();
  FuzzPutFile("DATA.ARC", nullptr, 0);
  if (!DriveHostRoot(GameDriveLetter, &gGameRoot)) abort();
  gGameFolder = GetGameFolder();
  return 0;
}

static bool CleanName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  const char* s = name.c_str();
  char last = 0;
  for (int k; (k = SjisCharLen(s)) != 0; s += k) {
    if (k == 1 && (*s == '\\' || *s == '/')) return false;
    last = k == 1 ? *s : 0;
  }
  return last != '.' && last != ' ';
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const currents[] = {"G:\\GAME", "G:\\", "C:\\WINDOWS", "Z:\\tmp"};
  uint8_t mode = data[0];
  std::string text((const char*)data + 1, size - 1);
  text.resize(strlen(text.c_str()));
  SetCurrentDirectoryA(currents[(mode >> 1) & 3]);

  WinPath path;
  if (ParseWinPath(text.c_str(), &path, mode & 1)) {
    if (path.drive < 'A' || path.drive > 'Z') Fail("drive", text);
    for (const std::string& name : path.names)
      if (!CleanName(name)) Fail("name", name);
    std::string again = WinPathText(path);
    WinPath back;
    if (!ParseWinPath(again.c_str(), &back, mode & 1)) Fail("text refused", again);
    if (back.drive != path.drive || back.names != path.names) Fail("text reads back otherwise", again);
    std::string host;
    if (path.drive == GameDriveLetter && ResolveWinPath(path, -1, &host, ResolveNewLeaf)) {
      if (host.find('\0') != std::string::npos) Fail("zero in host path", again);
      if (!Under(host, gGameRoot) && !Under(host, gGameFolder)) Fail("host path outside", host);
    }
  }

  std::string utf8, sjis;
  if (SjisToUtf8(text.c_str(), &utf8)) {
    if (!Utf8ToSjis(utf8.c_str(), &sjis)) Fail("UTF-8 form refused", text);
  }
  SjisToUtf8Lossy(text.c_str());
  Utf8ToSjisLossy(text.c_str());
  return 0;
}
