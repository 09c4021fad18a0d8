// The stored layout of KVX archives as the slots, the queries and the merge
// read and write it: 22-byte directory records (a 14-byte name, the member's
// offset and stored size) and 16-byte metadata records (attribute byte, a
// byte carried along, DOS date and time), little-endian throughout.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

constexpr uint32_t LstRecordSize = 22;
constexpr uint32_t LstNameSize = 14;
constexpr uint32_t TagRecordSize = 16;

// Archive files are opened for sequential reading with the attribute bits
// they have always been opened with (ignored for an existing file).
constexpr DWORD ArchiveOpenFlags = 0x08000127;

inline WORD LoadU16(const BYTE* p) { return (WORD)(p[0] | p[1] << 8); }
inline DWORD LoadU32(const BYTE* p) {
  return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
}
inline void StoreU16(BYTE* p, WORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}
inline void StoreU32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; i++) p[i] = (BYTE)(v >> (8 * i));
}

// Fields of a directory record.
inline DWORD LstMemberOffset(const BYTE* record) { return LoadU32(record + 14); }
inline DWORD LstMemberSize(const BYTE* record) { return LoadU32(record + 18); }
// Fields of a metadata record.
inline WORD TagDosDate(const BYTE* tag) { return LoadU16(tag + 2); }
inline WORD TagDosTime(const BYTE* tag) { return LoadU16(tag + 4); }
