// Merging two loose KVX archives into a third: every member name once, the
// newer time stamp winning where both archives hold a name (the first
// archive on a tie), the first archive's order followed by the members only
// the second one holds.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Base names without extension; ".LST", ".TAG" and ".DAT" are appended.
// 0 when the output archive was written, 1 on any failure.
int MergeArchives(const char* baseA, const char* baseB, const char* baseOut);

// The merge's name hash (16 bits): letters, digits, "@" and "_" weigh in,
// every other byte counts 0; upper and lower case hash apart.
uint32_t MergeHashName(const char* name);
