// The debug-window positions file: parsing, reading at start, writing at the
// end, and the clamp that keeps restored windows on the screen.
#include "files/file_loc.h"

#include <string>

#include "files/file_access.h"
#include "platform/kernel/files.h"
#include "platform/windows/window.h"

int32_t FileLoc[FileLocSlotCount];
int FileLocLoaded = 0;

static const char FileLocName[] = "FILELOC.TXT";
// As a 260-byte line reader: at most 259 characters per line.
static const size_t LineLimit = 259;

int32_t ParseFileLocLine(const char* line, size_t length) {
  size_t i = 0;
  bool negative = false;
  if (length > 0 && line[0] == '-') negative = true, i = 1;
  uint32_t value = 0;  // wraps like the 32-bit original on absurdly long lines
  bool digits = false;
  for (; i < length; i++) {
    unsigned char ch = (unsigned char)line[i];
    if (ch < 0x20 || ch >= 0x80) break;
    if (ch < '0' || ch > '9') return FileLocUnset;
    value = value * 10 + (ch - '0');
    digits = true;
  }
  if (!digits) return FileLocUnset;
  return (int32_t)(negative ? 0u - value : value);
}

void ParseFileLoc(const char* text, size_t length, int32_t slots[FileLocSlotCount]) {
  size_t pos = 0;
  for (int slot = 0; slot < FileLocSlotCount; slot++) {
    if (pos >= length) {
      slots[slot] = FileLocUnset;
      continue;
    }
    // One line as text mode reads it: CR LF counts as one line break.
    std::string line;
    while (pos < length && line.size() < LineLimit) {
      char ch = text[pos++];
      if (ch == '\r' && pos < length && text[pos] == '\n') continue;
      line.push_back(ch);
      if (ch == '\n') break;
    }
    slots[slot] = ParseFileLocLine(line.data(), line.size());
  }
}

static std::string FileLocPath() { return std::string(ProgramDir) + FileLocName; }

// The whole file, or 0 when it is missing, a folder or cannot be read
// (all count as absent).
static int ReadFileLocText(const std::string& path, std::string* text) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(path.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  FindClose(find);
  if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, 0);
  if (file == INVALID_HANDLE_VALUE) return 0;
  // The 24 lines fit in far less; a larger file is read as far as needed.
  char buffer[FileLocSlotCount * 262];
  DWORD got = 0;
  BOOL ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr);
  CloseHandle(file);
  if (!ok) return 0;
  text->assign(buffer, got);
  return 1;
}

void LoadFileLoc() {
  for (int32_t& v : FileLoc) v = FileLocUnset;
  FileLocLoaded = 0;
  std::string text;
  if (!ReadFileLocText(FileLocPath(), &text)) return;
  ParseFileLoc(text.data(), text.size(), FileLoc);
  FileLocLoaded = 1;
}

void SaveFileLoc() {
  if (!FileLocLoaded) return;
  std::string text;
  for (int32_t v : FileLoc) text += std::to_string(v) + "\r\n";
  HANDLE file = CreateFileA(FileLocPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, 0);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), (DWORD)text.size(), &written, nullptr);
  CloseHandle(file);
}

int32_t GetFileLoc(int slot) {
  return slot >= 0 && slot < FileLocSlotCount ? FileLoc[slot] : FileLocUnset;
}

int32_t SetFileLoc(int slot, int32_t value) {
  if (slot >= 0 && slot < FileLocSlotCount) FileLoc[slot] = value;
  return value;
}

void ClampToScreen(int* x, int* y) {
  int maxX = GetSystemMetrics(SM_CXFULLSCREEN) - 16;
  int maxY = GetSystemMetrics(SM_CYFULLSCREEN) - 16;
  if (*x > maxX) *x = maxX;
  if (*y > maxY) *y = maxY;
}

void FileLocPosition(int slot, int* x, int* y) {
  int32_t sx = GetFileLoc(slot), sy = GetFileLoc(slot + 1);
  *x = sx == FileLocUnset ? CW_USEDEFAULT : sx;
  *y = sy == FileLocUnset ? CW_USEDEFAULT : sy;
  ClampToScreen(x, y);
}
