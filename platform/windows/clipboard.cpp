// The clipboard (see clipboard.h): the backend's when it has one, else a
// text kept in memory.
#include "platform/windows/clipboard.h"

#include "platform/host/backend.h"
#include "platform/kernel/sjis.h"

namespace {
std::string Held;  // UTF-8
}

bool ClipboardGetText(std::string* sjis) {
  std::string utf8;
  bool got = Backend()->GetClipboardText ? Backend()->GetClipboardText(&utf8) : (utf8 = Held, !Held.empty());
  *sjis = got ? Utf8ToSjisLossy(utf8.c_str()) : std::string();
  return got && !sjis->empty();
}

void ClipboardSetText(const std::string& sjis) {
  std::string utf8 = SjisToUtf8Lossy(sjis.c_str());
  if (Backend()->SetClipboardText)
    Backend()->SetClipboardText(utf8);
  else
    Held = utf8;
}

void ClipboardReset() { Held.clear(); }
