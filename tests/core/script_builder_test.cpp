// The test script builder writes what the engine reads.
#include "tests/support/script_builder.h"

#include <gtest/gtest.h>

#include "core/script/expr.h"
#include "core/script/script_text.h"
#include "core/base/script_vars.h"
#include "tests/support/script_env.h"

using namespace sb;

namespace {

// Checks script bytes assembled by Script, both by reading them at fixed offsets and by evaluating
// their expressions on the script machine. An instruction is an opcode word, a length word that
// counts this 4-byte header, then the operands. Word and Dw read little-endian values and need the
// whole value inside the vector.
uint16_t Word(const std::vector<uint8_t>& b, size_t at) { return (uint16_t)(b[at] | (b[at + 1] << 8)); }
uint32_t Dw(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

TEST(ScriptBuilder, InstructionsLengthsAndTheEnd) {
  Script s;
  s.Op(0x250).Byte(7).Dword(0x01020304).Str("ab");
  s.Op(0x251);
  std::vector<uint8_t> text = s.Build();
  // The first instruction is 4 header bytes + 1 + 4 + 3 for "ab" with its terminator.
  ASSERT_EQ(text.size(), 12u + 4u + 4u);
  EXPECT_EQ(Word(text, 0), 0x250);
  EXPECT_EQ(Word(text, 2), 12);
  EXPECT_EQ(text[4], 7);
  EXPECT_EQ(Dw(text, 5), 0x01020304u);
  EXPECT_EQ(text[9], 'a');
  EXPECT_EQ(text[11], 0);
  EXPECT_EQ(Word(text, 12), 0x251);
  EXPECT_EQ(Word(text, 14), 4);
  EXPECT_EQ(Word(text, 16), 1);  // every text ends with opcode 1
  EXPECT_EQ(Word(text, 18), 4);
  EXPECT_EQ(s.Build(), text);   // building again changes nothing
}

TEST(ScriptBuilder, LabelsResolveForwardAndBackward) {
  Script s;
  s.Label("top");
  s.Op(0x21A).LabelRef("later");
  s.Label("later");
  s.Op(0x21A).LabelRef("top");
  s.Op(0x240).Value(LabelValue("later"));
  std::vector<uint8_t> text = s.Build();
  // The first jump takes 4 + 4 bytes, so "later" is at offset 8.
  EXPECT_EQ(Dw(text, 4), 8u);
  EXPECT_EQ(Dw(text, 12), 0u);
  EXPECT_EQ(text[20], ExprConst);
  EXPECT_EQ(Dw(text, 21), 8u);
  // Here leaves out the 4-byte end instruction that Build appends.
  EXPECT_EQ(s.Here(), text.size() - 4);
}

TEST(ScriptBuilder, ExpressionsEvaluate) {
  ResetScriptMachine();
  SetVar(3, 4);
  Script s;
  s.Op(0x300).Value(Assign(Var(10), (Var(3) + 1) * 6 - -Var(3)));
  s.Op(0x300).Value((Var(3) << 2 | 1) == 17 && !(Var(3) > 5));
  RunText(s.Build());
  // Evaluation starts at the operand, past the 4-byte header.
  ScriptPc = 4;
  // Variable 3 holds 4: (4 + 1) * 6 + 4 = 34.
  EXPECT_EQ(EvalExpr(), 34);
  EXPECT_EQ(GetVar(10), 34);
  // EvalExpr stopped at the next instruction, whose header is skipped too.
  ScriptPc += 4;
  EXPECT_EQ(EvalExpr(), 1);
}

TEST(ScriptBuilder, ForcedLength) {
  Script s;
  s.Op(0x300).Byte(1).ForceLength(2);
  std::vector<uint8_t> text = s.Build();
  // The stored length is 2 although the instruction takes 5 bytes.
  EXPECT_EQ(Word(text, 2), 2);
}

TEST(ScriptBuilder, PackedFileForm) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 19; i++) bytes.push_back((uint8_t)i);
  std::vector<uint8_t> file = PackLiteral(bytes);
  // Header, then groups of a flag byte and 8, 8 and 3 literal bytes.
  ASSERT_EQ(file.size(), 8u + 9u + 9u + 4u);
  // The first dword leaves out the 8-byte header: 30 - 8 = 22.
  EXPECT_EQ(Dw(file, 0), file.size() - 8);
  EXPECT_EQ(Dw(file, 4), 19u);
  EXPECT_EQ(file[8], 0xFF);
  EXPECT_EQ(file[9], 0);
  EXPECT_EQ(file[17], 0xFF);
  // The flag byte stays 0xFF even for the last group of three.
  EXPECT_EQ(file[26], 0xFF);
  EXPECT_EQ(file[29], 18);
  EXPECT_EQ(PackLiteral({}).size(), 8u);
}

}  // namespace
