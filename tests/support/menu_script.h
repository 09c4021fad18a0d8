// Script pieces the real-window menu tests share: a game that idles, and a
// menu event that shows the id chosen in a box ("menu N"), so a test reads
// what reached the script off the screen.
#pragma once
#include "tests/support/script_builder.h"

namespace sb {

// "idle": waits 300 ms, over and over.
void IdleForever(Script& s);
// "menu": the menu event (set it with LabelRef("menu")); the chosen id in
// variable 20, shown in a box.
void ShowMenuIdInABox(Script& s);

}  // namespace sb
