// Name index over one archive directory: a hash of the case-folded member
// names with chains kept in record order, so a lookup finds the first record
// of a name (the one the directory walk would find) without walking the whole
// directory. Names compare with _mbsicmp, like every other file name.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "files/archive_records.h"

struct ArchiveIndex {
  uint32_t mask = 0;                          // bucket count - 1
  std::vector<uint32_t> heads;                // bucket -> first record + 1, 0 when empty
  std::vector<uint32_t> next;                 // record -> next record + 1 in its bucket, ascending
  std::vector<std::array<char, 16>> names;    // each record's name, NUL-terminated (14 bytes at most)
};

// The hash of a name as the index sees it: equal for names that _mbsicmp
// calls equal.
uint32_t ArchiveNameHash(const char* name);

// Copies the 14-byte name field of a directory record into a NUL-terminated
// buffer; a field without NUL keeps all 14 bytes.
void CopyMemberName(const uint8_t* record, char out[16]);

// Builds the index of `count` 22-byte records.
void BuildArchiveIndex(ArchiveIndex* index, const uint8_t* lst, uint32_t count);
void ClearArchiveIndex(ArchiveIndex* index);

// The first record whose name equals `name` (ignoring case), or -1.
int32_t FindInArchiveIndex(const ArchiveIndex& index, const char* name);
