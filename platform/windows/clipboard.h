// The desktop's clipboard, for text: Shift-JIS here, UTF-8 at the host.
// A backend without a clipboard of its own (headless runs) keeps one in
// memory, so copy and paste work the same inside the program.
#pragma once
#include <string>

// The clipboard's text; false (and `*sjis` empty) when it holds none.
bool ClipboardGetText(std::string* sjis);
void ClipboardSetText(const std::string& sjis);
void ClipboardReset();
