// Placeholders of core (see pending.h).
#include "core/pending.h"

void EnableIme(BOOL) {}
