// Placeholders of the base services for what is
// not built yet; each goes when its routine lands in its room.
#pragma once
#include "platform/wintypes.h"

// The input method's switch around text-input dialogs (on) and when its
// status window would open uninvited (off); no input method is driven yet.
void EnableIme(BOOL on);
