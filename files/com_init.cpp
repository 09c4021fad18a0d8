// The COM count; see com_init.h.
#include "files/com_init.h"

#include "platform/shell/com.h"

// Nests COM users on one unlocked count: 0 to 1 starts COM, 1 to 0 ends it.
static int gComInitCount;

void ComInit() {
  if (gComInitCount == 0) CoInitialize(nullptr);
  gComInitCount++;
}

void ComUninit() {
  if (gComInitCount == 1) CoUninitialize();
  // Surplus ends stay at 0, so the next start still initializes.
  if (gComInitCount > 0) gComInitCount--;
}

void ComUninitAll() {
  if (gComInitCount != 0) CoUninitialize();
  gComInitCount = 0;
}

int ComInitCount() { return gComInitCount; }
