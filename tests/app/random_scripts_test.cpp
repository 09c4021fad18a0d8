// Random well-formed script texts (tests/support/random_script.h) run by the
// player's run loop, with its instruction records and loop cycles, and
// again with every instruction through its handler: the clock after every
// pass, the run-ahead count, the wait states, every variable and string,
// the text's cache words, the script stack and the boxes must be the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/random_script.h"
#include "tests/support/script_trace.h"

namespace {

using namespace sb;

// TARVI_RANDOM_SCRIPTS=N runs N texts instead (a longer search).
int TextCount() {
  const char* n = std::getenv("TARVI_RANDOM_SCRIPTS");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 2000;
}

TEST(RandomScripts, RunAsTheirHandlersRunThem) {
  const uint32_t Costs[] = {50, 7, 333};
  int count = TextCount(), ended = 0, failed = 0;
  for (int seed = 1; seed <= count && failed < 5; seed++) {
    std::vector<uint8_t> text = RandomScriptText((uint64_t)seed);
    uint32_t cost = Costs[seed % 3];
    ScriptTrace fast = TraceTimerPasses(text, false, cost, 3000);
    ScriptTrace handlers = TraceTimerPasses(text, true, cost, 3000);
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
