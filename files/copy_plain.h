// The plain disk-to-disk copy that scripts use: no search path, no install
// folder, the three file times carried over.
#pragma once

// Copies `source` to `destination`. 1 copied; 0 failed, with no partial
// destination left. A missing source, or a source that is the destination
// itself, leaves an existing destination untouched.
int CopyPlainFile(const char* source, const char* destination);
