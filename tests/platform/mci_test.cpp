// The media control layer with a kind of the test's own: opening by type
// and alias, ids, and which notice each command posts to the window.
#include "platform/media/mci.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host/headless.h"
#include "platform/windows/window.h"

namespace {

struct Notice {
  HWND window;
  WPARAM code;
  LPARAM id;
};
std::vector<Notice> Notices;

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == MM_MCINOTIFY) Notices.push_back({h, w, l});
  return DefWindowProc(h, m, w, l);
}

HWND MakeWindow(const char* cls) {
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = cls;
  RegisterClass(&wc);
  return CreateWindowEx(0, cls, "t", WS_OVERLAPPED, 10, 10, 200, 100, 0, 0, 0, nullptr);
}

void Pump() {
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// The test kind: a play ends when the test says so; a play of `to` 99 fails.
// `During`, when set, runs inside every command, as the kind's own thread
// would report a seam or an end while the command is under way.
void (*During)(MCIDEVICEID) = nullptr;
struct TestDevice {
  int plays = 0;
  bool closed = false;
};
std::vector<TestDevice*> Opened;
int Closes = 0;

MCIERROR TestOpen(MCIDEVICEID, DWORD flags, const MciParams& p, void** device) {
  if ((flags & MCI_OPEN_ELEMENT) && strcmp(p.element, "missing") == 0) return MCIERR_FILE_NOT_FOUND;
  auto* d = new TestDevice;
  Opened.push_back(d);
  *device = d;
  return 0;
}
MCIERROR TestCommand(void* device, MCIDEVICEID id, UINT command, DWORD flags, MciParams* p) {
  auto* d = (TestDevice*)device;
  if (During) During(id);
  if (command == MCI_PLAY) {
    if ((flags & MCI_TO) && p->to == 99) return MCIERR_OUTOFRANGE;
    d->plays++;
    return 0;
  }
  if (command == MCI_STOP || command == MCI_PAUSE || command == MCI_SET) return 0;
  return MCIERR_UNRECOGNIZED_COMMAND;
}
void TestClose(void* device) {
  Closes++;
  auto* d = (TestDevice*)device;
  for (auto*& o : Opened)
    if (o == d) o = nullptr;
  delete d;
}
const MciKind TestKind = {"TestDev", TestOpen, TestCommand, TestClose};

struct Mci : ::testing::Test {
  HWND a = 0, b = 0, c = 0;
  void SetUp() override {
    static bool registered = false;
    if (!registered) MciRegisterKind(&TestKind);
    registered = true;
    HeadlessReset();
    Notices.clear();
    Closes = 0;
    a = MakeWindow("MCIA");
    b = MakeWindow("MCIB");
    c = MakeWindow("MCIC");
  }
  void TearDown() override {
    During = nullptr;
    HeadlessReset();
    for (auto* o : Opened) EXPECT_EQ(o, nullptr) << "a device was never closed";
    Opened.clear();
  }
  MCIDEVICEID Open(const char* alias = nullptr) {
    MciParams p;
    p.deviceType = "testdev";
    p.alias = alias;
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_WAIT | (alias ? MCI_OPEN_ALIAS : 0), &p), 0u);
    return p.deviceId;
  }
  MCIERROR Play(MCIDEVICEID id, HWND w, DWORD to = 1) {
    MciParams p;
    p.callback = w;
    p.to = to;
    return mciSendCommand(id, MCI_PLAY, (w ? MCI_NOTIFY : 0) | MCI_TO, &p);
  }
};

TEST_F(Mci, OpenErrors) {
  struct Case {
    const char* type;
    const char* element;
    const char* alias;
    DWORD flags;
    MCIERROR want;
  } cases[] = {
      {"nosuchdevice", nullptr, nullptr, MCI_OPEN_TYPE, MCIERR_INVALID_DEVICE_NAME},
      {"testdev", nullptr, nullptr, 0, MCIERR_DEVICE_TYPE_REQUIRED},
      {nullptr, nullptr, nullptr, MCI_OPEN_TYPE, MCIERR_DEVICE_TYPE_REQUIRED},
      {"testdev", nullptr, nullptr, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, MCIERR_MISSING_PARAMETER},
      {"testdev", "missing", nullptr, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, MCIERR_FILE_NOT_FOUND},
      {"testdev", nullptr, "", MCI_OPEN_TYPE | MCI_OPEN_ALIAS, MCIERR_MISSING_PARAMETER},
  };
  for (const Case& c : cases) {
    MciParams p;
    p.deviceType = c.type;
    p.element = c.element;
    p.alias = c.alias;
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, c.flags, &p), c.want) << (c.type ? c.type : "(none)");
    EXPECT_EQ(p.deviceId, 0u);
  }
  EXPECT_EQ(MciDeviceCount(), 0);
  EXPECT_EQ(mciSendCommand(4321, MCI_CLOSE, 0, nullptr), MCIERR_INVALID_DEVICE_ID);
  EXPECT_EQ(mciSendCommand(4321, MCI_STOP, MCI_WAIT, nullptr), MCIERR_INVALID_DEVICE_ID);
}

TEST_F(Mci, AliasesAreUniqueAndIdsAreNeverReused) {
  MCIDEVICEID first = Open("tarvi-play");
  MciParams p;
  p.deviceType = "TESTDEV";
  p.alias = "TARVI-PLAY";
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ALIAS, &p), MCIERR_DUPLICATE_ALIAS);
  EXPECT_EQ(mciSendCommand(first, MCI_CLOSE, 0, nullptr), 0u);
  EXPECT_FALSE(MciDeviceOpen(first));
  MCIDEVICEID second = Open("tarvi-play");  // the alias is free again
  EXPECT_NE(second, first);
  EXPECT_LE(second, 0xFFFFu);
  EXPECT_EQ(mciSendCommand(second, MCI_CLOSE, 0, nullptr), 0u);
  EXPECT_EQ(Closes, 2);
}

TEST_F(Mci, NoticesFollowTheCommands) {
  MCIDEVICEID id = Open();
  // A play that ends by itself.
  ASSERT_EQ(Play(id, a), 0u);
  Pump();
  EXPECT_TRUE(Notices.empty());
  MciNotifyEnd(id, MCI_NOTIFY_SUCCESSFUL);
  MciNotifyEnd(id, MCI_NOTIFY_SUCCESSFUL);  // disarmed: nothing more
  Pump();
  ASSERT_EQ(Notices.size(), 1u);
  EXPECT_EQ(Notices[0].window, a);
  EXPECT_EQ(Notices[0].code, MCI_NOTIFY_SUCCESSFUL);
  EXPECT_EQ((MCIDEVICEID)Notices[0].id, id);
  Notices.clear();

  // Superseded by a second play with a notice, aborted by a stop.
  ASSERT_EQ(Play(id, a), 0u);
  ASSERT_EQ(Play(id, b), 0u);
  MciParams stop;
  ASSERT_EQ(mciSendCommand(id, MCI_STOP, MCI_WAIT, &stop), 0u);
  Pump();
  ASSERT_EQ(Notices.size(), 2u);
  EXPECT_EQ(Notices[0].window, a);
  EXPECT_EQ(Notices[0].code, MCI_NOTIFY_SUPERSEDED);
  EXPECT_EQ(Notices[1].window, b);
  EXPECT_EQ(Notices[1].code, MCI_NOTIFY_ABORTED);
  Notices.clear();

  // A failed play posts nothing and leaves the armed notice in place.
  ASSERT_EQ(Play(id, a), 0u);
  EXPECT_EQ(Play(id, b, 99), MCIERR_OUTOFRANGE);
  Pump();
  EXPECT_TRUE(Notices.empty());
  MciNotifyEnd(id, MCI_NOTIFY_FAILURE);
  Pump();
  ASSERT_EQ(Notices.size(), 1u);
  EXPECT_EQ(Notices[0].window, a);
  EXPECT_EQ(Notices[0].code, MCI_NOTIFY_FAILURE);
  Notices.clear();

  // Another command with a notice is answered at once; close aborts the play.
  MciParams set;
  set.callback = b;
  ASSERT_EQ(Play(id, a), 0u);
  ASSERT_EQ(mciSendCommand(id, MCI_SET, MCI_NOTIFY, &set), 0u);
  ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, 0, nullptr), 0u);
  MciNotifyEnd(id, MCI_NOTIFY_SUCCESSFUL);  // too late: the device is gone
  Pump();
  ASSERT_EQ(Notices.size(), 2u);
  EXPECT_EQ(Notices[0].window, b);
  EXPECT_EQ(Notices[0].code, MCI_NOTIFY_SUCCESSFUL);
  EXPECT_EQ(Notices[1].window, a);
  EXPECT_EQ(Notices[1].code, MCI_NOTIFY_ABORTED);
}

// A queued play posts exactly one notice however it goes: after its start
// at the seam, or "aborted" when it never starts.
TEST_F(Mci, AQueuedPlayPostsOneNotice) {
  struct Expected {
    HWND* window;
    UINT code;
    int device;  // 0 the first device, 1 the second
  };
  struct Case {
    const char* what;
    bool otherDevice;  // queued on a second device of the kind
    int after;         // 0 seam then end, 1 stop, 2 close, 3 end without the seam, 4 queued again
    std::vector<Expected> notices;
  } cases[] = {
      {"seam, then its end", false, 0, {{&a, MCI_NOTIFY_SUCCESSFUL, 0}, {&b, MCI_NOTIFY_SUCCESSFUL, 0}}},
      {"seam on another device", true, 0, {{&a, MCI_NOTIFY_SUCCESSFUL, 0}, {&b, MCI_NOTIFY_SUCCESSFUL, 1}}},
      {"stopped before the seam", false, 1, {{&a, MCI_NOTIFY_ABORTED, 0}, {&b, MCI_NOTIFY_ABORTED, 0}}},
      {"closed before the seam", false, 2, {{&a, MCI_NOTIFY_ABORTED, 0}, {&b, MCI_NOTIFY_ABORTED, 0}}},
      {"an end that does not carry on", false, 3, {{&a, MCI_NOTIFY_FAILURE, 0}, {&b, MCI_NOTIFY_ABORTED, 0}}},
      {"replaced by another queued play", false, 4, {{&b, MCI_NOTIFY_ABORTED, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Notices.clear();
    MCIDEVICEID ids[2] = {Open(), 0};
    ids[1] = c.otherDevice ? Open() : ids[0];
    ASSERT_EQ(Play(ids[0], a), 0u);
    MciParams q;
    q.callback = b;
    ASSERT_EQ(mciSendCommand(ids[1], MCI_PLAY, MCI_NOTIFY | MCI_PLAY_QUEUED, &q), 0u);
    Pump();
    EXPECT_TRUE(Notices.empty());  // queuing interrupts nothing
    if (c.after == 0) {
      MciNotifyNext(ids[0], ids[1]);
      MciNotifyEnd(ids[1], MCI_NOTIFY_SUCCESSFUL);
    } else if (c.after == 1) {
      ASSERT_EQ(mciSendCommand(ids[0], MCI_STOP, MCI_WAIT, nullptr), 0u);
    } else if (c.after == 2) {
      ASSERT_EQ(mciSendCommand(ids[0], MCI_CLOSE, 0, nullptr), 0u);
    } else if (c.after == 3) {
      MciNotifyEnd(ids[0], MCI_NOTIFY_FAILURE);
    } else {
      ASSERT_EQ(mciSendCommand(ids[1], MCI_PLAY, MCI_PLAY_QUEUED, &q), 0u);
    }
    Pump();
    ASSERT_EQ(Notices.size(), c.notices.size());
    for (size_t i = 0; i < c.notices.size(); i++) {
      EXPECT_EQ(Notices[i].window, *c.notices[i].window) << i;
      EXPECT_EQ(Notices[i].code, c.notices[i].code) << i;
      EXPECT_EQ((MCIDEVICEID)Notices[i].id, ids[c.notices[i].device]) << i;
    }
    Notices.clear();
    for (MCIDEVICEID id : {ids[0], ids[1]})
      if (MciDeviceOpen(id)) mciSendCommand(id, MCI_CLOSE, 0, nullptr);
    Pump();
    // Nothing was left to post at the close but the first play's notice
    // when it was still armed (the case that replaced the queued play).
    for (const Notice& n : Notices) EXPECT_EQ(n.window, a);
  }
}

// While a command that interrupts a play, or queues one, runs, the play
// may still end or reach its seam into the queued play on the kind's own
// thread. What came first belongs to the plays that ran: a play that ran
// into the queued one gets its "successful" notice and the queued one, now
// running, the notice of its own end or of the command that interrupted
// it; a command that failed leaves the plays as they went. Every play gets
// one notice, and a failed command none.
TEST_F(Mci, NoticesWhileACommandRuns) {
  enum Meanwhile { Seam, SeamThenEnd, End };
  enum Command { FailedPlay, FailedPlayNoNotice, PlayWithNotice, Stop, Queue, FailedQueue };
  struct Expected {
    HWND* window;
    UINT code;
  };
  struct Case {
    const char* what;
    bool queued;  // a play with notice b waits behind the play with notice a
    Meanwhile meanwhile;
    Command command;  // with notice c where it takes one
    bool endAfter;    // the play running after the command ends by itself
    std::vector<Expected> notices;
  } cases[] = {
      {"a failed play, the seam meanwhile", true, Seam, FailedPlay, true,
       {{&a, MCI_NOTIFY_SUCCESSFUL}, {&b, MCI_NOTIFY_SUCCESSFUL}}},
      {"a failed play without notice, the seam meanwhile", true, Seam, FailedPlayNoNotice, true,
       {{&a, MCI_NOTIFY_SUCCESSFUL}, {&b, MCI_NOTIFY_SUCCESSFUL}}},
      {"a failed play, the seam and the queued play's end meanwhile", true, SeamThenEnd, FailedPlay, false,
       {{&a, MCI_NOTIFY_SUCCESSFUL}, {&b, MCI_NOTIFY_SUCCESSFUL}}},
      {"a failed play, the end meanwhile", true, End, FailedPlay, false,
       {{&a, MCI_NOTIFY_SUCCESSFUL}, {&b, MCI_NOTIFY_ABORTED}}},
      {"a failed play, nothing queued, the end meanwhile", false, End, FailedPlay, false,
       {{&a, MCI_NOTIFY_SUCCESSFUL}}},
      {"a play, the seam meanwhile", true, Seam, PlayWithNotice, true,
       {{&a, MCI_NOTIFY_SUCCESSFUL}, {&b, MCI_NOTIFY_SUPERSEDED}, {&c, MCI_NOTIFY_SUCCESSFUL}}},
      {"a stop, the seam meanwhile", true, Seam, Stop, false,
       {{&a, MCI_NOTIFY_SUCCESSFUL}, {&b, MCI_NOTIFY_ABORTED}}},
      {"a stop, the end meanwhile", false, End, Stop, false, {{&a, MCI_NOTIFY_SUCCESSFUL}}},
      {"a queued play refused, the end meanwhile", false, End, FailedQueue, false, {{&a, MCI_NOTIFY_SUCCESSFUL}}},
      {"a queued play refused, the seam meanwhile", true, Seam, FailedQueue, true,
       {{&a, MCI_NOTIFY_SUCCESSFUL}, {&b, MCI_NOTIFY_SUCCESSFUL}}},
      {"a queued play, the seam into it meanwhile", false, Seam, Queue, true,
       {{&a, MCI_NOTIFY_SUCCESSFUL}, {&c, MCI_NOTIFY_SUCCESSFUL}}},
      // The kind has not taken the new play yet when the seam comes: the
      // play it replaces runs and the new one waits behind it.
      {"a queued play replacing one, the seam meanwhile", true, Seam, Queue, true,
       {{&a, MCI_NOTIFY_SUCCESSFUL}, {&b, MCI_NOTIFY_SUCCESSFUL}, {&c, MCI_NOTIFY_ABORTED}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Notices.clear();
    MCIDEVICEID id = Open();
    ASSERT_EQ(Play(id, a), 0u);
    if (k.queued) {
      MciParams q;
      q.callback = b;
      ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY | MCI_PLAY_QUEUED, &q), 0u);
    }
    static Meanwhile what;
    what = k.meanwhile;
    During = [](MCIDEVICEID dev) {
      During = nullptr;
      if (what != End) MciNotifyNext(dev, dev);
      if (what != Seam) MciNotifyEnd(dev, MCI_NOTIFY_SUCCESSFUL);
    };
    switch (k.command) {
      case FailedPlay: EXPECT_EQ(Play(id, c, 99), MCIERR_OUTOFRANGE); break;
      case FailedPlayNoNotice: EXPECT_EQ(Play(id, 0, 99), MCIERR_OUTOFRANGE); break;
      case PlayWithNotice: EXPECT_EQ(Play(id, c), 0u); break;
      case Stop: EXPECT_EQ(mciSendCommand(id, MCI_STOP, MCI_WAIT, nullptr), 0u); break;
      case Queue:
      case FailedQueue: {
        MciParams q;
        q.callback = c;
        q.to = k.command == Queue ? 1 : 99;
        EXPECT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY | MCI_TO | MCI_PLAY_QUEUED, &q),
                  k.command == Queue ? 0u : MCIERR_OUTOFRANGE);
        break;
      }
    }
    if (k.endAfter) MciNotifyEnd(id, MCI_NOTIFY_SUCCESSFUL);
    ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, 0, nullptr), 0u);
    Pump();
    // As text, window and code: "a1 b4".
    auto name = [&](HWND w) { return w == a ? "a" : w == b ? "b" : w == c ? "c" : "?"; };
    std::string got, want;
    for (const Notice& n : Notices) {
      got += std::string(got.empty() ? "" : " ") + name(n.window) + std::to_string(n.code);
      EXPECT_EQ((MCIDEVICEID)n.id, id);
    }
    for (const Expected& e : k.notices)
      want += std::string(want.empty() ? "" : " ") + name(*e.window) + std::to_string(e.code);
    EXPECT_EQ(got, want);
  }
}

TEST_F(Mci, ResetClosesWithoutNotices) {
  MCIDEVICEID id = Open();
  ASSERT_EQ(Play(id, a), 0u);
  MciReset();
  Pump();
  EXPECT_TRUE(Notices.empty());
  EXPECT_EQ(MciDeviceCount(), 0);
  EXPECT_EQ(Closes, 1);
}

TEST_F(Mci, ErrorTextsAreCutWholeCharacters) {
  char text[256];
  EXPECT_TRUE(mciGetErrorString(MCIERR_FILE_NOT_FOUND, text, sizeof text));
  EXPECT_STREQ(text, "ファイルが見つかりません。");
  EXPECT_FALSE(mciGetErrorString(12345, text, sizeof text));
  EXPECT_GT(strlen(text), 0u);
  // "ファ" is four bytes: a buffer of 4 keeps one character and the NUL.
  char small[4];
  mciGetErrorString(MCIERR_FILE_NOT_FOUND, small, sizeof small);
  EXPECT_STREQ(small, "フ");
  mciGetErrorString(MCIERR_FILE_NOT_FOUND, small, 1);
  EXPECT_STREQ(small, "");
}

}  // namespace
