// Save files and snapshots as the readers meet them: the input is a mode
// byte, an offset and a maximum (16 bits each) and the file. Mode 0 loads a
// game (raw or packed behind the header), 1 loads a raw save, 2 reads a
// part of the data into a small buffer. The main text's name always stays a
// terminated string, and a part never runs past its buffer.
#include <cstdlib>
#include <cstring>

#include "app/startup.h"
#include "core/base/text_names.h"
#include "files/file_access.h"
#include "files/save_data.h"
#include "fuzz/fuzz_target.h"

// A small first block keeps each load cheap; the layout is the same.
static constexpr int BlockVars = 1000;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  VarCountA = BlockVars;
  FuzzHeadlessEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader in{data, size};
  uint8_t mode = in.Byte();
  DWORD offset = in.Word(), maximum = in.Word();
  std::vector<uint8_t> file = in.Rest();
  FuzzClearBoxes();
  FuzzPutFile("SAVE.DAT", file.data(), file.size());
  switch (mode % 3) {
    case 0: LoadGame("SAVE.DAT"); break;
    case 1: LoadGameRaw("SAVE.DAT"); break;
    default: {
      // Guard bytes behind the capacity catch a copy that runs past it.
      uint8_t part[600];
      DWORD capacity = 1 + mode % 256 * 2;
      memset(part, 0xA5, sizeof part);
      LoadSaveDataPart("SAVE.DAT", part, capacity, offset, maximum);
      for (size_t i = capacity; i < sizeof part; i++)
        if (part[i] != 0xA5) abort();
    }
  }
  CloseCurrentFile();
  if (strnlen(MainTextName(), TextNameSize) >= TextNameSize) abort();
  return 0;
}
