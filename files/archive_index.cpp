// Hashed member lookup for one archive directory; see archive_index.h.
#include "files/archive_index.h"

#include <cstring>

#include "platform/kernel/sjis.h"

uint32_t ArchiveNameHash(const char* name) {
  uint32_t h = 2166136261u;
  const char* p = name;
  for (int len; (len = SjisCharLen(p)) != 0; p += len) {
    unsigned c = (unsigned char)p[0];
    if (len == 2) c = (c << 8) | (unsigned char)p[1];
    c = SjisFoldChar(c);
    h = (h ^ (c & 0xFF)) * 16777619u;
    h = (h ^ (c >> 8)) * 16777619u;
  }
  return h;
}

void CopyMemberName(const uint8_t* record, char out[16]) {
  memcpy(out, record, LstNameSize);
  out[LstNameSize] = 0;
  out[LstNameSize + 1] = 0;
}

void ClearArchiveIndex(ArchiveIndex* index) {
  index->mask = 0;
  std::vector<uint32_t>().swap(index->heads);
  std::vector<uint32_t>().swap(index->next);
  std::vector<std::array<char, 16>>().swap(index->names);
}

void BuildArchiveIndex(ArchiveIndex* index, const uint8_t* lst, uint32_t count) {
  uint32_t buckets = 16;
  while (buckets < count * 2u && buckets < (1u << 30)) buckets <<= 1;
  index->mask = buckets - 1;
  index->heads.assign(buckets, 0);
  index->next.assign(count, 0);
  index->names.resize(count);
  // Inserting from the last record keeps every chain in ascending record
  // order, so the first match in a chain is the first match in the directory.
  for (uint32_t i = count; i-- > 0;) {
    CopyMemberName(lst + (size_t)i * LstRecordSize, index->names[i].data());
    uint32_t b = ArchiveNameHash(index->names[i].data()) & index->mask;
    index->next[i] = index->heads[b];
    index->heads[b] = i + 1;
  }
}

int32_t FindInArchiveIndex(const ArchiveIndex& index, const char* name) {
  if (index.heads.empty()) return -1;
  uint32_t b = ArchiveNameHash(name) & index.mask;
  for (uint32_t r = index.heads[b]; r != 0; r = index.next[r - 1])
    if (_mbsicmp(index.names[r - 1].data(), name) == 0) return (int32_t)(r - 1);
  return -1;
}
