// Broken script texts as the engine meets them: texts cut short at every
// length, packed files with lying or damaged headers, instructions whose
// lengths or operands are wrong, every opcode with junk operands, extreme
// variable and string numbers, deep expressions and runaway string
// references. Whatever the text, the engine stops with one of its own boxes
// or runs on; it never reads or writes outside what it owns (the sanitizers
// watch that). Junk comes from fixed seeds and every run is bounded by an
// instruction count, so the set is the same on every run.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/script/command_table.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "core/script/soc_stack.h"
#include "core/base/wait_state.h"
#include "builds/build.h"
#include "core/script/command_frame.h"
#include "tests/core/script_folder.h"

using namespace sb;

namespace {

// Instructions one run may take; scripts that loop for ever stop here.
constexpr int StepLimit = 20000;

void StoreText(Script& s, int n, const char* text) { s.Op(0x237).Value(n).Value(0).Str(text); }

// A text that touches most of what a game's text holds: variables, string
// expansion, while, if, for, switch, do, gosub and goto.
Script GameLikeScript() {
  Script s;
  Set(s, 10, 0);
  s.Op(0x222).Value(Var(10) < 5);  // while
  Inc(s, 10);
  s.Op(0x228).Value(Var(10) == 3);  // if
  Set(s, 11, 1);
  s.Op(0x22A);  // else
  Set(s, 12, Var(12) + Var(10));
  s.Op(0x22D);  // endif
  s.Op(0x224).Dword(0);  // endwhile
  StoreText(s, 0, "合計$AR10");
  s.Op(0x22E).Ref(13).Value(0).Value(4).Value(1);  // for
  s.Op(0x21D).Value(Var(13));  // switch
  s.Op(0x21F).Value(1);  // case
  Set(s, 14, 1);
  s.Op(0x221);  // break
  s.Op(0x220);  // default
  Inc(s, 15);
  s.Op(0x21E).Dword(0).Byte(0);  // endswitch
  s.Op(0x22F).Dword(0).Dword(0).Dword(0).Dword(0);  // endfor
  s.Op(0x21B).LabelRef("sub");  // gosub
  s.Op(0x225);  // do
  Inc(s, 16);
  s.Op(0x226).Dword(0).Value(Var(16) < 3);  // loop
  s.Op(0x21A).LabelRef("end");  // goto
  s.Label("sub");
  StoreText(s, 1, "`0/$S0/$P0.2/$NR10");
  s.Op(0x21C);  // return
  s.Label("end");
  Set(s, 17, Var(10) * 100 + Var(16));
  return s;
}

// The boxes a broken text may end with: its own, or a block's when a scan
// meets the cut before the block's end.
bool IsEngineStopBox(const std::string& text) {
  static const char8_t* const starts[] = {
      u8"命令が壊れています(", u8"while と endwhile の対応が異常です", u8"if と endif の対応が異常です",
      u8"for と endfor の対応が異常です", u8"do と loop の対応が異常です", u8"endswitch と case の対応が異常です",
      u8"elseif と endif の対応が異常です", u8"endswitch/endfor/endwhile と break の対応が異常です",
      u8"switch の nest が異常です",
  };
  for (const char8_t* s : starts)
    if (text.rfind(BoxText(s), 0) == 0) return true;
  return false;
}

// Little-endian words for hand-made headers.
void PutWord(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; i++) v.push_back((uint8_t)(x >> (8 * i)));
}

// The engine's tables after a run, whatever the text did.
void ExpectSaneMachine() {
  EXPECT_GE(GosubTextLevel, 0);
  EXPECT_LT(GosubTextLevel, GosubTextLevels);
  EXPECT_GE(SocStackDepth, 0);
  EXPECT_LE(SocStackDepth, SocStackSize);
  EXPECT_GE(WaitStateDepth, 0);
  EXPECT_LT(WaitStateDepth, WaitStateStackSize);
}

// Junk made to look like operands: expressions naming extreme variables,
// inline strings full of escapes and references, and raw bytes.
class Junk {
 public:
  explicit Junk(uint32_t seed) : rng_(seed) {}
  uint32_t Next() { return (uint32_t)rng_(); }
  uint32_t Below(uint32_t n) { return Next() % n; }

  uint32_t Number() {
    static const uint32_t picks[] = {0,          1,          2,          255,        256,        999,
                                     1000,       1024,       1999,       2000,       7000,       7063,
                                     74095,      74096,      0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE,
                                     0x10000,    0xFFFF};
    return Below(3) ? picks[Below(sizeof picks / sizeof picks[0])] : Next();
  }

  void Expression(std::vector<uint8_t>& out) {
    int items = (int)Below(6);
    for (int i = 0; i < items; i++) {
      switch (Below(4)) {
        case 0:
          out.push_back(1);
          PutWord(out, Number());
          break;
        case 1:
          out.push_back(2);
          PutWord(out, Number());
          break;
        default:
          out.push_back((uint8_t)(128 + Below(30)));  // operators, and codes around them
          break;
      }
    }
    out.push_back(0);
  }

  void Text(std::vector<uint8_t>& out) {
    static const char* const parts[] = {"abc", "$A0",  "$AR7",   "$AVR99999999", "$N5",    "$D1",    "$S0",
                                        "$S1023", "$S1024", "$P0.", "$P3.99999999", "$P9.R1", "`0", "`R5",
                                        "`99999", "$",     "`",      "$.",           "$?",     "\x82\xa0", "\x82",
                                        "INIT.SO4", "..\\x", "\x81"};
    int n = (int)Below(5);
    for (int i = 0; i < n; i++) {
      const char* p = parts[Below(sizeof parts / sizeof parts[0])];
      out.insert(out.end(), p, p + strlen(p));
    }
    out.push_back(0);
  }

  std::vector<uint8_t> Operands() {
    std::vector<uint8_t> out;
    int n = (int)Below(7);
    for (int i = 0; i < n; i++) {
      switch (Below(5)) {
        case 0:
        case 1:
        case 2:
          Expression(out);
          break;
        case 3:
          Text(out);
          break;
        default:
          for (uint32_t k = Below(6); k > 0; k--) out.push_back((uint8_t)Next());
          break;
      }
    }
    return out;
  }

  // One instruction; now and then with a length that lies.
  void Instruction(std::vector<uint8_t>& text, uint16_t opcode) {
    std::vector<uint8_t> operands = Operands();
    uint32_t length = 4 + (uint32_t)operands.size();
    if (Below(20) == 0) {
      static const uint32_t lies[] = {0, 1, 2, 3, 0xFFFF, 5, 4};
      length = lies[Below(7)];
    }
    text.push_back((uint8_t)opcode);
    text.push_back((uint8_t)(opcode >> 8));
    text.push_back((uint8_t)length);
    text.push_back((uint8_t)(length >> 8));
    text.insert(text.end(), operands.begin(), operands.end());
  }

 private:
  std::mt19937 rng_;
};

// Left out of the in-process runs: the opcodes that start processes or the
// self-removal script, and the busy wait, which holds the program until its
// target time as scripts ask of it (a junk target is weeks away).
bool LeftOut(uint16_t opcode) { return opcode == 59 || opcode == 71 || opcode == 85; }

class BadScript : public ScriptFolderTest {
 protected:
  // Runs `text` as the main text on a fresh engine; the instructions taken,
  // or -1 when the step limit ran out first.
  const BuildConfig* build = &NavreBuild;

  int RunFresh(const std::vector<uint8_t>& text) {
    ResetEngine();
    CurrentBuild = build;
    FillCommandTable();
    RunText(text);
    return RunUntilStop(StepLimit);
  }
};

}  // namespace

// The text cut after every byte: every whole instruction runs, and the cut
// one stops the script with the broken-instruction box (or a block's box,
// when a block's scan meets the cut). The whole text runs without a box.
TEST_F(BadScript, TextCutAtEveryLength) {
  std::vector<uint8_t> text = GameLikeScript().Build();
  ASSERT_GT(RunFresh(text), 0);
  ExpectNoBox();
  EXPECT_EQ(GetVar(17), 503);
  EXPECT_STREQ(StringVarText(1, 0), "合計5/合計5/計5/５");

  for (size_t cut = 0; cut < text.size(); cut++) {
    std::vector<uint8_t> part(text.begin(), text.begin() + (ptrdiff_t)cut);
    ASSERT_GT(RunFresh(part), 0) << cut;
    ASSERT_EQ(BoxLog().size(), 1u) << cut;
    EXPECT_TRUE(IsEngineStopBox(BoxLog()[0].text)) << cut << ": " << BoxLog()[0].text;
    ExpectSaneMachine();
  }
}

// The same text as a packed file, cut after every byte and called as a
// gosub text: the load fails with its box, or the part that loads stops
// with the engine's own box. Nothing past the file's bytes is read.
TEST_F(BadScript, PackedGosubTextCutAtEveryLength) {
  std::vector<uint8_t> file = GameLikeScript().BuildFile();
  Script caller;
  caller.Op(29).Str("SUB.SO4");
  std::vector<uint8_t> main = caller.Build();
  for (size_t cut = 0; cut <= file.size(); cut++) {
    Put("SUB.SO4", std::string(file.begin(), file.begin() + (ptrdiff_t)cut));
    ASSERT_GT(RunFresh(main), 0) << cut;
    if (cut == file.size()) {  // the whole text runs to its end statement
      ExpectNoBox();
      EXPECT_EQ(GetVar(17), 503);
      continue;
    }
    ASSERT_FALSE(BoxLog().empty()) << cut;
    const std::string& last = BoxLog().back().text;
    bool loadFailed = last == BoxText(u8"SUB.SO4(so4 file) を _gosub_text しようとしましたが読み込めません (INIT.SO4)");
    EXPECT_TRUE(loadFailed || IsEngineStopBox(last)) << cut << ": " << last;
    ExpectSaneMachine();
  }
}

// Packed files whose header lies, as the first text, a gosub text, a library
// and the replacement of the main text.
TEST_F(BadScript, PackedHeadersThatLie) {
  std::vector<uint8_t> body = GameLikeScript().Build();
  std::vector<uint8_t> packed = PackLiteral(body);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char8_t* refusal;  // the load's box, or null when the text loads
  };
  const char8_t* tooLarge = u8"T.SO4 の memory が確保できません (";
  const char8_t* cutShort = u8"T.SO4 が読み込めません (";
  std::vector<Case> cases;
  cases.push_back({"empty", {}, nullptr});
  cases.push_back({"three bytes", {1, 2, 3}, nullptr});
  cases.push_back({"seven bytes", {4, 0, 0, 0, 9, 0, 0}, nullptr});
  std::vector<uint8_t> header;
  PutWord(header, 0);
  PutWord(header, 0);
  cases.push_back({"header only, nothing claimed", header, nullptr});
  header.clear();
  PutWord(header, 0);
  PutWord(header, 0xFFFFFFFF);
  cases.push_back({"header only, 4 GiB claimed", header, tooLarge});
  std::vector<uint8_t> absurd = packed;
  absurd[4] = absurd[5] = absurd[6] = 0xFF;
  absurd[7] = 0x7F;
  cases.push_back({"2 GiB claimed", absurd, tooLarge});
  std::vector<uint8_t> shortClaim = packed;
  shortClaim[4] = 6;
  shortClaim[5] = shortClaim[6] = shortClaim[7] = 0;
  cases.push_back({"6 bytes claimed", shortClaim, nullptr});
  std::vector<uint8_t> wrongFirst = packed;
  wrongFirst[0] ^= 0x55;
  cases.push_back({"first word wrong", wrongFirst, nullptr});
  std::vector<uint8_t> truncated(packed.begin(), packed.begin() + (ptrdiff_t)(packed.size() / 2));
  cases.push_back({"stream cut in half", truncated, cutShort});
  std::vector<uint8_t> refs = packed;
  for (size_t i = 8; i < refs.size(); i += 9) refs[i] = 0;  // every item a reference into the ring
  cases.push_back({"references instead of literals", refs, nullptr});

  for (const Case& c : cases) {
    Put("T.SO4", std::string(c.file.begin(), c.file.end()));
    for (int how = 0; how < 3; how++) {
      Script s;
      if (how == 0) s.Op(29).Str("T.SO4");
      if (how == 1) s.Op(0x249).Value(3).Str("T.SO4").Op(0x247).Value(3);
      if (how == 2) s.Op(23).Str("T.SO4");
      ASSERT_GT(RunFresh(s.Build()), 0) << c.what << " " << how;
      if (c.refusal) {
        // A claim larger than the stream can carry is refused before
        // anything is allocated, a stream cut short after it was read; the
        // statement's own box follows.
        ASSERT_EQ(BoxLog().size(), 2u) << c.what << " " << how;
        EXPECT_EQ(BoxLog()[0].text.rfind(BoxText(c.refusal), 0), 0u) << c.what << ": " << BoxLog()[0].text;
        continue;
      }
      // A text that loads runs as far as it makes sense: to its end, or to
      // the box of the first instruction that does not.
      if (BoxLog().empty()) continue;
      const std::string& last = BoxLog().back().text;
      EXPECT_EQ(BoxLog().size(), 1u) << c.what << " " << how;
      EXPECT_TRUE(IsEngineStopBox(last)) << c.what << " " << how << ": " << last;
      ExpectSaneMachine();
    }
  }
}

// Instruction lengths below the header's size or past the text's end stop
// the script at that instruction's offset.
TEST_F(BadScript, InstructionLengthsThatLie) {
  for (uint16_t length : {0, 1, 2, 3, 13, 200, 0xFFFF}) {
    for (uint16_t opcode : {0x200, 0x21A, 0x45D, 0x0FFF, 0x1000, 0xFFFF, 1}) {
      Script s;
      Set(s, 10, 1);  // 4 + 6 + 6 bytes
      s.Op(opcode).Value(Var(10)).ForceLength(length);
      std::vector<uint8_t> text = s.Build();
      text.resize(16 + 10);  // the lying instruction is the last
      ASSERT_GT(RunFresh(text), 0) << opcode << " " << length;
      ASSERT_EQ(BoxLog().size(), 1u) << opcode << " " << length;
      EXPECT_EQ(BoxLog()[0].text, BoxText(u8"命令が壊れています(16) (INIT.SO4)")) << opcode << " " << length;
      EXPECT_EQ(GetVar(10), 1);
    }
  }
}

// Every defined opcode, a sample of the undefined ones and of the skipped
// range from 0x1000, each with junk operands, followed by more junk; in each
// of the three builds, whose command tables differ.
TEST_F(BadScript, EveryOpcodeWithJunkOperands) {
  for (const BuildConfig* b : {&NavreBuild, &SetupBuild, &PeldrinBuild}) {
    build = b;
    RunFresh({});
    std::vector<uint16_t> opcodes;
    for (uint32_t op = 0; op < 0x1000; op++) {
      if (LeftOut((uint16_t)op)) continue;
      if (CommandTable[op] != UndefinedCommand || op % 97 == 0) opcodes.push_back((uint16_t)op);
    }
    for (uint32_t op = 0x1000; op <= 0xFFFF; op += 0xF01) opcodes.push_back((uint16_t)op);
    ASSERT_GT(opcodes.size(), 300u);
    for (uint16_t op : opcodes) {
      Junk junk(op + 0x10000 * (uint32_t)b->kind);
      std::vector<uint8_t> text;
      for (int i = 0; i < 3; i++) junk.Instruction(text, op);
      junk.Instruction(text, (uint16_t)(0x200 + junk.Below(0x300)));
      RunFresh(text);
      ExpectSaneMachine();
    }
  }
}

// Texts of random instructions and texts of random bytes.
TEST_F(BadScript, RandomTexts) {
  for (uint32_t seed = 1; seed <= 150; seed++) {
    Junk junk(seed * 7919);
    std::vector<uint8_t> text;
    if (seed % 3 == 0) {
      for (uint32_t n = 16 + junk.Below(600); n > 0; n--) text.push_back((uint8_t)junk.Next());
    } else {
      for (int i = (int)junk.Below(12) + 1; i > 0; i--) {
        uint16_t op = (uint16_t)(junk.Below(4) == 0 ? junk.Next() : 0x200 + junk.Below(0x2A0));
        if (!LeftOut(op)) junk.Instruction(text, op);
      }
    }
    RunFresh(text);
    ExpectSaneMachine();
  }
}

// Variable and string numbers anywhere in 32 bits: reads outside the array
// give 0 or an empty string, writes there change nothing.
TEST_F(BadScript, ExtremeVariableAndStringNumbers) {
  const uint32_t numbers[] = {0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, DefaultVarCount, DefaultVarCount - 1, 0x10000000};
  for (uint32_t n : numbers) {
    ResetEngine();
    Script s;
    Set(s, n, 5);                              // a write out there changes nothing
    Set(s, 10, Var(n) + 1);                    // and reads as 0
    Set(s, 11, Deref(Const((int32_t)n)) + 2);  // the same through a dereference
    Set(s, 12, Index(Var(n)));                 // the number itself
    s.Op(0x236).Value((int32_t)n).Value(0).Str("text");       // string n
    s.Op(0x236).Value(0).Value((int32_t)n).Str("text");       // string 0 at byte n
    s.Op(0x45D).Value(2).Str("$S1024$P5.99999999`99999");     // references out there read empty
    RunText(s.Build());
    ASSERT_GT(RunUntilStop(StepLimit), 0) << n;
    ExpectNoBox();
    EXPECT_EQ(GetVar(10), n == DefaultVarCount - 1 ? 6 : 1) << n;
    EXPECT_EQ(GetVar(11), n == DefaultVarCount - 1 ? 7 : 2) << n;
    EXPECT_EQ(GetVar(12), (int32_t)n) << n;
    EXPECT_STREQ(StringVarText(2, 0), "");
  }
}

// An expression far deeper than the evaluator's stack is read to its end in
// bounded space: pushes past the top are dropped and operators short of
// operands work on the base.
TEST_F(BadScript, DeepExpressions) {
  for (int depth : {1000, 1023, 1024, 5000, 6000}) {
    Expr e = Rpn();
    for (int i = 0; i < depth; i++) e.Push(1);
    for (int i = 0; i < depth; i++) e.Code(139);  // add
    Script s;
    Set(s, 10, e);
    Set(s, 11, 7);
    RunText(s.Build());
    ASSERT_GT(RunUntilStop(StepLimit), 0) << depth;
    ExpectNoBox();
    EXPECT_EQ(GetVar(11), 7) << depth;  // the next instruction ran: the whole code was read
    if (depth < 1023) {
      EXPECT_EQ(GetVar(10), depth);
    }
    ResetEngine();
  }
}

// Strings that refer to themselves and to each other through "$S", "$P" and
// backquotes: expansion ends, and never writes past its buffer.
TEST_F(BadScript, RunawayStringReferences) {
  const char* const loops[] = {"`0", "$S0", "$P0.0", "x`0`0`0y", "$S1$S1", "`1$S0$P1.1"};
  const size_t count = sizeof loops / sizeof loops[0];
  for (size_t i = 0; i < count; i++) {
    for (const char* b : {loops[i], loops[(i + 1) % count]}) {
      const char* a = loops[i];
      ResetEngine();
      StoreStringVar(0, 0, a);
      StoreStringVar(1, 0, b);
      Script s;
      s.Op(0x45D).Value(3).Str("$S0|`1");  // cat onto string 3, expanded
      s.Op(0x236).Value(4).Value(0).Str("$S0$S1$P0.0");
      RunText(s.Build());
      ASSERT_GT(RunUntilStop(StepLimit), 0) << a << " " << b;
      ExpectNoBox();
      EXPECT_LT(strlen(StringVarText(4, 0)), WorkTextSize);
    }
  }
}
