// win.ini: the input holds a section name, a key name and a value (each
// behind a byte count) and then the file's bytes. The key is read, written
// (or, by the mode byte, the key or the section removed) and read again; a
// value just written reads back as written when the names are plain.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/kernel/path.h"
#include "platform/shell/profile.h"

static std::string gHost;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzHeadlessEngine();
  if (!WinPathToHost(ProfilePath().c_str(), &gHost, ResolveNewLeaf)) {
    std::filesystem::path drive = FuzzGameFolder() + "/data/tarvi/drive_c/WINDOWS";
    std::filesystem::create_directories(drive);
    if (!WinPathToHost(ProfilePath().c_str(), &gHost, ResolveNewLeaf)) abort();
  }
  return 0;
}

static std::string Name(FuzzReader& in) {
  std::vector<uint8_t> bytes = in.Piece(in.Byte() % 40);
  std::string s(bytes.begin(), bytes.end());
  return s.substr(0, strlen(s.c_str()));
}

// Names the comparison reads the same way the file does: no brackets, "=",
// line breaks, spaces at the ends or bytes of other encodings.
static bool Plain(const std::string& s) {
  if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
  for (unsigned char c : s)
    if (c < 0x21 || c >= 0x7F || c == '[' || c == ']' || c == '=' || c == ';') return false;
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader in{data, size};
  uint8_t mode = in.Byte();
  std::string section = Name(in), key = Name(in), value = Name(in);
  std::vector<uint8_t> file = in.Rest();
  FILE* f = fopen(gHost.c_str(), "wb");
  if (!f) abort();
  if (!file.empty()) fwrite(file.data(), 1, file.size(), f);
  fclose(f);

  char out[64];
  DWORD outSize = mode >> 3;  // 0-31: small buffers cut the value
  GetProfileStringA(section.c_str(), key.c_str(), "fallback", out, outSize);
  switch (mode & 3) {
    case 0: WriteProfileStringA(section.c_str(), key.c_str(), value.c_str()); break;
    case 1: WriteProfileStringA(section.c_str(), key.c_str(), nullptr); break;
    case 2: WriteProfileStringA(section.c_str(), nullptr, nullptr); break;
    default: break;
  }
  char back[300];
  DWORD n = GetProfileStringA(section.c_str(), key.c_str(), "", back, sizeof back);
  if ((mode & 3) == 0 && Plain(section) && Plain(key) && Plain(value) && (n != value.size() || value != back))
    abort();
  return 0;
}
