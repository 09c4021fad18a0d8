// The icon lib's rows from built scripts on the headless engine: the icon
// data (refused outside the buffer, a negative start included), the choice
// rows over a list built by the choice commands, the key tables, the start
// mode and spare value across an engine reset, the rows that only read, the
// backup kanji buffer against its worker, and the undefined rows.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "commands/lib_dispatch.h"
#include "app/input_handlers.h"
#include "app/startup.h"
#include "core/base/script_vars.h"
#include "graphics/fill_copy.h"
#include "platform/pixels/surface.h"
#include "tests/commands/lib_run.h"
#include "tests/core/statement_run.h"
#include "tests/support/graphics_env.h"
#include "tests/support/record_pixels.h"
#include "tests/support/text_env.h"
#include "text/choices.h"
#include "text/glyph_blit.h"
#include "text/select_keys.h"
#include "text/wait_mark.h"

using namespace sb;

namespace {

// The rows work on global state: the icon buffer, the choice list, the key tables and the backup
// kanji window. Setting up and tearing down both free the buffers, so a test neither inherits nor
// leaves one.
class IconLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTextEngine();
    IconFree();
    ClearChoices();
    FreeBackupKanjiWindow();
  }
  void TearDown() override {
    IconFree();
    FreeBackupKanjiWindow();
    EXPECT_EQ(BoxUnscriptedCount(), 0);
  }
  // The sub-command is a single byte here, where the gradation lib takes a Dword. The script is
  // returned so that operands chain on.
  static Script& Row(Script& s, uint8_t sub) { return s.Op(LibIcon).Byte(sub); }
  // Reads entry i as the four bytes from 4 * i. Nothing is checked, so the buffer must hold at
  // least 4 * i + 4 bytes.
  static int32_t Icon(int i) {
    int32_t v;
    memcpy(&v, IconData.data() + 4 * i, 4);
    return v;
  }
};

const char8_t* TooHigh = u8"_set_icon_data 番号が高すぎますす (_set_icon_data) (INIT.SO4)";

TEST_F(IconLibTest, IconDataIsStoredInsideTheBufferOnly) {
  Script s;
  // Row 1 takes a size in bytes, not entries: 12 bytes are the three entries that row 2 fills from
  // entry 0.
  Row(s, 1).Value(12);
  Row(s, 2).Value(0).Value(5).Value(6).Value(7);
  ASSERT_TRUE(RunRows(s));
  ASSERT_EQ(IconData.size(), 12u);
  EXPECT_EQ(Icon(0), 5);
  EXPECT_EQ(Icon(1), 6);
  EXPECT_EQ(Icon(2), 7);

  // The cursor variable: entries 4-6, then 7 in the variable; with no values
  // nothing is stored and the variable keeps 4.
  SetVar(960, 4), SetVar(961, 4);
  Script v;
  Row(v, 1).Value(40);
  // The middle operand reads the cursor variable while the row is running. It must give 4 + 100 =
  // 104, so the cursor may only be written back after the values are read; moving it with each
  // value would give 105.
  Row(v, 3).Ref(960).Value(-1).Value(Var(960) + 100).Value(9);
  Row(v, 3).Ref(961);
  ASSERT_TRUE(RunRows(v));
  EXPECT_EQ(Icon(4), -1);
  EXPECT_EQ(Icon(5), 104);
  EXPECT_EQ(Icon(6), 9);
  EXPECT_EQ(Icon(7), 0);
  EXPECT_EQ(GetVar(960), 7);
  EXPECT_EQ(GetVar(961), 4);

  // Refused: a start at the end, a negative start, a start in a partial
  // last entry, and values running past the end (those before it stay).
  struct {
    int bytes;
    uint8_t sub;
    int32_t start;
    std::vector<int32_t> values;
    int storedAt;  // -1: nothing stored
  } refused[] = {
      {8, 2, 2, {1}, -1},
      {8, 2, -1, {1}, -1},
      {10, 2, 2, {1}, -1},
      {8, 2, 1, {11, 12, 13}, 1},
      {8, 3, 1, {11, 12}, 1},
      {8, 3, -4, {11}, -1},
  };
  // With 10 bytes, entries 0 and 1 are whole and entry 2 would need bytes 8 to 11, so start 2 is
  // refused. With 8 bytes and start 1, the 11 lands in entry 1 and the 12 finds no entry 2.
  for (auto& c : refused) {
    BoxLogClear();
    BoxQueueAnswer(IDOK);
    // Set for row 2 as well, which doesn't use it, so the cursor check below holds for both rows.
    SetVar(962, c.start);
    Script r;
    Row(r, 1).Value(c.bytes);
    if (c.sub == 2) Row(r, 2).Value(c.start);
    else Row(r, 3).Ref(962);
    for (int32_t x : c.values) r.Value(x);
    // Follows the refused row, so 963 staying 0 shows that the program ended there.
    Set(r, 963, 1);
    SetVar(963, 0);
    EXPECT_FALSE(RunRows(r)) << c.start;
    EXPECT_EQ(GetVar(963), 0);
    ASSERT_EQ(BoxLog().size(), 1u);
    EXPECT_EQ(BoxLog()[0].text, BoxText(TooHigh));
    EXPECT_EQ(GetVar(962), c.start);  // the cursor is not moved
    ASSERT_EQ(IconData.size(), (size_t)c.bytes);
    // The division leaves out a partial last entry. Comparing with the first value is enough,
    // since no case has room for more than one.
    for (int i = 0; i < c.bytes / 4; i++) EXPECT_EQ(Icon(i), i == c.storedAt ? c.values[0] : 0) << c.start;
    // Frees the icon buffer and resets the text engine, so the next case doesn't start from this
    // one's state.
    SetUp();
  }
}

TEST_F(IconLibTest, ChoiceRowsReadTheChoiceList) {
  // String 10 is what the `10 in the choice text refers to: expanded, "one`10" becomes "onex".
  StoreStringVar(10, 0, "x");
  StoreStringVar(3, 0, "ab");
  StoreStringVar(4, 0, "");
  Script s;
  s.Op(20);                                         // _clear_choices
  s.Op(21).Value(5).Str("one`10");                 // _add_text_choice
  s.Op(26).Value(6).Value(0).Value(10).Value(20).Value(30).Value(40).Value(1).Value(0).Value(0).Value(1)
      .Value(0).Value(0).Value(1).Value(0).Value(0);  // _add_area_choice
  Row(s, 4).Ref(970);
  Row(s, 5).Ref(971);
  // Choices count from 0, so 1 is the area choice added second.
  Row(s, 0).Value(1).Value(3).Value(4);
  Row(s, 11).Value(1).Ref(972).Ref(973).Ref(974).Ref(975);
  // The operands are string variable, byte offset and choice: "zz" is kept and "onex" written from
  // byte 2, giving "zzonex".
  Row(s, 6).Value(5).Value(2).Value(0);   // expanded, at byte 2
  Row(s, 7).Value(6).Value(0).Value(0);   // as written
  Row(s, 8).Value(3).Value(0);            // appended, expanded
  Row(s, 9).Value(4).Value(0);            // appended to an empty string
  Row(s, 7).Value(7).Value(0).Value(9);   // no such choice: nothing stored
  Row(s, 9).Value(7).Value(-1);
  // Only choices 0 and 1 exist, so 2 is the first index past the list and 976 must keep its value.
  Row(s, 11).Value(2).Ref(976).Ref(976).Ref(976).Ref(976);
  SetVar(976, 55);
  // Stored after the script is built but before it runs, so these are the contents the rows find.
  StoreStringVar(5, 0, "zz");
  StoreStringVar(7, 0, "keep");
  ASSERT_TRUE(RunRows(s));
  EXPECT_EQ(GetVar(970), 2);
  EXPECT_EQ(GetVar(971), GetCurrentChoice());
  EXPECT_EQ(Choices[1].warpX, 3);
  EXPECT_EQ(Choices[1].warpY, 4);
  EXPECT_EQ(GetVar(972), 10);
  EXPECT_EQ(GetVar(973), 20);
  EXPECT_EQ(GetVar(974), 30);
  EXPECT_EQ(GetVar(975), 40);
  EXPECT_EQ(std::string(StringVarText(5, 0)), "zzonex");
  EXPECT_EQ(std::string(StringVarText(6, 0)), "one`10");
  EXPECT_EQ(std::string(StringVarText(3, 0)), "abonex");
  EXPECT_EQ(std::string(StringVarText(4, 0)), "one`10");
  EXPECT_EQ(std::string(StringVarText(7, 0)), "keep");
  EXPECT_EQ(GetVar(976), 55);
}

TEST_F(IconLibTest, KeyTablesByVirtualKey) {
  // Key 13 is set up in both tables beforehand: clearing key 65 alone must leave it, and the rows
  // that clear a whole table must remove it.
  SetSelectVKey(13, 1, 4);
  SetWaitKey(13, 1);
  Script s;
  Row(s, 12).Value(65).Value(9);
  Row(s, 12).Value(300).Value(9);   // outside the table: ignored
  Row(s, 12).Value(-1).Value(9);
  Row(s, 15).Value(66).Value(1);
  // The tables have entries 0 to 255, so 256 is the first key outside.
  Row(s, 15).Value(256).Value(1);
  Row(s, 15).Value(-2).Value(1);
  ASSERT_TRUE(RunRows(s));
  EXPECT_EQ(SelectKeyEnable[65], 1);
  EXPECT_EQ(SelectKeyValue[65], 9);
  EXPECT_EQ(WaitKeyTable[66], 1);

  Script c;
  Row(c, 13).Value(65);
  Row(c, 14);
  ASSERT_TRUE(RunRows(c));
  EXPECT_EQ(SelectKeyEnable[65], 0);
  EXPECT_EQ(SelectKeyValue[65], 0);
  EXPECT_EQ(SelectKeyEnable[13], 1);  // 13 clears one key only
  for (int k = 0; k < 256; k++) ASSERT_EQ(WaitKeyTable[k], 0) << k;

  Script a;
  Row(a, 10);
  ASSERT_TRUE(RunRows(a));
  for (int k = 0; k < 256; k++) ASSERT_TRUE(SelectKeyEnable[k] == 0 && SelectKeyValue[k] == 0) << k;
}

TEST_F(IconLibTest, StartModeAndSpareValueUntilTheEngineReset) {
  Script s;
  Row(s, 16).Value(3);
  Row(s, 17).Ref(980);
  Row(s, 18).Value(-77);
  Row(s, 19).Ref(981);
  ASSERT_TRUE(RunRows(s));
  EXPECT_EQ(SelectStartMode, 3);
  EXPECT_EQ(GetVar(980), 3);
  EXPECT_EQ(GetVar(981), -77);
  ResetEngine();
  Script r;
  Row(r, 17).Ref(982);
  Row(r, 19).Ref(983);
  // Non-zero beforehand, so the zeros below must have been written by the rows.
  SetVar(982, 1), SetVar(983, 1);
  ASSERT_TRUE(RunRows(r));
  EXPECT_EQ(GetVar(982), 0);
  EXPECT_EQ(GetVar(983), 0);
}

TEST_F(IconLibTest, RowsThatOnlyReadTheirOperands) {
  Script s;
  // The assignments are operands, so each variable changes only if the row really evaluates that
  // operand.
  Row(s, 20).Value(0).Value(Assign(Var(990), 5)).Value(Assign(Var(991), 6));
  // With 1 as its first operand the row is given nothing more, while with 0 it had two more.
  // Reading the wrong number would upset the instructions that follow.
  Row(s, 20).Value(1);
  Row(s, 26).Value(Assign(Var(992), 7));
  Row(s, 27).Value(1).Value(Assign(Var(993), 8));
  Set(s, 994, 1);
  ASSERT_TRUE(RunRows(s));
  EXPECT_EQ(GetVar(990), 5);
  EXPECT_EQ(GetVar(991), 6);
  EXPECT_EQ(GetVar(992), 7);
  EXPECT_EQ(GetVar(993), 8);
  EXPECT_EQ(GetVar(994), 1);
}

TEST_F(IconLibTest, BackupKanjiRowsMatchTheirWorker) {
  constexpr int Shown = 5;
  ASSERT_EQ(MakeRecord(Shown, 1, 0, 0, 64, 32, 24), 1);
  Script s;
  Row(s, 21).Value(48).Value(24);
  Row(s, 22).Value(1);
  ASSERT_TRUE(RunRows(s));
  ASSERT_EQ(BackupKanjiWindow.width, 48);
  ASSERT_EQ(BackupKanjiWindow.height, 24);
  EXPECT_EQ(BackupKanjiMode, 1);

  std::mt19937 rng(5);
  for (int update : {1, 0}) {
    // About half the pixels get a zero top byte and the others a random one, so both kinds reach
    // the drawing.
    for (uint32_t& p : BackupKanjiWindow.pixels) p = rng() & (rng() & 1 ? 0x00FFFFFFu : 0xFFFFFFFFu);
    std::vector<uint32_t> buffer = BackupKanjiWindow.pixels;
    std::mt19937 fill(9);
    RandomiseRecordBytes(Shown, fill, 256);
    ClearPresented();
    Script d;
    // The operands are in the worker's order; its last argument, update, is expressed by the
    // choice of row 23 or 24.
    Row(d, update ? 23 : 24).Value(2).Value(3).Value(20).Value(10).Value(Shown).Value(7).Value(5);
    ASSERT_TRUE(RunRows(d));
    std::vector<BYTE> byRow = RecordBytes(Shown);
    size_t presents = PresentedCount();
    // The same seed restores the record's starting bytes, so the worker draws over what the row
    // drew over.
    std::mt19937 again(9);
    RandomiseRecordBytes(Shown, again, 256);
    ClearPresented();
    DrawBackupKanji(2, 3, 20, 10, Shown, 7, 5, update);
    EXPECT_EQ(byRow, RecordBytes(Shown)) << update;
    EXPECT_EQ(presents, PresentedCount());
    EXPECT_EQ(presents > 0, update == 1);
    EXPECT_EQ(buffer, BackupKanjiWindow.pixels);
  }

  Script c;
  Row(c, 25);
  ASSERT_TRUE(RunRows(c));
  // Checks that the cleared buffer is uniform, whatever the value of its first pixel.
  std::vector<uint32_t> clear(BackupKanjiWindow.pixels.size(), BackupKanjiWindow.pixels[0]);
  EXPECT_EQ(BackupKanjiWindow.pixels, clear);

  // A size the buffer cannot take ends the program.
  BoxQueueAnswer(IDOK);
  Script f;
  Row(f, 21).Value(-1).Value(24);
  EXPECT_FALSE(RunRows(f));
  ASSERT_EQ(BoxLog().size(), 1u);
  EXPECT_EQ(BoxLog()[0].text, BoxText(u8"初期化に失敗しました(create_backup_kanji_window) (INIT.SO4)"));
  EXPECT_EQ(BoxLog()[0].flags, 48u);
}

TEST_F(IconLibTest, UndefinedRowsShowTheBoxAndGoOn) {
  // 28 follows the highest row used above, and 0x80 would be negative if the byte were read as
  // signed.
  for (uint8_t sub : {28, 100, 0x80}) {
    BoxLogClear();
    BoxQueueAnswer(IDOK);
    Script s;
    Row(s, sub).Value(1).Str("skipped");
    // Storing the sub-command itself keeps a value left by the previous pass from satisfying the
    // check. It also shows that the number and the string were skipped.
    Set(s, 995, sub);
    ASSERT_TRUE(RunRows(s));
    EXPECT_EQ(GetVar(995), sub);
    ASSERT_EQ(BoxLog().size(), 1u);
    EXPECT_EQ(BoxLog()[0].text, BoxText(u8"icon lib:未定義命令です (INIT.SO4)"));
  }
}

}  // namespace
