// The string statements in their three forms (expanded text, another string
// variable, raw text), with the count operand where each family has it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/base/script_vars.h"
#include "core/base/string_access.h"
#include "tests/core/statement_run.h"

using namespace sb;

namespace {

enum Form { Text, FromString, Raw };

using Strings = StatementTest;

// Writes the source operand of a form: a text, string `n` at byte 0 (which
// receives `source` now), or a raw text.
void Source(Script& s, Form form, const char* source, int32_t n = 9) {
  if (form == FromString) {
    StoreStringVar(n, 0, source);
    s.Value(n).Value(0);
  } else {
    s.Str(source);
  }
}

std::string Bytes(int32_t n, int32_t k, size_t len) {
  uint32_t room;
  const char* p = StringVarBytes(n, k, &room);
  return std::string(p, len);
}

struct FormOps {
  Form form;
  uint16_t op;
};

// cat: n, source. Text forms expand "$A", raw forms keep it.
TEST_F(Strings, Concatenate) {
  const FormOps ops[] = {{Text, 0x45D}, {FromString, 0x45E}, {Raw, 0x484},
                         {Text, 0x45F}, {FromString, 0x460}, {Raw, 0x485}};
  for (const FormOps& o : ops) {
    SCOPED_TRACE(testing::Message() << std::hex << o.op);
    ResetScriptEngine();
    StoreStringVar(3, 0, "あA");
    Script s;
    s.Op(o.op).Value(3);
    Source(s, o.form, "xy$A5");
    ASSERT_TRUE(RunScript(s));
    EXPECT_STREQ(StringVarText(3, 0), o.form == Text ? "あAxy5" : "あAxy$A5");
  }
}

// n-cat: n, source, count (bytes for strncat, characters for _mbsncat).
TEST_F(Strings, ConcatenateCounted) {
  const FormOps ops[] = {{Text, 0x461}, {FromString, 0x462}, {Raw, 0x486},
                         {Text, 0x463}, {FromString, 0x464}, {Raw, 0x487}};
  for (const FormOps& o : ops) {
    SCOPED_TRACE(testing::Message() << std::hex << o.op);
    ResetScriptEngine();
    StoreStringVar(3, 0, "ab");
    Script s;
    s.Op(o.op).Value(3);
    Source(s, o.form, "いろは");
    s.Value(2);
    ASSERT_TRUE(RunScript(s));
    bool mb = o.op >= 0x463 && o.op != 0x486;
    EXPECT_STREQ(StringVarText(3, 0), mb ? "abいろ" : "abい");
  }
}

// cpy: n, k, source, terminator included.
TEST_F(Strings, Copy) {
  const FormOps ops[] = {{Text, 0x465}, {FromString, 0x466}, {Raw, 0x488},
                         {Text, 0x467}, {FromString, 0x468}, {Raw, 0x489}};
  for (const FormOps& o : ops) {
    SCOPED_TRACE(testing::Message() << std::hex << o.op);
    ResetScriptEngine();
    StoreStringVar(3, 0, "0123456789");
    Script s;
    s.Op(o.op).Value(3).Value(2);
    Source(s, o.form, "かな");
    ASSERT_TRUE(RunScript(s));
    EXPECT_EQ(Bytes(3, 0, 11), std::string("01かな\0" "789\0", 11));
  }
}

// n-cpy: n, k, source, count: padding with NULs, no terminator when the
// source is as long as the count.
TEST_F(Strings, CopyCounted) {
  const FormOps ops[] = {{Text, 0x469}, {FromString, 0x46A}, {Raw, 0x48A},
                         {Text, 0x46B}, {FromString, 0x46C}, {Raw, 0x48B}};
  for (const FormOps& o : ops) {
    SCOPED_TRACE(testing::Message() << std::hex << o.op);
    bool mb = o.op == 0x46B || o.op == 0x46C || o.op == 0x48B;
    ResetScriptEngine();
    StoreStringVar(3, 0, "0123456789");
    Script s;
    s.Op(o.op).Value(3).Value(1);
    Source(s, o.form, "かなX");
    s.Value(2);
    s.Op(o.op).Value(3).Value(8);
    Source(s, o.form, "", 10);
    s.Value(2);
    ASSERT_TRUE(RunScript(s));
    // Two characters are four bytes; two bytes are one character.
    EXPECT_EQ(Bytes(3, 0, 11), mb ? std::string("0かな567\0\0\0", 11) : std::string("0か34567\0\0\0", 11));
  }
}

TEST_F(Strings, Atoi) {
  const FormOps ops[] = {{Text, 0x46D}, {FromString, 0x46E}, {Raw, 0x48C}};
  for (const FormOps& o : ops) {
    ResetScriptEngine();
    SetVar(5, 7);
    Script s;
    s.Op(o.op).Ref(10);
    Source(s, o.form, "  -4$AR5x");
    ASSERT_TRUE(RunScript(s));
    EXPECT_EQ(GetVar(10), o.form == Text ? -47 : -4) << std::hex << o.op;
  }
}

TEST_F(Strings, IntToText) {
  struct Case {
    int32_t value, radix;
    const char* text;
  };
  const Case cases[] = {{-5, 10, "-5"}, {-5, 16, "fffffffb"}, {255, 2, "11111111"}, {35, 36, "z"}, {9, 0, ""}};
  for (const Case& c : cases) {
    ResetScriptEngine();
    StoreStringVar(3, 0, "##########");
    Script s;
    s.Op(0x46F).Value(3).Value(1).Value(c.value).Value(c.radix);
    ASSERT_TRUE(RunScript(s));
    EXPECT_EQ(std::string(StringVarText(3, 1)), c.text);
  }
}

struct CompareCase {
  uint16_t op;
  Form form;
  bool counted;
  const char* target;
  const char* source;
  int32_t count;
  int32_t result;
};

// Compare results are 0 for equal and 1 otherwise; the n-forms take the
// count before the source in the text and raw forms, after it in the form
// from another string.
TEST_F(Strings, Compare) {
  const CompareCase cases[] = {
      {0x470, Text, false, "ABC", "ABC", 0, 0},      {0x470, Text, false, "ABC", "ABD", 0, 1},
      {0x471, FromString, false, "ABC", "ABC", 0, 0}, {0x48D, Raw, false, "A$", "A$", 0, 0},
      {0x472, Text, false, "abc", "ABC", 0, 0},      {0x473, FromString, false, "ａ", "Ａ", 0, 1},
      {0x48E, Raw, false, "abc", "abd", 0, 1},
      {0x474, Text, true, "ABC", "ABD", 2, 0},       {0x475, FromString, true, "ABC", "ABD", 3, 1},
      {0x48F, Raw, true, "ABC", "ABD", 2, 0},
      {0x476, Text, true, "abC", "ABd", 2, 0},       {0x477, FromString, true, "abC", "ABd", 3, 1},
      {0x490, Raw, true, "abC", "ABd", 2, 0},
      {0x478, Text, false, "あい", "あい", 0, 0},    {0x479, FromString, false, "あい", "あう", 0, 1},
      {0x491, Raw, false, "x", "y", 0, 1},
      {0x47A, Text, false, "ａＢ", "Ａｂ", 0, 0},    {0x47B, FromString, false, "ａＢc", "ＡｂC", 0, 0},
      {0x492, Raw, false, "ａ", "ｂ", 0, 1},
      {0x47C, Text, true, "あいう", "あいえ", 2, 0}, {0x47D, FromString, true, "あいう", "あいえ", 3, 1},
      {0x493, Raw, true, "あいう", "あいえ", 2, 0},
      {0x47E, Text, true, "ａｂう", "ＡＢえ", 2, 0}, {0x47F, FromString, true, "ａｂう", "ＡＢえ", 3, 1},
      {0x494, Raw, true, "ａｂう", "ＡＢえ", 2, 0},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.op);
    ResetScriptEngine();
    StoreStringVar(3, 0, (std::string("--") + c.target).c_str());
    Script s;
    s.Op(c.op).Ref(10).Value(3).Value(2);
    if (c.counted && c.form != FromString) s.Value(c.count);
    Source(s, c.form, c.source);
    if (c.counted && c.form == FromString) s.Value(c.count);
    s.Op(0x200).Ref(11).Value(1);
    SetVar(10, 5);
    ASSERT_TRUE(RunScript(s));
    EXPECT_TRUE(BoxLog().empty());
    EXPECT_EQ(GetVar(10), c.result);
    EXPECT_EQ(GetVar(11), 1);
  }
}

TEST_F(Strings, Lengths) {
  const FormOps ops[] = {{Text, 0x480}, {FromString, 0x481}, {Raw, 0x495},
                         {Text, 0x482}, {FromString, 0x483}, {Raw, 0x496}};
  for (const FormOps& o : ops) {
    ResetScriptEngine();
    Script s;
    s.Op(o.op).Ref(10);
    Source(s, o.form, "漢字");
    s.Op(o.op).Ref(11);
    Source(s, o.form, "aｱ漢", 10);
    ASSERT_TRUE(RunScript(s));
    bool chars = o.op == 0x482 || o.op == 0x483 || o.op == 0x496;
    EXPECT_EQ(GetVar(10), chars ? 2 : 4) << std::hex << o.op;
    EXPECT_EQ(GetVar(11), chars ? 3 : 4) << std::hex << o.op;
  }
}

// An overlapping copy from another string reads the source as it was.
TEST_F(Strings, OverlappingCopiesReadTheOldSource) {
  StoreStringVar(3, 0, "abcdef");
  Script s;
  s.Op(0x466).Value(3).Value(2).Value(3).Value(0);  // S(3, 2) := S(3, 0)
  s.Op(0x45E).Value(4).Value(4).Value(0);           // S(4) += S(4): "" + ""
  ASSERT_TRUE(RunScript(s));
  EXPECT_STREQ(StringVarText(3, 0), "ababcdef");
  EXPECT_STREQ(StringVarText(4, 0), "");
}

// List insertion: A in front, B (and the value) after the first `count`
// entries, which move by A's whole length with its terminator; with a count
// of 0, A is followed directly by B.
TEST_F(Strings, ListInsertion) {
  struct Case {
    uint16_t op;
    int32_t count;
    bool valued;
    std::string before, after;
  };
  const std::string v12("\x0C\0\0\0", 4);
  const std::string v99("\x63\0\0\0", 4);
  const Case cases[] = {
      {0x497, 2, false, std::string("one\0two\0", 8), std::string("A1\0one\0two\0B2\0", 14)},
      {0x498, 1, false, std::string("one\0two\0", 8), std::string("A1\0one\0B2\0", 10)},
      {0x497, 0, false, std::string("one\0", 4), std::string("A1B2\0", 5)},
      {0x499, 1, true, std::string("one\0", 4) + v12, std::string("A1\0one\0", 7) + v12 + std::string("B2\0", 3) + v99},
      {0x49A, 0, true, std::string("one\0", 4), std::string("A1B2\0", 5) + v99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.op << " " << c.count);
    ResetScriptEngine();
    WriteStringBytes(3, 0, c.before.data(), (uint32_t)c.before.size());
    Script s;
    s.Op(c.op).Value(3).Value(0).Value(c.count);
    if (c.valued) s.Value(99);
    s.Str("A1").Str("B2");
    ASSERT_TRUE(RunScript(s));
    EXPECT_EQ(Bytes(3, 0, c.after.size()), c.after);
  }
}

// The text forms expand both texts.
TEST_F(Strings, ListInsertionExpandsItsTexts) {
  SetVar(5, 7);
  Script s;
  s.Op(0x497).Value(3).Value(0).Value(0).Str("a$AR5").Str("b$AR5");
  s.Op(0x498).Value(4).Value(0).Value(0).Str("a$AR5").Str("b");
  ASSERT_TRUE(RunScript(s));
  EXPECT_STREQ(StringVarText(3, 0), "a7b7");
  EXPECT_STREQ(StringVarText(4, 0), "a$AR5b");
}

TEST_F(Strings, Exchange) {
  struct Case {
    const char* a;
    const char* b;
  };
  const Case cases[] = {{"ABC", "XY"}, {"", "Q"}, {"", ""}, {"あいう", "x"}};
  for (const Case& c : cases) {
    ResetScriptEngine();
    StoreStringVar(3, 0, "--------");
    StoreStringVar(4, 0, "========");
    StoreStringVar(3, 1, c.a);
    StoreStringVar(4, 2, c.b);
    Script s;
    s.Op(0x49B).Value(3).Value(1).Value(4).Value(2);
    ASSERT_TRUE(RunScript(s));
    EXPECT_STREQ(StringVarText(3, 1), c.b);
    EXPECT_STREQ(StringVarText(4, 2), c.a);
  }
  // Bytes after the shorter string's terminator move across: the longer
  // length plus one bytes are exchanged.
  ResetScriptEngine();
  StoreStringVar(3, 0, "ABCDE");
  StoreStringVar(4, 0, "X");
  StoreStringVar(4, 2, "zz");
  Script s;
  s.Op(0x49B).Value(3).Value(0).Value(4).Value(0);
  ASSERT_TRUE(RunScript(s));
  EXPECT_EQ(Bytes(3, 0, 6), std::string("X\0zz\0\0", 6));
  EXPECT_EQ(Bytes(4, 0, 6), std::string("ABCDE\0", 6));
}

}  // namespace
