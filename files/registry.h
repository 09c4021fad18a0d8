// Registry values addressed by one text, the RegPath: a root digit (0-6 for
// the seven predefined roots from HKEY_CLASSES_ROOT), ":\", then the key path
// and the value name separated at the last "\" ("2:\SOFTWARE\Maker\Path").
// A path ending in "\" names the key's default value. Failing registry calls
// ask Retry/Cancel, naming the call that failed; the caller's text is never
// changed.
#pragma once
#include <string>

#include "platform/shell/registry.h"

struct RegPathParts {
  HKEY root;          // 0 when the text is too short to name one
  std::string key;    // empty: the root itself
  std::string value;  // empty: the default value
};

// Splits a RegPath, stepping over double-byte characters.
void SplitRegPath(const char* path, RegPathParts* parts);

// Writers create the key as needed. 1 written, 0 after Cancel.
int RegWriteBinary(const char* path, const void* data, DWORD count);
int RegWriteDword(const char* path, DWORD value);
int RegWriteString(const char* path, const char* text);

// Copies the value's bytes into `dest` (a string arrives with its NUL).
// 1 copied, 0 after Cancel; a value larger than `destSize` fails like a
// failed query, so nothing is written past the buffer.
int RegRead(const char* path, void* dest, DWORD destSize);

// 1 when the whole path opens as a key or names an existing value; no box.
int RegExists(const char* path);

// Deletes the key the whole path names, or else the value it names. 1, or 0
// after Cancel.
int RegDelete(const char* path);
