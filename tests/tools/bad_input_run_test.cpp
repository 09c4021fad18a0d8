// Bad input against the real player program, headless and built with the
// sanitizers: broken first scripts and called texts, damaged archives loose
// and appended, damaged saves, configuration files with absurd numbers and
// junk, a junk positions file and a junk registry store. Every run must end
// (each is bounded by a timeout) with the engine's own box, a non-zero exit
// when the start fails or a fatal box ends the run, and never a sanitizer
// report. Junk comes from fixed seeds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/files/game_folder.h"
#include "tests/support/archive_writer.h"
#include "tests/support/program_run.h"
#include "tests/support/script_builder.h"

namespace {

using namespace sb;

// The start values of the configuration file's entries, by id.
struct ConfigLines {
  std::string entry[20] = {"",     "tarvi", "800", "600", "42000", "30096", "INIT.SO4", "", "", "",
                           "1632", "1204",  "",    "1632", "1204", "",      "tarvi",    "disc", "", "TARVI_BADINPUT"};
};

std::vector<uint8_t> Junk(uint32_t seed, size_t n) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(n);
  for (uint8_t& b : out) b = (uint8_t)rng();
  return out;
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A first script that ends at once.
std::vector<uint8_t> EndingScript() {
  Script s;
  s.Op(0x200).Ref(100).Value(1);
  return s.BuildFile();
}

class BadInputRun : public GameFolderTest {
 protected:
  std::string navre = ProgramBinary("navre");
  int code = 0;
  std::string err;

  void SetUp() override {
    GameFolderTest::SetUp();
    UseJapaneseLocale();
  }

  void PutConfig(const ConfigLines& c, const char* lineEnd = "\r\n") {
    Put("NAVRE.cfg", ConfigFileText(c.entry, lineEnd));
  }
  void PutConfig() { PutConfig(ConfigLines()); }

  // Runs the player; the run must end, without a sanitizer report.
  void Start(const std::string& what) {
    code = RunProgramCapture(navre, game.string(), {}, &err, 20000);
    EXPECT_NE(code, -1) << what << ": the program crashed or did not end\n" << err;
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << what << "\n" << err;
    EXPECT_EQ(err.find("runtime error"), std::string::npos) << what << "\n" << err;
  }
  // The box log holds `text` (UTF-8).
  void ExpectBox(const std::string& what, const char8_t* text) {
    EXPECT_NE(err.find((const char*)text), std::string::npos) << what << ": no box \"" << (const char*)text << "\"\n"
                                                              << err;
  }
  void ExpectNoBox(const std::string& what) { EXPECT_EQ(err.find("box"), std::string::npos) << what << "\n" << err; }
};

#define NEED_PLAYER() \
  if (navre.empty()) GTEST_SKIP() << "the player is not built"

}  // namespace

// The first script: empty, shorter than its header, with absurd or lying
// headers, cut short, random bytes, broken instructions.
TEST_F(BadInputRun, FirstScript) {
  NEED_PLAYER();
  PutConfig();
  Script good;
  good.Op(0x200).Ref(100).Value(1);
  good.Op(0x237).Value(0).Value(0).Str("$AR100`0");
  std::vector<uint8_t> file = good.BuildFile();
  std::vector<uint8_t> absurd = file;
  absurd[7] = 0x7F;
  std::vector<uint8_t> halfStream(file.begin(), file.begin() + (ptrdiff_t)file.size() / 2);
  Script badLength;
  badLength.Op(0x200).Ref(100).Value(1).ForceLength(2);
  Script pastEnd;
  pastEnd.Op(0x200).Ref(100).Value(1).ForceLength(0xFFFF);

  // A fatal box ends the run with status 1 like a failed start.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int code;              // -2: either
    bool startFails;       // the start's own box follows
    const char8_t* box;    // a box the run must show, or null
  } cases[] = {
      {"empty", {}, 1, false, u8"命令が壊れています(0) (INIT.SO4)"},
      {"three bytes", {1, 0, 4}, 1, false, u8"命令が壊れています(0) (INIT.SO4)"},
      {"absurd size", absurd, 1, true, u8"INIT.SO4 の memory が確保できません (INIT.SO4)"},
      {"stream cut short", halfStream, 1, true, u8"INIT.SO4 が読み込めません (INIT.SO4)"},
      {"length 2", badLength.BuildFile(), 1, false, u8"命令が壊れています(0) (INIT.SO4)"},
      {"length past the end", pastEnd.BuildFile(), 1, false, u8"命令が壊れています(0) (INIT.SO4)"},
      {"random bytes", Junk(1, 3000), -2, false, nullptr},
      {"random bytes packed", PackLiteral(Junk(2, 3000)), -2, false, nullptr},
      {"random small", Junk(3, 40), -2, false, nullptr},
  };
  for (const Case& c : cases) {
    Put("INIT.SO4", Text(c.bytes));
    Start(c.what);
    if (c.code != -2) {
      EXPECT_EQ(code, c.code) << c.what << "\n" << err;
    }
    if (c.box) ExpectBox(c.what, c.box);
    if (c.startFails) ExpectBox(c.what, u8"初期化に失敗しました(InitNext)");
  }
  // The whole file runs without a box.
  Put("INIT.SO4", Text(file));
  Start("whole");
  EXPECT_EQ(code, 0);
  ExpectNoBox("whole");
}

// Texts the statements load, broken the same ways: a gosub text, a library,
// a replacement of the main text and a timer event's handler text.
TEST_F(BadInputRun, CalledTexts) {
  NEED_PLAYER();
  PutConfig();
  Script body;
  body.Op(0x200).Ref(100).Value(7);
  std::vector<uint8_t> file = body.BuildFile();
  std::vector<uint8_t> absurd = file;
  absurd[6] = 0xFF;
  struct Broken {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loads;
    int code;  // -2: either (junk may run to an end or break)
  } broken[] = {
      {"empty", {}, true, 1},
      {"absurd size", absurd, false, 1},
      {"cut short", std::vector<uint8_t>(file.begin(), file.end() - 9), false, 1},
      {"random", PackLiteral(Junk(4, 500)), true, -2},
  };
  struct Call {
    const char* what;
    const char8_t* failure;
    Script script;
  };
  std::vector<Call> calls;
  calls.push_back({"gosub text", u8"SUB.SO4(so4 file) を _gosub_text しようとしましたが読み込めません", {}});
  calls.back().script.Op(29).Str("SUB.SO4");
  calls.push_back({"library", u8"SUB.SO4 がライブラリーとして読み込めません", {}});
  calls.back().script.Op(0x249).Value(5).Str("SUB.SO4").Op(0x247).Value(5);
  calls.push_back({"goto text", u8"SUB.SO4(so4 file) が読み込めません", {}});
  calls.back().script.Op(23).Str("SUB.SO4");
  calls.push_back({"timer event text", u8"so4 file が読み込めません", {}});
  calls.back().script.Op(148).Value(1).Op(146).Str("SUB.SO4").Op(8).Value(1000);
  // A label event whose label points anywhere.
  Script label;
  label.Op(148).Value(1).Op(145).Dword(0xFFFFFFF0u).Op(8).Value(1000);
  Put("INIT.SO4", Text(label.BuildFile()));
  Start("timer event label");
  EXPECT_EQ(code, 1);
  ExpectBox("timer event label", u8"命令が壊れています(-16) (INIT.SO4)");

  for (Call& call : calls) {
    Put("INIT.SO4", Text(call.script.BuildFile()));
    for (const Broken& b : broken) {
      std::string what = std::string(call.what) + ", " + b.what;
      Put("SUB.SO4", Text(b.bytes));
      Start(what);
      // The start succeeded; the script stopped with a fatal box.
      if (b.code != -2) {
        EXPECT_EQ(code, b.code) << what << "\n" << err;
      }
      if (!b.loads) ExpectBox(what, call.failure);
    }
  }
}

// Archives whose directory points anywhere, with zero-length and huge
// members, names without a NUL, short metadata; loose and appended.
TEST_F(BadInputRun, Archives) {
  NEED_PLAYER();
  std::vector<uint8_t> script = EndingScript();
  struct Case {
    const char* what;
    TestArchive archive;
    bool appended;
    const char* firstScript;
    int code;
    const char8_t* box;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, bool appended, const char* first, int code, const char8_t* box) {
    cases.push_back({what, TestArchive(), appended, first, code, box});
    return &cases.back().archive;
  };
  for (bool appended : {false, true}) {
    const char8_t* damaged = appended ? u8"ファイルが壊れています。ファイルを確認してください。(InitKVXExe)"
                                      : u8"G.DAT が open できません";
    int failed = 1;
    TestArchive* a = add("sound", appended, "INIT.SO4", 0, nullptr);
    a->Add("INIT.SO4", script);
    a = add("offset past the data", appended, "INIT.SO4", failed, damaged);
    a->Add("INIT.SO4", script);
    a->AddRawRecord("X.BIN", 0xFFFFFFF0u, 4);
    a = add("huge member", appended, "INIT.SO4", failed, damaged);
    a->Add("INIT.SO4", script);
    a->AddRawRecord("X.BIN", 0, 0xFFFFFFFFu);
    a = add("member running past the data", appended, "INIT.SO4", failed, damaged);
    a->Add("INIT.SO4", script);
    a->AddRawRecord("X.BIN", (uint32_t)script.size() - 2, 100000);
    a = add("zero-length first script", appended, "INIT.SO4", 1, u8"命令が壊れています(0)");
    a->Add("INIT.SO4", std::vector<uint8_t>());
    a = add("name without NUL", appended, "ABCDEFGHIJ.SO4", 0, nullptr);
    a->Add("ABCDEFGHIJ.SO4", script);
    a = add("short metadata and a partial record", appended, "INIT.SO4", 0, nullptr);
    a->Add("INIT.SO4", script);
    a->tag.resize(7);
    a->lst.push_back(0x41);
  }
  for (Case& c : cases) {
    std::string what = std::string(c.appended ? "appended, " : "loose, ") + c.what;
    std::filesystem::remove_all(game);
    std::filesystem::create_directories(game);
    ConfigLines cfg;
    cfg.entry[6] = c.firstScript;
    if (c.appended) {
      cfg.entry[7] = "EXE";
      WriteHostFile(game.string() + "/NAVRE.EXE", AppendArchive(Junk(5, 300), c.archive));
    } else {
      cfg.entry[7] = "G.DAT";
      cfg.entry[8] = "G.LST";
      cfg.entry[18] = "G.TAG";
      WriteArchiveFiles(c.archive, game.string(), "G");
    }
    PutConfig(cfg);
    Start(what);
    EXPECT_EQ(code, c.code) << what << "\n" << err;
    if (c.box) ExpectBox(what, c.box);
    if (!c.box && c.code == 0) ExpectNoBox(what);
  }
}

// Parts of the archive missing: without its directory, or without the
// metadata file the configuration names, there is no archive and the game
// runs from loose files (here there are none); a directory without its data
// fails the start with the data file's box.
TEST_F(BadInputRun, MissingArchiveParts) {
  NEED_PLAYER();
  ConfigLines cfg;
  cfg.entry[7] = "G.DAT";
  cfg.entry[8] = "G.LST";
  cfg.entry[18] = "G.TAG";
  PutConfig(cfg);
  TestArchive a;
  a.Add("INIT.SO4", EndingScript());
  struct Case {
    const char* missing;
    int code;
    const char8_t* box;
  } cases[] = {
      {"G.TAG", 1, u8"INIT.SO4 が open できません"},
      {"G.LST", 1, u8"INIT.SO4 が open できません"},
      {"G.DAT", 1, u8"G.DAT が open できません"},
  };
  for (const Case& c : cases) {
    WriteArchiveFiles(a, game.string(), "G");
    Remove(c.missing);
    Start(std::string("without ") + c.missing);
    EXPECT_EQ(code, c.code) << c.missing << "\n" << err;
    ExpectBox(c.missing, c.box);
  }
  // With a loose first script beside the directory whose metadata is
  // missing, that script runs.
  WriteArchiveFiles(a, game.string(), "G");
  Remove("G.TAG");
  Put("INIT.SO4", Text(EndingScript()));
  Start("loose beside an unopened archive");
  EXPECT_EQ(code, 0);
  ExpectNoBox("loose beside an unopened archive");
}

// The appended archive's trailer damaged field by field.
TEST_F(BadInputRun, AppendedTrailer) {
  NEED_PLAYER();
  ConfigLines cfg;
  cfg.entry[7] = "EXE";
  PutConfig(cfg);
  TestArchive a;
  a.Add("INIT.SO4", EndingScript());
  std::vector<uint8_t> whole = AppendArchive(Junk(6, 100), a);
  // Signatures, the reserved word, the base, the directory and metadata
  // places and sizes.
  for (size_t field : {0u, 16u, 24u, 32u, 36u, 40u, 44u, 48u, 63u}) {
    std::vector<uint8_t> bad = whole;
    uint8_t* trailer = bad.data() + bad.size() - 64;
    trailer[field + 3 < 64 ? field + 3 : field] ^= 0x80;
    WriteHostFile(game.string() + "/NAVRE.EXE", bad);
    std::string what = "trailer field " + std::to_string(field);
    Start(what);
    EXPECT_EQ(code, 1) << what;
    ExpectBox(what, u8"ファイルが壊れています。ファイルを確認してください。(InitKVXExe)");
  }
  // Shorter than a trailer.
  WriteHostFile(game.string() + "/NAVRE.EXE", Junk(7, 20));
  Start("short program file");
  EXPECT_EQ(code, 1);
}

// Saves loaded by the raw load: truncated, junk, and one whose name field
// has no NUL. Variable 1500 lies outside the save block and stops the
// restarted text from loading again.
TEST_F(BadInputRun, SaveFiles) {
  NEED_PLAYER();
  PutConfig();
  Script s;
  s.Op(0x228).Value(Var(1500) == 0);  // if
  s.Op(0x200).Ref(1500).Value(1);
  s.Op(49).Str("SAVE.DAT");
  s.Op(0x22D);  // endif
  Put("INIT.SO4", Text(s.BuildFile()));
  Script next;
  next.Op(0x200).Ref(101).Value(1);
  Put("NEXT.SO4", Text(next.BuildFile()));

  const size_t block = 4 * 1000 + 4 * 42000 + 260;
  std::vector<uint8_t> sound(block, 0);
  memcpy(sound.data() + block - 260, "NEXT.SO4", 8);
  std::vector<uint8_t> noNul = sound;
  memset(noNul.data() + block - 260, 'N', 260);
  std::vector<uint8_t> longer = sound;
  longer.resize(block + 5000, 'x');
  std::vector<uint8_t> packedJunk = {0x00, 0xFF, 0x80, 1};
  std::vector<uint8_t> junk = Junk(8, 300);
  packedJunk.insert(packedJunk.end(), junk.begin(), junk.end());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int code;
    const char8_t* box;
  } cases[] = {
      {"sound", sound, 0, nullptr},
      {"empty", {}, 0, nullptr},
      {"cut before the name", std::vector<uint8_t>(sound.begin(), sound.begin() + 5000), 0, nullptr},
      {"cut inside the name", std::vector<uint8_t>(sound.begin(), sound.end() - 255), 1,
       u8"NEXT.(so4 file) が読み込めません"},
      {"name without NUL", noNul, 1, u8"(so4 file) が読み込めません"},
      {"longer than a block", longer, 0, nullptr},
      {"packed form read raw", packedJunk, 0, nullptr},
  };
  for (const Case& c : cases) {
    Put("SAVE.DAT", Text(c.bytes));
    Start(c.what);
    EXPECT_EQ(code, c.code) << c.what << "\n" << err;
    if (c.box) ExpectBox(c.what, c.box);
  }
  // A missing save: its open box, then the end, a failed one.
  Remove("SAVE.DAT");
  Start("missing");
  ExpectBox("missing", u8"SAVE.DAT が open できません");
  EXPECT_EQ(code, 1) << err;
}

// The configuration file with absurd numbers, very long lines and junk.
TEST_F(BadInputRun, ConfigurationFile) {
  NEED_PLAYER();
  Put("INIT.SO4", Text(EndingScript()));
  struct Number {
    int id;
    const char* value;
    int code;
    const char8_t* box;
  } numbers[] = {
      {2, "2147483647", 1, u8"初期化に失敗しました(InitPre)"},
      {3, "-2147483648", 1, u8"初期化に失敗しました(InitPre)"},
      {2, "0", 1, u8"初期化に失敗しました(InitPre)"},
      {4, "-2147483648", 0, nullptr},
      {4, "2147483647", 1, u8"メモリーが確保できません"},
      {5, "-5", 0, nullptr},
      {5, "99999999999999999999", 0, nullptr},
      {10, "0", 0, nullptr},
      {11, "-1", 0, nullptr},
      {13, "2147483647", 0, nullptr},
      {14, "0", 0, nullptr},
  };
  for (const Number& n : numbers) {
    ConfigLines cfg;
    cfg.entry[n.id] = n.value;
    PutConfig(cfg);
    std::string what = "entry " + std::to_string(n.id) + " = " + n.value;
    Start(what);
    EXPECT_EQ(code, n.code) << what << "\n" << err;
    if (n.box) ExpectBox(what, n.box);
  }

  // Both variable counts huge.
  ConfigLines huge;
  huge.entry[4] = huge.entry[5] = "1000000000";
  PutConfig(huge);
  Start("huge variable counts");
  EXPECT_EQ(code, 1);
  ExpectBox("huge variable counts", u8"メモリーが確保できません");

  // Lines far longer than the reader's 259 characters spill into the next
  // entries; the screen size is then no number.
  ConfigLines longLines;
  for (int id = 1; id < 20; id++) longLines.entry[id] = std::string(5000, (char)('A' + id));
  PutConfig(longLines);
  Start("long lines");
  EXPECT_EQ(code, 1);
  ExpectBox("long lines", u8"初期化に失敗しました(InitPre)");

  // Junk, with each kind of line end, and NUL bytes.
  for (uint32_t seed = 10; seed < 16; seed++) {
    std::vector<uint8_t> junk = Junk(seed, 2000);
    if (seed % 2) {
      for (size_t i = 0; i < junk.size(); i += 97) junk[i] = '\n';
    }
    Put("NAVRE.cfg", Text(junk));
    Start("junk " + std::to_string(seed));
  }
  // An empty file: every entry empty, so the screen size is no number.
  Put("NAVRE.cfg", "");
  Start("empty configuration file");
  EXPECT_EQ(code, 1) << err;
  ExpectBox("empty configuration file", u8"初期化に失敗しました(InitPre)");

  ConfigLines nul;
  nul.entry[6] = std::string("INIT.SO4\0junk", 13);
  PutConfig(nul, "\n");
  Start("NUL inside a line");
  EXPECT_EQ(code, 0) << err;

  // A configuration "file" that cannot be read fails the start.
  Remove("NAVRE.cfg");
  std::filesystem::create_directories(game / "NAVRE.cfg");
  Start("configuration folder");
  EXPECT_EQ(code, 1);
  ExpectBox("configuration folder", u8"初期化に失敗しました(InitPre)");
  std::filesystem::remove_all(game / "NAVRE.cfg");

  // A mutex name as long as an entry can be still takes its lock.
  ConfigLines mutex;
  mutex.entry[19] = std::string(259, 'M');
  PutConfig(mutex);
  Start("long mutex name");
  EXPECT_EQ(code, 0) << err;
}

// A configuration file the start cannot use is explained on standard error
// beside the box: the file, its line, the entry it holds, what it reads and
// what it must be.
TEST_F(BadInputRun, ConfigurationErrorsNameTheLineAndTheEntry) {
  NEED_PLAYER();
  Put("INIT.SO4", Text(EndingScript()));
  std::string file = "navre: configuration file " + game.string() + "/NAVRE.cfg";
  auto lines = [](int id, const std::string& value) {
    ConfigLines c;
    c.entry[id] = value;
    return ConfigFileText(c.entry);
  };
  std::string longFirst = std::string(5000, 'A') + "\r\n800\r\n600\r\n";
  std::string junk = Text(Junk(30, 2000));
  struct Case {
    const char* what;
    std::string text;
    std::string line;  // the whole line on standard error
    const char8_t* box;
  } cases[] = {
      {"empty file", "",
       file + ": the file ends before line 2, the width of the script area (entry 2), which must be a number from 1 "
              "to 16384",
       u8"初期化に失敗しました(InitPre)"},
      {"width 0", lines(2, "0"),
       file + ", line 2: the width of the script area (entry 2) is \"0\", not a number from 1 to 16384",
       u8"初期化に失敗しました(InitPre)"},
      {"width -5", lines(2, "-5"),
       file + ", line 2: the width of the script area (entry 2) is \"-5\", not a number from 1 to 16384",
       u8"初期化に失敗しました(InitPre)"},
      {"width abc", lines(2, "abc"),
       file + ", line 2: the width of the script area (entry 2) is \"abc\", not a number from 1 to 16384",
       u8"初期化に失敗しました(InitPre)"},
      {"width 99999999", lines(2, "99999999"),
       file + ", line 2: the width of the script area (entry 2) is \"99999999\", not a number from 1 to 16384",
       u8"初期化に失敗しました(InitPre)"},
      {"width empty", lines(2, ""),
       file + ", line 2: the width of the script area (entry 2) is empty, not a number from 1 to 16384",
       u8"初期化に失敗しました(InitPre)"},
      {"height in Shift-JIS", lines(3, "\x82\x55\x82\x4f\x82\x4f"),
       file + (const char*)u8", line 3: the height of the script area (entry 3) is \"６００\", not a number from 1 to 16384",
       u8"初期化に失敗しました(InitPre)"},
      {"5000-byte first line", longFirst,
       file + ", line 1: longer than 259 bytes; its rest, read as the width of the script area (entry 2), is \"" +
           std::string(40, 'A') + "...\", not a number from 1 to 16384",
       u8"初期化に失敗しました(InitPre)"},
      {"random bytes", junk, file + ", line ", u8"初期化に失敗しました(InitPre)"},
      {"variable count A huge", lines(4, "2147483647"),
       file + ", line 4: variable count A (entry 4) is \"2147483647\", not a count that keeps all variables within "
              "268435456",
       u8"メモリーが確保できません"},
  };
  for (const Case& c : cases) {
    Put("NAVRE.cfg", c.text);
    Start(c.what);
    EXPECT_EQ(code, 1) << c.what << "\n" << err;
    ExpectBox(c.what, c.box);
    std::string expected = c.line + (c.line.back() == ' ' ? "" : "\n");
    EXPECT_NE(err.find(expected), std::string::npos) << c.what << ": no line\n" << expected << "\n" << err;
  }
  // A sound file says nothing of its lines.
  Put("NAVRE.cfg", lines(2, "800"));
  Start("sound");
  EXPECT_EQ(code, 0) << err;
  EXPECT_EQ(err.find("configuration file"), std::string::npos) << err;
}

// FILELOC.TXT with junk and with positions at the ends of 32 bits, the
// palette window's open flag set: the start and the end go through, and
// the file is written back whole.
TEST_F(BadInputRun, PositionsFile) {
  NEED_PLAYER();
  PutConfig();
  Put("INIT.SO4", Text(EndingScript()));
  std::vector<std::string> files;
  for (const char* v : {"2147483647", "-2147483648", "2147483600", "-2147483600", "99999999999999999999", "-",
                        "12x", ""}) {
    std::string text;
    for (int i = 0; i < 24; i++) text += std::string(i % 3 == 0 ? "1" : v) + "\r\n";
    files.push_back(text);
  }
  files.push_back(Text(Junk(20, 3000)));
  files.push_back(std::string(100000, '7'));
  for (const std::string& f : files) {
    Put("FILELOC.TXT", f);
    std::string what = "positions " + f.substr(0, 24);
    Start(what);
    EXPECT_EQ(code, 0) << what << "\n" << err;
    std::string back = Get("FILELOC.TXT");
    EXPECT_EQ(std::count(back.begin(), back.end(), '\n'), 24) << what;
  }
}

// The registry store with junk: a key nested past any depth, binary noise,
// the install folder's value of the wrong type or too long.
TEST_F(BadInputRun, RegistryStore) {
  NEED_PLAYER();
  ConfigLines cfg;
  cfg.entry[9] = "1:\\SOFTWARE\\tarvi\\Path";
  cfg.entry[15] = "1:\\SOFTWARE\\tarvi\\Cd";
  PutConfig(cfg);
  Put("INIT.SO4", Text(EndingScript()));
  std::string deep = "[HKEY_CURRENT_USER";
  for (int i = 0; i < 300000; i++) deep += "\\k";
  std::string head = "REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\tarvi]\n";
  struct Case {
    const char* what;
    std::string store;
    int code;
  } cases[] = {
      {"deep key", "REGEDIT4\n" + deep + "]\n\"x\"=\"y\"\n", 0},
      {"noise", Text(Junk(30, 20000)), 0},
      {"noise after the header", head + Text(Junk(31, 5000)), 0},
      {"dword where a folder is expected", head + "\"Path\"=dword:12345678\n\"Cd\"=hex:01,02\n", 0},
      {"unknown type", head + "\"Path\"=hex(ffffffffffff):41,00\n", 0},
      {"folder too long", head + "\"Path\"=\"" + std::string(5000, 'A') + "\"\n", 1},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(root / "config" / "tarvi");
    std::ofstream(root / "config" / "tarvi" / "registry.reg", std::ios::binary) << c.store;
    Start(c.what);
    EXPECT_EQ(code, c.code) << c.what << "\n" << err;
    if (c.code) ExpectBox(c.what, u8"初期化に失敗しました(InitNext)");
  }
}

// A registry store that is there but cannot be read: the write a script
// asks for is refused with the registry's box, and standard error names the
// store's file, so the user knows which file to look at.
TEST_F(BadInputRun, AStoreThatCannotBeReadIsNamedOnStandardError) {
  NEED_PLAYER();
  ConfigLines cfg;
  cfg.entry[9] = "1:\\SOFTWARE\\tarvi\\Path";
  PutConfig(cfg);
  Script s;
  s.Op(54).Str("1:\\SOFTWARE\\tarvi\\Count").Value(5);
  s.Op(0x200).Ref(100).Value(1);
  s.Op(46).Ref(100).Value(1).Str("AFTER.DAT");
  Put("INIT.SO4", Text(s.BuildFile()));
  std::filesystem::path store = root / "config" / "tarvi" / "registry.reg";
  std::filesystem::create_directories(store);  // a folder where the store should be
  std::filesystem::create_directories(store / "kept");
  Start("store is a folder");
  EXPECT_NE(err.find("navre: registry store " + store.string() + ": not readable ("), std::string::npos) << err;
  // Said once, although the store was tried at start and again at the write.
  EXPECT_EQ(err.find("registry store", err.find("registry store") + 1), std::string::npos) << err;
  EXPECT_NE(err.find("box ["), std::string::npos) << "no box for the refused write\n" << err;
  EXPECT_FALSE(Exists("AFTER.DAT")) << "the game went on after Cancel";
  EXPECT_TRUE(std::filesystem::is_directory(store / "kept"));
}

// A CD image given at start whose sheet cannot play: the player says so on
// standard error with the sheet's line and the reason, and the game runs
// on (the drive shows no disc). Sheets it can play say nothing.
TEST_F(BadInputRun, ACueSheetThatCannotPlaySaysWhyAtStart) {
  NEED_PLAYER();
  PutConfig();
  Put("INIT.SO4", Text(EndingScript()));
  std::string bin(2352 * 75, '\0');
  Put("cd/a.bin", bin);
  Put("cd/b.bin", bin);
  struct Case {
    const char* sheet;
    const char* said;  // null: nothing said
  } cases[] = {
      {"FILE \"a.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n",
       "line 4: TRACK 02 does not start after the track before it"},
      {"FILE \"a.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n", "line 2: TRACK mode MODE1/2048"},
      {"FILE \"c.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n", "line 1: FILE \"c.bin\""},
      {"file \"a.bin\" binary\n  track 01 audio\n    index 01 00:00:00\nfile \"b.bin\" binary\n  track 02 audio\n"
       "    pregap 00:02:00\n    index 01 00:00:00\n",
       nullptr},
  };
  for (const Case& c : cases) {
    Put("cd/disc.cue", c.sheet);
    code = RunProgramCapture(navre, game.string(), {"--cd", (game / "cd" / "disc.cue").string()}, &err, 20000);
    EXPECT_EQ(code, 0) << c.sheet << err;
    if (c.said) {
      EXPECT_NE(err.find(std::string("disc.cue ") + c.said), std::string::npos) << err;
    } else {
      EXPECT_EQ(err.find("CD image"), std::string::npos) << err;
    }
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
  }
}

// Sheets written on Windows name their files in another case or in
// Shift-JIS, whose characters may end in the backslash byte (ソ, 表): the
// player finds them and says nothing. A sheet, or a file it names, that is
// a FIFO is refused at once with the reason, never waited on.
TEST_F(BadInputRun, CueSheetsFromWindowsPlayAndAFifoIsRefusedAtOnce) {
  NEED_PLAYER();
  PutConfig();
  Put("INIT.SO4", Text(EndingScript()));
  std::string bin(2352 * 75, '\0');
  Put("cd/game.bin", bin);
  Put((const char*)u8"cd/ソ表.bin", bin);
  ASSERT_EQ(mkfifo((game / "cd" / "pipe.bin").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((game / "cd" / "pipe.cue").c_str(), 0600), 0);
  const std::string track = "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
  struct Case {
    const char* sheet;  // the sheet's name in cd/
    std::string text;
    const char* said;   // null: nothing said
  } cases[] = {
      {"disc.cue", "FILE \"GAME.BIN\" BINARY\n" + track, nullptr},
      {"disc.cue", "FILE \"\x83\x5C\x95\x5C.bin\" BINARY\n" + track, nullptr},
      {"disc.cue", "FILE \"\x83\x5C\x95\x5C.BIN\" BINARY\n" + track, nullptr},
      {"disc.cue", "FILE \"pipe.bin\" BINARY\n" + track, "disc.cue line 1: FILE \"pipe.bin\" is not a regular file"},
      {"disc.cue", "FILE \"\x83\x5C\x95\x5C.wav\" BINARY\n" + track,
       (const char*)u8"disc.cue line 1: FILE \"ソ表.wav\" is not there beside the sheet"},
      {"pipe.cue", "", "pipe.cue: the sheet is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (!c.text.empty()) Put("cd/disc.cue", c.text);
    // A run that waits on a FIFO is killed after the bound and gives -1.
    code = RunProgramCapture(navre, game.string(), {"--cd", (game / "cd" / c.sheet).string()}, &err, 20000);
    EXPECT_EQ(code, 0) << err;
    if (c.said) {
      EXPECT_NE(err.find(c.said), std::string::npos) << err;
    } else {
      EXPECT_EQ(err.find("CD image"), std::string::npos) << err;
    }
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
  }
}
