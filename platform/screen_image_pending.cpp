// Until the surfaces arrive no window has a screen image.
#include "platform/backend.h"

bool ScreenImageOf(HWND, int*, int*, const DWORD**) { return false; }
