// Message boxes on a real display: the engine draws them in a window of its
// own (the host's box needs helper programs a desktop may not have).
// Scripted answers, when a run has them, still decide first.
#include "platform/windows/box.h"
#include "platform/host/sdl_backend.h"
#include "platform/toolkit/message_box.h"

int SdlShowBox(HWND owner, const std::string& caption, const std::string& text, UINT flags) {
  if (BoxAnswersLeft() > 0) return 0;
  int answer = ToolkitMessageBox(owner, caption, text, flags);
  return answer ? answer : -1;
}
