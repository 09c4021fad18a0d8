// The CD player on the "cdaudio" device. The play device is opened by the
// first play or stop and stays open while playing and after a stop; a
// failed command, the end of a play (except a replay by pause), a drive
// change and a table read close it.
//
// Notices: every play with a notice that the device accepts posts exactly
// one notice, and only the notice of the play now running may end or
// repeat it. A stop leaves the device open under the same id, so the
// stopped play's "aborted" notice can arrive after a new play started on
// it (a music change: stop, then play, in one script pass); such notices
// are counted when their play is given up and passed over when they come.
//
// Repeats are joined in the stream: while more plays of the stretch are to
// come, the next one is queued on the device behind the running one and
// starts at its end with no gap. Its notice comes as before, so the repeat
// count, the playing flag and the notices go as with a replay; with either
// repeat method the device then stays open and plays on. A repeat that
// could not be queued in time is started by the notice as a replay.
#include "sound/cd_audio.h"

#include <new>

#include "core/base/error.h"
#include "graphics/window_surface.h"
#include "platform/kernel/path.h"
#include "platform/media/mci.h"
#include "platform/windows/box.h"

CdPlayerState CdPlayer;

static const char PlayAlias[] = "tarvi-cdrom-play";
static const char ProbeAlias[] = "tarvi-cdrom-direct";

static MCIERROR OpenAs(const char* alias, MCIDEVICEID* id) {
  MciParams p;
  p.deviceType = "cdaudio";
  p.element = CdPlayer.element;
  p.alias = alias;
  MCIERROR e = mciSendCommand(0, MCI_OPEN,
                              MCI_OPEN_TYPE | MCI_OPEN_ALIAS | MCI_OPEN_SHAREABLE | MCI_WAIT | CdPlayer.elementFlag, &p);
  if (!e) *id = p.deviceId;
  return e;
}

// Notices still to come from the open device for plays given up (stopped
// or replaced), and whether a repeat is queued behind the running play.
static int StaleNotices = 0;
static int RepeatQueued = 0;

static MCIERROR OpenPlay() {
  MCIERROR e = OpenAs(PlayAlias, &CdPlayer.deviceId);
  // Ids are never reused: an earlier device's notices cannot match this one.
  if (!e) StaleNotices = RepeatQueued = 0;
  return e;
}

static void CloseDevice(DWORD flags) {
  mciSendCommand(CdPlayer.deviceId, MCI_CLOSE, flags, nullptr);
  RepeatQueued = 0;
}

// The running play (and a repeat queued behind it) was given up on the open
// device by a command that succeeded: their notices are still to come.
static void GiveUpRunningPlay(bool wasRunning) {
  if (wasRunning) StaleNotices += 1 + RepeatQueued;
  RepeatQueued = 0;
}

// A table read or a drive change closes a playing device, and its
// "aborted" notice carries that device's id. Media devices elsewhere get the
// same id back when reopened, so the notice reaches the player and ends the
// play; here ids are never reused, so the closed id is kept and its notice
// taken as the current device's.
static UINT AbandonedId = 0;

static void CloseForReopen() {
  if (!CdPlayer.open) return;
  if (CdPlayer.playing) AbandonedId = CdPlayer.deviceId;
  CloseDevice(0);
  CdPlayer.open = 0;
}

static MCIERROR SetFormat(DWORD format) {
  MciParams p;
  p.timeFormat = format;
  return mciSendCommand(CdPlayer.deviceId, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, &p);
}

static MCIERROR PlayStretch(DWORD extra = 0) {
  MciParams p;
  p.callback = MainWindowHandle();
  p.from = CdPlayer.from;
  p.to = CdPlayer.to;
  return mciSendCommand(CdPlayer.deviceId, MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO | extra, &p);
}

// Queues the next play of the stretch behind the running one while more
// are to come. A device that refuses (the play already ended) leaves the
// repeat to the notice.
static void QueueRepeat() {
  if (!CdPlayer.playing || !CdPlayer.open || RepeatQueued || CdPlayer.repeat == 1) return;
  if (PlayStretch(MCI_PLAY_QUEUED) == 0) RepeatQueued = 1;
}

DWORD CdPlay(DWORD from, DWORD to) {
  bool wasRunning = CdPlayer.playing && CdPlayer.open;
  if (!CdPlayer.open) {
    MCIERROR e = OpenPlay();
    if (e) return e;
    CdPlayer.open = 1;
  }
  CdPlayer.from = from;
  CdPlayer.to = to;
  MCIERROR e = SetFormat(MCI_FORMAT_TMSF);
  if (!e) e = PlayStretch();
  if (e) {
    // Closing the device stops whatever it played, so nothing plays now and
    // a wait for the end of CD audio goes on at once.
    CloseDevice(0);
    CdPlayer.open = 0;
    CdPlayer.playing = 0;
    return e;
  }
  GiveUpRunningPlay(wasRunning);
  CdPlayer.playing = 1;
  QueueRepeat();
  return 0;
}

DWORD CdPlayRepeat(DWORD from, DWORD to, int repeat) {
  // A new play is not ended by the notice of one closed before it.
  AbandonedId = 0;
  CdPlayer.from = from;
  CdPlayer.to = to;
  CdPlayer.repeat = repeat;
  return CdPlay(from, to);
}

DWORD CdStop() {
  bool wasRunning = CdPlayer.playing && CdPlayer.open;
  CdPlayer.playing = 0;
  if (!CdPlayer.open) {
    MCIERROR e = OpenPlay();
    if (e) return e;
    CdPlayer.open = 1;
  }
  MCIERROR e = SetFormat(MCI_FORMAT_TMSF);
  if (!e) e = mciSendCommand(CdPlayer.deviceId, MCI_STOP, MCI_WAIT, nullptr);
  if (e) {
    CloseDevice(0);
    CdPlayer.open = 0;
    return e;
  }
  GiveUpRunningPlay(wasRunning);
  return 0;
}

int CdIsPlaying() { return CdPlayer.playing; }

void CdOnNotify(uintptr_t wParam, intptr_t lParam) {
  UINT code = (UINT)wParam;
  UINT id = (UINT)(lParam & 0xFFFF);
  if (id != 0 && id == AbandonedId) {
    AbandonedId = 0;
    id = CdPlayer.deviceId;
  } else if (id != 0 && id == CdPlayer.deviceId && CdPlayer.open && StaleNotices > 0) {
    // The notice of a play given up before the running one started.
    StaleNotices--;
    return;
  }
  if (id != CdPlayer.deviceId || !CdPlayer.playing) return;
  // A play the device could not finish ends the playing, without repeats,
  // so a script waiting for the end of CD audio goes on.
  if (code == MCI_NOTIFY_FAILURE) {
    CdPlayer.playing = 0;
    CloseDevice(MCI_WAIT);
    CdPlayer.open = 0;
    return;
  }
  if (code != MCI_NOTIFY_SUCCESSFUL && code != MCI_NOTIFY_ABORTED) return;
  if (RepeatQueued) {
    RepeatQueued = 0;
    if (code == MCI_NOTIFY_SUCCESSFUL) {
      // The queued repeat carries on from the seam; count it as a replay.
      if (CdPlayer.repeat != 0) CdPlayer.repeat--;
      QueueRepeat();
      return;
    }
    // Aborted: the queued play did not start, and its own notice follows.
    StaleNotices++;
  }
  if (CdPlayer.loopMethod != 0) {
    CdPlayer.playing = 0;
    CloseDevice(MCI_WAIT);
    CdPlayer.open = 0;
    if (CdPlayer.repeat == 1) return;
    if (CdPlayer.repeat != 0) CdPlayer.repeat--;
    CdPlay(CdPlayer.from, CdPlayer.to);
    return;
  }
  if (CdPlayer.repeat == 1) {
    CdPlayer.playing = 0;
    CloseDevice(MCI_WAIT);
    CdPlayer.open = 0;
    return;
  }
  if (CdPlayer.repeat != 0) CdPlayer.repeat--;
  mciSendCommand(CdPlayer.deviceId, MCI_PAUSE, MCI_WAIT, nullptr);
  if (PlayStretch()) {
    CloseDevice(0);
    CdPlayer.open = 0;
    CdPlayer.playing = 0;
    return;
  }
  QueueRepeat();
}

static MCIERROR StatusItem(DWORD item, DWORD track, DWORD* out) {
  MciParams p;
  p.item = item;
  p.track = track;
  MCIERROR e = mciSendCommand(CdPlayer.deviceId, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT | (track ? MCI_TRACK : 0), &p);
  *out = p.result;
  return e;
}

int CdReadToc() {
  CloseForReopen();
  MCIERROR e = OpenPlay();
  if (e) return (int)e;
  DWORD count = 0;
  e = SetFormat(MCI_FORMAT_MSF);
  if (!e) e = StatusItem(MCI_STATUS_NUMBER_OF_TRACKS, 0, &count);
  if (e) {
    CloseDevice(0);
    return (int)e;
  }
  delete[] CdPlayer.toc;
  CdPlayer.toc = nullptr;
  CdPlayer.trackCount = 0;
  DWORD* toc = count <= 0xFFFF ? new (std::nothrow) DWORD[(size_t)count * 2 + 2]() : nullptr;
  if (!toc) {
    CloseDevice(0);
    return -1;
  }
  CdPlayer.toc = toc;
  CdPlayer.trackCount = (int)count;
  for (DWORD t = 1; t <= count; t++) {
    e = StatusItem(MCI_STATUS_POSITION, t, &toc[2 * (t - 1)]);
    if (!e) e = StatusItem(MCI_STATUS_LENGTH, t, &toc[2 * (t - 1) + 1]);
    if (e) {
      CloseDevice(0);
      return (int)e;
    }
  }
  CloseDevice(MCI_WAIT);
  return 0;
}

int CdGetTrackCount() { return CdPlayer.trackCount; }

DWORD CdGetTrack(int track, DWORD* length) {
  if (!CdPlayer.toc || track < 1 || track > CdPlayer.trackCount) {
    if (length) *length = 0;
    return 0;
  }
  if (length) *length = CdPlayer.toc[2 * (track - 1) + 1];
  return CdPlayer.toc[2 * (track - 1)];
}

int CdGetDrive() { return CdPlayer.drive; }

void CdSetDrive(int drive) {
  CloseForReopen();
  if (drive == -1) {
    CdPlayer.elementFlag = 0;
  } else {
    CdPlayer.element[0] = (char)('A' + drive);
    CdPlayer.elementFlag = MCI_OPEN_ELEMENT;
  }
  CdPlayer.drive = drive;
}

int CdFindDrive() {
  CloseForReopen();
  int remembered = CdPlayer.drive;
  for (int pass = 0; pass < 3; pass++) {
    for (int d = 0; d < 26; d++) {
      char root[4] = {(char)('A' + d), ':', '\\', 0};
      if (GetDriveTypeA(root) != DRIVE_CDROM) continue;
      CdSetDrive(d);
      if (CdReadToc() == 0) {
        CdSetDrive(remembered);
        return d;
      }
    }
  }
  CdSetDrive(remembered);
  return -1;
}

int CdProbeDevice() {
  MCIDEVICEID id = 0;
  MCIERROR e = OpenAs(ProbeAlias, &id);
  if (!e) {
    mciSendCommand(id, MCI_CLOSE, 0, nullptr);
    return 0;
  }
  char text[2048];
  mciGetErrorString(e, text, sizeof text);
  return ErrorBox(text, MB_OK);
}

void CdShutdown() {
  CdStop();
  // The stop leaves the device open; at the end nothing else would close it.
  if (CdPlayer.open) {
    CloseDevice(MCI_WAIT);
    CdPlayer.open = 0;
  }
  delete[] CdPlayer.toc;
  CdPlayer.toc = nullptr;
  CdPlayer.trackCount = 0;
}

int CdGetLoopMethod() { return CdPlayer.loopMethod; }
void CdSetLoopMethod(int method) { CdPlayer.loopMethod = method; }

void CdPlayerReset() {
  AbandonedId = 0;
  StaleNotices = RepeatQueued = 0;
  delete[] CdPlayer.toc;
  CdPlayer = CdPlayerState{};
}
