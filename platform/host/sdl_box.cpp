// Message boxes on a real display: the host's box with the buttons of the
// box type, labelled as a Japanese system labels them, the first button the
// default and Cancel (or No) on Escape. Scripted answers, when a run has
// them, still decide first.
#include "platform/windows/box.h"
#include "platform/host/sdl_backend.h"

namespace {

struct ButtonLabel {
  int id;
  const char* label;  // UTF-8
};

const ButtonLabel Labels[] = {
    {IDOK, "OK"},
    {IDCANCEL, (const char*)u8"キャンセル"},
    {IDABORT, (const char*)u8"中止"},
    {IDRETRY, (const char*)u8"再試行"},
    {IDIGNORE, (const char*)u8"無視"},
    {IDYES, (const char*)u8"はい"},
    {IDNO, (const char*)u8"いいえ"},
};

const char* LabelOf(int id) {
  for (const ButtonLabel& l : Labels)
    if (l.id == id) return l.label;
  return "?";
}

// The buttons left to right.
int ButtonsOf(UINT flags, int* out) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: out[0] = IDOK; out[1] = IDCANCEL; return 2;
    case MB_ABORTRETRYIGNORE: out[0] = IDABORT; out[1] = IDRETRY; out[2] = IDIGNORE; return 3;
    case MB_YESNOCANCEL: out[0] = IDYES; out[1] = IDNO; out[2] = IDCANCEL; return 3;
    case MB_YESNO: out[0] = IDYES; out[1] = IDNO; return 2;
    case MB_RETRYCANCEL: out[0] = IDRETRY; out[1] = IDCANCEL; return 2;
  }
  out[0] = IDOK;
  return 1;
}

}  // namespace

int SdlShowBox(HWND owner, const std::string& caption, const std::string& text, UINT flags) {
  if (BoxAnswersLeft() > 0) return 0;
  int ids[3];
  int n = ButtonsOf(flags, ids);
  SDL_MessageBoxButtonData buttons[3];
  int escape = -1;
  for (int i = 0; i < n; i++) {
    buttons[i].flags = 0;
    buttons[i].buttonid = ids[i];
    buttons[i].text = LabelOf(ids[i]);
    if (ids[i] == IDCANCEL || (escape < 0 && ids[i] == IDNO) || (n == 1)) escape = i;
  }
  buttons[0].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  if (escape >= 0) buttons[escape].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
  UINT icon = flags & 0xF0;
  if (icon == MB_ICONHAND) kind = SDL_MESSAGEBOX_ERROR;
  if (icon == MB_ICONEXCLAMATION) kind = SDL_MESSAGEBOX_WARNING;
  SDL_MessageBoxData data{};
  data.flags = kind | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.window = SdlRealWindow(owner);
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = n;
  data.buttons = buttons;
  int answer = 0;
  if (SDL_ShowMessageBox(&data, &answer) != 0) return 0;
  // Closing the box without a button is its Escape answer.
  if (answer < 0) answer = escape >= 0 ? ids[escape] : ids[0];
  return answer;
}
