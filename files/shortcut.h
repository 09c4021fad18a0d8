// Shortcut files: a Shell Link written at exactly the path the script names,
// pointing at the target with its folder as the working directory.
#pragma once

// 1 when the shortcut file was saved, 0 otherwise.
int CreateShortcut(const char* target, const char* link);
// `unused` is always 0. A link path of 260 UTF-16 characters or more is
// refused rather than saved under a cut name.
int CreateShellLink(int unused, const char* link, const char* description, const char* target,
                    const char* workingDir);
