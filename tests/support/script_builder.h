// Test script builder: writes compiled script texts in code, so tests never
// carry hand-typed byte blobs.
//
// A text is a run of instructions. Each instruction is a 16-bit opcode and a
// 16-bit total length (header included), little-endian, followed by its
// operands: expressions, inline NUL-terminated strings, 32-bit words (labels)
// and bytes. The builder fills in every length, resolves labels to 32-bit
// offsets from the start of the text, and ends every text with opcode 1.
//
//   using namespace sb;
//   Script s;
//   s.Op(0x200).Ref(10).Value(0);                  // an instruction: opcode, then operands
//   s.Label("loop");                               // labels sit between instructions
//   s.Op(0x201).Ref(10).Value(1);
//   s.Op(0x24E).LabelRef("loop").Expr(Var(10) < 100);
//   std::vector<uint8_t> text = s.Build();        // the text, ending with opcode 1
//   std::vector<uint8_t> file = s.BuildFile();    // as stored on disk: LZSS-wrapped
//
// Expressions (the reverse-polish operand code) are built with `Expr` values
// and ordinary C++ operators; integers convert to constants:
//
//   Var(10) + 5              // 2,10  1,5  add  end
//   Assign(Var(3), Var(3) * 2)
//   Deref(Var(7))            // the variable whose number variable 7 holds
//   -Var(1), ~Var(1), !Var(1), Index(Var(1)), Plain(Var(1))
//   Var(1) / 0, Var(1) % 3, Var(1) << 2, Var(1) >> 2
//   a == b, a != b, a < b, a <= b, a > b, a >= b, a & b, a | b, a ^ b, a && b, a || b
//   Rpn().Push(1).Push(2).Code(139)   // raw reverse-polish when a test needs odd code
//   LabelValue("name")       // a constant that is a label's offset
//
// Operand shorthands on an instruction: Value(e) writes the expression e,
// Ref(n) writes Var(n) (the form of result-variable operands).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sb {

// An expression's byte code without its end byte; labels resolve when the
// expression lands in a script.
class Expr {
 public:
  Expr() = default;
  Expr(int32_t constant);  // NOLINT: integers are constants

  static Expr Const(int32_t value);
  static Expr Variable(uint32_t n);

  // Reverse-polish building blocks.
  Expr& Push(int32_t value);
  Expr& PushVar(uint32_t n);
  Expr& Code(uint8_t code);
  Expr& Append(const Expr& other);
  Expr& PushLabel(std::string name);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  const std::vector<std::pair<size_t, std::string>>& fixups() const { return fixups_; }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<std::pair<size_t, std::string>> fixups_;  // offset of a 32-bit label constant
};

Expr Const(int32_t value);
Expr Var(uint32_t n);
Expr Rpn();  // an empty expression to build by hand
Expr LabelValue(std::string name);

Expr Assign(const Expr& target, const Expr& value);
Expr Deref(const Expr& e);   // 135
Expr Index(const Expr& e);   // 134: the variable number as value
Expr Plain(const Expr& e);   // 130: no longer a variable
Expr Binary(const Expr& a, const Expr& b, uint8_t code);
Expr Unary(const Expr& e, uint8_t code);

Expr operator-(const Expr& e);
Expr operator~(const Expr& e);
Expr operator!(const Expr& e);
Expr operator*(const Expr& a, const Expr& b);
Expr operator/(const Expr& a, const Expr& b);
Expr operator%(const Expr& a, const Expr& b);
Expr operator+(const Expr& a, const Expr& b);
Expr operator-(const Expr& a, const Expr& b);
Expr operator<<(const Expr& a, const Expr& b);
Expr operator>>(const Expr& a, const Expr& b);
Expr operator>=(const Expr& a, const Expr& b);
Expr operator>(const Expr& a, const Expr& b);
Expr operator<=(const Expr& a, const Expr& b);
Expr operator<(const Expr& a, const Expr& b);
Expr operator==(const Expr& a, const Expr& b);
Expr operator!=(const Expr& a, const Expr& b);
Expr operator&(const Expr& a, const Expr& b);
Expr operator^(const Expr& a, const Expr& b);
Expr operator|(const Expr& a, const Expr& b);
Expr operator&&(const Expr& a, const Expr& b);
Expr operator||(const Expr& a, const Expr& b);

// A script text under construction.
class Script {
 public:
  // Starts an instruction (closing the one before).
  Script& Op(uint16_t opcode);
  // Operands of the current instruction.
  Script& Expr(const sb::Expr& e);   // the code and its end byte
  Script& Value(const sb::Expr& e) { return Expr(e); }
  Script& Ref(uint32_t n) { return Expr(Var(n)); }
  Script& Str(std::string_view text);  // inline, NUL-terminated
  Script& Dword(uint32_t value);
  Script& Byte(uint8_t value);
  Script& Raw(const std::vector<uint8_t>& bytes);
  Script& LabelRef(std::string name);  // a 32-bit offset, fixed up in Build
  // Writes this value into the current instruction's length field instead of
  // its real length (for tests of broken texts).
  Script& ForceLength(uint16_t length);

  // Defines a label at the start of the next instruction.
  Script& Label(std::string name);
  // Offset at which the next instruction starts.
  uint32_t Here();
  // The end statement.
  Script& End() { return Op(1); }

  // The finished text: every instruction, then opcode 1.
  std::vector<uint8_t> Build();
  // The finished text as the engine loads it from a file (LZSS-wrapped).
  std::vector<uint8_t> BuildFile();

 private:
  void Close();
  std::vector<uint8_t> bytes_;
  size_t open_ = SIZE_MAX;     // start of the instruction being written
  int forced_length_ = -1;
  std::vector<std::pair<std::string, uint32_t>> labels_;
  std::vector<std::pair<size_t, std::string>> fixups_;
};

// Wraps bytes in the packed-file form: an 8-byte header (file size - 8, then
// the unpacked size) and literal-only groups (flag 0xFF, up to 8 bytes).
std::vector<uint8_t> PackLiteral(const std::vector<uint8_t>& bytes);

}  // namespace sb
