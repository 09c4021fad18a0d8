// The debug windows across starts of the real player, on a virtual X
// display bare and under a window manager (openbox), driven as a developer
// drives them: windows the positions file opens reopen where it says at
// every start and the file keeps its numbers; the log window opened with
// Shift+D and dragged by its title bar reopens where it was left; at a
// start that reopens several, the keyboard goes to the last one reopened.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/windows/window.h"
#include "tests/support/player_window.h"
#include "tests/support/script_builder.h"

using namespace sb;

namespace {

constexpr uint16_t OpWait = 8, OpSetMenuEvent = 39;
constexpr int32_t HoldMs = 600000;
constexpr int Unset = 100000;
// The debug windows' slots in the positions file and their style.
constexpr int DebWinSlot = 0, FileWinSlot = 5, WinWinSlot = 10, RegWinSlot = 18;
constexpr DWORD DebugStyle = 0x00FF0000;

struct Place {
  int x, y, w, h;
};

class DebugWindows : public xt::PlayerWindowTest {
 protected:
  unsigned long main = 0;

  void Manager() {
    std::string why;
    if (!xt::StartWindowManager(&display, &why)) GTEST_SKIP() << why;
  }
  // A game that holds its window and ends when it is closed.
  void WriteGame() {
    Script s;
    s.Op(OpSetMenuEvent).LabelRef("close");
    s.Label("hold");
    s.Op(OpWait).Value(Const(HoldMs));
    s.Op(0x21A).LabelRef("hold");
    s.Label("close");
    s.End();
    WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
    WriteGameFile("INIT.SO4", xt::PackedScript(s.Build()));
  }
  void WriteFileLoc(const std::vector<int>& slots) {
    std::string text;
    for (int v : slots) text += std::to_string(v) + "\r\n";
    WriteGameFile("FILELOC.TXT", text);
  }
  std::vector<int> ReadFileLoc() {
    std::vector<int> slots;
    std::string text = xt::ReadFile(Game() / "FILELOC.TXT");
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      slots.push_back(atoi(text.substr(at, end - at).c_str()));
      at = end + 1;
    }
    return slots;
  }
  void Start() {
    StartPlayer();
    int x, y, w, h;
    main = WaitForWindow("tarvi sample", 800, 600, StepMs, &x, &y, &w, &h);
    ASSERT_NE(main, 0u) << PlayerErrors();
  }
  // The host window of a debug window, with its client area on the screen.
  unsigned long Find(const char* title, Place* at) {
    return WaitForWindow(title, 0, 0, StepMs, &at->x, &at->y, &at->w, &at->h);
  }
  // Closes the game as a user does, until it has ended (a close asked for
  // before the script took its close event is not taken).
  void Quit() {
    int64_t end = xt::NowMs() + StepMs;
    while (xt::NowMs() < end) {
      xt::RequestClose(&display, main);
      if (WaitPlayer(1000) == 0) return;
    }
    FAIL() << "the game did not end on its close\n" << PlayerErrors();
  }
  // The client area the host shows for a window whose rectangle is `r`.
  static Place ClientOf(const Place& r) {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, DebugStyle, FALSE, 0);
    return Place{r.x - frame.left, r.y - frame.top, r.w - (frame.right - frame.left), r.h - (frame.bottom - frame.top)};
  }
  // Three starts: each time the windows named show their client areas
  // where the positions file put them, and the file keeps its numbers.
  void ReopenThreeTimes(const std::vector<std::pair<const char*, int>>& windows, const std::vector<int>& slots) {
    for (int run = 1; run <= 3; run++) {
      SCOPED_TRACE("start " + std::to_string(run));
      Start();
      if (HasFatalFailure()) return;
      for (auto& [title, slot] : windows) {
        Place at{};
        ASSERT_NE(Find(title, &at), 0u) << title << "\n" << PlayerErrors();
        Place want = ClientOf(Place{slots[slot + 1], slots[slot + 2], slots[slot + 3], slots[slot + 4]});
        // The manager's first placement settles first.
        for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end && (at.x != want.x || at.y != want.y);) {
          usleep(50 * 1000);
          Find(title, &at);
        }
        EXPECT_EQ(at.x, want.x) << title;
        EXPECT_EQ(at.y, want.y) << title;
        EXPECT_EQ(at.w, want.w) << title;
        EXPECT_EQ(at.h, want.h) << title;
      }
      Quit();
      if (HasFatalFailure()) return;
      EXPECT_EQ(ReadFileLoc(), slots);
    }
  }
  // DebWin and RegWin open in the positions file, the game started three
  // times.
  void ReopenTwoPlacedWindows();
};

std::vector<int> Closed() { return std::vector<int>(24, Unset); }

void Open(std::vector<int>* slots, int slot, Place p) {
  (*slots)[slot] = 1;
  (*slots)[slot + 1] = p.x;
  (*slots)[slot + 2] = p.y;
  (*slots)[slot + 3] = p.w;
  (*slots)[slot + 4] = p.h;
}

void DebugWindows::ReopenTwoPlacedWindows() {
  WriteGame();
  std::vector<int> slots = Closed();
  Open(&slots, DebWinSlot, {200, 200, 400, 300});
  Open(&slots, RegWinSlot, {650, 150, 360, 280});
  slots[23] = 0;
  WriteFileLoc(slots);
  ReopenThreeTimes({{"DebWin", DebWinSlot}, {"RegWin", RegWinSlot}}, slots);
}

TEST_F(DebugWindows, ReopenWhereThePositionsFileSaysAtEveryStartOnABareDisplay) { ReopenTwoPlacedWindows(); }

TEST_F(DebugWindows, ReopenWhereThePositionsFileSaysAtEveryStartUnderAWindowManager) {
  Manager();
  if (IsSkipped()) return;
  ReopenTwoPlacedWindows();
}

// Shift+D in the game opens the log window; dragged by the manager's title
// bar to another place and left there, it reopens there at every start.
TEST_F(DebugWindows, TheLogWindowDraggedByItsTitleBarReopensWhereItWasLeft) {
  Manager();
  if (IsSkipped()) return;
  WriteGame();
  WriteFileLoc(Closed());
  Start();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(xt::Xdotool(&display, {"windowfocus", "--sync", std::to_string(main)}));
  ASSERT_TRUE(xt::Xdotool(&display, {"key", "shift+d"}));
  Place at{};
  unsigned long log = Find("DebWin", &at);
  ASSERT_NE(log, 0u) << PlayerErrors();
  // The title bar stands above the client area; the hand moves in steps.
  int fromX = at.x + 60, fromY = at.y - 8, dx = 170, dy = 90;
  ASSERT_TRUE(xt::MovePointer(&display, fromX, fromY));
  ASSERT_TRUE(xt::Xdotool(&display, {"mousedown", "1"}));
  for (int step = 1; step <= 10; step++)
    ASSERT_TRUE(xt::MovePointer(&display, fromX + dx * step / 10, fromY + dy * step / 10));
  ASSERT_TRUE(xt::Xdotool(&display, {"mouseup", "1"}));
  // Where the manager left it (its edges may have held it a little short).
  Place moved = at, seen = at;
  for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end;) {
    usleep(200 * 1000);
    Find("DebWin", &seen);
    if (seen.x == moved.x && seen.y == moved.y && (moved.x != at.x || moved.y != at.y)) break;
    moved = seen;
  }
  ASSERT_GT(moved.x, at.x + dx / 2);
  ASSERT_GT(moved.y, at.y + dy / 2);
  Quit();
  if (HasFatalFailure()) return;
  std::vector<int> slots = ReadFileLoc();
  ASSERT_EQ(slots.size(), 24u);
  EXPECT_EQ(slots[DebWinSlot], 1);
  Place client = ClientOf(
      Place{slots[DebWinSlot + 1], slots[DebWinSlot + 2], slots[DebWinSlot + 3], slots[DebWinSlot + 4]});
  EXPECT_EQ(client.x, moved.x);
  EXPECT_EQ(client.y, moved.y);
  ReopenThreeTimes({{"DebWin", DebWinSlot}}, slots);
}

// The debug windows reopen in their order (the log, the file names, the
// variables, the window records), each taking the keyboard as it opens:
// the last one has it, and the person's key reaches it (a window's own
// letter closes it), on a bare display and under a window manager.
TEST_F(DebugWindows, AtAStartTheLastWindowReopenedHasTheKeyboard) {
  struct Case {
    bool manager;
    std::vector<int> open;  // slots of the windows open at the last end
    const char* last;
    const char* key;
  } cases[] = {
      {false, {DebWinSlot, FileWinSlot, RegWinSlot, WinWinSlot}, "WinWin", "w"},
      {false, {DebWinSlot, RegWinSlot}, "RegWin", "r"},
      {true, {DebWinSlot, FileWinSlot, RegWinSlot, WinWinSlot}, "WinWin", "w"},
      {true, {DebWinSlot, RegWinSlot}, "RegWin", "r"},
      {true, {WinWinSlot, FileWinSlot}, "WinWin", "w"},
  };
  WriteGame();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.last) + (c.manager ? " under a window manager" : " on a bare display"));
    if (c.manager && !display.manager) {
      Manager();
      if (IsSkipped()) return;
    }
    std::vector<int> slots = Closed();
    int n = 0;
    for (int slot : c.open) Open(&slots, slot, {40 + 300 * (n % 3), 60 + 330 * (n / 3), 280, 240}), n++;
    WriteFileLoc(slots);
    Start();
    if (HasFatalFailure()) return;
    Place at{};
    for (int slot : c.open) {
      const char* title = slot == DebWinSlot    ? "DebWin"
                          : slot == FileWinSlot ? "FileWin"
                          : slot == RegWinSlot  ? "RegWin"
                                                : "WinWin";
      ASSERT_NE(Find(title, &at), 0u) << title << "\n" << PlayerErrors();
    }
    // The person types once the keyboard rests on one window (its caption
    // lit); that window answers its own letter by closing.
    std::string focus, seen;
    int64_t steady = xt::NowMs();
    for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end && xt::NowMs() - steady < 1000; usleep(100 * 1000)) {
      xt::Xdotool(&display, {"getwindowfocus", "getwindowname"}, &seen);
      if (seen != focus) steady = xt::NowMs();
      focus = seen;
    }
    EXPECT_EQ(focus, std::string(c.last) + "\n");
    ASSERT_TRUE(xt::Xdotool(&display, {"key", c.key}));
    bool gone = false;
    for (int64_t end = xt::NowMs() + StepMs; xt::NowMs() < end && !gone; usleep(50 * 1000)) {
      std::vector<unsigned long> ids;
      gone = !xt::VisibleWindows(&display, std::string("^") + c.last + "$", &ids);
    }
    EXPECT_TRUE(gone) << c.last << " did not take the key";
    Quit();
    if (HasFatalFailure()) return;
  }
}

}  // namespace
