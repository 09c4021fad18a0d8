// Placeholders of the base services (see pending.h).
#include "core/base/pending.h"

void EnableIme(BOOL) {}
