// The file/time lib run from scripts against a temporary game folder: file
// times, the global search, archive slots and members, the loaded text,
// string rows, renames, saved games and snapshots, the merge, the metered
// copy, and the retry boxes of the rows that have them.
#include <gtest/gtest.h>

#include <cstring>

#include "core/base/config.h"
#include "core/base/script_vars.h"
#include "files/text_file.h"
#include "core/base/text_names.h"
#include "core/base/wait_state.h"
#include "app/timer_pass.h"
#include "core/script/call_stack.h"
#include "commands/copy_meter.h"
#include "files/save_data.h"
#include "tests/commands/command_world.h"
#include "tests/support/archive_writer.h"

using namespace sb;

namespace {

// Builds scripts around one opcode whose next byte picks a row, runs them on files put into a
// temporary game folder, and checks variables, strings, files and the box log. Later rows use what
// earlier ones left: an open search, an archive slot, the loaded text, a snapshot. Put and
// StoreStringVar act while a script is being built, so what they prepare is there before its first
// statement runs. Several rows report failure in a result variable; others, or the same rows
// without one, show a box, where Cancel ends the program.
constexpr uint16_t FileTime = 227;

class FileTimeLibTest : public CommandWorld {
 protected:
  // The loaded text and the copy meter outlast the script that set them up, so both are released
  // before the base class takes its world down.
  void TearDown() override {
    TextFree();
    CopyMeterShutdown();
    CommandWorld::TearDown();
  }
  // Starts a row of the lib.
  static Script& Row(Script& s, uint8_t row) { return s.Op(FileTime).Byte(row); }
  // Reads string n from its first byte up to the NUL. The result is a copy, so it stays as it is
  // when the variable is written again.
  static std::string Text(int32_t n) { return StringVarText(n, 0); }
  // An archive DATA with two members, written with or without its tag file.
  void WriteData(bool withTag = true) {
    TestArchive a;
    a.Add("ONE.TXT", "first member");
    // Stored as a packed stream, unlike ONE.TXT, so that a raw copy and an unpacked one can be
    // told apart.
    TestMember packed;
    packed.name = "PACKED.TXT";
    packed.data = PackToolStream(Bytes("unpacked text"));
    packed.dosDate = (uint16_t)((2020 - 1980) << 9 | 7 << 5 | 15);  // 2020-07-15
    // DOS time keeps seconds in units of two, so the 10 in the low bits reads back as 20; the date
    // above counts its years from 1980.
    packed.dosTime = (uint16_t)(9 << 11 | 30 << 5 | 10);           // 09:30:20
    a.Add(packed);
    WriteArchiveFiles(a, game.string(), "DATA", withTag);
  }
};

TEST_F(FileTimeLibTest, FindRowsWalkOneSearch) {
  Put("A.TXT", "aaa");
  // 70000 needs more than 16 bits; a size cut to one word would come back as 4464.
  Put("B.TXT", std::string(70000, 'b'));
  Put("C.BIN", "c");
  Script s;
  Row(s, 4).Ref(10);                        // no search yet
  Row(s, 3).Ref(11).Str("G:\\GAME\\*.TXT");
  Row(s, 11).Value(0).Value(0);             // the first name into string 0
  Row(s, 10).Ref(12).Ref(13);
  Row(s, 6).Ref(14);
  // Moves on to the second match, so rows 12, 10 and 9 after it describe that file and no longer
  // the first.
  Row(s, 4).Ref(15);
  Row(s, 12).Value(1).Value(0);             // the second name into string 1
  Row(s, 10).Ref(16).Ref(17);
  Row(s, 9).Ref(20).Ref(21).Ref(22).Ref(23).Ref(24).Ref(25).Ref(26).Ref(27);
  Row(s, 4).Ref(18);                        // the end closes the search
  // Asks once more after the end: a closed search gives 0, just as row 4 did before any search was
  // opened.
  Row(s, 4).Ref(19);
  Row(s, 3).Ref(30).Str("G:\\GAME\\*.NONE");
  Row(s, 5);
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(10), 0);
  EXPECT_EQ(GetVar(11), 1);
  EXPECT_EQ(GetVar(15), 1);
  EXPECT_EQ(GetVar(18), 0);
  EXPECT_EQ(GetVar(19), 0);
  EXPECT_EQ(GetVar(30), 0);
  // Either order: the sizes follow the names.
  std::string first = Text(0), second = Text(1);
  ASSERT_TRUE((first == "A.TXT" && second == "B.TXT") || (first == "B.TXT" && second == "A.TXT")) << first;
  EXPECT_EQ(GetVar(12), first == "A.TXT" ? 3 : 70000);
  EXPECT_EQ(GetVar(16), second == "A.TXT" ? 3 : 70000);
  EXPECT_EQ(GetVar(13), 0);
  EXPECT_EQ(GetVar(17), 0);
  EXPECT_NE(GetVar(14), 0);  // FILE_ATTRIBUTE_ARCHIVE or NORMAL
  EXPECT_GE(GetVar(20), 2020);
  EXPECT_LE(GetVar(21), 12);
}

TEST_F(FileTimeLibTest, FileTimesOfPlainFilesAndMembers) {
  Put("PLAIN.TXT", "p");
  WriteData(true);
  WriteArchiveFiles([] {
    TestArchive a;
    a.Add("BARE.TXT", "no tag");
    return a;
  }(), game.string(), "BARE", false);
  // Variables 40 to 79 start at 99, so the zeros expected for BARE.TXT can only come from a row
  // that wrote them.
  for (int i = 40; i < 80; i++) SetVar(i, 99);
  Script s;
  Row(s, 39).Value(2).Str("DATA.DAT").Str("DATA.LST").Str("DATA.TAG");
  Row(s, 39).Value(3).Str("BARE.DAT").Str("BARE.LST");
  // 2003-04-05 06:07:08 local onto the plain file, read back both ways.
  Row(s, 2).Value(2003).Value(4).Value(0).Value(5).Value(6).Value(7).Value(8).Value(0).Str("PLAIN.TXT");
  // Reads back the time set just above. The weekday passed there was 0, yet 6 is expected, because
  // a file time holds no weekday and it is worked out from the date.
  Row(s, 16).Ref(40).Ref(41).Ref(42).Ref(43).Ref(44).Ref(45).Ref(46).Ref(47).Str("PLAIN.TXT");
  // No plain PACKED.TXT exists, so row 1 has to take the time from the open slot and must agree
  // with row 15, which is asked for the same member.
  Row(s, 1).Ref(50).Ref(51).Ref(52).Ref(53).Ref(54).Ref(55).Ref(56).Ref(57).Str("PACKED.TXT");
  Row(s, 15).Ref(60).Ref(61).Ref(62).Ref(63).Ref(64).Ref(65).Ref(66).Ref(67).Str("PACKED.TXT");
  Row(s, 15).Ref(70).Ref(71).Ref(72).Ref(73).Ref(74).Ref(75).Ref(76).Ref(77).Str("BARE.TXT");
  Row(s, 2).Value(2001).Value(1).Value(0).Value(1).Value(0).Value(0).Value(0).Value(0).Str("ONE.TXT");  // a member: nothing to set
  ASSERT_TRUE(Run(s));
  // Setting the time of a member passes without a box, whereas a name found nowhere makes the same
  // row ask in RetryBoxes.
  EXPECT_TRUE(BoxLog().empty());
  // The order is year, month, weekday, day, hour, minute, second, millisecond, with Sunday as 0.
  const int32_t plain[8] = {2003, 4, 6, 5, 6, 7, 8, 0};  // 5 April 2003 was a Saturday
  const int32_t member[8] = {2020, 7, 3, 15, 9, 30, 20, 0};  // a Wednesday
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(GetVar(40 + i), plain[i]) << i;
    EXPECT_EQ(GetVar(50 + i), member[i]) << i;
    EXPECT_EQ(GetVar(60 + i), member[i]) << i;
    EXPECT_EQ(GetVar(70 + i), 0) << i;  // no tag file: eight zeros
  }
}

TEST_F(FileTimeLibTest, ArchiveSlotsMembersAndExtraction) {
  WriteData();
  Put("LOOSE.TXT", "loose");
  Script s;
  Row(s, 13).Ref(10).Str("ONE.TXT");        // no slot open yet
  Row(s, 39).Value(4).Str("DATA.DAT").Str("DATA.LST").Str("DATA.TAG");
  // The lower-case name finds ONE.TXT, so member names match without regard to case.
  Row(s, 13).Ref(11).Str("one.txt");
  Row(s, 13).Ref(12).Str("LOOSE.TXT");
  // Row 14 is the counterpart of row 13: it finds the plain file and not the member, so each name
  // is put to both.
  Row(s, 14).Ref(13).Str("LOOSE.TXT");
  Row(s, 14).Ref(14).Str("ONE.TXT");
  // Row 32 gives where a member starts and row 33 how long it is. ONE.TXT starts at 0 with 12
  // bytes, which puts PACKED.TXT at 12. An unknown name gives -1, since 0 is a valid start.
  Row(s, 32).Ref(15).Str("ONE.TXT");
  Row(s, 33).Ref(16).Str("ONE.TXT");
  Row(s, 32).Ref(17).Str("PACKED.TXT");
  Row(s, 33).Ref(18).Str("NONE.TXT");
  Row(s, 32).Ref(19).Str("NONE.TXT");
  // Row 17 copies the bytes as they are stored, row 18 unpacks them on the way; the checks below
  // compare with the packed stream and with the plain text.
  Row(s, 17).Str("PACKED.TXT").Str("G:\\GAME\\STORED.OUT");
  Row(s, 18).Str("PACKED.TXT").Str("G:\\GAME\\UNPACKED.OUT");
  Row(s, 42).Str("G:\\GAME\\LOOSE.TXT").Str("G:\\GAME\\COPY.TXT");
  Row(s, 40).Value(4);
  // The same question gave 1 while slot 4 was open; with the slot closed it must give 0.
  Row(s, 13).Ref(20).Str("ONE.TXT");
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(10), 0);
  EXPECT_EQ(GetVar(11), 1);
  EXPECT_EQ(GetVar(12), 0);
  EXPECT_EQ(GetVar(13), 1);
  EXPECT_EQ(GetVar(14), 0);
  EXPECT_EQ(GetVar(15), 0);
  EXPECT_EQ(GetVar(16), 12);
  EXPECT_EQ(GetVar(17), 12);
  EXPECT_EQ(GetVar(18), -1);
  EXPECT_EQ(GetVar(19), -1);
  EXPECT_EQ(GetVar(20), 0);
  std::vector<uint8_t> stored = PackToolStream(Bytes("unpacked text"));
  EXPECT_EQ(Get("STORED.OUT"), std::string(stored.begin(), stored.end()));
  EXPECT_EQ(Get("UNPACKED.OUT"), "unpacked text");
  EXPECT_EQ(Get("COPY.TXT"), "loose");
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(FileTimeLibTest, ProgramsOwnArchiveAndMerge) {
  TestArchive own;
  own.Add("OWN.TXT", "inside the program");
  // 300 bytes of program stand before the archive, so row 19 has to find it inside the file and
  // not at its start.
  WriteHostFile(game.string() + "/NAVRE.EXE", AppendArchive(Bytes(std::string(300, 'P')), own));
  // ModulePath is a global shared with other tests. It names the file made above while the script
  // runs, and the saved bytes are copied back after the run.
  char savedModule[sizeof ModulePath];
  memcpy(savedModule, ModulePath, sizeof ModulePath);
  strcpy(ModulePath, "G:\\GAME\\NAVRE.EXE");

  TestArchive a, b;
  a.Add("SHARED.TXT", "from a");
  a.Add("ONLYA.TXT", "a");
  b.Add("ONLYB.TXT", "b");
  WriteArchiveFiles(a, game.string(), "A");
  WriteArchiveFiles(b, game.string(), "B");
  Script s;
  Row(s, 19);
  Row(s, 13).Ref(10).Str("OWN.TXT");
  // The three names carry no extension; the merged set is opened below as OUT.DAT, OUT.LST and
  // OUT.TAG. The result is 0 here and 1 for the missing archive in the next row, which shows no
  // box either.
  Row(s, 38).Str("G:\\GAME\\A").Str("G:\\GAME\\B").Str("G:\\GAME\\OUT").Ref(11);
  Row(s, 38).Str("G:\\GAME\\A").Str("G:\\GAME\\MISSING").Str("G:\\GAME\\OUT2").Ref(12);
  Row(s, 39).Value(5).Str("OUT.DAT").Str("OUT.LST").Str("OUT.TAG");
  Row(s, 13).Ref(13).Str("ONLYB.TXT");
  Row(s, 13).Ref(14).Str("ONLYA.TXT");
  ASSERT_TRUE(Run(s));
  memcpy(ModulePath, savedModule, sizeof ModulePath);
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_EQ(GetVar(11), 0);
  EXPECT_EQ(GetVar(12), 1);
  EXPECT_EQ(GetVar(13), 1);
  EXPECT_EQ(GetVar(14), 1);
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(FileTimeLibTest, TextLinesAndStringRows) {
  Put("LINES.TXT", "first\r\nsecond line\r\nthird");
  Put("SUB/LONGNAME.TXT", "x");
  StoreStringVar(3, 0, "ab\xB1");          // half-width katakana A
  StoreStringVar(4, 0, "G:\\GAME\\SUB\\LONGNAME.TXT");
  StoreStringVar(6, 0, "G:\\GAME\\SUB\\LONGNAME.TXT");
  StoreStringVar(7, 0, "keep");
  StoreStringVar(8, 0, "overlap");
  Script s;
  Row(s, 20).Str("LINES.TXT");
  Row(s, 22).Ref(10);
  Row(s, 23).Value(0).Value(0).Value(1);
  // String 1 already holds "xx?" at this point: the store further down runs while the script is
  // built, before Run. The empty line puts its NUL at byte 2, which leaves "xx".
  Row(s, 23).Value(1).Value(2).Value(7);    // past the end: empty, at byte 2
  // Row 24 names the destination first, row 25 the source first. This one widens string 3 into
  // string 2: each one-byte character becomes two bytes, 'a' turning into 82 81 and the katakana
  // into 83 41.
  Row(s, 24).Value(2).Value(0).Value(3).Value(0);
  Row(s, 25).Value(4).Value(0).Value(5).Value(0).Value(100);
  Row(s, 26).Value(6).Value(0).Value(100);
  // The path is longer than the limit of 5, and the row then stores nothing at all instead of a
  // cut path, so "keep" stays whole.
  Row(s, 25).Value(4).Value(0).Value(7).Value(0).Value(5);  // does not fit: untouched
  // Each letter grows from one byte to two, so a row that wrote while still reading would
  // overwrite the second letter with the first. The seven letters must come out as 14 bytes.
  Row(s, 24).Value(8).Value(0).Value(8).Value(0);           // onto itself
  Row(s, 21);
  // The count was 3 while the text was loaded; after row 21 it is 0.
  Row(s, 22).Ref(11);
  StoreStringVar(1, 0, "xx?");
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(10), 3);
  EXPECT_EQ(Text(0), "second line");
  EXPECT_EQ(std::string(StringVarText(1, 0)), "xx");
  EXPECT_EQ(Text(2), "\x82\x81\x82\x82\x83\x41");
  EXPECT_EQ(Text(5), "G:\\GAME\\SUB\\LONGNAME.TXT");
  EXPECT_EQ(Text(6), "G:\\GAME\\SUB\\LONGNAME.TXT");
  EXPECT_EQ(Text(7), "keep");
  EXPECT_EQ(Text(8), "\x82\x8F\x82\x96\x82\x85\x82\x92\x82\x8C\x82\x81\x82\x90");
  EXPECT_EQ(GetVar(11), 0);
  EXPECT_TRUE(BoxLog().empty());
}

// Strings written by the rows stop at the array's end.
TEST_F(FileTimeLibTest, StringRowsStopAtTheArraysEnd) {
  Put("LONG.TXT", std::string(600, 'L'));
  StoreStringVar(0, 0, std::string(200, 'w').c_str());
  // The string starts two 4-byte variables before the end, so the line of 600 letters is cut to 7
  // and the NUL.
  SetStringVarBase(9, (int32_t)ScriptVarCount - 2);  // 8 bytes left
  Script line;
  Row(line, 20).Str("LONG.TXT");
  Row(line, 23).Value(9).Value(0).Value(0);
  Row(line, 23).Value(9).Value(1000).Value(0);  // outside the array: nothing
  ASSERT_TRUE(Run(line));
  EXPECT_EQ(std::string(StringVarText(9, 0)), std::string(7, 'L'));
  Script wide;
  // Three double-byte letters and the NUL take 7 of the 8 bytes. A fourth letter would need 9, so
  // the text ends on a whole character and the last byte is not used for half of one.
  Row(wide, 24).Value(9).Value(0).Value(0).Value(0);
  ASSERT_TRUE(Run(wide));
  EXPECT_EQ(std::string(StringVarText(9, 0)), "\x82\x97\x82\x97\x82\x97");
}

// The renames build on each other: the first creates NEW.TXT, which the second tries to move onto
// TAKEN.TXT. The result is 1 for a taken target as well as for a missing source, and a refused
// rename leaves both files as they were.
TEST_F(FileTimeLibTest, RenameRefusesAnExistingName) {
  Put("OLD.TXT", "old");
  Put("TAKEN.TXT", "taken");
  Script s;
  Row(s, 27).Ref(10).Str("G:\\GAME\\OLD.TXT").Str("G:\\GAME\\NEW.TXT");
  Row(s, 27).Ref(11).Str("G:\\GAME\\NEW.TXT").Str("G:\\GAME\\TAKEN.TXT");
  Row(s, 27).Ref(12).Str("G:\\GAME\\GONE.TXT").Str("G:\\GAME\\ANY.TXT");
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(10), 0);
  EXPECT_EQ(GetVar(11), 1);
  EXPECT_EQ(GetVar(12), 1);
  EXPECT_EQ(Get("NEW.TXT"), "old");
  EXPECT_EQ(Get("TAKEN.TXT"), "taken");
}

TEST_F(FileTimeLibTest, SavedGamesAndVariableWindows) {
  Script s;
  Set(s, 10, 111);
  Set(s, 11, 222);
  Set(s, 2000, 333);
  // The value after the path chooses packing: with 1 the file must come out smaller than the one
  // written with 0. Row 31 reads from either kind.
  Row(s, 28).Str("G:\\GAME\\PACKED.SAV").Value(1);
  Row(s, 28).Str("G:\\GAME\\PLAIN.SAV").Value(0).Ref(20);
  // Variables 10 and 11 of the saved game (bytes 40-47 of its content).
  Row(s, 31).Ref(30).Value(40).Value(8).Str("G:\\GAME\\PACKED.SAV");
  // Variable 10 lies at 10 x 4 = 40, but variable 2000 at 4000 and not at 8000, so index times
  // four does not give the offset throughout the saved content.
  Row(s, 31).Ref(32).Value(4000).Value(4).Str("G:\\GAME\\PLAIN.SAV");  // variable 2000
  // The folder does not exist; with a result variable the failed save stores 1 and shows no box.
  Row(s, 28).Str("G:\\GAME\\NO\\SUCH\\DIR.SAV").Value(0).Ref(21);
  // The length is given because the bytes contain NULs; without it the string would end after the
  // first byte.
  Put("RAW.BIN", std::string("\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00", 12));
  // Offset 4 with size 0 reads up to the end of the file, the 2 and the 3. The next row reads 4
  // bytes from the start, so variable 51 stays 0.
  Row(s, 0).Ref(40).Value(4).Value(0).Str("RAW.BIN");
  Row(s, 0).Ref(50).Value(0).Value(4).Str("RAW.BIN");
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(20), 0);
  EXPECT_EQ(GetVar(21), 1);
  EXPECT_EQ(GetVar(30), 111);
  EXPECT_EQ(GetVar(31), 222);
  EXPECT_EQ(GetVar(32), 333);
  EXPECT_EQ(GetVar(40), 2);
  EXPECT_EQ(GetVar(41), 3);
  EXPECT_EQ(GetVar(50), 1);
  EXPECT_EQ(GetVar(51), 0);
  EXPECT_LT(Get("PACKED.SAV").size(), Get("PLAIN.SAV").size());
  EXPECT_TRUE(BoxLog().empty());
}

// The windows that rows 0 and 31 fill are cut at the array's end.
TEST_F(FileTimeLibTest, VariableWindowsStopAtTheArraysEnd) {
  Put("BIG.BIN", std::string(4000, '\x7F'));
  Script s;
  Row(s, 28).Str("G:\\GAME\\GAME.SAV").Value(0);
  // Size 0 asks for all 4000 bytes, but only three variables, 12 bytes, are left. Row 31 then
  // replaces the last of them with the first 4 bytes of the saved game, which are variable 0.
  Row(s, 0).Ref(ScriptVarCount - 3).Value(0).Value(0).Str("BIG.BIN");
  Row(s, 31).Ref(ScriptVarCount - 1).Value(0).Value(0).Str("G:\\GAME\\GAME.SAV");
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(ScriptVarCount - 3), 0x7F7F7F7F);
  EXPECT_EQ(GetVar(ScriptVarCount - 2), 0x7F7F7F7F);
  EXPECT_EQ(GetVar(ScriptVarCount - 1), GetVar(0));
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(FileTimeLibTest, SnapshotsTakenWrittenAndRestored) {
  Script main;
  // The main text adds one to variable 300, so the variable tells how often the text was started.
  main.Op(0x200).Ref(300).Value(Var(300) + 1);
  std::vector<uint8_t> f = main.BuildFile();
  Put("MAIN.SO4", std::string(f.begin(), f.end()));
  SetTextName(NameSo4File, "MAIN.SO4");

  Script s;
  Set(s, 10, 1);
  Row(s, 35).Value(6);                          // never taken: nothing happens
  // Becomes 2 only if the script went on after row 35 was given a snapshot that does not exist.
  Set(s, 11, Var(10) + 1);
  Row(s, 36).Value(6).Str("G:\\GAME\\NONE.RAW").Ref(20);  // never taken: r := 1
  // Variables 10, 11 and 20 are captured here as 1, 2 and 1. The 50 stored in variable 10 later is
  // undone when row 35 brings this snapshot back.
  Row(s, 34).Value(6);
  // Row 36 writes the bare block, so the file has exactly SaveBlockSize() bytes; row 37 writes the
  // same snapshot as a saved game, with the packing choice of row 28.
  Row(s, 36).Value(6).Str("G:\\GAME\\SIX.RAW").Ref(21);
  Row(s, 37).Value(6).Str("G:\\GAME\\SIX.SAV").Value(1);
  Row(s, 34).Value(0);
  Row(s, 29).Str("G:\\GAME\\ZERO.SAV").Value(0);
  Set(s, 10, 50);
  Row(s, 35).Value(6);                          // restores and restarts MAIN.SO4
  Set(s, 10, 77);                               // never reached
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(20), 1);
  EXPECT_EQ(GetVar(21), 0);
  EXPECT_EQ(GetVar(10), 1);
  EXPECT_EQ(GetVar(11), 2);
  EXPECT_EQ(GetVar(300), 1);
  EXPECT_EQ(Get("SIX.RAW").size(), SaveBlockSize());
  EXPECT_TRUE(Exists("SIX.SAV"));
  EXPECT_TRUE(Exists("ZERO.SAV"));
  EXPECT_FALSE(Exists("NONE.RAW"));
  EXPECT_TRUE(BoxLog().empty());
}

TEST_F(FileTimeLibTest, LoadedGameRestartsTheMainText) {
  Script main;
  main.Op(0x200).Ref(300).Value(Var(300) + 1);
  std::vector<uint8_t> f = main.BuildFile();
  Put("MAIN.SO4", std::string(f.begin(), f.end()));
  SetTextName(NameSo4File, "MAIN.SO4");
  Script s;
  Set(s, 10, 1234);
  Row(s, 28).Str("G:\\GAME\\GAME.SAV").Value(1);
  // Cleared after the save, so the 1234 at the end can only come from the load. Variable 300 was
  // still 0 in the saved game, and its 1 means the main text ran once after loading.
  Set(s, 10, 0);
  Row(s, 30).Str("G:\\GAME\\GAME.SAV");
  ASSERT_TRUE(Run(s));
  EXPECT_EQ(GetVar(10), 1234);
  EXPECT_EQ(GetVar(300), 1);
}

// Without a result variable a failed save shows the writer's box and Cancel
// ends the program; a failed load ends it after the loader's box.
TEST_F(FileTimeLibTest, FatalSaveAndLoadFailures) {
  struct Case {
    void (*build)(Script&);
    const char8_t* box;
  } cases[] = {
      {[](Script& s) { Row(s, 28).Str("G:\\GAME\\NO\\SUCH\\GAME.SAV").Value(0); }, u8"G:\\GAME\\NO\\SUCH\\GAME.SAV"},
      {[](Script& s) { Row(s, 30).Str("G:\\GAME\\NONE.SAV"); }, u8"G:\\GAME\\NONE.SAV"},
      {[](Script& s) { Row(s, 0).Ref(10).Value(0).Value(0).Str("G:\\GAME\\NONE.BIN"); }, u8"G:\\GAME\\NONE.BIN"},
  };
  for (const Case& c : cases) {
    BoxLogClear();
    Script s;
    c.build(s);
    ExpectCancelledBox(s, c.box);
  }
}

// Rows with a retry text ask Retry/Cancel while the worker fails: Retry
// calls it again, Cancel ends the program.
TEST_F(FileTimeLibTest, RetryBoxes) {
  struct Case {
    // A plain function pointer, so the lambdas capture nothing; they can still call Row because it
    // is static.
    void (*build)(Script&);
    const char8_t* box;
  } cases[] = {
      {[](Script& s) { Row(s, 1).Ref(1).Ref(2).Ref(3).Ref(4).Ref(5).Ref(6).Ref(7).Ref(8).Str("NONE.TXT"); },
       u8"_get_file_time が失敗しました"},
      {[](Script& s) { Row(s, 2).Value(2001).Value(1).Value(0).Value(1).Value(0).Value(0).Value(0).Value(0).Str("NONE.TXT"); },
       u8"_set_file_time が失敗しました"},
      {[](Script& s) { Row(s, 15).Ref(1).Ref(2).Ref(3).Ref(4).Ref(5).Ref(6).Ref(7).Ref(8).Str("NONE.TXT"); },
       u8"_get_file_time_kvx が失敗しました"},
      {[](Script& s) { Row(s, 16).Ref(1).Ref(2).Ref(3).Ref(4).Ref(5).Ref(6).Ref(7).Ref(8).Str("NONE.TXT"); },
       u8"_get_file_time_file が失敗しました"},
      {[](Script& s) { Row(s, 17).Str("NONE.TXT").Str("G:\\GAME\\OUT"); }, u8"_copy_file_kvx_to_file が失敗しました"},
      {[](Script& s) { Row(s, 18).Str("NONE.TXT").Str("G:\\GAME\\OUT"); }, u8"_copy_file_kvx_to_file_lzss が失敗しました"},
      {[](Script& s) { Row(s, 42).Str("G:\\GAME\\NONE.TXT").Str("G:\\GAME\\OUT"); }, u8"_copy_file_kvx_to_file_lzss が失敗しました"},
      {[](Script& s) { Row(s, 19); }, u8"_open_kvx_exe が失敗しました"},
      {[](Script& s) { Row(s, 34).Value(255); }, u8"SetGame3に失敗しました"},
      {[](Script& s) { Row(s, 39).Value(16).Str("DATA.DAT").Str("DATA.LST"); }, u8"_open_kvx_multi が失敗しました"},
  };
  // The DATA files must exist, so that the last case fails for its slot number 16 and not for a
  // missing file.
  WriteData();
  for (const Case& c : cases) {
    BoxLogClear();
    // The worker runs, fails, runs again after Retry and fails again, so the same box appears
    // twice before Cancel ends the program.
    BoxQueueAnswer(IDRETRY);
    BoxQueueAnswer(IDCANCEL);
    Script s;
    c.build(s);
    s.Op(0x7FF);  // never reached
    ASSERT_TRUE(Run(s));
    std::vector<std::string> texts = BoxTexts();
    ASSERT_GE(texts.size(), 2u) << U8(c.box);
    // Searching backwards from position 0 can match only at the start, so the box must begin with
    // the row's message followed by " (".
    EXPECT_EQ(texts.back().rfind(U8(c.box) + " (", 0), 0u) << texts.back();
    EXPECT_EQ(texts[texts.size() - 2], texts.back());
  }
  // A missing directory: the slot's own box first, then the row's.
  BoxLogClear();
  // One Cancel is for the slot's box and one for the row's; the first alone does not end the
  // program.
  BoxQueueAnswer(IDCANCEL);
  BoxQueueAnswer(IDCANCEL);
  Script s;
  Row(s, 39).Value(1).Str("DATA.DAT").Str("NONE.LST");
  s.Op(0x7FF);
  ASSERT_TRUE(Run(s));
  ASSERT_EQ(BoxTexts().size(), 2u);
  EXPECT_EQ(BoxTexts()[0].rfind(U8(u8"NONE.LST が open できません"), 0), 0u);
  EXPECT_EQ(BoxTexts()[1].rfind(U8(u8"_open_kvx_multi が失敗しました"), 0), 0u);
}

// The metered copy steps in the run loop and stores its result at the end.
TEST_F(FileTimeLibTest, MeteredCopyOutOfAnArchive) {
  std::string data(5000, '\0');
  // The pattern repeats every 256 bytes, and 2000 is no multiple of 256, so a step written twice
  // or in the wrong place changes the contents.
  for (size_t i = 0; i < data.size(); i++) data[i] = (char)(i * 13);
  TestArchive a;
  a.Add("BIG.BIN", data);
  WriteArchiveFiles(a, game.string(), "DATA");
  Script s;
  Row(s, 39).Value(7).Str("DATA.DAT").Str("DATA.LST").Str("DATA.TAG");
  Row(s, 41).Str("BIG.BIN").Str("G:\\GAME\\OUT.BIN").Value(2000).Value(300).Value(0).Value(0).Value(100).Value(4)
      .Value(300).Value(0).Value(0).Ref(20);
  Set(s, 21, 1);
  s.Op(8).Value(1000000);
  // The passes are driven by hand from here instead of by Run, so the wait state can be looked at
  // between them.
  RunText(s.Build());
  // Success is reported as 0, so the result variable starts at 9 to make the store visible.
  SetVar(20, 9);
  TimerPass(0);
  EXPECT_EQ(CurrentWaitState, WaitCopyKVX2FileMeter);
  // The first pass stops at the copy: the assignment to variable 21 behind it has not run yet.
  EXPECT_EQ(GetVar(21), 0);
  // 5000 bytes in steps of 2000 take three passes: 2000, 2000 and 1000. The limit of 20 ends the
  // loop should the copy never finish, and the state is tested before the counter moves, so passes
  // stays at 3.
  int passes = 0;
  while (CurrentWaitState == WaitCopyKVX2FileMeter && passes++ < 20) TimerPass(0);
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(GetVar(20), 0);
  EXPECT_EQ(Get("OUT.BIN"), data);
  // With the wait over, another pass lets the script go on behind the copy and set variable 21.
  TimerPass(0);
  EXPECT_EQ(GetVar(21), 1);
  EXPECT_TRUE(BoxLog().empty());
}

}  // namespace
