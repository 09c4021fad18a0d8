// Random well-formed script texts (random_script.h).
#include "tests/support/random_script.h"

#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "tests/support/script_builder.h"

namespace sb {

namespace {

// Loop counters: one per loop of the text, written by that loop alone.
constexpr uint32_t CounterFirst = 40;
constexpr uint32_t CounterEnd = 240;
// The variables the summed-index statements, fills and copies use.
constexpr uint32_t ArrayBase = 300;
constexpr uint32_t ArraySize = 64;
// No such variable: reads give 0, writes go nowhere.
constexpr uint32_t Outside = 0x7FFFFFF0;
constexpr int MaxDepth = 3;

// What a statement stands inside, innermost last: a break leaves the
// innermost loop block or switch, so it is written only where that is the
// innermost of them all but ifs.
enum Inside : uint8_t { InLoopBlock, InSwitch, InIf, InGotoLoop, InSub };

class Generator {
 public:
  explicit Generator(uint64_t seed) : rng_(seed) {}
  std::vector<uint8_t> Text();

 private:
  uint32_t Pick(uint32_t n) { return (uint32_t)(rng_() % n); }
  bool Chance(uint32_t percent) { return Pick(100) < percent; }
  std::string NewLabel() { return "L" + std::to_string(labels_++); }
  uint32_t Data() { return RandomDataFirst + Pick(RandomDataCount); }
  std::string SubLabel(int k) { return "sub" + std::to_string(k); }

  sb::Expr Leaf();
  sb::Expr Value(int depth);
  sb::Expr Condition();
  sb::Expr Target();

  void List(int count, int depth);
  void Statement(int depth);
  void Arith();
  void InPlaceAssigning();
  void VarStatement();
  void StringStatement();
  void PushPop();
  void Wait();
  bool BreakAllowed() const;
  void Break();
  void Gosub();
  void If(int depth);
  void While(int depth);
  void Do(int depth);
  void For(int depth);
  void GotoLoop(int depth);
  void Switch(int depth);
  void CacheCodeLoop();

  int Trips(int depth);
  int BodyCount(int depth);
  void StepCounter(uint32_t c, bool down);
  void CountedBody(uint32_t c, bool down, int depth);
  void Enter(Inside what, uint32_t counter = 0);
  void Leave();
  bool TakeCounter(uint32_t& c);
  std::vector<uint8_t> CacheCode();

  std::mt19937_64 rng_;
  Script s_;
  int labels_ = 0;
  int left_ = 0;  // statements still to write
  uint32_t nextCounter_ = CounterFirst;
  std::vector<Inside> inside_;
  std::vector<uint32_t> counters_;  // of the loops around, innermost last (0: no loop)
  int subCount_ = 0;
  int sub_ = -1;  // the subroutine being written; -1 the main part
  bool cacheCode_ = false;
  bool cacheCodeWritten_ = false;
};

sb::Expr Generator::Leaf() {
  static const int32_t Special[] = {0, 1, -1, INT32_MIN, INT32_MAX, 0x10000, 31, 33, 7};
  uint32_t roll = Pick(100);
  if (roll < 28) return Const((int32_t)Pick(11) - 3);
  if (roll < 38) return Const(Special[Pick(sizeof Special / sizeof Special[0])]);
  if (roll < 73) return Var(Data());
  if (roll < 85) {
    for (auto it = counters_.rbegin(); it != counters_.rend(); ++it)
      if (*it) return Var(*it);
    return Var(Data());
  }
  if (roll < 90) return Deref(Const((int32_t)Data()));
  if (roll < 95) return Var(Outside);
  return Index(Var(Data()));
}

sb::Expr Generator::Value(int depth) {
  if (depth <= 0) return Leaf();
  uint32_t roll = Pick(100);
  if (roll < 40) return Leaf();
  if (roll < 80) {
    static const uint8_t Binaries[] = {136, 137, 138, 139, 140, 141, 142, 143, 144,
                                       145, 146, 147, 148, 149, 150, 151, 152, 153};
    uint8_t code = Binaries[Pick(sizeof Binaries)];
    return Binary(Value(depth - 1), Value(depth - 1), code);
  }
  if (roll < 90) {
    static const uint8_t Unaries[] = {130, 131, 132, 133};
    return Unary(Value(depth - 1), Unaries[Pick(sizeof Unaries)]);
  }
  return Assign(Var(Data()), Value(depth - 1));
}

sb::Expr Generator::Condition() {
  if (Chance(30)) return Value(2);
  static const uint8_t Comparisons[] = {143, 144, 145, 146, 147, 148};
  return Binary(Value(1), Value(1), Comparisons[Pick(sizeof Comparisons)]);
}

// A result operand: mostly a variable, sometimes one named through an
// indirection or one past the variables.
sb::Expr Generator::Target() {
  uint32_t roll = Pick(100);
  if (roll < 88) return Var(Data());
  if (roll < 94) return Deref(Const((int32_t)Data()));
  return Var(Outside);
}

void Generator::Enter(Inside what, uint32_t counter) {
  inside_.push_back(what);
  counters_.push_back(counter);
}

void Generator::Leave() {
  inside_.pop_back();
  counters_.pop_back();
}

bool Generator::TakeCounter(uint32_t& c) {
  if (nextCounter_ >= CounterEnd) return false;
  c = nextCounter_++;
  return true;
}

int Generator::Trips(int depth) {
  if (Chance(10)) return 0;
  if (depth == 0 && Chance(15)) return 20 + (int)Pick(40);
  return 1 + (int)Pick(depth == 0 ? 8 : 5);
}

int Generator::BodyCount(int depth) {
  // Now and then a body longer than a loop cycle holds.
  if (depth <= 1 && Chance(6)) return 33 + (int)Pick(8);
  return 1 + (int)Pick(5);
}

// A list of statements; now and then a goto forward (plain, conditional or
// computed) past some of them to a label in the same list.
void Generator::List(int count, int depth) {
  std::vector<std::pair<int, std::string>> pending;
  for (int i = 0; i <= count; i++) {
    for (size_t k = 0; k < pending.size();) {
      if (pending[k].first == i) {
        s_.Label(pending[k].second);
        pending.erase(pending.begin() + (long)k);
      } else {
        k++;
      }
    }
    if (i == count) break;
    if (Chance(6)) {
      std::string label = NewLabel();
      uint32_t roll = Pick(100);
      if (roll < 40) s_.Op(0x21A).LabelRef(label);
      else if (roll < 85) s_.Op(Chance(50) ? 0x24E : 0x24F).LabelRef(label).Value(Condition());
      else s_.Op(0x240).Value(LabelValue(label) + (Var(Data()) & 0));
      pending.emplace_back(i + 1 + (int)Pick((uint32_t)(count - i)), label);
    }
    Statement(depth);
  }
}

void Generator::Statement(int depth) {
  left_--;
  bool nest = depth < MaxDepth && left_ > 0;
  uint32_t roll = Pick(100);
  if (roll < 28) return Arith();
  if (roll < 35) return InPlaceAssigning();
  if (roll < 42) return VarStatement();
  if (roll < 46) return StringStatement();
  if (roll < 49) return PushPop();
  if (roll < 51) return Wait();
  if (roll < 55 && BreakAllowed()) return Break();
  if (roll < 59 && sub_ + 1 < subCount_) return Gosub();
  if (!nest) return Arith();
  if (roll < 67) return If(depth);
  if (roll < 74) return While(depth);
  if (roll < 78) return Do(depth);
  if (roll < 85) return For(depth);
  if (roll < 90) return GotoLoop(depth);
  if (roll < 96) return Switch(depth);
  return Arith();
}

void Generator::Arith() {
  uint32_t roll = Pick(100);
  if (roll < 15) {  // var[r] := op(a)
    s_.Op((uint16_t)(0x200 + Pick(3))).Expr(Target()).Value(Value(2));
  } else if (roll < 50) {  // var[r] := op(a, b)
    static const uint16_t Ops[] = {0x203, 0x204, 0x205, 0x206, 0x207, 0x208, 0x209, 0x20A, 0x20B, 0x20C,
                                   0x20D, 0x20E, 0x20F, 0x210, 0x211, 0x212, 0x213, 0x271, 0x273};
    s_.Op(Ops[Pick(sizeof Ops / sizeof Ops[0])]).Expr(Target()).Value(Value(2)).Value(Value(2));
  } else if (roll < 65) {  // var[r] := op(var[r])
    s_.Op((uint16_t)(0x25C + Pick(4))).Expr(Target());
  } else if (roll < 90) {  // var[r] := op(var[r], a)
    static const uint16_t Ops[] = {0x260, 0x261, 0x262, 0x263, 0x264, 0x265, 0x266, 0x267, 0x268,
                                   0x269, 0x26A, 0x26B, 0x26C, 0x26D, 0x26E, 0x26F, 0x270, 0x272, 0x274};
    s_.Op(Ops[Pick(sizeof Ops / sizeof Ops[0])]).Expr(Target()).Value(Value(2));
  } else if (roll < 95) {  // quotient and remainder
    s_.Op(0x23F).Expr(Target()).Expr(Target()).Value(Value(1)).Value(Value(1));
  } else {  // a seeded random number
    s_.Op(0x23D).Value((int32_t)Pick(1000));
    s_.Op(0x23C).Expr(Target()).Value(Value(1)).Value(Value(1));
  }
}

// An in-place statement whose operand assigns a variable, as often as not
// the statement's own.
void Generator::InPlaceAssigning() {
  static const uint16_t Ops[] = {0x260, 0x261, 0x262, 0x263, 0x264, 0x265, 0x266, 0x267, 0x268, 0x269,
                                 0x26A, 0x26B, 0x26C, 0x26D, 0x26E, 0x26F, 0x270, 0x272, 0x274};
  uint32_t r = Data();
  uint32_t assigned = Chance(60) ? r : Data();
  sb::Expr operand = Assign(Var(assigned), Value(1));
  if (Chance(30)) operand = operand + Value(1);
  if (Chance(20)) s_.Op(0x200).Ref(r).Value(Value(1));
  s_.Op(Ops[Pick(sizeof Ops / sizeof Ops[0])]).Ref(r).Value(operand);
}

void Generator::VarStatement() {
  auto arrayIndex = [&] { return Value(1) & (int32_t)(ArraySize - 1); };
  auto inArray = [&](uint32_t room) { return (int32_t)(ArrayBase + Pick(ArraySize - room)); };
  switch (Pick(12)) {
    case 0:  // var[r] := var[base + i], or past the variables
      if (Chance(75)) s_.Op(0x214).Expr(Target()).Value((int32_t)ArrayBase).Value(arrayIndex());
      else s_.Op(0x214).Expr(Target()).Value((int32_t)Outside).Value(Value(1));
      return;
    case 1:
      if (Chance(75)) s_.Op(0x215).Value((int32_t)ArrayBase).Value(arrayIndex()).Value(Value(2));
      else s_.Op(0x215).Value((int32_t)Outside).Value(Value(1)).Value(Value(1));
      return;
    case 2: {  // the short forms: var[0] is read or written
      if (Chance(50)) s_.Op(0x214).Expr(Target());
      else if (Chance(50)) s_.Op(0x215).Value(Value(1));
      else s_.Op(0x215);
      return;
    }
    case 3: {  // fill: first, count, [value], [stride]
      s_.Op(Chance(50) ? 0x24B : 0x254);
      s_.Value(inArray(40)).Value((int32_t)Pick(9) - 1);
      if (Chance(70)) {
        s_.Value(Value(1));
        if (Chance(50)) s_.Value(1 + (int32_t)Pick(3));
      }
      return;
    }
    case 4: {  // copy: source, destination, count, [strides]
      s_.Op(Chance(50) ? 0x24C : 0x255).Value(inArray(40)).Value(inArray(40)).Value((int32_t)Pick(9));
      if (Chance(50)) {
        s_.Value(1 + (int32_t)Pick(3));
        if (Chance(50)) s_.Value(1 + (int32_t)Pick(3));
      }
      return;
    }
    case 5: s_.Op(0x250).Ref(Data()).Ref(Data()); return;
    case 6: {  // compare pairs
      s_.Op(0x252).Expr(Target());
      for (uint32_t k = 1 + Pick(3); k > 0; k--) s_.Value(Value(1)).Value(Value(1));
      return;
    }
    case 7: {  // operands run for their assignments
      s_.Op(0x24D);
      for (uint32_t k = 1 + Pick(3); k > 0; k--) s_.Value(Value(2));
      return;
    }
    case 8: s_.Op(0x23E).Ref((uint32_t)inArray(0)).Ref((uint32_t)inArray(0)); return;
    case 9: s_.Op(0x253).Value(inArray(0)).Value(inArray(0)); return;
    default:  // the commonest: a lone store
      s_.Op(0x200).Expr(Target()).Value(Value(2));
      return;
  }
}

void Generator::StringStatement() {
  int32_t n = (int32_t)Pick(3), k = (int32_t)Pick(40);
  switch (Pick(7)) {
    case 0: {
      static const char* const Texts[] = {"abc", "x=$AR3;", "", "$AR1,$AR2", "0123456789abcdef"};
      s_.Op(0x237).Value(n).Value(k).Str(Texts[Pick(5)]);
      return;
    }
    case 1: {
      static const int32_t Radixes[] = {2, 8, 10, 16, 36};
      s_.Op(0x46F).Value(n).Value(k).Value(Value(1)).Value(Radixes[Pick(5)]);
      return;
    }
    case 2: s_.Op(0x481).Expr(Target()).Value(n).Value(k); return;
    case 3: s_.Op((uint16_t)(0x238 + Pick(4))).Expr(Target()).Value(n).Value(k); return;
    case 4: s_.Op((uint16_t)(0x232 + Pick(4))).Value(n).Value(k).Value(Value(1)); return;
    case 5: s_.Op(0x45D).Value(n).Str("ab"); return;
    default: s_.Op(0x46D).Expr(Target()).Str("-42x"); return;
  }
}

void Generator::PushPop() {
  if (Chance(50)) {
    s_.Op(0x216).Value(Value(1));
    if (Chance(30)) Arith();
    s_.Op(0x217).Ref(Data());
  } else {
    uint32_t a = Data(), b = Data();
    s_.Op(0x218).Ref(a).Ref(b);
    if (Chance(30)) Arith();
    s_.Op(0x219).Ref(b).Ref(a);
  }
}

void Generator::Wait() { s_.Op(8).Value(Chance(25) ? 0 : 1 + (int32_t)Pick(20)); }

bool Generator::BreakAllowed() const {
  for (auto it = inside_.rbegin(); it != inside_.rend(); ++it) {
    if (*it == InIf) continue;
    return *it == InLoopBlock || *it == InSwitch;
  }
  return false;
}

void Generator::Break() {
  if (Chance(70)) {
    s_.Op(0x228).Value(Condition());
    s_.Op(0x221);
    s_.Op(0x22D);
  } else {
    s_.Op(0x221);
  }
}

// A call of a subroutine written after this part, so no call comes back
// round to its caller.
void Generator::Gosub() {
  int first = sub_ + 1;
  int k = first + (int)Pick((uint32_t)(subCount_ - first));
  if (Chance(60)) s_.Op(0x21B).LabelRef(SubLabel(k));
  else s_.Op(0x241).Value(Chance(50) ? LabelValue(SubLabel(k)) : LabelValue(SubLabel(k)) + (Var(Data()) & 0));
}

void Generator::If(int depth) {
  s_.Op(Chance(50) ? 0x228 : 0x229).Value(Condition());
  Enter(InIf);
  List(BodyCount(depth + 1), depth + 1);
  for (uint32_t k = Pick(3); k > 0; k--) {
    s_.Op(Chance(50) ? 0x22B : 0x22C).Value(Condition());
    List(BodyCount(depth + 1), depth + 1);
  }
  if (Chance(50)) {
    s_.Op(0x22A);
    List(BodyCount(depth + 1), depth + 1);
  }
  Leave();
  s_.Op(0x22D);
}

// The counter one step on, by one of the statements that can.
void Generator::StepCounter(uint32_t c, bool down) {
  switch (Pick(4)) {
    case 0: s_.Op(down ? 0x25D : 0x25C).Ref(c); return;
    case 1: s_.Op(down ? 0x26A : 0x269).Ref(c).Value(1); return;
    case 2: s_.Op(down ? 0x20D : 0x20C).Ref(c).Value(Var(c)).Value(1); return;
    default: s_.Op(0x200).Ref(c).Value(down ? Var(c) - 1 : Var(c) + 1); return;
  }
}

// A loop's body, its counter stepped before or after it.
void Generator::CountedBody(uint32_t c, bool down, int depth) {
  bool first = Chance(50);
  if (first) StepCounter(c, down);
  List(BodyCount(depth), depth + 1);
  if (!first) StepCounter(c, down);
}

void Generator::While(int depth) {
  uint32_t c;
  if (!TakeCounter(c)) return Arith();
  int n = Trips(depth);
  bool down = Chance(30);
  s_.Op(0x200).Ref(c).Value(down ? n : 0);
  sb::Expr test = down ? (Chance(50) ? Var(c) > 0 : Var(c)) : Var(c) < n;
  if (Chance(15)) test = test && Value(1);
  s_.Op(Chance(50) ? 0x222 : 0x223).Value(test);
  Enter(InLoopBlock, c);
  CountedBody(c, down, depth);
  Leave();
  s_.Op(0x224).Dword(0);
}

void Generator::Do(int depth) {
  uint32_t c;
  if (!TakeCounter(c)) return Arith();
  int n = Trips(depth);
  s_.Op(0x200).Ref(c).Value(0);
  s_.Op(0x225);
  Enter(InLoopBlock, c);
  CountedBody(c, false, depth);
  Leave();
  s_.Op(Chance(50) ? 0x226 : 0x227).Dword(0).Value(Var(c) < n);
}

void Generator::For(int depth) {
  uint32_t c;
  if (!TakeCounter(c)) return Arith();
  static const int32_t Steps[] = {1, 1, 1, 2, 3, -1, -1, -2};
  int32_t step = Steps[Pick(8)];
  int32_t n = Trips(depth);
  // Bounds of a few constants and variables; never entered now and then.
  sb::Expr start = Chance(60) ? Const((int32_t)Pick(5)) : (Var(Data()) & 7);
  sb::Expr limit = step > 0 ? start + n - 1 : start - (n - 1);
  if (Chance(10)) limit = step > 0 ? start - 1 : start + 1;
  s_.Op(0x22E).Ref(c).Value(start).Value(limit).Value(step);
  Enter(InLoopBlock, c);
  List(BodyCount(depth), depth + 1);
  Leave();
  s_.Op(0x22F).Dword(0).Dword(0).Dword(0).Dword(0);
}

void Generator::GotoLoop(int depth) {
  uint32_t c;
  if (!TakeCounter(c)) return Arith();
  int n = Trips(depth);
  std::string top = NewLabel();
  s_.Op(0x200).Ref(c).Value(0);
  s_.Label(top);
  Enter(InGotoLoop, c);
  if (Chance(50)) {  // the test at the end, a conditional goto back
    CountedBody(c, false, depth);
    s_.Op(0x24E).LabelRef(top).Value(Var(c) < n);
  } else {  // the test at the start, a goto back at the end
    std::string out = NewLabel();
    s_.Op(0x24F).LabelRef(out).Value(Var(c) < n);
    StepCounter(c, false);
    List(BodyCount(depth), depth + 1);
    s_.Op(0x21A).LabelRef(top);
    s_.Label(out);
  }
  Leave();
}

void Generator::Switch(int depth) {
  uint32_t roll = Pick(100);
  sb::Expr value = roll < 50 ? (Var(Data()) & 3) : roll < 80 && !counters_.empty() && counters_.back()
                                                      ? Var(counters_.back()) % 5
                                                      : Value(1);
  s_.Op(0x21D).Value(value);
  int cases = 1 + (int)Pick(5);
  int defaultAt = Chance(50) ? (int)Pick((uint32_t)cases + 1) : -1;
  Enter(InSwitch);
  for (int k = 0; k <= cases; k++) {
    if (k == defaultAt) {
      s_.Op(0x220);
      List((int)Pick(3), depth + 1);
      if (Chance(70)) s_.Op(0x221);
    }
    if (k == cases) break;
    uint32_t kind = Pick(100);
    sb::Expr v = kind < 55   ? Const((int32_t)Pick(5))
                 : kind < 75 ? Var(Data())
                 : kind < 90 ? Assign(Var(Data()), Const((int32_t)Pick(5)))
                             : Value(1);
    s_.Op(0x21F).Value(v);
    List((int)Pick(3), depth + 1);
    if (Chance(70)) s_.Op(0x221);  // otherwise it falls through
  }
  Leave();
  s_.Op(0x21E).Dword(0).Byte(0);
}

// Code to stand in an endfor's cache words: an increment and a return, 14
// bytes of the 16.
std::vector<uint8_t> Generator::CacheCode() {
  Script code;
  code.Op(0x25C).Ref(Data());
  code.Op(0x21C);
  std::vector<uint8_t> bytes = code.Build();
  bytes.resize(14);  // the end statement the builder closes a text with gives way to zeros
  bytes.resize(16, 0);
  return bytes;
}

// A for loop inside a while, its limit new on every entry, whose endfor's
// cache words hold code the text's start calls: each entry of the for
// writes over code that was read and run.
void Generator::CacheCodeLoop() {
  uint32_t outer, inner;
  if (!TakeCounter(outer) || !TakeCounter(inner)) return;
  s_.Op(0x200).Ref(outer).Value(0);
  s_.Op(0x222).Value(Var(outer) < 6 + (int32_t)Pick(20));
  s_.Op(0x25C).Ref(outer);
  s_.Op(0x22E).Ref(inner).Value(1).Value(Var(outer) & 3).Value(1);
  Enter(InLoopBlock, inner);
  List(1 + (int)Pick(3), MaxDepth);
  Leave();
  s_.Label("cache-code");
  s_.Op(0x22F).Raw(CacheCode());
  s_.Op(0x224).Dword(0);
  cacheCodeWritten_ = true;
}

std::vector<uint8_t> Generator::Text() {
  subCount_ = (int)Pick(4);
  cacheCode_ = Chance(25);
  left_ = 30 + (int)Pick(120);
  for (uint32_t v = 0; v < RandomDataCount; v++)
    if (Chance(60)) s_.Op(0x200).Ref(RandomDataFirst + v).Value(Leaf());
  if (cacheCode_) s_.Op(0x241).Value(LabelValue("cache-code") + 4);
  int top = 4 + (int)Pick(16);
  for (int i = 0; i < top; i++) {
    if (cacheCode_ && !cacheCodeWritten_ && Chance(10)) CacheCodeLoop();
    List(1, 0);
  }
  if (cacheCode_ && !cacheCodeWritten_) CacheCodeLoop();
  s_.End();
  for (int k = 0; k < subCount_; k++) {
    sub_ = k;
    s_.Label(SubLabel(k));
    Enter(InSub);
    left_ = 4 + (int)Pick(12);
    List(1 + (int)Pick(6), 2);
    Leave();
    s_.Op(0x21C);
  }
  return s_.Build();
}

}  // namespace

std::vector<uint8_t> RandomScriptText(uint64_t seed) { return Generator(seed).Text(); }

}  // namespace sb
