// Saved games: the save block (variables 0-999, the first variable block
// from 2000 on, and the main text's name), written raw or behind the 4-byte
// header 00 FF 80 and a packed flag, LZSS-packed when that is smaller; and
// the readers that put such files back into the variables.
#pragma once
#include "platform/wintypes.h"

constexpr DWORD SaveHeaderSize = 4;
constexpr DWORD SaveFixedVars = 1000;   // variables 0-999
constexpr DWORD SaveBlockVarBase = 2000;
constexpr DWORD SaveNameSize = 260;

// Variables of the first block that a save keeps (configuration entry 4,
// bounded by the array).
DWORD SaveBlockVarCount();
// 4n + 4260 bytes.
DWORD SaveBlockSize();
// Copies the live variables and the main text's name into a block of
// SaveBlockSize() bytes, and back. Restoring `available` bytes copies only
// those and leaves the main text's name NUL-terminated.
void BuildSaveBlock(BYTE* block);
void RestoreSaveBlock(const BYTE* block, DWORD available);

int SaveGameRaw(const char* name, int box);
int WriteSaveData(const char* name, const void* data, DWORD count, BYTE packedFlag, int box);
// Packs the block when `pack` is set and the stream is smaller.
int SaveBlockToFile(const BYTE* block, const char* name, int pack, int box);
int SaveGame(const char* name, int pack, int box);
int LoadGameRaw(const char* name);
// A failure is said on standard error with the file's path and why.
int LoadGame(const char* name);
// Copies the unpacked data of a save file from byte `offset` into `dest`: the
// rest of the data, or at most `maximum` bytes when it is not 0, and never
// more than `capacity`. 1 copied, 0 failure.
int LoadSaveDataPart(const char* name, void* dest, DWORD capacity, DWORD offset, DWORD maximum);
