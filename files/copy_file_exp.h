// The engine copy: a file loaded whole through the search path and the
// archives, expanded as an LZSS stream, and written out.
#pragma once

// 1 copied, 0 failed. A source that cannot be loaded is reported with an OK
// box whatever `box` says; `box` governs the writer's retry boxes.
int CopyFileExp(const char* source, const char* destination, int box);
