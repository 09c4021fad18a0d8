// Positions of the debug windows and the palette window, kept across runs in
// "FILELOC.TXT" beside the program: 24 integers, one per line. The file is
// read at start and rewritten at the end only when it existed at start, so
// creating or deleting it switches the feature on or off.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int FileLocSlotCount = 24;
constexpr int32_t FileLocUnset = 100000;

// Slot numbers.
enum FileLocSlot {
  FileLocDebWin = 0,    // open flag, x, y, width, height
  FileLocFileWin = 5,   // the same
  FileLocWinWin = 10,   // the same
  FileLocPalette = 15,  // open flag, x, y
  FileLocRegWin = 18,   // open flag, x, y, width, height
  FileLocRegWinLine = 23,
};

extern int32_t FileLoc[FileLocSlotCount];
// 1 when the file existed and was read at start.
extern int FileLocLoaded;

void LoadFileLoc();
void SaveFileLoc();
// Slots outside 0-23 read as unset and store nothing.
int32_t GetFileLoc(int slot);
int32_t SetFileLoc(int slot, int32_t value);

// Keeps a window saved on a larger screen reachable: x and y above the
// full-screen work area's size less 16 become that value. CW_USEDEFAULT
// passes unchanged.
void ClampToScreen(int* x, int* y);
// The stored position of a window whose x is in `slot` and y in slot + 1:
// unset values become CW_USEDEFAULT first, then ClampToScreen.
void FileLocPosition(int slot, int* x, int* y);

// One line's value: an optional "-" then digits, ended by a control byte,
// a byte of 0x80 or above or the line's end; anything else is unset.
int32_t ParseFileLocLine(const char* line, size_t length);
// The 24 slots from the file's bytes, line by line as a 260-byte line
// reader sees them; missing lines are unset.
void ParseFileLoc(const char* text, size_t length, int32_t slots[FileLocSlotCount]);
