// Message boxes: scripted answers, the log in UTF-8, unscripted defaults,
// and the modal loop that keeps timers running while a box is up.
#include "platform/windows/box.h"
#include "platform/host/headless.h"
#include "platform/windows/window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

class BoxTest : public ::testing::Test {
 protected:
  void SetUp() override { HeadlessReset(); }
};

TEST_F(BoxTest, UnscriptedBoxesTakeTheSafeButton) {
  struct Case {
    UINT flags;
    int answer;
  } cases[] = {{MB_OK, IDOK},          {MB_OKCANCEL, IDCANCEL}, {MB_RETRYCANCEL, IDCANCEL},
               {MB_YESNOCANCEL, IDCANCEL}, {MB_YESNO, IDNO},    {MB_ABORTRETRYIGNORE, IDABORT}};
  for (const Case& c : cases) EXPECT_EQ(MessageBox(0, "x", "y", c.flags), c.answer) << c.flags;
  EXPECT_EQ(BoxUnscriptedCount(), 6);
}

TEST_F(BoxTest, AnswersFileAndUtf8Log) {
  TempFolder folder("tarvi-box");
  std::string path = folder.str() + "/answers";
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("# answers\nretry\n\nCANCEL  the second box\n6\n", f);
  fclose(f);
  ASSERT_EQ(BoxLoadAnswers(path.c_str()), 1);
  EXPECT_EQ(MessageBox(0, "タイマーが使用できません", "tarvi", MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(MessageBox(0, "b", "c", MB_RETRYCANCEL), IDCANCEL);
  // An answer the box cannot give counts as unscripted.
  EXPECT_EQ(MessageBox(0, "d", "e", MB_OK), IDOK);
  ASSERT_EQ(BoxLog().size(), 3u);
  EXPECT_EQ(BoxLog()[0].text, (const char*)u8"タイマーが使用できません");
  EXPECT_TRUE(BoxLog()[0].scripted);
  EXPECT_TRUE(BoxLog()[1].scripted);
  EXPECT_FALSE(BoxLog()[2].scripted);
}

TEST_F(BoxTest, BadAnswersFileIsRefused) {
  TempFolder folder("tarvi-box");
  std::string path = folder.str() + "/answers";
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("ok\nmaybe\n", f);
  fclose(f);
  EXPECT_EQ(BoxLoadAnswers(path.c_str()), 0);
  EXPECT_EQ(BoxAnswersLeft(), 0);
  EXPECT_EQ(BoxLoadAnswers("/nonexistent/answers"), 0);
}

// The engine's pattern: a modal state is pushed around the box; the timer
// messages the box's loop dispatches reach the procedure but do nothing.
int Modal = 0, TicksSeen = 0, TicksRun = 0, BoxAnswer = 0;

LRESULT TickProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != WM_TIMER) return DefWindowProc(h, m, w, l);
  TicksSeen++;
  if (Modal) return 0;
  TicksRun++;
  if (TicksRun == 2) {
    Modal = 1;
    BoxAnswer = MessageBox(h, "box", "cap", MB_RETRYCANCEL);
    Modal = 0;
  }
  return 0;
}

TEST_F(BoxTest, ModalBoxKeepsTimersComingButFreezesTheConsumer) {
  WNDCLASS wc{};
  wc.lpfnWndProc = TickProc;
  wc.lpszClassName = "TICK";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND h = CreateWindowEx(0, "TICK", "t", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, 0, nullptr);
  ASSERT_NE(SetTimer(h, 100, 55, nullptr), 0u);
  BoxQueueAnswer(IDRETRY);
  HeadlessSetBoxDuration(300);
  MSG m;
  while (TicksRun < 4 && GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
  EXPECT_EQ(BoxAnswer, IDRETRY);
  // 300 ms of box at 55 ms: five ticks arrived while the consumer was frozen.
  EXPECT_EQ(TicksSeen - TicksRun, 5);
  EXPECT_EQ(BoxUnscriptedCount(), 0);
}

}  // namespace
