// The registry store: types, default values, names ignoring case, the
// REGEDIT4 file, deletes, and two processes seeing each other's writes.
#include "platform/shell/registry.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "platform/shell/registry_store.h"
#include "tests/platform/file_fixture.h"
#include "tests/support/unprivileged.h"

extern char** environ;

using RegistryTest = FileWorld;

static HKEY Create(HKEY root, const char* path, DWORD* disposition = nullptr) {
  HKEY key = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                           &key, disposition));
  return key;
}

static LONG SetString(HKEY key, const char* name, const char* text) {
  return RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
}

static LONG SetDword(HKEY key, const char* name, DWORD v) {
  return RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&v, 4);
}

// The value's type and bytes, or "" with the error in *error.
static std::string Query(HKEY root, const char* path, const char* name, DWORD* type = nullptr,
                         LONG* error = nullptr) {
  HKEY key;
  LONG r = RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key);
  std::string out;
  if (r == ERROR_SUCCESS) {
    DWORD size = 0;
    r = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
    if (r == ERROR_SUCCESS) {
      out.resize(size);
      r = RegQueryValueExA(key, name, nullptr, type, (BYTE*)out.data(), &size);
    }
    RegCloseKey(key);
  }
  if (error) *error = r;
  return r == ERROR_SUCCESS ? out : std::string();
}

static std::string Bytes(const char* s, size_t n) { return std::string(s, n); }

TEST_F(RegistryTest, TypesAndDefaultValues) {
  DWORD disposition = 0;
  HKEY key = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvi\\App Paths\\NAVRE.EXE", &disposition);
  EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
  EXPECT_LT(key, 0x10000u);
  ASSERT_EQ(ERROR_SUCCESS, SetString(key, "Path", "C:\\Program Files\\tarvi"));
  ASSERT_EQ(ERROR_SUCCESS, SetDword(key, "Count", 42));
  const BYTE blob[] = {0, 1, 0xFE, 0xFF, 0x5C};
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, sizeof blob));
  ASSERT_EQ(ERROR_SUCCESS, SetString(key, "", "default text"));
  ASSERT_EQ(ERROR_SUCCESS, SetString(key, "名前", "日本語の値"));
  RegCloseKey(key);

  const struct { const char* name; DWORD type; std::string data; } cases[] = {
      {"PATH", REG_SZ, Bytes("C:\\Program Files\\tarvi", 23)},
      {"count", REG_DWORD, Bytes("\x2A\0\0\0", 4)},
      {"Blob", REG_BINARY, Bytes("\0\x01\xFE\xFF\x5C", 5)},
      {"", REG_SZ, Bytes("default text", 13)},
      {nullptr, REG_SZ, Bytes("default text", 13)},
      {"名前", REG_SZ, std::string("日本語の値") + '\0'},
  };
  for (const auto& c : cases) {
    DWORD type = 0;
    LONG r;
    EXPECT_EQ(c.data, Query(HKEY_LOCAL_MACHINE, "software\\TARVI\\app paths\\navre.exe", c.name, &type, &r))
        << (c.name ? c.name : "null");
    EXPECT_EQ(ERROR_SUCCESS, r);
    EXPECT_EQ(c.type, type);
  }
  LONG r;
  Query(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvi\\App Paths\\NAVRE.EXE", "Missing", nullptr, &r);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, r);
  Query(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvi", "", nullptr, &r);  // a default never set
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, r);
  Query(HKEY_CURRENT_USER, "SOFTWARE\\Tarvi", "Path", nullptr, &r);  // the roots are separate
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, r);

  // A buffer too small reports the size needed.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvi\\App Paths\\NAVRE.EXE", 0,
                                         KEY_ALL_ACCESS, &key));
  char small[4];
  DWORD size = sizeof small;
  EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExA(key, "Path", nullptr, nullptr, (BYTE*)small, &size));
  EXPECT_EQ(23u, size);
  Create(key, "", &disposition);
  EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
  RegCloseKey(key);
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(key));
  EXPECT_EQ(ERROR_INVALID_HANDLE, SetDword(key, "x", 1));
}

TEST_F(RegistryTest, NamesIgnoreCaseTheShiftJisWay) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\ＴａｒｖｉＡ");
  SetDword(key, "Ｖａｌｕｅ", 1);
  SetDword(key, "VALUE", 2);
  SetDword(key, "value", 3);  // replaces VALUE
  RegCloseKey(key);
  DWORD type;
  EXPECT_EQ(Bytes("\x01\0\0\0", 4), Query(HKEY_CURRENT_USER, "SOFTWARE\\ｔａｒｖｉａ", "ｖＡＬＵＥ", &type));
  EXPECT_EQ(Bytes("\x03\0\0\0", 4), Query(HKEY_CURRENT_USER, "SOFTWARE\\ｔａｒｖｉａ", "Value", &type));
  LONG r;
  Query(HKEY_CURRENT_USER, "SOFTWARE\\タルヴィ", "Value", nullptr, &r);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, r);
}

TEST_F(RegistryTest, SevenRootsAndNoOthers) {
  for (HKEY root = HKEY_CLASSES_ROOT; root <= HKEY_DYN_DATA; root++) {
    HKEY key = Create(root, "Tarvi");
    EXPECT_EQ(ERROR_SUCCESS, SetDword(key, "Root", root));
    RegCloseKey(key);
  }
  for (HKEY root = HKEY_CLASSES_ROOT; root <= HKEY_DYN_DATA; root++) {
    DWORD v = root;
    EXPECT_EQ(Bytes((const char*)&v, 4), Query(root, "tarvi", "root"));
  }
  // Values straight under a root, as a path without a key asks for.
  EXPECT_EQ(ERROR_SUCCESS, SetString(HKEY_LOCAL_MACHINE, "TopLevel", "x"));
  EXPECT_EQ(Bytes("x", 2), Query(HKEY_LOCAL_MACHINE, "", "toplevel"));
  HKEY key;
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegOpenKeyExA(0x80000007u, "Tarvi", 0, KEY_ALL_ACCESS, &key));
  EXPECT_EQ(ERROR_INVALID_HANDLE, SetDword(0x80000007u, "x", 1));
}

TEST_F(RegistryTest, Deletes) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Tarvi\\Sub");
  SetDword(key, "v", 1);
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueA(key, "V"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueA(key, "v"));
  // A key with subkeys stays; the leaf goes, and handles to it then fail.
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tarvi"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CURRENT_USER, "SOFTWARE\\TARVI\\SUB"));
  EXPECT_EQ(ERROR_KEY_DELETED, SetDword(key, "v", 2));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tarvi\\Sub"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tarvi"));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyA(HKEY_CURRENT_USER, ""));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tarvi", 0, KEY_ALL_ACCESS, &key));
}

TEST_F(RegistryTest, WritesReadableRegedit4Text) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvi");
  SetString(key, "Path", "C:\\Games\\\"tarvi\"");
  SetString(key, "Title", "ゲーム");
  SetDword(key, "Count", 0x2A);
  const BYTE blob[] = {1, 2, 0xAB};
  RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, 3);
  SetString(key, "", "def");
  // Strings that would not read back from quoted text are kept as bytes.
  RegSetValueExA(key, "Broken", 0, REG_SZ, (const BYTE*)"a\x85\x40", 4);
  RegSetValueExA(key, "Lines", 0, REG_SZ, (const BYTE*)"a\r\nb", 5);
  RegCloseKey(key);
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvi\\Empty"));
  std::string text = Get(RegistryFilePath());
  EXPECT_EQ(0u, text.find("REGEDIT4\n"));
  EXPECT_EQ(RegistryFilePath(), (config / "tarvi/registry.reg").string());
  for (const char* expected : {"\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvi]\n",
                               "\"Path\"=\"C:\\\\Games\\\\\\\"tarvi\\\"\"\n",
                               (const char*)u8"\"Title\"=\"ゲーム\"\n",
                               "\"Count\"=dword:0000002a\n",
                               "\"Blob\"=hex:01,02,ab\n",
                               "@=\"def\"\n",
                               "\"Broken\"=hex(1):61,85,40,00\n",
                               "\"Lines\"=hex(1):61,0d,0a,62,00\n",
                               "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvi\\Empty]\n"})
    EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n---\n" << text;
  EXPECT_EQ(Bytes("a\x85\x40", 4), Query(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvi", "Broken"));
  // No temporary file is left beside the store.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(config / "tarvi")) files += e.path().filename() != "registry.lock";
  EXPECT_EQ(1, files);
}

TEST_F(RegistryTest, ReadsAHandWrittenStoreLeniently) {
  std::filesystem::create_directories(config / "tarvi");
  std::ofstream(config / "tarvi/registry.reg")
      << "\xEF\xBB\xBFREGEDIT4\r\n\r\n"
         "[HKEY_CURRENT_USER\\Software\\Hand]\r\n"
         "\"Long\"=hex:00,01,02,\\\r\n  03,04\r\n"
         "\"Raw\"=hex(4):07,00,00,00\r\n"
         "garbage line\r\n"
         "\"BadDword\"=dword:xyz\r\n"
         "@=\"top\"\r\n"
         "[HKEY_NOWHERE\\X]\r\n"
         "\"Lost\"=\"x\"\r\n"
         "[HKEY_CURRENT_USER\\Software\\Hand\\" << (const char*)u8"日本" << "]\r\n"
         "\"" << (const char*)u8"値" << "\"=\"" << (const char*)u8"かな" << "\"\r\n";
  DWORD type;
  EXPECT_EQ(Bytes("\0\x01\x02\x03\x04", 5), Query(HKEY_CURRENT_USER, "software\\hand", "LONG", &type));
  EXPECT_EQ(REG_BINARY, type);
  EXPECT_EQ(Bytes("\x07\0\0\0", 4), Query(HKEY_CURRENT_USER, "software\\hand", "Raw", &type));
  EXPECT_EQ(REG_DWORD, type);
  EXPECT_EQ(Bytes("top", 4), Query(HKEY_CURRENT_USER, "software\\hand", ""));
  LONG r;
  Query(HKEY_CURRENT_USER, "software\\hand", "BadDword", nullptr, &r);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, r);
  EXPECT_EQ(std::string("かな") + '\0', Query(HKEY_CURRENT_USER, "Software\\Hand\\日本", "値"));
}

// Junk in the store costs only what it damages: a key nested deeper than
// keys can nest (the tree is freed and written recursively) is skipped with
// its values, and binary noise reads as nothing.
TEST_F(RegistryTest, JunkInTheStoreIsSkipped) {
  std::filesystem::create_directories(config / "tarvi");
  std::string deep = "[HKEY_CURRENT_USER";
  for (int i = 0; i < 200000; i++) deep += "\\k";
  std::string noise;
  uint32_t seed = 7;
  for (int i = 0; i < 4096; i++) noise += (char)((seed = seed * 214013 + 2531011) >> 16);
  std::ofstream(config / "tarvi/registry.reg", std::ios::binary)
      << "REGEDIT4\n" << deep << "]\n\"Deep\"=\"x\"\n" << noise << "\n"
      << "[HKEY_CURRENT_USER\\Software\\Kept]\n\"Name\"=dword:00000010\n";
  EXPECT_EQ(Bytes("\x10\0\0\0", 4), Query(HKEY_CURRENT_USER, "Software\\Kept", "Name"));
  LONG r;
  Query(HKEY_CURRENT_USER, "k\\k\\k", "Deep", nullptr, &r);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, r);
  // A write keeps the store readable.
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Kept");
  EXPECT_EQ(ERROR_SUCCESS, SetDword(key, "Other", 3));
  RegCloseKey(key);
  EXPECT_EQ(Bytes("\x03\0\0\0", 4), Query(HKEY_CURRENT_USER, "Software\\Kept", "Other"));
}

// A store damaged anywhere is read leniently and written back in a form that
// reads back to itself: names keep one spelling (a stray lead byte ends a
// name as it ends the comparison, so it never makes a second default value)
// and a key path converts as one text, as the reader converts it.
TEST(RegistryText, DamagedStoresRewriteStably) {
  const std::string store = std::string("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\A]\n@=\"top\"\n") +
                            "\"s\"=\"a\\\\b\\\"c\"\n\"d\"=dword:0000ffff\n\"b\"=hex:00,01,\\\n  02\n" +
                            "\"x\"=hex(7):41,00,42,00,00,00\n[HKEY_LOCAL_MACHINE\\B\\C]\n\"n\"=\"\"\n" +
                            "[HKEY_CURRENT_USER\\" + (const char*)u8"ソフト\\表" + "]\n\"" + (const char*)u8"値" +
                            "\"=\"" + (const char*)u8"かな" + "\"\n";
  std::mt19937 rng(17);
  for (int round = 0; round < 400; round++) {
    std::string text = store;
    for (int i = 1 + (int)(rng() % 6); i > 0; i--) {
      size_t at = rng() % (text.size() + 1);
      switch (rng() % 4) {
        case 0: if (at < text.size()) text[at] = (char)rng(); break;
        case 1: text.insert(at, 1, "\\\"[]@=,:\n\r\t x"[rng() % 14]); break;
        case 2: if (at < text.size()) text.erase(at, 1 + rng() % 5); break;
        default: text.insert(at, std::string(1 + rng() % 3, (char)(0x80 + rng() % 0x7F))); break;
      }
    }
    RegKeyNode first[RegRootCount], second[RegRootCount];
    ParseRegText(text, first);
    std::string written = FormatRegText(first);
    ParseRegText(written, second);
    ASSERT_EQ(FormatRegText(second), written) << "round " << round << "\n" << text;
  }
}

// Characters with two Shift-JIS codes (the NEC-selected row, here 0xEE5C,
// and the IBM row) read back from UTF-8 as the IBM code, so names and
// strings holding the NEC code keep their bytes through a rewrite; a key
// path with such a name beside one that has no UTF-8 form settles too.
TEST(RegistryText, TwoCodeCharactersKeepTheirBytes) {
  const std::string nec = "\xEE\x5C";
  RegKeyNode roots[RegRootCount];
  RegKeyNode* key = AddSubkey(&roots[1], "k" + nec + "k");
  key->values.push_back(RegValue{"v" + nec, 1, "s" + nec + std::string(1, '\0')});
  AddSubkey(key, "\xEE\xEE");
  std::string written = FormatRegText(roots);
  RegKeyNode back[RegRootCount];
  ASSERT_EQ(0, ParseRegText(written, back)) << written;
  RegKeyNode* found = FindSubkey(&back[1], "k" + nec + "k");
  ASSERT_NE(nullptr, found) << written;
  ASSERT_EQ(1u, found->values.size());
  EXPECT_EQ("v" + nec, found->values[0].name);
  EXPECT_EQ("s" + nec + std::string(1, '\0'), found->values[0].data);
  EXPECT_EQ(1u, back[1].subkeys.size()) << written;
  EXPECT_EQ(FormatRegText(back), written);
}

// A name with no exact UTF-8 form goes out in its Shift-JIS bytes; these
// ("\xD0\x99," is a half-width kana and a broken pair) are also UTF-8 for
// another letter, which the reader took before and so renamed the key.
TEST(RegistryText, ShiftJisNamesThatLookLikeUtf8KeepTheirBytes) {
  const std::string odd = "\xD0\x99,";
  RegKeyNode roots[RegRootCount];
  RegKeyNode* key = AddSubkey(AddSubkey(&roots[2], odd), "plain");
  key->values.push_back(RegValue{odd, 1, std::string("v") + '\0'});
  std::string written = FormatRegText(roots);
  RegKeyNode back[RegRootCount];
  ASSERT_EQ(0, ParseRegText(written, back)) << written;
  RegKeyNode* outer = FindSubkey(&back[2], odd);
  ASSERT_NE(nullptr, outer) << written;
  RegKeyNode* found = FindSubkey(outer, "plain");
  ASSERT_NE(nullptr, found) << written;
  ASSERT_EQ(1u, found->values.size());
  EXPECT_EQ(odd, found->values[0].name);
  EXPECT_EQ(FormatRegText(back), written);
}

// A value name in the store that ends in a stray lead byte is the name
// before it: here the default value, which keeps its "@" when written back.
TEST_F(RegistryTest, NameWithAStrayLeadByteIsTheNameBeforeIt) {
  std::filesystem::create_directories(config / "tarvi");
  std::ofstream(config / "tarvi/registry.reg", std::ios::binary)
      << "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Stray]\n@=\"top\"\n\"\x82\"=\"stray\"\n\"v\x82\"=\"v\"\n";
  EXPECT_EQ(std::string("stray") + '\0', Query(HKEY_CURRENT_USER, "Software\\Stray", ""));
  EXPECT_EQ(std::string("v") + '\0', Query(HKEY_CURRENT_USER, "Software\\Stray", "v"));
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Stray");
  EXPECT_EQ(ERROR_SUCCESS, SetString(key, "other", "o"));
  RegCloseKey(key);
  std::ifstream in(config / "tarvi/registry.reg", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("@=\"stray\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"v\"=\"v\""), std::string::npos) << text;
  EXPECT_EQ(text.find('\x82'), std::string::npos) << text;
}

// Lines the reader cannot read are dropped when the store is rewritten, so
// the damaged store is first kept whole beside it; a clean store is not.
TEST_F(RegistryTest, DamagedStoreIsKeptAsideWhenRewritten) {
  std::filesystem::create_directories(config / "tarvi");
  const std::string damaged =
      "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kept]\n\"Name\"=dword:00000010\n\"Half\"=dword:12\nnoise\n";
  std::ofstream(config / "tarvi/registry.reg", std::ios::binary) << damaged;
  EXPECT_EQ(Bytes("\x10\0\0\0", 4), Query(HKEY_CURRENT_USER, "Software\\Kept", "Name"));
  EXPECT_FALSE(std::filesystem::exists(DamagedRegistryFilePath()));  // reading changes nothing
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Kept");
  EXPECT_EQ(ERROR_SUCCESS, SetDword(key, "Other", 3));
  std::ifstream kept(DamagedRegistryFilePath(), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), damaged);
  // The rewritten store is clean: later writes keep nothing aside.
  std::filesystem::remove(DamagedRegistryFilePath());
  EXPECT_EQ(ERROR_SUCCESS, SetDword(key, "Third", 4));
  RegCloseKey(key);
  EXPECT_FALSE(std::filesystem::exists(DamagedRegistryFilePath()));
  EXPECT_EQ(Bytes("\x10\0\0\0", 4), Query(HKEY_CURRENT_USER, "Software\\Kept", "Name"));
  EXPECT_EQ(Bytes("\x04\0\0\0", 4), Query(HKEY_CURRENT_USER, "Software\\Kept", "Third"));
  // Damaged twice over: what was kept the first time stays, the second
  // goes beside it.
  const std::string again = "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kept]\n\"Name\"=dword:00000020\nmore noise\n";
  for (const std::string& text : {damaged, again}) {
    std::ofstream(config / "tarvi/registry.reg", std::ios::binary) << text;
    key = Create(HKEY_CURRENT_USER, "Software\\Kept");
    EXPECT_EQ(ERROR_SUCCESS, SetDword(key, "Fourth", 5));
    RegCloseKey(key);
  }
  std::ifstream first(DamagedRegistryFilePath(), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(first)), {}), damaged);
  std::ifstream second(DamagedRegistryFilePath() + ".2", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(second)), {}), again);
}

TEST_F(RegistryTest, KeysNestAtMost512Deep) {
  std::string path = "D";
  for (int i = 1; i < 100; i++) path += "\\D";
  HKEY key = HKEY_CURRENT_USER;
  for (int level = 0; level < 5; level++) {
    HKEY next = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(key, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &next, nullptr));
    if (key != HKEY_CURRENT_USER) RegCloseKey(key);
    key = next;
  }
  HKEY deeper = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(key, "1\\2\\3\\4\\5\\6\\7\\8\\9\\10\\11\\12", 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &deeper, nullptr));
  RegCloseKey(deeper);
  EXPECT_EQ(ERROR_INVALID_PARAMETER,
            RegCreateKeyExA(key, "1\\2\\3\\4\\5\\6\\7\\8\\9\\10\\11\\12\\13", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &deeper, nullptr));
  RegCloseKey(key);
}

// ---- two processes ----

// Runs this test program again as a second process with one child test.
static int RunChild(const char* mode) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=RegistryChild.Run";
  std::string modeVar = std::string("TARVI_REGISTRY_CHILD=") + mode;
  std::vector<char*> env;
  for (char** e = environ; *e; e++)
    if (strncmp(*e, "TARVI_REGISTRY_CHILD=", 21) != 0) env.push_back(*e);
  env.push_back(modeVar.data());
  env.push_back(nullptr);
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, env.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

static std::string Numbered(const char* base, int i) { return base + std::to_string(i); }

TEST(RegistryChild, Run) {
  const char* mode = getenv("TARVI_REGISTRY_CHILD");
  if (!mode) GTEST_SKIP() << "runs only as the second process of the registry tests";
  if (strcmp(mode, "write") == 0) {
    EXPECT_EQ(Bytes("parent", 7), Query(HKEY_CURRENT_USER, "Software\\Tarvi", "FromParent"));
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Tarvi");
    EXPECT_EQ(ERROR_SUCCESS, SetDword(key, "FromChild", 7));
    EXPECT_EQ(ERROR_SUCCESS, SetString(key, "Japanese", "子プロセス"));
    RegCloseKey(key);
  } else if (strcmp(mode, "check") == 0) {
    EXPECT_EQ(Bytes("second", 7), Query(HKEY_CURRENT_USER, "Software\\Tarvi", "FromParent"));
    LONG r;
    Query(HKEY_CURRENT_USER, "Software\\Tarvi", "Japanese", nullptr, &r);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, r);
  } else if (strcmp(mode, "many") == 0) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Tarvi\\Race");
    for (int i = 0; i < 30; i++) EXPECT_EQ(ERROR_SUCCESS, SetDword(key, Numbered("Child", i).c_str(), i));
    RegCloseKey(key);
  }
}

// A store that is there but cannot be read is refused, not replaced by a
// store holding only the new value.
TEST_F(RegistryTest, AStoreThatCannotBeReadIsNeverReplaced) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Tarvi");
  ASSERT_EQ(ERROR_SUCCESS, SetString(key, "Kept", "data"));
  RegCloseKey(key);
  std::string path = RegistryFilePath();
  std::string before = Get(path);
  ASSERT_NE(before.find("Kept"), std::string::npos);
  sb::OpenToEveryone(root.string(), std::filesystem::path(path).parent_path().string());
  chmod((std::filesystem::path(path).parent_path() / "registry.lock").c_str(), 0666);
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  int status = sb::RunUnprivileged([] {
    HKEY k = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tarvi", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &k, nullptr) == ERROR_SUCCESS) {
      LONG r = SetString(k, "New", "value");
      RegCloseKey(k);
      return r == ERROR_SUCCESS ? 1 : 0;
    }
    return 0;  // refused already at the key
  });
  EXPECT_EQ(status, 0) << "the write is refused";
  chmod(path.c_str(), 0600);
  EXPECT_EQ(Get(path), before);
  EXPECT_EQ(std::string("data") + '\0', Query(HKEY_CURRENT_USER, "Software\\Tarvi", "Kept"));
}

TEST_F(RegistryTest, PersistsAcrossTwoProcesses) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Tarvi");
  ASSERT_EQ(ERROR_SUCCESS, SetString(key, "FromParent", "parent"));
  ASSERT_EQ(0, RunChild("write"));
  // This process had the store loaded; it sees the child's writes all the same.
  EXPECT_EQ(Bytes("\x07\0\0\0", 4), Query(HKEY_CURRENT_USER, "Software\\Tarvi", "FromChild"));
  EXPECT_EQ(std::string("子プロセス") + '\0', Query(HKEY_CURRENT_USER, "Software\\Tarvi", "Japanese"));
  ASSERT_EQ(ERROR_SUCCESS, SetString(key, "FromParent", "second"));
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteValueA(key, "Japanese"));
  RegCloseKey(key);
  EXPECT_EQ(0, RunChild("check"));
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  int childResult = -1;
  std::thread child([&] { childResult = RunChild("many"); });
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Tarvi\\Race");
  for (int i = 0; i < 30; i++) EXPECT_EQ(ERROR_SUCCESS, SetDword(key, Numbered("Parent", i).c_str(), i));
  child.join();
  ASSERT_EQ(0, childResult);
  for (int i = 0; i < 30; i++) {
    DWORD size = 4, v = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, Numbered("Parent", i).c_str(), nullptr, nullptr, (BYTE*)&v, &size));
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, Numbered("Child", i).c_str(), nullptr, nullptr, (BYTE*)&v, &size));
    EXPECT_EQ((DWORD)i, v);
  }
  RegCloseKey(key);
}
