// Reads the fields of a Shell Link file; see lnk_reader.h.
#include "tests/support/lnk_reader.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/kernel/sjis.h"

// A field that would run past the end reads as 0. The bytes are taken in host order, which matches
// the file on a little-endian machine.
static uint32_t U32(const std::vector<uint8_t>& v, size_t at) {
  uint32_t x = 0;
  if (at + 4 <= v.size()) memcpy(&x, &v[at], 4);
  return x;
}
static uint16_t U16(const std::vector<uint8_t>& v, size_t at) {
  return at + 2 <= v.size() ? (uint16_t)(v[at] | v[at + 1] << 8) : 0;
}

static std::string Utf16ToSjis(const std::vector<uint8_t>& v, size_t at, size_t count) {
  std::string u8;
  for (size_t i = 0; i < count; i++) {
    uint32_t c = U16(v, at + 2 * i);
    // A surrogate pair takes two units and makes one character: D83D DE00 gives 0x10000 + 0xF400 +
    // 0x200 = 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count) {
      c = 0x10000 + ((c - 0xD800) << 10) + (U16(v, at + 2 * (i + 1)) - 0xDC00);
      i++;
    }
    if (c < 0x80) u8 += (char)c;
    else if (c < 0x800) u8 += {(char)(0xC0 | c >> 6), (char)(0x80 | (c & 0x3F))};
    else if (c < 0x10000) u8 += {(char)(0xE0 | c >> 12), (char)(0x80 | ((c >> 6) & 0x3F)), (char)(0x80 | (c & 0x3F))};
    else
      u8 += {(char)(0xF0 | c >> 18), (char)(0x80 | ((c >> 12) & 0x3F)), (char)(0x80 | ((c >> 6) & 0x3F)),
             (char)(0x80 | (c & 0x3F))};
  }
  std::string sjis;
  Utf8ToSjis(u8.c_str(), &sjis);
  return sjis;
}

LnkInfo ReadLnkBytes(const std::vector<uint8_t>& v) {
  LnkInfo info;
  // The header is 76 bytes long and starts with its own size, 0x4C.
  if (v.size() < 76 || U32(v, 0) != 0x4C) return info;
  uint32_t flags = U32(v, 20);
  size_t at = 76;
  // The item list is skipped: a 2-byte length, then that many bytes.
  if (flags & 0x01) at += 2 + U16(v, at);
  if (flags & 0x02) {
    uint32_t size = U32(v, at);
    // The path's offset counts from the start of this block, not of the file; 0 means no local
    // path.
    uint32_t base = U32(v, at + 16);
    if (base) info.localPath = std::string((const char*)&v[at + base]);
    at += size;
  }
  bool unicode = flags & 0x80;
  auto readString = [&](std::string* out) {
    // The length counts characters, so a Unicode string takes twice as many bytes.
    uint16_t n = U16(v, at);
    at += 2;
    *out = unicode ? Utf16ToSjis(v, at, n) : std::string((const char*)&v[at], n);
    at += unicode ? 2u * n : n;
  };
  std::string ignored;
  if (flags & 0x04) readString(&info.description);
  // The strings follow one another without offsets, so this unwanted one must be read to reach the
  // working folder.
  if (flags & 0x08) readString(&ignored);
  if (flags & 0x10) readString(&info.workingDir);
  info.valid = at <= v.size();
  return info;
}

bool LnkinfoAvailable() { return access("/usr/bin/lnkinfo", X_OK) == 0; }

std::string RunLnkinfo(const std::string& hostPath) {
  std::string out;
  // Error output is merged in, so a complaint from lnkinfo also reaches the test.
  FILE* p = popen(("/usr/bin/lnkinfo '" + hostPath + "' 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}
