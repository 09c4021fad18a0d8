// The LZSS stream format shared by packed scripts, archive members, saved
// games and pictures: an 8-byte header (stream length, expanded length), then
// groups of one flag byte and up to eight items over a 4096-byte ring whose
// starting contents are a fixed pattern.
#pragma once
#include <array>
#include <cstdint>
#include "platform/wintypes.h"

constexpr DWORD LzssHeaderSize = 8;
constexpr DWORD LzssRingSize = 4096;
constexpr DWORD LzssRingStart = 0xFEE;  // first write position in the ring
constexpr DWORD LzssNoLimit = 0xFFFFFFFFu;

// The ring as every stream starts with it; the picture decoders that share
// the stream format start from it too.
extern const std::array<BYTE, LzssRingSize> LzssInitialRing;

// Expanded length from a stream's header; 0 when the stream is shorter than
// its header.
DWORD LzssExpandedSize(const BYTE* stream, DWORD streamLength);

// The most output `streamLength` bytes of stream can carry: every group of a
// flag byte and eight 2-byte references yields 144 bytes. A header claiming
// more than this cannot be genuine.
uint64_t LzssMaxExpansion(DWORD streamLength);

// Expands the stream into `dest`, writing exactly min(expanded length,
// maximum) bytes (LzssNoLimit: no limit). Reading stops at the end of the
// stream's bytes; output the stream no longer covers is zero-filled. Returns
// the number of bytes that came from the stream.
DWORD LzssDecode(const BYTE* stream, DWORD streamLength, BYTE* dest, DWORD maximum);

// Packs `source` into `dest` and returns the stream's total length (header
// included), or 0 when it would not fit in `capacity` bytes. Not re-entrant:
// the match trees are static.
DWORD LzssEncode(const BYTE* source, DWORD sourceLength, BYTE* dest, DWORD capacity);

// The encoder's match trees over the ring (one binary tree per first byte).
void LzssInitTree();
void LzssInsertNode(int r);
void LzssDeleteNode(int p);
