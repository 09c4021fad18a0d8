// The registry's tree in memory and its REGEDIT4 text form, shared by
// registry.cpp (keys, handles, the store on disk) and registry_text.cpp.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "platform/wintypes.h"

struct RegValue {
  std::string name;  // Shift-JIS; empty for the default value
  DWORD type = 0;
  std::string data;
};

struct RegKeyNode {
  std::string name;  // Shift-JIS, as first created
  std::vector<RegValue> values;                        // in the order written
  std::vector<std::unique_ptr<RegKeyNode>> subkeys;    // sorted by name, ignoring case
};

constexpr int RegRootCount = 7;
// Keys nest at most this deep below their root, as on Windows. The tree is
// walked recursively (writing, freeing), so a store read from disk must not
// go deeper whatever its text says.
constexpr size_t MaxKeyDepth = 512;
extern const char* const RegRootNames[RegRootCount];  // "HKEY_CLASSES_ROOT"...

// A name as the comparisons see it: up to its first NUL or a lead byte
// without its trail byte. Names are stored this way, so a stray lead byte
// never makes a second spelling of a name (or of the default value).
std::string RegName(const std::string& name);

// Finds a subkey or a value by name, ignoring case; null when absent.
RegKeyNode* FindSubkey(RegKeyNode* key, const std::string& name);
RegValue* FindValue(RegKeyNode* key, const std::string& name);
// Finds or inserts a subkey, keeping the sort order.
RegKeyNode* AddSubkey(RegKeyNode* key, const std::string& name);

// The text form: parsing is lenient (lines it cannot read are skipped, and
// counted in the result), so a damaged store loses only what is damaged.
int ParseRegText(const std::string& text, RegKeyNode roots[RegRootCount]);
std::string FormatRegText(const RegKeyNode roots[RegRootCount]);
