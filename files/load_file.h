// Whole-file loading: a file found through the current-file layer is read
// into one heap block with 8192 spare bytes behind its data, expanding an
// LZSS stream on the way when the mode asks for it.
#pragma once
#include <string>
#include <vector>

#include "platform/wintypes.h"

// A whole-file block: the data, then LoadSpareBytes zero bytes, so parsers
// that read a little past the data's end read zeros. Its owner frees it with
// FreeFileAlloc or hands it to the next LoadFileAlloc.
using FileBuffer = std::vector<BYTE>;

constexpr DWORD LoadSpareBytes = 8192;

enum LoadMode {
  LoadPacked = 0,       // always an LZSS stream (scripts, handler texts, libraries)
  LoadMaybePacked = 1,  // expanded only when the packed test passes (texts, sounds)
  LoadRaw = 2,          // never expanded
};

// Size of the data the last successful LoadFileAlloc delivered (expanded
// size for a stream).
extern DWORD gLoadedSize;

// Loads `name` into *buffer. 1 on success; 0 on failure, with *buffer
// unchanged when the file was not found and empty otherwise. Failures show
// their retry boxes.
int LoadFileAlloc(const char* name, FileBuffer* buffer, int mode);

void FreeFileAlloc(FileBuffer* buffer);

// Why the last LoadFileAlloc failed after the file was found and opened
// ("its packed data claims ..."), for the line that names the file; empty
// when it failed at the open or succeeded.
const char* LoadFileProblem();
// The words for a packed stream of `size` bytes whose header claims
// `claimed` bytes: more than it can hold, or more than it unpacks to.
std::string PackedStreamProblem(DWORD size, DWORD claimed, bool claimsTooMuch);

// The packed test of the data tools: the first word is the file size minus 8.
bool LooksPacked(const BYTE* data, DWORD size);
