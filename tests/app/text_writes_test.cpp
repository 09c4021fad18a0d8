// A write into a script text that changes a byte an instruction's record
// was read from drops the records read from around that byte, in that
// text, and no others: the run loop finds every other record as it was
// decoded (its `made` stamp stays), while what runs after the write is what
// the handlers alone run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/timer_pass.h"
#include "core/base/script_vars.h"
#include "core/base/wait_state.h"
#include "core/script/records.h"
#include "core/script/script_text.h"
#include "platform/host/backend.h"
#include "platform/host/headless.h"
#include "tests/files/game_folder.h"
#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"
#include "tests/support/script_trace.h"

namespace {

using namespace sb;

constexpr uint16_t OpWait = 8;

class TextWrites : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    Fresh(false);
  }
  // A fresh engine on the game folder; with `handlersOnly` every
  // instruction runs through its handler.
  void Fresh(bool handlersOnly) {
    ResetScriptEngine();
    SetGameFolder(game.c_str());
    BoxClearAnswers();
    BoxLogClear();
    if (handlersOnly) ForwardEveryHandler();
  }
  void PutScript(const std::string& name, Script& script) {
    std::vector<uint8_t> file = script.BuildFile();
    Put(name, std::string(file.begin(), file.end()));
  }
  // When the record of the instruction at `pc` of `text` was decoded; 0
  // when the table holds none.
  static uint64_t RecordMade(const uint8_t* text, uint32_t pc) {
    for (const InstrRecord& rec : InstrRecords)
      if (rec.text == text && rec.pc == pc) return rec.made;
    return 0;
  }
  static const uint8_t* MainText() { return GosubTextStack[0].text->bytes.data(); }
  // `passes` timer passes, a wait lasting until a later one as in the
  // player: the clock and the run-ahead count after each, then variables 1
  // to 40.
  static std::vector<int64_t> RunOn(int passes) {
    std::vector<int64_t> trace;
    for (int pass = 0; pass < passes; pass++) {
      TimerPass(0);
      trace.push_back(ClockNow());
      trace.push_back(RunAheadCount);
      if (CurrentWaitState != WaitRun) HeadlessAdvanceClock(55);
    }
    for (uint32_t v = 1; v <= 40; v++) trace.push_back(GetVar(v));
    return trace;
  }
};

// Two loops 8 KB apart, run again and again. The first one's increment is
// turned into a decrement between slices: that instruction and the records
// read from around it (the loop around both) are decoded again, and the
// second loop's are not.
TEST_F(TextWrites, AChangedByteDropsOnlyTheRecordsReadFromAroundIt) {
  Script s;
  s.Op(0x222).Value(Var(7) < 30);
  s.Op(0x25C).Ref(7);
  s.Op(0x200).Ref(1).Value(0);
  s.Op(0x222).Value(Var(1) < 50);
  const uint32_t changed = s.Here();
  s.Op(0x25C).Ref(2);
  s.Op(0x25C).Ref(1);
  s.Op(0x224).Dword(0);
  s.Op(0x1000).Raw(std::vector<uint8_t>(8192, 0));
  s.Op(0x200).Ref(3).Value(0);
  const uint32_t farWhile = s.Here();
  s.Op(0x222).Value(Var(3) < 50);
  const uint32_t farIncrement = s.Here();
  s.Op(0x25C).Ref(4);
  s.Op(0x25C).Ref(3);
  s.Op(0x224).Dword(0);
  s.Op(OpWait).Value(1);  // a round a slice
  s.Op(0x224).Dword(0);
  s.Op(OpWait).Value(100000);
  std::vector<uint8_t> text = s.Build();

  // When the records were decoded: the far loop's while and increment and
  // the changed instruction, after three rounds and at the end.
  std::vector<uint64_t> made;
  auto run = [&](bool handlersOnly) {
    Fresh(handlersOnly);
    RunText(text);
    std::vector<int64_t> trace = RunOn(3);
    made.clear();
    for (uint32_t pc : {farWhile, farIncrement, changed}) made.push_back(RecordMade(MainText(), pc));
    uint32_t at = changed;
    PutByte(at, 0x5D);  // 0x25C, the increment, becomes 0x25D, the decrement
    for (int64_t v : RunOn(200)) trace.push_back(v);
    for (uint32_t pc : {farWhile, farIncrement, changed}) made.push_back(RecordMade(MainText(), pc));
    return trace;
  };
  std::vector<int64_t> handlers = run(true);
  std::vector<int64_t> fast = run(false);
  EXPECT_EQ(fast, handlers);
  ASSERT_GE(fast.size(), 40u);
  EXPECT_EQ(fast[fast.size() - 40 + 6], 30);  // every round ran
  EXPECT_LT(fast[fast.size() - 40 + 1], 0);   // most of them counting down
  ASSERT_EQ(made.size(), 6u);
  EXPECT_NE(made[0], 0u);
  EXPECT_EQ(made[3], made[0]) << "the far loop's while was decoded again";
  EXPECT_EQ(made[4], made[1]) << "the far loop's increment was decoded again";
  EXPECT_GT(made[5], made[2]) << "the changed instruction was not decoded again";
}

// A library text whose endfor's cache words hold code run once: every
// entry of its for writes over bytes records were read from. The main
// text's records stay as they were decoded, and the run is the handlers'.
TEST_F(TextWrites, WritesIntoOneTextLeaveTheRecordsOfAnother) {
  Script lib;
  lib.Op(0x228).Value(Var(30) == 0);  // the first call runs the code in the cache words
  lib.Op(0x200).Ref(30).Value(1);
  lib.Op(0x241).Value(LabelValue("code") + 4);
  lib.Op(0x22D);
  lib.Op(0x22E).Ref(31).Value(1).Value(Var(32) & 3).Value(1);
  lib.Op(0x25C).Ref(33);
  lib.Label("code");
  Script code;
  code.Op(0x25C).Ref(34);
  code.Op(0x21C);
  std::vector<uint8_t> cache = code.Build();
  cache.resize(14);  // the increment and the return, the end statement left out
  cache.resize(16, 0);
  lib.Op(0x22F).Raw(cache);
  lib.Op(0x25C).Ref(32);
  lib.Op(30);  // back to the caller
  PutScript("LIB.SO4", lib);

  Script s;
  s.Op(0x249).Value(1).Str("LIB.SO4");
  uint32_t loop = s.Here();
  s.Op(0x222).Value(Var(1) < 40);
  s.Op(0x25C).Ref(1);
  s.Op(0x247).Value(1);
  uint32_t after = s.Here();
  s.Op(0x269).Ref(2).Value(Var(1) & 3);
  s.Op(OpWait).Value(1);
  s.Op(0x224).Dword(0);
  s.Op(OpWait).Value(100000);
  std::vector<uint8_t> text = s.Build();

  std::vector<uint64_t> made;
  auto run = [&](bool handlersOnly) {
    Fresh(handlersOnly);
    RunText(text);
    std::vector<int64_t> trace = RunOn(1);  // the first round: the code in the cache words runs
    made = {RecordMade(MainText(), loop), RecordMade(MainText(), after)};
    uint64_t writes = ScriptTextWrites;
    for (int64_t v : RunOn(200)) trace.push_back(v);
    if (!handlersOnly) {
      EXPECT_GT(ScriptTextWrites, writes) << "the for's entries changed no byte a record was read from";
    }
    for (uint32_t pc : {loop, after}) made.push_back(RecordMade(MainText(), pc));
    return trace;
  };
  std::vector<int64_t> handlers = run(true);
  std::vector<int64_t> fast = run(false);
  EXPECT_EQ(fast, handlers);
  EXPECT_TRUE(BoxLog().empty()) << BoxLog().front().text;
  ASSERT_GE(fast.size(), 40u);
  EXPECT_EQ(fast[fast.size() - 40], 40);       // every round ran
  EXPECT_EQ(fast[fast.size() - 40 + 33], 1);   // the cache words' code ran once
  ASSERT_EQ(made.size(), 4u);
  EXPECT_NE(made[0], 0u);
  EXPECT_EQ(made[2], made[0]) << "the main text's while was decoded again";
  EXPECT_EQ(made[3], made[1]) << "the main text's in-place addition was decoded again";
}

}  // namespace
