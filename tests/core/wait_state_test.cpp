// The wait-state stack and its bounds.
#include "core/base/wait_state.h"

#include <gtest/gtest.h>

namespace {

TEST(WaitState, PushPopAndKeep) {
  ResetWaitState();
  EXPECT_EQ(CurrentWaitState, WaitRun);
  EXPECT_EQ(PushWaitState(WaitMesDraw), 1);
  EXPECT_EQ(PushWaitStateKeep(WaitMesDraw), 1);
  EXPECT_EQ(CurrentWaitState, WaitMesDraw);
  EXPECT_EQ(PushWaitState(WaitClick), 1);
  EXPECT_EQ(WaitStateDepth, 3);
  PopWaitState();
  EXPECT_EQ(CurrentWaitState, WaitMesDraw);
  PopWaitStateN(2);
  EXPECT_EQ(CurrentWaitState, WaitRun);
  EXPECT_EQ(WaitStateDepth, 0);

  // The state pushed under the current one becomes current on the pop.
  PushWaitState(WaitTime);
  PushWaitStateKeep(WaitMesDraw);
  EXPECT_EQ(CurrentWaitState, WaitTime);
  PopWaitState();
  EXPECT_EQ(CurrentWaitState, WaitTime);
}

TEST(WaitState, Bounds) {
  ResetWaitState();
  for (int i = 1; i < WaitStateStackSize; i++) EXPECT_EQ(PushWaitState(WaitTime), 1);
  // Fifteen states above the base; the sixteenth push is refused.
  EXPECT_EQ(PushWaitState(WaitClick), 0);
  EXPECT_EQ(PushWaitStateKeep(WaitClick), 0);
  EXPECT_EQ(CurrentWaitState, WaitTime);
  EXPECT_EQ(WaitStateDepth, WaitStateStackSize - 1);

  PopWaitStateN(100);
  EXPECT_EQ(WaitStateDepth, 0);
  EXPECT_EQ(CurrentWaitState, WaitRun);
  PopWaitState();  // a pop on the base stays on the base
  EXPECT_EQ(WaitStateDepth, 0);
  EXPECT_EQ(CurrentWaitState, WaitRun);

  PushWaitState(WaitClick);
  PopWaitStateN(-3);  // a negative count pops nothing
  EXPECT_EQ(WaitStateDepth, 1);
  EXPECT_EQ(CurrentWaitState, WaitClick);
  ResetWaitState();
  EXPECT_EQ(WaitStateDepth, 0);
  EXPECT_EQ(CurrentWaitState, WaitRun);
}

}  // namespace
