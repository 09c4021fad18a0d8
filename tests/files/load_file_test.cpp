// Whole-file loading in its three modes, on real files.
#include "files/load_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "files/lzss.h"
#include "tests/files/game_folder.h"

using LoadFile = GameFolderTest;

static std::string Le32(DWORD v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; i++) s[i] = (char)(v >> (8 * i));
  return s;
}

// A stream as the engine's encoder writes it (first word: total length).
static std::string Pack(const std::string& data) {
  std::string out(data.size() * 9 / 8 + 16, '\0');
  DWORD n = LzssEncode((const BYTE*)data.data(), (DWORD)data.size(), (BYTE*)out.data(), (DWORD)out.size());
  out.resize(n);
  return out;
}

// The same stream as the data tools write it (first word: length minus 8).
static std::string ToolPack(const std::string& data) {
  std::string s = Pack(data);
  return Le32((DWORD)s.size() - 8) + s.substr(4);
}

static std::string Loaded(const FileBuffer& b) {
  EXPECT_EQ(b.size(), gLoadedSize + LoadSpareBytes);
  for (size_t i = gLoadedSize; i < b.size(); i++) EXPECT_EQ(b[i], 0);
  return std::string((const char*)b.data(), gLoadedSize);
}

TEST_F(LoadFile, Modes) {
  const std::string text = "plain text, not packed\r\n";
  const std::string body = "expanded contents expanded contents expanded contents";
  Put("PLAIN.TXT", text);
  Put("TOOL.PAK", ToolPack(body));
  Put("OWN.PAK", Pack(body));
  // 12 bytes of text whose first word happens to read 4: taken for a stream.
  const std::string four = Le32(4) + Le32(3) + "\xFF" "abc";
  Put("FOUR.TXT", four);
  struct Case {
    const char* name;
    int mode;
    std::string expect;
  };
  const Case cases[] = {
      {"PLAIN.TXT", LoadRaw, text},
      {"PLAIN.TXT", LoadMaybePacked, text},
      {"TOOL.PAK", LoadMaybePacked, body},
      {"TOOL.PAK", LoadRaw, ToolPack(body)},
      {"TOOL.PAK", LoadPacked, body},
      {"OWN.PAK", LoadPacked, body},
      {"OWN.PAK", LoadMaybePacked, Pack(body)},  // the engine's own header fails the test
      {"FOUR.TXT", LoadRaw, four},
      {"FOUR.TXT", LoadMaybePacked, "abc"},
  };
  for (const Case& c : cases) {
    FileBuffer buf;
    ASSERT_EQ(LoadFileAlloc(c.name, &buf, c.mode), 1) << c.name << c.mode;
    EXPECT_EQ(Loaded(buf), c.expect) << c.name << " mode " << c.mode;
  }
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(LoadFile, PackedTestNeedsEightBytes) {
  EXPECT_FALSE(LooksPacked((const BYTE*)"\xFC\xFF\xFF\xFF", 4));
  EXPECT_FALSE(LooksPacked((const BYTE*)"\xF8\xFF\xFF\xFF\0\0\0", 0));
  EXPECT_TRUE(LooksPacked((const BYTE*)"\0\0\0\0\0\0\0\0", 8));
  Put("TINY.TXT", "\xFD\xFF\xFF\xFF\x01");  // 5 bytes: first word would be 5 - 8 wrapped
  FileBuffer buf;
  ASSERT_EQ(LoadFileAlloc("TINY.TXT", &buf, LoadMaybePacked), 1);
  EXPECT_EQ(gLoadedSize, 5u);
}

TEST_F(LoadFile, EmptyFileRaw) {
  Put("EMPTY.BIN", "");
  FileBuffer buf;
  ASSERT_EQ(LoadFileAlloc("EMPTY.BIN", &buf, LoadRaw), 1);
  EXPECT_EQ(gLoadedSize, 0u);
  EXPECT_EQ(buf.size(), LoadSpareBytes);
  // A stream shorter than its header expands to nothing.
  ASSERT_EQ(LoadFileAlloc("EMPTY.BIN", &buf, LoadPacked), 1);
  EXPECT_EQ(gLoadedSize, 0u);
}

TEST_F(LoadFile, AbsurdExpandedSizeIsRefused) {
  std::string junk = Le32(12) + Le32(0xFFFFFFF0u) + "abcd";
  Put("HUGE.SO4", junk);
  BoxQueueAnswer(IDRETRY);
  BoxQueueAnswer(IDCANCEL);
  FileBuffer buf(4);
  EXPECT_EQ(LoadFileAlloc("HUGE.SO4", &buf, LoadPacked), 0);
  EXPECT_TRUE(buf.empty());
  ASSERT_EQ(BoxLog().size(), 2u);
  EXPECT_NE(BoxLog()[0].text.find((const char*)u8"HUGE.SO4 の memory が確保できません"), std::string::npos)
      << BoxLog()[0].text;
}

TEST_F(LoadFile, SmallClaimGivesAShortResult) {
  Put("ODD.SO4", Le32(0) + Le32(3) + "\xFF" "xyzw");
  FileBuffer buf;
  ASSERT_EQ(LoadFileAlloc("ODD.SO4", &buf, LoadPacked), 1);
  EXPECT_EQ(Loaded(buf), "xyz");
}

// A stream that ends before it has made what its header claims was cut
// short: the file is unreadable (its zero-filled rest would run as a script),
// and Retry reads it again.
TEST_F(LoadFile, TruncatedStreamIsRefused) {
  // Data that packs poorly, so half the stream could still carry it all.
  std::string body(5000, '\0');
  std::mt19937 rng(5);
  for (char& c : body) c = (char)(rng() % 7 == 0 ? 'a' : rng());
  std::string packed = ToolPack(body);
  for (int mode : {LoadPacked, LoadMaybePacked}) {
    BoxLogClear();
    std::string cut = packed.substr(0, packed.size() / 2);
    if (mode == LoadMaybePacked) cut = Le32((DWORD)cut.size() - 8) + cut.substr(4);  // still passes the packed test
    Put("CUT.SO4", cut);
    FileBuffer buf(4);
    BoxQueueAnswer(IDCANCEL);
    EXPECT_EQ(LoadFileAlloc("CUT.SO4", &buf, mode), 0);
    EXPECT_TRUE(buf.empty());
    ASSERT_EQ(BoxLog().size(), 1u);
    EXPECT_EQ(BoxLog()[0].text.rfind((const char*)u8"CUT.SO4 が読み込めません (", 0), 0u) << BoxLog()[0].text;
  }
  // Retry reads the file again; once it is whole it loads.
  BoxLogClear();
  Put("CUT.SO4", packed.substr(0, packed.size() / 2));
  BoxQueueAnswer(IDRETRY);
  BoxQueueAnswer(IDCANCEL);
  FileBuffer buf;
  EXPECT_EQ(LoadFileAlloc("CUT.SO4", &buf, LoadPacked), 0);
  EXPECT_EQ(BoxLog().size(), 2u);
  Put("CUT.SO4", packed);
  ASSERT_EQ(LoadFileAlloc("CUT.SO4", &buf, LoadPacked), 1);
  EXPECT_EQ(Loaded(buf), body);
}

TEST_F(LoadFile, MissingFileKeepsTheOldBuffer) {
  Put("ONE.TXT", "one");
  FileBuffer buf;
  ASSERT_EQ(LoadFileAlloc("ONE.TXT", &buf, LoadRaw), 1);
  const BYTE* old = buf.data();
  BoxQueueAnswer(IDCANCEL);
  EXPECT_EQ(LoadFileAlloc("TWO.TXT", &buf, LoadRaw), 0);
  EXPECT_EQ(buf.data(), old);
  EXPECT_EQ(memcmp(buf.data(), "one", 3), 0);
  FreeFileAlloc(&buf);
  EXPECT_TRUE(buf.empty());
  FreeFileAlloc(&buf);
}

TEST_F(LoadFile, FindsThroughTheSearchPath) {
  strcpy(InstallDir, "G:\\GAME\\INST\\");
  Put("INST/S.TXT", "installed");
  FileBuffer buf;
  ASSERT_EQ(LoadFileAlloc("S.TXT", &buf, LoadMaybePacked), 1);
  EXPECT_EQ(Loaded(buf), "installed");
}
