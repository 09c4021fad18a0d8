// The running program's build record (see build.h).
#include "core/base/build.h"

// Keeps the caller's build record by pointer, so it must outlive its use, and searches its dialog
// list.
const BuildConfig* CurrentBuild = nullptr;

void SetCurrentBuild(const BuildConfig* build) { CurrentBuild = build; }

bool BuildHasDialog(int id) {
  if (!CurrentBuild || !CurrentBuild->dialogIds) return false;
  // The loop stops at the terminating 0 before comparing it, so id 0 is never found.
  for (const int* d = CurrentBuild->dialogIds; *d; d++)
    if (*d == id) return true;
  return false;
}
