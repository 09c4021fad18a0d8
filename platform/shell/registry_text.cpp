// The registry tree's helpers and its REGEDIT4 text form. Names and strings
// are written as UTF-8 so the store reads well on the host; a string that has
// no exact UTF-8 form (or holds line breaks or inner NULs) is written as
// hex(1) bytes instead, so nothing a script stores is ever altered. A key
// path or value name with no exact UTF-8 form is written in its Shift-JIS
// bytes; where those bytes would also read as UTF-8, a marker comment line
// before it says to take them as they are.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/shell/registry_store.h"
#include "platform/kernel/sjis.h"

const char* const RegRootNames[RegRootCount] = {
    "HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",
};

constexpr DWORD TypeString = 1, TypeBinary = 3, TypeDword = 4;
static const char RawNamesMark[] = "; shift_jis";
constexpr int HexBytesPerLine = 25;

std::string RegName(const std::string& name) {
  size_t n = 0;
  while (int k = SjisCharLen(name.c_str() + n)) n += (size_t)k;
  return name.substr(0, n);
}

RegKeyNode* FindSubkey(RegKeyNode* key, const std::string& name) {
  for (auto& sub : key->subkeys)
    if (_mbsicmp(sub->name.c_str(), name.c_str()) == 0) return sub.get();
  return nullptr;
}

RegValue* FindValue(RegKeyNode* key, const std::string& name) {
  for (RegValue& v : key->values)
    if (_mbsicmp(v.name.c_str(), name.c_str()) == 0) return &v;
  return nullptr;
}

RegKeyNode* AddSubkey(RegKeyNode* key, const std::string& name) {
  if (RegKeyNode* found = FindSubkey(key, name)) return found;
  auto node = std::make_unique<RegKeyNode>();
  node->name = name;
  auto at = std::lower_bound(key->subkeys.begin(), key->subkeys.end(), name,
                             [](const std::unique_ptr<RegKeyNode>& k, const std::string& n) {
                               return _mbsicmp(k->name.c_str(), n.c_str()) < 0;
                             });
  return key->subkeys.insert(at, std::move(node))->get();
}

// ---- reading ----

// Text from the file (UTF-8) in the engine's Shift-JIS; bytes that are not
// UTF-8 are taken as they are.
static std::string FromFileText(const std::string& text) {
  std::string sjis;
  return Utf8ToSjis(text.c_str(), text.size(), &sjis) ? sjis : text;
}

// A quoted text starting at s[pos] == '"'; pos ends after the closing quote.
static bool ParseQuoted(const std::string& s, size_t* pos, std::string* out) {
  out->clear();
  size_t i = *pos + 1;
  while (i < s.size() && s[i] != '"') {
    if (s[i] == '\\' && i + 1 < s.size()) i++;
    out->push_back(s[i++]);
  }
  if (i >= s.size()) return false;
  *pos = i + 1;
  return true;
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

static bool ParseHexBytes(const std::string& s, std::string* out) {
  out->clear();
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ',')) i++;
    if (i >= s.size()) break;
    if (i + 1 >= s.size() || HexDigit(s[i]) < 0 || HexDigit(s[i + 1]) < 0) return false;
    out->push_back((char)(HexDigit(s[i]) * 16 + HexDigit(s[i + 1])));
    i += 2;
  }
  return true;
}

static bool ParseData(const std::string& s, DWORD* type, std::string* data) {
  if (!s.empty() && s[0] == '"') {
    size_t pos = 0;
    std::string text;
    if (!ParseQuoted(s, &pos, &text)) return false;
    *type = TypeString;
    *data = FromFileText(text);
    data->push_back('\0');
    return true;
  }
  if (s.compare(0, 6, "dword:") == 0) {
    unsigned long v = 0;
    if (s.size() != 14 || sscanf(s.c_str() + 6, "%8lx", &v) != 1) return false;
    *type = TypeDword;
    data->assign(4, '\0');
    for (int i = 0; i < 4; i++) (*data)[i] = (char)(v >> (8 * i));
    return true;
  }
  if (s.compare(0, 4, "hex:") == 0) {
    *type = TypeBinary;
    return ParseHexBytes(s.substr(4), data);
  }
  unsigned long t = 0;
  int used = 0;
  if (s.compare(0, 4, "hex(") == 0 && sscanf(s.c_str() + 4, "%lx):%n", &t, &used) == 1 && used > 0) {
    *type = (DWORD)t;
    return ParseHexBytes(s.substr(4 + (size_t)used), data);
  }
  return false;
}

// Lines with "\" continuations of hex data joined.
static std::vector<std::string> LogicalLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  bool continuing = false;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    line = start == std::string::npos ? std::string() : line.substr(start);
    if (continuing) lines.back() += line;
    else lines.push_back(line);
    continuing = !line.empty() && line.back() == '\\' && lines.back().find("=hex") != std::string::npos;
    if (continuing) lines.back().pop_back();
  }
  return lines;
}

// The key a "[...]" header names, created as needed; null for a root it does not know.
static RegKeyNode* OpenHeaderKey(const std::string& inner, bool raw, RegKeyNode roots[RegRootCount]) {
  std::string path = raw ? inner : FromFileText(inner);
  std::vector<std::string> names(1);
  for (const char* s = path.c_str(); int k = SjisCharLen(s); s += k) {
    if (k == 1 && *s == '\\') names.emplace_back();
    else names.back().append(s, (size_t)k);
  }
  RegKeyNode* key = nullptr;
  for (int r = 0; r < RegRootCount; r++)
    if (_mbsicmp(names[0].c_str(), RegRootNames[r]) == 0) key = &roots[r];
  size_t depth = 0;
  for (size_t i = 1; i < names.size(); i++) depth += !names[i].empty();
  if (depth > MaxKeyDepth) return nullptr;
  for (size_t i = 1; key && i < names.size(); i++)
    if (!names[i].empty()) key = AddSubkey(key, names[i]);
  return key;
}

int ParseRegText(const std::string& text, RegKeyNode roots[RegRootCount]) {
  for (int r = 0; r < RegRootCount; r++) roots[r] = RegKeyNode();
  RegKeyNode* key = nullptr;
  int skipped = 0;
  bool raw = false;  // the line after the marker: names in Shift-JIS
  for (const std::string& line : LogicalLines(text)) {
    if (line == RawNamesMark) {
      raw = true;
      continue;
    }
    if (line.empty() || line[0] == ';' || line == "REGEDIT4") continue;
    bool rawNames = raw;
    raw = false;
    if (line[0] == '[') {
      size_t close = line.rfind(']');
      key = close == std::string::npos || line[1] == '-' ? nullptr
                                                         : OpenHeaderKey(line.substr(1, close - 1), rawNames, roots);
      skipped += !key;
      continue;
    }
    std::string name;
    size_t pos = 0;
    RegValue value;
    bool read = key && (line[0] == '@' ? (pos = 1, true) : line[0] == '"' && ParseQuoted(line, &pos, &name)) &&
                pos < line.size() && line[pos] == '=' && ParseData(line.substr(pos + 1), &value.type, &value.data);
    if (!read) {
      skipped++;
      continue;
    }
    value.name = RegName(rawNames ? name : FromFileText(name));
    if (RegValue* old = FindValue(key, value.name)) *old = value;
    else key->values.push_back(value);
  }
  return skipped;
}

// ---- writing ----

// Shift-JIS text whose UTF-8 form converts back to the same bytes. Some
// characters have two Shift-JIS codes (the NEC-selected and the IBM rows of
// CP932) and come back from UTF-8 as the other one, so those are not sent
// through UTF-8.
static bool ExactUtf8(const std::string& sjis, std::string* utf8) {
  std::string back;
  return SjisToUtf8(sjis.data(), sjis.size(), utf8) && Utf8ToSjis(utf8->data(), utf8->size(), &back) &&
         back == sjis;
}

// `*marked` tells whether the text went out in Shift-JIS bytes that the
// reader would otherwise take for UTF-8.
static std::string ToFileText(const std::string& sjis, bool* marked = nullptr) {
  std::string utf8, other;
  if (ExactUtf8(sjis, &utf8)) return utf8;
  if (marked) *marked = Utf8ToSjis(sjis.data(), sjis.size(), &other);
  return sjis;
}

static std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A string value that reads back exactly from its quoted UTF-8 form.
static bool QuotableString(const RegValue& v, std::string* utf8) {
  if (v.type != TypeString || v.data.empty() || v.data.back() != '\0') return false;
  std::string text = v.data.substr(0, v.data.size() - 1);
  for (char c : text)
    if ((unsigned char)c < 0x20) return false;
  // A stray lead byte at the end would not come back.
  size_t walked = 0;
  while (int k = SjisCharLen(text.c_str() + walked)) walked += (size_t)k;
  if (walked != text.size()) return false;
  return ExactUtf8(text, utf8);
}

static std::string HexLine(const std::string& data) {
  std::string out;
  char byte[4];
  for (size_t i = 0; i < data.size(); i++) {
    snprintf(byte, sizeof byte, "%02x", (unsigned char)data[i]);
    out += byte;
    if (i + 1 < data.size()) {
      out += ',';
      if ((i + 1) % HexBytesPerLine == 0) out += "\\\n  ";
    }
  }
  return out;
}

static void FormatValue(const RegValue& v, std::string* out) {
  bool marked = false;
  std::string name = v.name.empty() ? std::string("@") : Quoted(ToFileText(v.name, &marked));
  if (marked) *out += std::string(RawNamesMark) + "\n";
  *out += name;
  std::string utf8;
  char head[32];
  if (QuotableString(v, &utf8)) {
    *out += '=';
    *out += Quoted(utf8);
  } else if (v.type == TypeDword && v.data.size() == 4) {
    uint32_t n = 0;
    for (int i = 0; i < 4; i++) n |= (uint32_t)(unsigned char)v.data[i] << (8 * i);
    snprintf(head, sizeof head, "=dword:%08x", n);
    *out += head;
  } else {
    if (v.type == TypeBinary) snprintf(head, sizeof head, "=hex:");
    else snprintf(head, sizeof head, "=hex(%x):", v.type);
    *out += head + HexLine(v.data);
  }
  *out += "\n";
}

// `path` is Shift-JIS and converted as one text, as the reader converts a
// header line: a key whose name has no UTF-8 form puts its whole path in
// Shift-JIS, so the names around it read back unchanged.
static void FormatKey(const RegKeyNode& key, const std::string& path, bool isRoot, std::string* out) {
  if (!isRoot || !key.values.empty()) {
    bool marked = false;
    std::string text = ToFileText(path, &marked);
    *out += marked ? "\n" + std::string(RawNamesMark) + "\n[" + text + "]\n" : "\n[" + text + "]\n";
    for (const RegValue& v : key.values) FormatValue(v, out);
  }
  for (const auto& sub : key.subkeys) FormatKey(*sub, path + "\\" + sub->name, false, out);
}

std::string FormatRegText(const RegKeyNode roots[RegRootCount]) {
  std::string out = "REGEDIT4\n";
  for (int r = 0; r < RegRootCount; r++) FormatKey(roots[r], RegRootNames[r], true, &out);
  return out;
}
