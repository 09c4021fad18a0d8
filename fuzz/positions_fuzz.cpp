// The positions file: any bytes parse into 24 slots, and what the program
// writes back from them parses to the same slots. With the first byte odd
// the file goes through the real read at start and write at the end.
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/file_loc.h"
#include "files/file_access.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzHeadlessEngine();
  strcpy(ProgramDir, "G:\\GAME\\");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint8_t mode = data[0];
  data++, size--;
  int32_t slots[FileLocSlotCount], again[FileLocSlotCount];
  ParseFileLoc((const char*)data, size, slots);
  std::string text;
  for (int32_t v : slots) text += std::to_string(v) + "\r\n";
  ParseFileLoc(text.data(), text.size(), again);
  if (memcmp(slots, again, sizeof slots) != 0) abort();
  if (mode & 1) {
    FuzzPutFile("FILELOC.TXT", data, size);
    LoadFileLoc();
    if (!FileLocLoaded || memcmp(FileLoc, slots, sizeof slots) != 0) abort();
    for (int slot = 0; slot < FileLocSlotCount; slot += 5) {
      int x, y;
      FileLocPosition(slot, &x, &y);
    }
    SaveFileLoc();
    LoadFileLoc();
    if (memcmp(FileLoc, slots, sizeof slots) != 0) abort();
  }
  return 0;
}
