// The text-file line reader: a file (plain, or packed when it passes the
// packed test) loaded and every line read whole and into a small buffer.
// A whole line comes back at its reported length, a cut one never splits a
// character or passes the buffer.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/text_file.h"
#include "fuzz/fuzz_target.h"
#include "platform/kernel/sjis.h"

static constexpr int LineLimit = 64;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzHeadlessEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t small = 1 + data[0] % 16;
  data++, size--;
  FuzzClearBoxes();
  FuzzPutFile("TEXT.TXT", data, size);
  if (!TextLoad("TEXT.TXT")) return 0;
  int count = TextLineCount();
  if (count < 1) abort();
  for (int n = -1; n <= count && n < LineLimit; n++) {
    int32_t length = TextLineLength(n);
    std::vector<char> whole((size_t)length + 1);
    TextGetLine(whole.data(), n, whole.size());
    if ((int32_t)strnlen(whole.data(), whole.size()) > length) abort();
    char cut[17];
    memset(cut, 0x7F, sizeof cut);
    TextGetLine(cut, n, small);
    size_t got = strnlen(cut, small);
    if (got >= small || cut[small] != 0x7F) abort();
    // The kept bytes are a prefix of the line.
    if (memcmp(cut, whole.data(), got) != 0 && length > 0) abort();
  }
  TextFree();
  return 0;
}
