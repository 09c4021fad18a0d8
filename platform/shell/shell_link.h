// Shell Link (.lnk) files in the public binary format, standing in for the
// shell-link object: a header, a LinkInfo block with the target's local path
// (in the system code page and in UTF-16), the description and the working
// directory as UTF-16 string data, and the terminal block.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/wintypes.h"

struct ShellLinkFields {
  const char* target = "";        // Windows-form Shift-JIS path
  const char* description = "";   // Shift-JIS
  const char* workingDir = "";    // Shift-JIS, may be empty
  DWORD attributes = 0;           // the target's attributes when known
  FILETIME creation{}, access{}, write{};
  DWORD fileSize = 0;
  DWORD driveType = 3;            // DRIVE_FIXED
};

// Builds the file's bytes; 0 when a text cannot be converted to UTF-16.
int BuildShellLink(const ShellLinkFields& f, std::vector<uint8_t>* out);

// Shift-JIS to UTF-16LE code units (no terminator); 0 on an invalid sequence.
int SjisToUtf16(const char* sjis, std::vector<uint16_t>* out);
