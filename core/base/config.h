// The build configuration: string-table entries 1-19, or the lines of the
// configuration file beside the program that replaces them, each cut at its
// first control character with every "*" replaced by the program's base
// name; and the program's own paths that start-up keeps.
#pragma once
#include <cstddef>
#include <string>

#include "core/base/build.h"

constexpr int ConfigEntrySize = 260;
constexpr int CaptionMax = 255;  // entry 1 (window title, class name, box caption)

// Entry ids by meaning.
enum ConfigId {
  CfgCaption = 1,
  CfgBaseWidth = 2,
  CfgBaseHeight = 3,
  CfgVarCountA = 4,
  CfgVarCountB = 5,
  CfgFirstScript = 6,
  CfgArchiveData = 7,
  CfgArchiveList = 8,
  CfgInstallDirReg = 9,
  CfgKanjiWidth = 10,
  CfgKanjiHeight = 11,
  CfgVersionFile = 12,
  CfgSelectWidth = 13,
  CfgSelectHeight = 14,
  CfgCdromDirReg = 15,
  CfgDiscCaption = 16,
  CfgDiscText = 17,
  CfgArchiveTags = 18,
  CfgMutexName = 19,
};

// Line order of the configuration file: the attribute file follows the two
// archive names.
extern const int ConfigFileOrder[ConfigEntryCount];

// Entries by id (index 0 unused). Entry 6 is kept in the main text name, not
// here; ConfigString(6) gives the configured first script as read.
extern char ConfigEntry[ConfigEntryCount + 1][ConfigEntrySize];
extern char MainClassName[CaptionMax + 1];

extern char ModulePath[ConfigEntrySize];
extern char ModuleBaseName[ConfigEntrySize];
extern char ConfigFileName[ConfigEntrySize];

const char* ConfigString(int id);
// The entry as a decimal number; text that is no number gives 0.
int ConfigNumber(int id);

// Ends `s` at its first byte below 0x20.
void CutAtControlChar(char* s);
// Replaces every "*" of `s` by ModuleBaseName, in place; `s` holds at least
// 256 bytes. The result is cut on a character boundary at 255 bytes.
void ExpandStar(char* s);

// ModuleBaseName and ConfigFileName from ModulePath.
void DeriveModuleNames();
// The length of ModulePath's folder: up to and including its last "\" (0
// when it has none).
int ModuleDirLength();

// Where an entry of the configuration file came from, so a bad value can be
// pointed at: the file's line (from 1; 0 when the file ended before the
// entry) and whether the entry is the rest of that line, which was longer
// than an entry holds.
struct ConfigLineOrigin {
  int line;
  int continued;
};

// Splits the configuration file's bytes into lines as the text-mode line
// reader with a 260-byte limit does (CR LF read as LF, 0x1A ends the file, a
// longer line spilling into the next entry); line i goes to dest[i], lines
// missing at the end leave their entries empty. `origin`, when given,
// receives where entry i came from.
void SplitConfigLines(const char* data, size_t size, char* const dest[ConfigEntryCount],
                      ConfigLineOrigin* origin = nullptr);

// Cuts the caption to its 255-byte buffer limit on a character boundary.
void LimitCaption(char* s);

// What in the configuration file's bytes the line reader takes otherwise
// than its writer meant: a UTF-8 byte-order mark, UTF-8 text, lines ended by
// CR alone (joined by " and "); empty when none.
std::string ConfigTextFormProblem(const char* data, size_t size);
