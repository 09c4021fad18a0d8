// The engine-drawn message box on the headless backend, driven by injected
// keys and clicks: which answer each key or click gives for each box type,
// that the box is drawn (caption band, text ink, buttons), that the owner
// takes no input while it is up and is enabled again after, and the stderr
// line of a box that could not be shown at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/backend.h"
#include "platform/windows/box.h"
#include "platform/kernel/clock.h"
#include "platform/host/headless.h"
#include "platform/windows/input.h"
#include "platform/pixels/surface.h"
#include "platform/toolkit/message_box.h"
#include "platform/windows/user_action.h"
#include "tests/support/test_window.h"

namespace {

int OwnerKeys = 0;
LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_KEYDOWN || m == WM_LBUTTONDOWN) OwnerKeys++;
  return DefWindowProc(h, m, w, l);
}

// What a timer running under the box does: click a button, close the box,
// or look at what it drew.
enum class During { Nothing, ClickSecond, ClickThenSlideOff, Close, Look, OwnerBackAndClosed };
During Action = During::Nothing;
int SecondId = 0;
struct Look {
  bool seen = false;
  DWORD captionPixel = 0;
  int inkPixels = 0;
  int width = 0, height = 0;
  std::string title;
  RECT frame{}, ok{};  // on the screen
  bool hasOk = false;
} Looked;

void Click(const RECT& r, int dx) {
  InputMouseMoveEvent((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  InputButtonEvent(VK_LBUTTON, TRUE);
  InputMouseMoveEvent((r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2);
  InputButtonEvent(VK_LBUTTON, FALSE);
}

void OnTimer(HWND owner, UINT, UINT_PTR id, DWORD) {
  KillTimer(owner, id);
  HWND box = ToolkitBoxWindow();
  if (!box) return;
  RECT r;
  switch (Action) {
    case During::Nothing: break;
    case During::ClickSecond:
      if (ToolkitBoxButtonRect(SecondId, &r)) Click(r, 0);
      break;
    case During::ClickThenSlideOff:
      // Released off the button: no answer.
      if (ToolkitBoxButtonRect(SecondId, &r)) Click(r, 400);
      break;
    case During::Close: UserCloseWindow(box); break;
    case During::OwnerBackAndClosed:
      // The host shows the minimised owner again, then the host's close
      // box is pressed on it; Escape answers the box after both.
      UserRestoreWindow(owner);
      UserCloseWindow(owner);
      HeadlessScheduleKey(ClockNow() + 100, VK_ESCAPE, TRUE);
      break;
    case During::Look: {
      Looked.seen = true;
      GetScreenPixel(box, 20, 5, &Looked.captionPixel);
      RECT c;
      GetClientRect(box, &c);
      Looked.width = c.right;
      Looked.height = c.bottom;
      for (int y = 30; y < c.bottom - 50; y++)
        for (int x = 10; x < c.right - 10; x++) {
          DWORD px = 0;
          if (GetScreenPixel(box, x, y, &px) && (px & 0xFF) < 0x40) Looked.inkPixels++;
        }
      char title[128];
      GetWindowText(box, title, sizeof title);
      Looked.title = title;
      GetWindowRect(box, &Looked.frame);
      Looked.hasOk = ToolkitBoxButtonRect(IDOK, &Looked.ok);
      InputKeyEvent(VK_ESCAPE, TRUE);
      break;
    }
  }
}

class MessageBoxTest : public ::testing::Test {
 protected:
  HWND owner = 0;
  void SetUp() override {
    owner = sb::OpenTestWindow("BOXOWNER", OwnerProc, 100, 100, 640, 480);
    ASSERT_NE(owner, 0u);
    OwnerKeys = 0;
    Action = During::Nothing;
    Looked = Look{};
  }
  void Keys(std::initializer_list<UINT> keys) {
    DWORD at = ClockNow() + 100;
    for (UINT vk : keys) {
      HeadlessScheduleKey(at, vk, TRUE);
      HeadlessScheduleKey(at + 20, vk, FALSE);
      at += 100;
    }
  }
};

TEST_F(MessageBoxTest, KeysGiveTheAnswersOfEachBoxType) {
  struct Case {
    UINT flags;
    std::vector<UINT> keys;
    int answer;
  } cases[] = {
      {MB_RETRYCANCEL, {VK_RETURN}, IDRETRY},  // the first button is the default
      {MB_RETRYCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_RETRYCANCEL, {VK_TAB, VK_RETURN}, IDCANCEL},
      {MB_RETRYCANCEL, {VK_TAB, VK_TAB, VK_SPACE}, IDRETRY},
      {MB_OK, {VK_ESCAPE}, IDOK},
      {MB_OKCANCEL, {VK_RIGHT, VK_SPACE}, IDCANCEL},
      {MB_YESNO, {VK_RETURN}, IDYES},
      {MB_YESNOCANCEL, {VK_LEFT, VK_RETURN}, IDCANCEL},
      {MB_YESNOCANCEL, {VK_ESCAPE}, IDCANCEL},
      // Without Cancel, Escape does nothing where the box has more than OK.
      {MB_YESNO, {VK_ESCAPE, VK_RETURN}, IDYES},
      {MB_ABORTRETRYIGNORE, {VK_ESCAPE, VK_RIGHT, VK_RETURN}, IDRETRY},
      {MB_ABORTRETRYIGNORE, {VK_RIGHT, VK_RIGHT, VK_RETURN}, IDIGNORE},
      // The default-button flags; one past the last button means the first.
      {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {VK_RETURN}, IDIGNORE},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_RIGHT, VK_SPACE}, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON3, {VK_RETURN}, IDOK},
      // A button's underlined letter answers with it.
      {MB_YESNO, {'N'}, IDNO},
      {MB_ABORTRETRYIGNORE, {'I'}, IDIGNORE},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {'Y'}, IDYES},
      {MB_YESNO, {'Q', VK_RETURN}, IDYES},
  };
  for (const Case& c : cases) {
    DWORD at = ClockNow() + 100;
    for (UINT vk : c.keys) {
      HeadlessScheduleKey(at, vk, TRUE);
      HeadlessScheduleKey(at + 20, vk, FALSE);
      at += 100;
    }
    EXPECT_EQ(ToolkitMessageBox(owner, "t", (const char*)u8"テキスト", c.flags), c.answer) << c.flags;
    EXPECT_EQ(ToolkitBoxWindow(), 0u);
    // The last key's release reaches the owner, which is no key press.
    HeadlessAdvanceClock(100);
    sb::DrainMessages();
  }
  // None of those keys reached the owner, which is enabled and active again.
  EXPECT_EQ(OwnerKeys, 0);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(MessageBoxTest, ClicksAndTheCloseBox) {
  SetTimer(owner, 7, 50, OnTimer);
  Action = During::ClickSecond;
  SecondId = IDCANCEL;
  EXPECT_EQ(ToolkitMessageBox(owner, "t", "x", MB_RETRYCANCEL), IDCANCEL);

  SetTimer(owner, 7, 50, OnTimer);
  SecondId = IDNO;
  EXPECT_EQ(ToolkitMessageBox(owner, "t", "x", MB_YESNOCANCEL), IDNO);

  // A press released off its button answers nothing; Return then does.
  SetTimer(owner, 7, 50, OnTimer);
  Action = During::ClickThenSlideOff;
  SecondId = IDCANCEL;
  Keys({});
  HeadlessScheduleKey(ClockNow() + 500, VK_RETURN, TRUE);
  EXPECT_EQ(ToolkitMessageBox(owner, "t", "x", MB_RETRYCANCEL), IDCANCEL)
      << "a press takes the focus, so Return takes that button";

  // The host's close box is the Escape answer.
  SetTimer(owner, 7, 50, OnTimer);
  Action = During::Close;
  EXPECT_EQ(ToolkitMessageBox(owner, "t", "x", MB_RETRYCANCEL), IDCANCEL);
  EXPECT_EQ(OwnerKeys, 0);
}

// The owner, minimised when the box comes up, is shown again by the host
// while the box is up: it follows (the host already shows it), while its
// close waits with the rest of its input. After the box it takes the keys.
TEST_F(MessageBoxTest, TheOwnerShownAgainUnderTheBoxTakesTheKeysAfterIt) {
  UserMinimiseWindow(owner);
  sb::DrainMessages();
  ASSERT_TRUE(IsIconic(owner));
  SetTimer(owner, 7, 50, OnTimer);
  Action = During::OwnerBackAndClosed;
  EXPECT_EQ(ToolkitMessageBox(owner, "t", "x", MB_OK), IDOK);
  sb::DrainMessages();
  EXPECT_TRUE(IsWindow(owner));
  EXPECT_FALSE(IsIconic(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
  OwnerKeys = 0;
  InputKeyEvent(VK_RETURN, TRUE);
  InputKeyEvent(VK_RETURN, FALSE);
  sb::DrainMessages();
  EXPECT_EQ(OwnerKeys, 1);
}

TEST_F(MessageBoxTest, IsDrawnWithItsCaptionTextAndButtons) {
  SetTimer(owner, 7, 50, OnTimer);
  Action = During::Look;
  std::string text = (const char*)u8"INIT.SO4 が open できません";
  EXPECT_EQ(ToolkitMessageBox(owner, (const char*)u8"ゲーム", text, MB_RETRYCANCEL), IDCANCEL);
  ASSERT_TRUE(Looked.seen);
  EXPECT_EQ(Looked.captionPixel, 0x0A246Au);
  // The text and the button labels leave black ink.
  EXPECT_GT(Looked.inkPixels, 100);
  EXPECT_GE(Looked.width, 2 * 88 + 8);
  EXPECT_EQ(Looked.title, "ゲーム");  // the window's text is Shift-JIS
}

// However long the text and wherever the owner stands, the box and its
// button are wholly on the screen and the text keeps what fits.
TEST_F(MessageBoxTest, StaysOnTheScreenWithItsButton) {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  std::string longLines, oneLongLine(20000, 'w');
  for (int i = 0; i < 400; i++) longLines += "line " + std::to_string(i) + "\r\n";
  struct Case {
    const char* name;
    const std::string& text;
    int ownerX, ownerY;
    int minInk;  // the text's ink above the button row
  } cases[] = {
      {"many lines", longLines, 100, 100, 2000},
      {"one line wrapped many times", oneLongLine, 100, 100, 2000},
      {"short text, owner at the bottom right", "x", sw - 50, sh - 30, 0},
      {"many lines, owner at the bottom right", longLines, sw - 50, sh - 30, 2000},
      {"short text, owner above the top left", "x", -600, -460, 0},
  };
  for (const Case& c : cases) {
    MoveWindow(owner, c.ownerX, c.ownerY, 640, 480, TRUE);
    SetTimer(owner, 7, 50, OnTimer);
    Action = During::Look;
    Looked = Look{};
    EXPECT_EQ(ToolkitMessageBox(owner, "t", c.text, MB_OK), IDOK) << c.name;
    ASSERT_TRUE(Looked.seen) << c.name;
    EXPECT_GE(Looked.frame.left, 0) << c.name;
    EXPECT_GE(Looked.frame.top, 0) << c.name;
    EXPECT_LE(Looked.frame.right, sw) << c.name;
    EXPECT_LE(Looked.frame.bottom, sh) << c.name;
    ASSERT_TRUE(Looked.hasOk) << c.name;
    EXPECT_GE(Looked.ok.top, Looked.frame.top) << c.name;
    EXPECT_LE(Looked.ok.bottom, Looked.frame.bottom) << c.name;
    EXPECT_GT(Looked.inkPixels, c.minInk) << c.name;
    HeadlessAdvanceClock(100);
    sb::DrainMessages();
  }
}

TEST_F(MessageBoxTest, NoAnswerUnderTheVirtualClockEndsTheBox) {
  // Nothing scheduled: the box gives up after its virtual minutes instead
  // of waiting for ever, answering nothing.
  EXPECT_EQ(ToolkitMessageBox(owner, "t", "x", MB_OK), 0);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

int FailingShowBox(HWND, const std::string&, const std::string&, UINT) { return -1; }

TEST_F(MessageBoxTest, ABoxThatCannotBeShownWritesItsTextAndAnswerToStderr) {
  PlatformBackend failing = HeadlessBackend;
  failing.ShowBox = FailingShowBox;
  SetBackend(&failing);
  BoxQueueAnswer(IDRETRY);  // a backend that has a box does not use these
  testing::internal::CaptureStderr();
  int answer = MessageBox(owner, "ファイルがありません", "ゲーム", MB_RETRYCANCEL);
  std::string err = testing::internal::GetCapturedStderr();
  SetBackend(&HeadlessBackend);
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_NE(err.find((const char*)u8"ファイルがありません"), std::string::npos) << err;
  EXPECT_NE(err.find("-> cancel"), std::string::npos) << err;
  EXPECT_NE(err.find("could not be shown"), std::string::npos) << err;
  EXPECT_EQ(BoxUnscriptedCount(), 1);
}

}  // namespace
