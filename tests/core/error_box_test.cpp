// The error box: its text names the main script, its caption and owner, and
// the modal wait state around it.
#include <gtest/gtest.h>

#include <vector>

#include "core/base/error.h"
#include "core/base/text_names.h"
#include "core/base/wait_state.h"
#include "platform/windows/box.h"
#include "platform/host/headless.h"
#include "platform/windows/window.h"
#include "tests/support/script_env.h"

namespace {

TEST(ErrorBox, ComposesTheTextsAndTheMainTextName) {
  sb::ResetScriptEngine();
  BoxQueueAnswer(IDRETRY);
  EXPECT_EQ(ErrorBox2("data.dat", "が読み込めません", MB_RETRYCANCEL | MB_ICONEXCLAMATION), IDRETRY);
  BoxQueueAnswer(IDOK);
  SetTextName(NameSo4GosubText, "SUB.SO4");  // a called text is never named
  EXPECT_EQ(ErrorBox("日本語に対応してません", MB_ICONEXCLAMATION), IDOK);
  ASSERT_EQ(BoxLog().size(), 2u);
  EXPECT_EQ(BoxLog()[0].text, sb::BoxText(u8"data.datが読み込めません (INIT.SO4)"));
  EXPECT_EQ(BoxLog()[0].flags, 0x35u);
  EXPECT_EQ(BoxLog()[1].text, sb::BoxText(u8"日本語に対応してません (INIT.SO4)"));
  EXPECT_EQ(BoxLog()[1].caption, "tarvi");
  EXPECT_EQ(BoxLog()[1].owner, 0u);  // no main window yet
  EXPECT_EQ(CurrentWaitState, WaitRun);
  EXPECT_EQ(WaitStateDepth, 0);
}

// The wait state each timer message found while a box was up.
std::vector<int32_t> StatesSeen;
LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_TIMER) StatesSeen.push_back(CurrentWaitState);
  return DefWindowProc(h, m, w, l);
}

TEST(ErrorBox, TimerMessagesUnderTheBoxFindTheModalState) {
  sb::ResetScriptEngine();
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "ERRBOXTEST";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND h = CreateWindowEx(0, "ERRBOXTEST", "t", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, 0, nullptr);
  ASSERT_NE(SetTimer(h, 100, 55, nullptr), 0u);
  PushWaitState(WaitTime);
  StatesSeen.clear();
  HeadlessSetBoxDuration(300);
  BoxQueueAnswer(IDOK);
  ErrorBox("x", MB_OK);
  ASSERT_GE(StatesSeen.size(), 4u);
  for (int32_t state : StatesSeen) EXPECT_EQ(state, WaitModal);
  EXPECT_EQ(CurrentWaitState, WaitTime);  // the state under the box again
  DestroyWindow(h);
}

TEST(ErrorBox, FullWaitStackStaysBalanced) {
  sb::ResetScriptEngine();
  for (int i = 1; i < WaitStateStackSize; i++) PushWaitState(WaitTime);
  PushWaitStateKeep(WaitClick);  // refused: the stack is full
  BoxQueueAnswer(IDOK);
  ErrorBox("x", MB_OK);
  EXPECT_EQ(WaitStateDepth, WaitStateStackSize - 1);
  EXPECT_EQ(CurrentWaitState, WaitTime);
}

}  // namespace
