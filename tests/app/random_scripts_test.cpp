// Random well-formed script texts (tests/support/random_script.h) run by the
// player's run loop, with its instruction records and loop cycles, and
// again with every instruction through its handler: the clock after every
// pass, the run-ahead count, the wait states, every variable and string,
// the text's cache words, the script stack and the boxes must be the same;
// also when the text is written between two passes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/script/script_text.h"
#include "tests/support/random_script.h"
#include "tests/support/script_trace.h"

namespace {

using namespace sb;

// TARVI_RANDOM_SCRIPTS=N runs N texts instead (a longer search).
int TextCount() {
  const char* n = std::getenv("TARVI_RANDOM_SCRIPTS");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 2000;
}

// Between the first two passes, every in-place statement of the main text
// whose variable is one the text's statements write becomes another (an
// addition a subtraction and back, and so on), written as a statement
// writes into its text: what was read from those instructions must give
// way, and nothing else changes.
void ChangeInPlaceStatements(int pass) {
  if (pass != 0 || GosubTextLevel != 0) return;
  uint32_t pos = 0;
  while (ScriptTextSize - pos >= 10) {
    uint16_t op = ReadWordAt(ScriptText + pos), length = ReadWordAt(ScriptText + pos + 2);
    if (op == 1 || length < 4 || length > ScriptTextSize - pos) break;
    uint32_t target = ReadDwordAt(ScriptText + pos + 5);
    if (op >= 0x260 && op <= 0x270 && ScriptText[pos + 4] == 2 && target >= RandomDataFirst &&
        target < RandomDataFirst + RandomDataCount) {
      uint32_t at = pos;
      PutByte(at, (uint8_t)(0x260 + (op - 0x260 + 1) % 0x11));
    }
    pos += length;
  }
}

TEST(RandomScripts, RunAsTheirHandlersRunThem) {
  const uint32_t Costs[] = {50, 7, 333};
  int count = TextCount(), ended = 0, failed = 0;
  for (int seed = 1; seed <= count && failed < 5; seed++) {
    std::vector<uint8_t> text = RandomScriptText((uint64_t)seed);
    uint32_t cost = Costs[seed % 3];
    void (*between)(int) = seed % 4 == 0 ? ChangeInPlaceStatements : nullptr;
    ScriptTrace fast = TraceTimerPasses(text, false, cost, 3000, between);
    ScriptTrace handlers = TraceTimerPasses(text, true, cost, 3000, between);
    std::string difference = TraceDifference(fast, handlers);
    if (!difference.empty()) failed++;
    EXPECT_EQ(difference, "") << "text of seed " << seed << ", query cost " << cost;
    if (handlers.end.quit) ended++;
  }
  // The texts end, within the passes given (a text that never did would
  // compare only its beginning).
  EXPECT_GE(ended, count * 95 / 100);
}

}  // namespace
