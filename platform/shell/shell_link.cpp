// Builds .lnk files; see shell_link.h. The layout follows the published
// Shell Link binary file format: what the shell writes for a link to a local
// file, without the item-id list, which readers do not need to find a local
// target.
#include "platform/shell/shell_link.h"

#include <cstring>
#include <string>

#include "platform/kernel/sjis.h"

static const uint8_t LinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

constexpr DWORD HasLinkInfo = 0x02;
constexpr DWORD HasName = 0x04;
constexpr DWORD HasWorkingDir = 0x10;
constexpr DWORD IsUnicode = 0x80;
constexpr DWORD VolumeIDAndLocalBasePath = 0x01;
constexpr DWORD SwShowNormal = 1;

static void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back((uint8_t)x);
  v.push_back((uint8_t)(x >> 8));
}
static void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; i++) v.push_back((uint8_t)(x >> (8 * i)));
}
static void Set32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; i++) v[at + (size_t)i] = (uint8_t)(x >> (8 * i));
}

int SjisToUtf16(const char* sjis, std::vector<uint16_t>* out) {
  out->clear();
  std::string u8;
  if (!SjisToUtf8(sjis, &u8)) return 0;
  const unsigned char* p = (const unsigned char*)u8.data();
  const unsigned char* end = p + u8.size();
  while (p < end) {
    uint32_t c = *p;
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    if (extra) c &= 0x3F >> extra;
    if (end - p <= extra) return 0;
    for (int i = 1; i <= extra; i++) c = (c << 6) | (p[i] & 0x3F);
    p += 1 + extra;
    if (c >= 0x10000) {
      c -= 0x10000;
      out->push_back((uint16_t)(0xD800 + (c >> 10)));
      out->push_back((uint16_t)(0xDC00 + (c & 0x3FF)));
    } else {
      out->push_back((uint16_t)c);
    }
  }
  return 1;
}

static void PutUtf16(std::vector<uint8_t>& v, const std::vector<uint16_t>& s, bool terminate) {
  for (uint16_t u : s) Put16(v, u);
  if (terminate) Put16(v, 0);
}

static void PutStringData(std::vector<uint8_t>& v, const std::vector<uint16_t>& s) {
  Put16(v, (uint32_t)s.size());
  PutUtf16(v, s, false);
}

static void PutFileTime(std::vector<uint8_t>& v, const FILETIME& t) {
  Put32(v, t.dwLowDateTime);
  Put32(v, t.dwHighDateTime);
}

// LinkInfo: header of 0x24 bytes (with the UTF-16 offsets), the volume id,
// the local base path in both encodings and the empty common suffix.
static void PutLinkInfo(std::vector<uint8_t>& v, const char* target, const std::vector<uint16_t>& target16,
                        DWORD driveType) {
  size_t start = v.size();
  const uint32_t headerSize = 0x24;
  const uint32_t volumeIdSize = 0x10 + 1;  // fixed part and an empty label
  uint32_t volumeOffset = headerSize;
  uint32_t baseOffset = volumeOffset + volumeIdSize;
  uint32_t baseLen = (uint32_t)strlen(target) + 1;
  uint32_t suffixOffset = baseOffset + baseLen;
  uint32_t base16Offset = suffixOffset + 1;
  base16Offset += base16Offset & 1;
  uint32_t suffix16Offset = base16Offset + 2 * ((uint32_t)target16.size() + 1);
  uint32_t total = suffix16Offset + 2;

  Put32(v, total);
  Put32(v, headerSize);
  Put32(v, VolumeIDAndLocalBasePath);
  Put32(v, volumeOffset);
  Put32(v, baseOffset);
  Put32(v, 0);  // no network location
  Put32(v, suffixOffset);
  Put32(v, base16Offset);
  Put32(v, suffix16Offset);
  Put32(v, volumeIdSize);
  Put32(v, driveType);
  Put32(v, 0);     // serial number
  Put32(v, 0x10);  // label right after the fixed part
  v.push_back(0);
  v.insert(v.end(), target, target + baseLen);
  v.push_back(0);
  while (v.size() - start < base16Offset) v.push_back(0);
  PutUtf16(v, target16, true);
  Put16(v, 0);
  Set32(v, start, (uint32_t)(v.size() - start));
}

int BuildShellLink(const ShellLinkFields& f, std::vector<uint8_t>* out) {
  std::vector<uint16_t> target16, description16, workDir16;
  if (!SjisToUtf16(f.target, &target16) || !SjisToUtf16(f.description, &description16) ||
      !SjisToUtf16(f.workingDir, &workDir16))
    return 0;
  if (description16.size() > 0xFFFF || workDir16.size() > 0xFFFF) return 0;

  std::vector<uint8_t>& v = *out;
  v.clear();
  DWORD flags = HasLinkInfo | HasName | IsUnicode;
  if (!workDir16.empty()) flags |= HasWorkingDir;
  Put32(v, 0x4C);
  v.insert(v.end(), LinkClsid, LinkClsid + 16);
  Put32(v, flags);
  Put32(v, f.attributes);
  PutFileTime(v, f.creation);
  PutFileTime(v, f.access);
  PutFileTime(v, f.write);
  Put32(v, f.fileSize);
  Put32(v, 0);  // icon index
  Put32(v, SwShowNormal);
  Put16(v, 0);  // hot key
  Put16(v, 0);
  Put32(v, 0);
  Put32(v, 0);

  PutLinkInfo(v, f.target, target16, f.driveType);
  PutStringData(v, description16);
  if (flags & HasWorkingDir) PutStringData(v, workDir16);
  Put32(v, 0);  // terminal block
  return 1;
}
