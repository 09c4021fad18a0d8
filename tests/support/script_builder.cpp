// Test script builder: instructions, expressions, labels and the packed form.
#include "tests/support/script_builder.h"

#include <cstdio>
#include <cstdlib>

#include "core/script/expr.h"

namespace sb {

// Expr and Script each gather bytes in order and, beside them, a list of places where a label's
// offset is still owed. Expressions come out operands first, then the operator's code;
// Script::Expr copies the finished bytes into the open instruction and shifts their label places
// to match. Op opens an instruction, operand calls extend it, and the next Op, Label, Here or
// Build closes it by filling in its length. Labels get their values only in Build, so a reference
// may come before its definition. Misuse that these functions detect ends the process through
// Fail.
static void PutDword(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back((uint8_t)(v >> (8 * i)));
}

[[noreturn]] static void Fail(const std::string& what) {
  std::fprintf(stderr, "script builder: %s\n", what.c_str());
  std::abort();
}

Expr::Expr(int32_t constant) { Push(constant); }

Expr Expr::Const(int32_t value) { return Expr().Push(value); }
Expr Expr::Variable(uint32_t n) { return Expr().PushVar(n); }

Expr& Expr::Push(int32_t value) {
  bytes_.push_back(ExprConst);
  PutDword(bytes_, (uint32_t)value);
  return *this;
}

Expr& Expr::PushVar(uint32_t n) {
  bytes_.push_back(ExprVar);
  PutDword(bytes_, n);
  return *this;
}

Expr& Expr::Code(uint8_t code) {
  bytes_.push_back(code);
  return *this;
}

// Label places in the other expression count from its own first byte, so each moves by the length
// already here. After a 5-byte variable operand, a label constant's place at 1 becomes 6.
Expr& Expr::Append(const Expr& other) {
  size_t base = bytes_.size();
  bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
  for (const auto& f : other.fixups_) fixups_.emplace_back(base + f.first, f.second);
  return *this;
}

Expr& Expr::PushLabel(std::string name) {
  bytes_.push_back(ExprConst);
  // Recorded after the code byte is pushed, so the place is that of the 32-bit value and not of
  // the code before it.
  fixups_.emplace_back(bytes_.size(), std::move(name));
  PutDword(bytes_, 0);
  return *this;
}

Expr Const(int32_t value) { return Expr::Const(value); }
Expr Var(uint32_t n) { return Expr::Variable(n); }
Expr Rpn() { return Expr(); }
Expr LabelValue(std::string name) { return Expr().PushLabel(std::move(name)); }

Expr Binary(const Expr& a, const Expr& b, uint8_t code) {
  Expr e;
  e.Append(a).Append(b).Code(code);
  return e;
}

Expr Unary(const Expr& x, uint8_t code) {
  Expr e;
  e.Append(x).Code(code);
  return e;
}

Expr Assign(const Expr& target, const Expr& value) { return Binary(target, value, ExprAssign); }
Expr Deref(const Expr& e) { return Unary(e, ExprDeref); }
Expr Index(const Expr& e) { return Unary(e, ExprIndex); }
Expr Plain(const Expr& e) { return Unary(e, ExprPlain); }

Expr operator-(const Expr& e) { return Unary(e, ExprNeg); }
Expr operator~(const Expr& e) { return Unary(e, ExprNot); }
Expr operator!(const Expr& e) { return Unary(e, ExprLogNot); }
Expr operator*(const Expr& a, const Expr& b) { return Binary(a, b, ExprMul); }
Expr operator/(const Expr& a, const Expr& b) { return Binary(a, b, ExprDiv); }
Expr operator%(const Expr& a, const Expr& b) { return Binary(a, b, ExprMod); }
Expr operator+(const Expr& a, const Expr& b) { return Binary(a, b, ExprAdd); }
Expr operator-(const Expr& a, const Expr& b) { return Binary(a, b, ExprSub); }
Expr operator<<(const Expr& a, const Expr& b) { return Binary(a, b, ExprShl); }
Expr operator>>(const Expr& a, const Expr& b) { return Binary(a, b, ExprShr); }
Expr operator>=(const Expr& a, const Expr& b) { return Binary(a, b, ExprGe); }
Expr operator>(const Expr& a, const Expr& b) { return Binary(a, b, ExprGt); }
Expr operator<=(const Expr& a, const Expr& b) { return Binary(a, b, ExprLe); }
Expr operator<(const Expr& a, const Expr& b) { return Binary(a, b, ExprLt); }
Expr operator==(const Expr& a, const Expr& b) { return Binary(a, b, ExprEq); }
Expr operator!=(const Expr& a, const Expr& b) { return Binary(a, b, ExprNe); }
Expr operator&(const Expr& a, const Expr& b) { return Binary(a, b, ExprAnd); }
Expr operator^(const Expr& a, const Expr& b) { return Binary(a, b, ExprXor); }
Expr operator|(const Expr& a, const Expr& b) { return Binary(a, b, ExprOr); }
// Being overloaded, this does not short-circuit in C++: both operands are built and both are
// written, left one first.
Expr operator&&(const Expr& a, const Expr& b) { return Binary(a, b, ExprLogAnd); }
Expr operator||(const Expr& a, const Expr& b) { return Binary(a, b, ExprLogOr); }

Script& Script::Op(uint16_t opcode) {
  // The previous instruction must get its length before open_ moves on to this one.
  Close();
  open_ = bytes_.size();
  bytes_.push_back((uint8_t)opcode);
  bytes_.push_back((uint8_t)(opcode >> 8));
  // Two bytes held for the length, which Close writes once the operands are known.
  bytes_.push_back(0);
  bytes_.push_back(0);
  return *this;
}

// The parameter is spelled sb::Expr because inside Script the plain name means this method.
Script& Script::Expr(const sb::Expr& e) {
  if (open_ == SIZE_MAX) Fail("operand outside an instruction");
  size_t base = bytes_.size();
  bytes_.insert(bytes_.end(), e.bytes().begin(), e.bytes().end());
  bytes_.push_back(ExprEnd);
  for (const auto& f : e.fixups()) fixups_.emplace_back(base + f.first, f.second);
  return *this;
}

Script& Script::Str(std::string_view text) {
  if (open_ == SIZE_MAX) Fail("operand outside an instruction");
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  bytes_.push_back(0);
  return *this;
}

Script& Script::Dword(uint32_t value) {
  if (open_ == SIZE_MAX) Fail("operand outside an instruction");
  PutDword(bytes_, value);
  return *this;
}

Script& Script::Byte(uint8_t value) {
  if (open_ == SIZE_MAX) Fail("operand outside an instruction");
  bytes_.push_back(value);
  return *this;
}

// The bytes go in as they are, with no label places, so any offset inside them must already be
// final.
Script& Script::Raw(const std::vector<uint8_t>& bytes) {
  if (open_ == SIZE_MAX) Fail("operand outside an instruction");
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

Script& Script::LabelRef(std::string name) {
  if (open_ == SIZE_MAX) Fail("operand outside an instruction");
  fixups_.emplace_back(bytes_.size(), std::move(name));
  PutDword(bytes_, 0);
  return *this;
}

Script& Script::ForceLength(uint16_t length) {
  if (open_ == SIZE_MAX) Fail("length outside an instruction");
  // Only the length field changes; the operand bytes stay as written. Close clears the value, so
  // it holds for one instruction.
  forced_length_ = length;
  return *this;
}

Script& Script::Label(std::string name) {
  // Closing first means an operand call straight after a label fails until Op starts a new
  // instruction.
  Close();
  for (const auto& l : labels_)
    if (l.first == name) Fail("label defined twice: " + name);
  labels_.emplace_back(std::move(name), (uint32_t)bytes_.size());
  return *this;
}

uint32_t Script::Here() {
  Close();
  return (uint32_t)bytes_.size();
}

void Script::Close() {
  if (open_ == SIZE_MAX) return;
  // The header counts too: Op(0x200).Ref(10).Value(0) gives 4 + 6 + 6 = 16, each operand being a
  // code byte, four value bytes and an end byte.
  size_t length = bytes_.size() - open_;
  if (length > 0xFFFF) Fail("instruction longer than 65535 bytes");
  uint16_t field = forced_length_ >= 0 ? (uint16_t)forced_length_ : (uint16_t)length;
  bytes_[open_ + 2] = (uint8_t)field;
  bytes_[open_ + 3] = (uint8_t)(field >> 8);
  open_ = SIZE_MAX;
  forced_length_ = -1;
}

std::vector<uint8_t> Script::Build() {
  End();
  Close();
  // Offsets are patched into this copy, so bytes_ keeps its zero placeholders and the script can
  // be extended and built again.
  std::vector<uint8_t> out = bytes_;
  for (const auto& f : fixups_) {
    const std::pair<std::string, uint32_t>* found = nullptr;
    for (const auto& l : labels_)
      if (l.first == f.second) found = &l;
    if (!found) Fail("undefined label: " + f.second);
    for (int i = 0; i < 4; i++) out[f.first + i] = (uint8_t)(found->second >> (8 * i));
  }
  // Building again gives the same text, not a second end statement.
  bytes_.resize(bytes_.size() - 4);
  return out;
}

std::vector<uint8_t> Script::BuildFile() { return PackLiteral(Build()); }

// Ten bytes become a group of 8 and a group of 2, each behind its flag byte: the header then holds
// 12 and 10, and the result is 20 bytes long. Empty input gives the header alone, both sizes zero.
std::vector<uint8_t> PackLiteral(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out(8);
  for (size_t i = 0; i < bytes.size(); i += 8) {
    out.push_back(0xFF);
    for (size_t j = i; j < i + 8 && j < bytes.size(); j++) out.push_back(bytes[j]);
  }
  uint32_t body = (uint32_t)(out.size() - 8);
  uint32_t unpacked = (uint32_t)bytes.size();
  for (int i = 0; i < 4; i++) {
    out[i] = (uint8_t)(body >> (8 * i));
    out[4 + i] = (uint8_t)(unpacked >> (8 * i));
  }
  return out;
}

}  // namespace sb
