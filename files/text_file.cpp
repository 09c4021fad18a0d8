// The loaded text and its line tables. The tables hold offsets into the
// loaded block rather than pointers, and are rebuilt by every load.
#include "files/text_file.h"

#include <cstring>
#include <memory>
#include <new>

#include "files/load_file.h"
#include "platform/kernel/sjis.h"

// The one loaded text; lineCount 0 means none.
struct LoadedText {
  FileBuffer data;
  DWORD size = 0;
  std::unique_ptr<DWORD[]> lineStart;
  std::unique_ptr<int32_t[]> lineLength;
  int lineCount = 0;
};

static LoadedText gText;

static constexpr BYTE CR = 0x0D, LF = 0x0A, EndOfText = 0x1A;

// Bytes taken by a line break at i: 2 for CR LF and LF CR, 1 for a lone CR
// or LF that is the data's last byte, 0 for anything else.
static int BreakLength(const BYTE* p, DWORD i, DWORD size) {
  BYTE c = p[i];
  if (c != CR && c != LF) return 0;
  if (i + 1 == size) return 1;
  BYTE next = p[i + 1];
  return (c == CR && next == LF) || (c == LF && next == CR) ? 2 : 0;
}

void TextFree() {
  FreeFileAlloc(&gText.data);
  gText.lineStart.reset();
  gText.lineLength.reset();
  gText.size = 0;
  gText.lineCount = 0;
}

int TextLoad(const char* name) {
  TextFree();
  FileBuffer data;
  if (!LoadFileAlloc(name, &data, LoadMaybePacked)) return 0;
  DWORD size = gLoadedSize;
  const BYTE* p = data.data();

  uint64_t count = 1;
  for (DWORD i = 0; i < size && p[i] != EndOfText;) {
    int n = BreakLength(p, i, size);
    if (n) count++;
    i += n ? n : 1;
  }
  if (count > INT32_MAX) return 0;

  std::unique_ptr<DWORD[]> start(new (std::nothrow) DWORD[count]);
  std::unique_ptr<int32_t[]> length(new (std::nothrow) int32_t[count]);
  if (!start || !length) return 0;

  int line = 0;
  DWORD i = 0;
  start[0] = 0;
  while (i < size && p[i] != EndOfText) {
    int n = BreakLength(p, i, size);
    if (!n) {
      i++;
      continue;
    }
    length[line] = (int32_t)(i - start[line]);
    i += n;
    start[++line] = i;
  }
  length[line] = (int32_t)(i - start[line]);

  gText.data = std::move(data);
  gText.size = size;
  gText.lineStart = std::move(start);
  gText.lineLength = std::move(length);
  gText.lineCount = (int)count;
  return 1;
}

int TextLineCount() { return gText.lineCount; }

int32_t TextLineLength(int n) {
  if (n < 0 || n >= gText.lineCount) return 0;
  return gText.lineLength[n];
}

void TextGetLine(char* dest, int n, size_t destSize) {
  if (destSize == 0) return;
  dest[0] = '\0';
  if (n < 0 || n >= gText.lineCount) return;
  const char* line = (const char*)gText.data.data() + gText.lineStart[n];
  size_t len = (size_t)gText.lineLength[n];
  if (len >= destSize) {
    // Cut before a character that would not fit whole.
    size_t keep = 0;
    while (keep < destSize - 1) {
      size_t step = IsSjisLead((unsigned char)line[keep]) && keep + 1 < len ? 2 : 1;
      if (keep + step > destSize - 1) break;
      keep += step;
    }
    len = keep;
  }
  memcpy(dest, line, len);
  dest[len] = '\0';
}
