// Windows: frames and rectangles, synchronous position changes that the
// procedure may edit, destruction order, activation and focus, z-order and
// the window long.
#include "platform/host/headless.h"
#include "platform/windows/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises window calls on the headless platform and judges many of them by the messages a window
// procedure receives. Windows of the fixture's class run Proc, which appends each message to Log
// as a Seen, then lets the current Hook answer it or passes it to DefWindowProc. A typical test
// makes its windows, clears Log so that creation traffic does not count, makes a call and compares
// the recorded order or parameters. Log and Hook are globals shared by the tests, so SetUp resets
// them, and the headless state, before it registers the class.
struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM w;
  // For a message that carries a pointer, such as WM_WINDOWPOSCHANGING, only the address is kept,
  // so it must not be followed once the call is over. Packed values such as WM_SIZE's stay
  // readable.
  LPARAM l;
};
std::vector<Seen> Log;
// A hook returns -12345 to pass the message on to DefWindowProc; any other value, 0 included,
// becomes the procedure's result and the default handling is skipped. It is a plain function
// pointer, so a lambda put here cannot capture.
LRESULT (*Hook)(HWND, UINT, WPARAM, LPARAM) = nullptr;

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Logged before it is handled, so messages sent from inside the hook or DefWindowProc appear
  // after the one that caused them.
  Log.push_back({h, m, w, l});
  if (Hook) {
    LRESULT r = Hook(h, m, w, l);
    if (r != -12345) return r;
  }
  return DefWindowProc(h, m, w, l);
}

// The result follows the order and repeats of Log, not the order of the list in only, which is
// just a filter. Messages a test does not name therefore cannot upset its comparison.
std::vector<UINT> MessagesOf(HWND h, std::initializer_list<UINT> only) {
  std::vector<UINT> r;
  for (const Seen& s : Log)
    if (s.hwnd == h)
      for (UINT o : only)
        if (o == s.msg) r.push_back(s.msg);
  return r;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before RegisterClass: a class of this name left from an earlier test would make
    // the registration return 0.
    HeadlessReset();
    Log.clear();
    Hook = nullptr;
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    // Room for one LONG at index 0, which WindowLongAndText writes and reads back; index 4 is
    // already outside.
    wc.cbWndExtra = 4;
    wc.lpszClassName = "TARVI_Test";
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  // The size is that of the whole window, frame included. The parent argument acts as parent for a
  // WS_CHILD window and as owner for a popup.
  HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = 0, DWORD ex = 0) {
    return CreateWindowEx(ex, "TARVI_Test", "win", style, x, y, w, h, parent, 0, 0, nullptr);
  }
};

constexpr DWORD MainStyle = 0x02CB0000;  // clip children, caption, system menu, min/max boxes

TEST_F(WindowTest, ClassNamesAreUniqueInAnyCase) {
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  // Differs only in case from the name SetUp registered, so it must count as a duplicate.
  wc.lpszClassName = "tarvi_test";
  EXPECT_EQ(RegisterClass(&wc), 0);
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr), 0u);
  HWND h = Make(MainStyle, 0, 0, 10, 10);
  char name[32];
  EXPECT_GT(GetClassName(h, name, sizeof name), 0);
  EXPECT_EQ(FindWindow("tarvi_TEST", nullptr), h);
}

TEST_F(WindowTest, ClientAreaFollowsTheFrameOfTheStyle) {
  int dlg = GetSystemMetrics(SM_CXDLGFRAME), thick = GetSystemMetrics(SM_CXFRAME);
  int cap = GetSystemMetrics(SM_CYCAPTION), border = GetSystemMetrics(SM_CXBORDER);
  struct Case {
    DWORD style;
    int frame, top;
  } cases[] = {
      {MainStyle, dlg, dlg + cap},
      {WS_POPUP, 0, 0},
      {WS_POPUP | WS_BORDER, border, border},
      {WS_POPUP | WS_CAPTION | WS_THICKFRAME, thick, thick + cap},
      {WS_POPUP | WS_DLGFRAME, dlg, dlg},
  };
  // The width loses the frame on both sides; the height loses top, which includes any caption, and
  // one frame at the bottom. A bare popup has neither and keeps its full 400 x 300.
  for (const Case& c : cases) {
    HWND h = Make(c.style, 100, 50, 400, 300);
    RECT wr, cr;
    GetWindowRect(h, &wr);
    GetClientRect(h, &cr);
    EXPECT_EQ(cr.right, 400 - 2 * c.frame) << std::hex << c.style;
    EXPECT_EQ(cr.bottom, 300 - c.top - c.frame) << std::hex << c.style;
    POINT o{0, 0};
    ClientToScreen(h, &o);
    EXPECT_EQ(o.x, 100 + c.frame);
    EXPECT_EQ(o.y, 50 + c.top);
    // The reverse calculation: growing the client rectangle by the same style has to give back the
    // outer 400 x 300.
    RECT adj{0, 0, cr.right, cr.bottom};
    AdjustWindowRectEx(&adj, c.style, 0, 0);
    EXPECT_EQ(adj.right - adj.left, 400);
    EXPECT_EQ(adj.bottom - adj.top, 300);
  }
}

TEST_F(WindowTest, CentringFromFullScreenMetricsFits) {
  // Outer size of an 800 x 600 client area from the frame metrics.
  int fx = GetSystemMetrics(SM_CXDLGFRAME), fy = GetSystemMetrics(SM_CYDLGFRAME);
  int w = 800 + 2 * fx, h = 600 + fy + GetSystemMetrics(SM_CYCAPTION) + fy;
  int x = (GetSystemMetrics(SM_CXFULLSCREEN) - w) / 2;
  // The clamp keeps the title bar on the screen when the window is taller than the full-screen
  // client height. x has no clamp, so the check on wr.left below also shows that the width fits.
  int y = std::max(0, (GetSystemMetrics(SM_CYFULLSCREEN) - h) / 2);
  HWND main = Make(MainStyle, x, y, w, h);
  RECT cr;
  GetClientRect(main, &cr);
  EXPECT_EQ(cr.right, 800);
  EXPECT_EQ(cr.bottom, 600);
  RECT work;
  GetWorkArea(&work);
  RECT wr;
  GetWindowRect(main, &wr);
  EXPECT_GE(wr.left, 0);
  EXPECT_LE(wr.bottom, work.bottom);
}

TEST_F(WindowTest, CreationSendsCreateSizeAndMove) {
  // WS_VISIBLE makes creation go on to show and activate the window, which brings the last four
  // messages of the expected list.
  HWND h = Make(MainStyle | WS_VISIBLE, 10, 20, 300, 200);
  std::vector<UINT> got = MessagesOf(h, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                                         WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS});
  std::vector<UINT> want{WM_NCCREATE, WM_CREATE,  WM_SIZE,  WM_MOVE,
                         WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS};
  EXPECT_EQ(got, want);
  EXPECT_EQ(GetActiveWindow(), h);
  EXPECT_EQ(GetFocus(), h);
}

TEST_F(WindowTest, CreateFailsWhenTheProcedureRefuses) {
  Hook = [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m == WM_CREATE ? -1 : -12345; };
  HWND h = Make(MainStyle, 0, 0, 100, 100);
  EXPECT_EQ(h, 0u);
  bool destroyed = false;
  // No handle came back to filter by, so any WM_NCDESTROY in the log counts.
  for (const Seen& s : Log) destroyed |= s.msg == WM_NCDESTROY;
  EXPECT_TRUE(destroyed);
}

// The engine keeps its main window a whole percentage of its base size by
// editing WM_WINDOWPOSCHANGING; the change applies before SetWindowPos
// returns and WM_SIZE carries the edited size.
TEST_F(WindowTest, PositionChangesAreSynchronousAndEditable) {
  HWND h = Make(WS_POPUP, 0, 0, 800, 600);
  Hook = [](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
    if (m != WM_WINDOWPOSCHANGING) return -12345;
    WINDOWPOS* wp = (WINDOWPOS*)l;
    // Without this test a zero size would be raised to the 800 x 600 minimum.
    if (wp->cx && wp->cy) {
      // Integer division drops the part percent, on each axis by itself: 1003 * 100 / 800 is 125,
      // giving 1000, and 751 * 100 / 600 is 125, giving 750. 808 x 606 is exactly 101 percent and
      // stays; 700 x 500 is under the base and becomes 800 x 600.
      int cw = wp->cx < 800 ? 800 : 800 * (wp->cx * 100 / 800) / 100;
      int ch = wp->cy < 600 ? 600 : 600 * (wp->cy * 100 / 600) / 100;
      wp->cx = cw;
      wp->cy = ch;
    }
    wp->flags |= SWP_NOZORDER;
    return 0;
  };
  struct Case {
    int w, h, ew, eh;
  } cases[] = {{1003, 751, 1000, 750}, {700, 500, 800, 600}, {808, 606, 808, 606}};
  for (const Case& c : cases) {
    Log.clear();
    ASSERT_TRUE(SetWindowPos(h, 0, 5, 6, c.w, c.h, SWP_NOZORDER | SWP_NOACTIVATE));
    RECT cr;
    GetClientRect(h, &cr);
    EXPECT_EQ(cr.right, c.ew);
    EXPECT_EQ(cr.bottom, c.eh);
    std::vector<UINT> got = MessagesOf(h, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE});
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), (UINT)WM_WINDOWPOSCHANGING);
    for (const Seen& s : Log)
      if (s.msg == WM_SIZE) {
        EXPECT_EQ(LoWord((DWORD)s.l), c.ew);
        EXPECT_EQ(HiWord((DWORD)s.l), c.eh);
      }
  }
  // No change of client size or place: no WM_SIZE, no WM_MOVE.
  Log.clear();
  // The last case left the window at this very place and size, and the hook keeps 808 x 606 as it
  // is.
  SetWindowPos(h, 0, 5, 6, 808, 606, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(MessagesOf(h, {WM_MOVE, WM_SIZE}).size(), 0u);
}

TEST_F(WindowTest, MaximiseAndRestore) {
  HWND h = Make(MainStyle | WS_VISIBLE, 40, 30, 300, 200);
  Log.clear();
  SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(h));
  RECT cr, work;
  GetClientRect(h, &cr);
  GetWorkArea(&work);
  // It is the client area that spans the work area, so any frame at the sides has to lie outside
  // it.
  EXPECT_EQ(cr.right, work.right - work.left);
  // 99 is no WM_SIZE kind, so the check also fails when no WM_SIZE arrives.
  WPARAM kind = 99;
  for (const Seen& s : Log)
    if (s.msg == WM_SIZE) kind = s.w;
  EXPECT_EQ(kind, SIZE_MAXIMIZED);
  ShowWindow(h, SW_RESTORE);
  RECT wr;
  GetWindowRect(h, &wr);
  EXPECT_EQ(wr.left, 40);
  EXPECT_EQ(wr.right - wr.left, 300);
  EXPECT_FALSE(IsZoomed(h));
}

TEST_F(WindowTest, StyleChangeReportsNewClientSizeOnFrameChange) {
  HWND h = Make(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
  SetWindowLong(h, GWL_STYLE, (LONG)(WS_POPUP | WS_VISIBLE | WS_CAPTION));
  Log.clear();
  // The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE. The outer height stays 300, so the
  // caption and two frames come out of the client area, and the WM_SIZE must stem from this call
  // because Log was cleared after the style changed.
  SetWindowPos(h, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  LPARAM size = 0;
  for (const Seen& s : Log)
    if (s.msg == WM_SIZE) size = s.l;
  RECT cr;
  GetClientRect(h, &cr);
  EXPECT_EQ(size, (LPARAM)MakeLong((WORD)cr.right, (WORD)cr.bottom));
  EXPECT_EQ(cr.bottom, 300 - GetSystemMetrics(SM_CYCAPTION) - 2 * GetSystemMetrics(SM_CYDLGFRAME));
}

TEST_F(WindowTest, MinimisedWindowHasNoClientArea) {
  HWND h = Make(MainStyle | WS_VISIBLE, 10, 10, 300, 200);
  Log.clear();
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  EXPECT_NE(GetActiveWindow(), h);
  bool sawMinimised = false;
  // Each WM_SIZE overwrites the flag, so the last one has to be the minimised one with a size of
  // zero.
  for (const Seen& s : Log)
    if (s.msg == WM_SIZE) sawMinimised = s.w == SIZE_MINIMIZED && s.l == 0;
  EXPECT_TRUE(sawMinimised);
  ShowWindow(h, SW_RESTORE);
  RECT wr;
  GetWindowRect(h, &wr);
  EXPECT_EQ(wr.left, 10);
  EXPECT_EQ(GetActiveWindow(), h);
}

TEST_F(WindowTest, DestroyOrderOwnedPopupsThenChildren) {
  HWND main = Make(MainStyle | WS_VISIBLE, 0, 0, 300, 200);
  HWND popup = Make(WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, main);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 1, 1, 20, 20, main);
  SetTimer(main, 1, 100, nullptr);
  Log.clear();
  ASSERT_TRUE(DestroyWindow(main));
  std::vector<std::pair<HWND, UINT>> order;
  for (const Seen& s : Log)
    if (s.msg == WM_DESTROY || s.msg == WM_NCDESTROY) order.push_back({s.hwnd, s.msg});
  // The owned popup is gone entirely before its owner hears anything. A parent gets WM_DESTROY
  // while its child still exists, and WM_NCDESTROY only after the child has had both of its own.
  std::vector<std::pair<HWND, UINT>> want{{popup, WM_DESTROY}, {popup, WM_NCDESTROY},
                                          {main, WM_DESTROY},  {child, WM_DESTROY},
                                          {child, WM_NCDESTROY}, {main, WM_NCDESTROY}};
  EXPECT_EQ(order, want);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_FALSE(IsWindow(child));
  // The timer went with its window, so there is nothing left to kill.
  EXPECT_FALSE(KillTimer(main, 1));
  EXPECT_EQ(GetActiveWindow(), 0u);
}

// The engine's WM_DESTROY posts WM_QUIT and tears everything down inside
// DestroyWindow; a second DestroyWindow from there must do nothing.
TEST_F(WindowTest, DestroyFromItsOwnDestroyHandler) {
  HWND h = Make(MainStyle, 0, 0, 100, 100);
  Hook = [](HWND h, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_DESTROY) {
      // The window is already being destroyed. If this call went ahead, it would send WM_DESTROY
      // again and come back here without end.
      EXPECT_FALSE(DestroyWindow(h));
      PostQuitMessage(0);
      return 0;
    }
    return -12345;
  };
  ASSERT_TRUE(DestroyWindow(h));
  MSG m;
  // GetMessage returns 0 for WM_QUIT, which belongs to the thread and so outlives the window.
  EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
}

TEST_F(WindowTest, ActivationAndFocusMessages) {
  HWND a = Make(MainStyle | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Make(MainStyle | WS_VISIBLE, 50, 50, 100, 100);
  EXPECT_EQ(GetActiveWindow(), b);
  Log.clear();
  EXPECT_EQ(SetActiveWindow(a), b);
  EXPECT_EQ(GetFocus(), a);
  std::vector<std::pair<HWND, UINT>> order;
  for (const Seen& s : Log)
    if (s.msg == WM_ACTIVATE || s.msg == WM_KILLFOCUS || s.msg == WM_SETFOCUS)
      order.push_back({s.hwnd, s.msg});
  // The focus moves when the new window's default handling of WM_ACTIVATE
  // takes it.
  std::vector<std::pair<HWND, UINT>> want{{b, WM_ACTIVATE}, {a, WM_ACTIVATE}, {b, WM_KILLFOCUS},
                                          {a, WM_SETFOCUS}};
  EXPECT_EQ(order, want);
  EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), a);  // activation raised it

  Log.clear();
  HeadlessSetAppActive(0);
  EXPECT_EQ(GetActiveWindow(), 0u);
  EXPECT_EQ(GetFocus(), 0u);
  int appOff = 0;
  for (const Seen& s : Log) appOff += s.msg == WM_ACTIVATEAPP && s.w == 0;
  EXPECT_EQ(appOff, 2);  // every top-level window hears it
  HeadlessSetAppActive(1);
  // The window that was active before the application was switched away becomes active again.
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(WindowTest, ZOrderKeepsOwnedAndTopmostWindowsAbove) {
  HWND main = Make(MainStyle | WS_VISIBLE, 0, 0, 100, 100);
  HWND popup = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, main);
  HWND other = Make(MainStyle | WS_VISIBLE, 0, 0, 100, 100);
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, WS_EX_TOPMOST);
  // Lists the top-level windows from front to back; the active window is only a starting point
  // from which GW_HWNDFIRST finds the front.
  auto order = [] {
    std::vector<HWND> r;
    for (HWND h = GetWindow(GetActiveWindow() ? GetActiveWindow() : 0x100, GW_HWNDFIRST); h;
         h = GetWindow(h, GW_HWNDNEXT))
      r.push_back(h);
    return r;
  };
  // HWND_TOP raises main only to the top of the ordinary windows, so the topmost one stays in
  // front, and main's popup comes along above it.
  SetWindowPos(main, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{top, popup, main, other}));
  SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{top, other, popup, main}));
  // Places main directly behind other, yet the popup still has to sit between them, above its
  // owner.
  SetWindowPos(main, other, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{top, other, popup, main}));
  SetWindowPos(other, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{top, popup, main, other}));
  POINT p{5, 5};
  EXPECT_EQ(WindowFromPoint(p), top);
  // The point lies in both small windows; once the front one is hidden, the search goes on to the
  // popup.
  ShowWindow(top, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(p), popup);
}

// The full-screen game is topmost: a dialog it opens afterwards, and one
// sent to the bottom, stay above it; leaving the topmost band takes its
// popups along, below a topmost window of no owner.
TEST_F(WindowTest, PopupsOfATopmostOwnerStayAboveIt) {
  HWND main = Make(MainStyle | WS_VISIBLE, 0, 0, 100, 100);
  HWND other = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, WS_EX_TOPMOST);
  auto order = [] {
    std::vector<HWND> r;
    for (HWND h = GetWindow(GetActiveWindow() ? GetActiveWindow() : 0x100, GW_HWNDFIRST); h;
         h = GetWindow(h, GW_HWNDNEXT))
      r.push_back(h);
    return r;
  };
  SetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Made without WS_EX_TOPMOST, so its place above the topmost windows comes from its owner.
  HWND dialog = Make(WS_POPUP | WS_CAPTION, 0, 0, 10, 10, main);
  ShowWindow(dialog, SW_SHOW);
  SetActiveWindow(dialog);
  EXPECT_EQ(order(), (std::vector<HWND>{dialog, main, other}));
  SetWindowPos(dialog, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{dialog, main, other}));
  POINT p{5, 5};
  EXPECT_EQ(WindowFromPoint(p), dialog);
  SetWindowPos(main, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{other, dialog, main}));
}

TEST_F(WindowTest, WindowLongAndText) {
  HWND h = Make(MainStyle, 0, 0, 100, 100);
  EXPECT_EQ(GetWindowLong(h, 0), 0);
  EXPECT_EQ(SetWindowLong(h, 0, 259), 0);
  EXPECT_EQ(GetWindowLong(h, 0), 259);
  EXPECT_EQ(GetWindowLong(h, 4), 0);  // past the extra bytes
  EXPECT_EQ((DWORD)GetWindowLong(h, GWL_STYLE), MainStyle);
  SetWindowText(h, "タイトル");
  char buf[64];
  GetWindowText(h, buf, sizeof buf);
  EXPECT_STREQ(buf, "タイトル");
  // Three bytes hold two bytes of text and the terminating null, which the result does not count.
  EXPECT_EQ(GetWindowText(h, buf, 3), 2);
}

TEST_F(WindowTest, PaintComesAfterPostsAndBeforeTimers) {
  HWND h = Make(MainStyle | WS_VISIBLE, 0, 0, 100, 100);
  // Drains what creation left in the queue, so that only the three messages set up below are
  // compared.
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  SetTimer(h, 1, 10, nullptr);
  // Goes past the timer's 10 ms, so it is already due when the message is posted; the order below
  // is thus one of priority, not of age.
  HeadlessAdvanceClock(20);
  InvalidateRect(h, nullptr, 0);
  PostMessage(h, WM_USER, 0, 0);
  std::vector<UINT> got;
  for (int i = 0; i < 3 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); i++) {
    got.push_back(m.message);
    // Dispatching matters: the default handling of WM_PAINT clears the invalid area, and until
    // then WM_PAINT would keep coming ahead of the timer.
    DispatchMessage(&m);
  }
  EXPECT_EQ(got, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

}  // namespace
