// The "cdaudio" device on a CUE/BIN image made here: the table of contents
// in each time format, plays heard in the mix with their end notice on the
// virtual clock, and images with a damaged table showing no disc.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/host/headless.h"
#include "platform/kernel/path.h"
#include "platform/media/cd_drive.h"
#include "platform/media/cue_sheet.h"
#include "platform/media/mci.h"
#include "platform/windows/window.h"
#include "tests/support/cd_image_writer.h"
#include "tests/support/temp_folder.h"

namespace {

std::vector<std::pair<WPARAM, LPARAM>> Notices;

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == MM_MCINOTIFY) Notices.push_back({w, l});
  return DefWindowProc(h, m, w, l);
}

struct CdDevice : ::testing::Test {
  std::string dir;
  HWND window = 0;
  // Three audio tracks of 1, 2 and 1 seconds.
  std::vector<CdImageTrack> tracks = {{75, true}, {150, true}, {75, true}};

  void SetUp() override {
    HeadlessReset();
    dir = MakeTempFolder("tarvi-cd");
    ASSERT_FALSE(dir.empty());
    Notices.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "CDTEST";
    RegisterClass(&wc);
    window = CreateWindowEx(0, "CDTEST", "t", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, 0, nullptr);
    ASSERT_EQ(AudioStart(), 1);
  }
  void TearDown() override {
    HeadlessReset();
    CdDriveSetSource(nullptr);
    RemoveTemp(dir);
  }
  void Pump() {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  MCIDEVICEID Open(const char* element = "D:") {
    MciParams p;
    p.deviceType = "cdaudio";
    p.element = element;
    p.alias = "tarvi-cdrom-play";
    MCIERROR e = mciSendCommand(0, MCI_OPEN, 0x2502 | (element ? MCI_OPEN_ELEMENT : 0), &p);
    EXPECT_EQ(e, 0u);
    return p.deviceId;
  }
  void Format(MCIDEVICEID id, DWORD f) {
    MciParams p;
    p.timeFormat = f;
    ASSERT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, &p), 0u);
  }
  MCIERROR Status(MCIDEVICEID id, DWORD item, DWORD track, DWORD* out) {
    MciParams p;
    p.item = item;
    p.track = track;
    MCIERROR e = mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT | (track ? MCI_TRACK : 0), &p);
    *out = p.result;
    return e;
  }
};

TEST_F(CdDevice, TableOfContentsInEachFormat) {
  ASSERT_TRUE(CdDriveSetSource(WriteCdImage(dir, "disc", tracks).c_str()));
  EXPECT_EQ(GetDriveTypeA("D:\\"), DRIVE_CDROM);
  EXPECT_TRUE(GetLogicalDrives() & (1u << 3));
  MCIDEVICEID id = Open();
  DWORD v = 0;
  ASSERT_EQ(Status(id, MCI_STATUS_NUMBER_OF_TRACKS, 0, &v), 0u);
  EXPECT_EQ(v, 3u);
  Format(id, MCI_FORMAT_MSF);
  // Track 2 starts at sector 75: MSF 00:03:00 (two seconds of lead-in).
  struct Case {
    DWORD format, item, track, want;
  } cases[] = {
      {MCI_FORMAT_MSF, MCI_STATUS_POSITION, 1, MciMakeMsf(0, 2, 0)},
      {MCI_FORMAT_MSF, MCI_STATUS_POSITION, 2, MciMakeMsf(0, 3, 0)},
      {MCI_FORMAT_MSF, MCI_STATUS_POSITION, 3, MciMakeMsf(0, 5, 0)},
      {MCI_FORMAT_MSF, MCI_STATUS_LENGTH, 2, MciMakeMsf(0, 2, 0)},
      {MCI_FORMAT_MSF, MCI_STATUS_LENGTH, 3, MciMakeMsf(0, 1, 0)},
      {MCI_FORMAT_MSF, MCI_STATUS_LENGTH, 0, MciMakeMsf(0, 4, 0)},
      {MCI_FORMAT_TMSF, MCI_STATUS_POSITION, 3, MciMakeTmsf(3, 0, 0, 0)},
      {MCI_FORMAT_TMSF, MCI_STATUS_LENGTH, 2, MciMakeMsf(0, 2, 0)},
      {MCI_FORMAT_MILLISECONDS, MCI_STATUS_LENGTH, 2, 2000},
      {MCI_FORMAT_FRAMES, MCI_STATUS_POSITION, 2, 225},
  };
  for (const Case& c : cases) {
    Format(id, c.format);
    ASSERT_EQ(Status(id, c.item, c.track, &v), 0u);
    EXPECT_EQ(v, c.want) << "format " << c.format << " item " << c.item << " track " << c.track;
  }
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION, 4, &v), MCIERR_OUTOFRANGE);
  MciParams bad;
  bad.timeFormat = 7;
  EXPECT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, &bad), MCIERR_BAD_TIME_FORMAT);
  EXPECT_EQ(mciSendCommand(id, MCI_CLOSE, 0, nullptr), 0u);
}

TEST_F(CdDevice, PlaysATrackIntoTheMixAndNotifiesAtItsEnd) {
  ASSERT_TRUE(CdDriveSetSource(WriteCdImage(dir, "disc", tracks).c_str()));
  MCIDEVICEID id = Open();
  Format(id, MCI_FORMAT_TMSF);
  AudioCaptureEnable(true);
  MciParams play;
  play.callback = window;
  play.from = MciMakeTmsf(2, 0, 0, 0);
  play.to = MciMakeTmsf(3, 0, 0, 0);
  ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, &play), 0u);
  HeadlessAdvanceClock(1000);
  Pump();
  EXPECT_TRUE(Notices.empty());
  DWORD v = 0;
  ASSERT_EQ(Status(id, MCI_STATUS_MODE, 0, &v), 0u);
  EXPECT_EQ(v, MCI_MODE_PLAY);
  ASSERT_EQ(Status(id, MCI_STATUS_POSITION, 0, &v), 0u);
  EXPECT_EQ(MciTmsfTrack(v), 2u);
  EXPECT_EQ(MciTmsfSecond(v), 1u);  // a second into the track
  HeadlessAdvanceClock(1100);
  Pump();
  ASSERT_EQ(Notices.size(), 1u);
  EXPECT_EQ(Notices[0].first, MCI_NOTIFY_SUCCESSFUL);
  EXPECT_EQ((MCIDEVICEID)Notices[0].second, id);
  std::vector<int16_t> mix;
  AudioCaptureTake(&mix);
  // Two seconds of track 2's tone, then silence.
  ASSERT_GE(mix.size(), 2u * 88200);
  EXPECT_NEAR(MeasuredPeriod(mix.data() + 1000, 80000), CdTrackPeriod(2), 0.5);
  EXPECT_NEAR(MeasuredPeriod(mix.data() + 2 * 80000, 8000), CdTrackPeriod(2), 0.5);
  size_t loud = 0;
  for (size_t i = 0; i < mix.size() / 2; i++) loud += mix[2 * i] != 0;
  EXPECT_EQ(loud, 88200u);  // exactly the track's frames
  ASSERT_EQ(Status(id, MCI_STATUS_MODE, 0, &v), 0u);
  EXPECT_EQ(v, MCI_MODE_STOP);
  // To the lead-out: the track after the last.
  play.from = MciMakeTmsf(3, 0, 0, 0);
  play.to = MciMakeTmsf(4, 0, 0, 0);
  ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, &play), 0u);
  HeadlessAdvanceClock(1100);
  Pump();
  EXPECT_EQ(Notices.size(), 2u);
  play.to = MciMakeTmsf(5, 0, 0, 0);
  EXPECT_EQ(mciSendCommand(id, MCI_PLAY, MCI_FROM | MCI_TO, &play), MCIERR_OUTOFRANGE);
  play.from = MciMakeTmsf(2, 0, 60, 0);
  EXPECT_EQ(mciSendCommand(id, MCI_PLAY, MCI_FROM, &play), MCIERR_OUTOFRANGE);
}

TEST_F(CdDevice, StopAndCloseAbortTheNotice) {
  ASSERT_TRUE(CdDriveSetSource(WriteCdImage(dir, "disc", tracks).c_str()));
  MCIDEVICEID id = Open();
  MciParams play;
  play.callback = window;
  ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY, &play), 0u);
  HeadlessAdvanceClock(200);
  ASSERT_EQ(mciSendCommand(id, MCI_STOP, MCI_WAIT, nullptr), 0u);
  HeadlessAdvanceClock(5000);
  Pump();
  ASSERT_EQ(Notices.size(), 1u);
  EXPECT_EQ(Notices[0].first, MCI_NOTIFY_ABORTED);
  ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY, &play), 0u);
  ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, 0, nullptr), 0u);
  std::vector<int16_t> mix;
  AudioCaptureEnable(true);
  HeadlessAdvanceClock(100);
  AudioCaptureTake(&mix);
  for (int16_t s : mix) ASSERT_EQ(s, 0);  // closing stopped the drive
  Pump();
  ASSERT_EQ(Notices.size(), 2u);
  EXPECT_EQ(Notices[1].first, MCI_NOTIFY_ABORTED);
}

// A stretch that ends where it starts, however the two places are named, or
// before it: the play is refused, a queued one too, and no notice comes;
// the music that plays goes on.
TEST_F(CdDevice, AStretchOfNothingIsRefused) {
  ASSERT_TRUE(CdDriveSetSource(WriteCdImage(dir, "disc", tracks).c_str()));
  MCIDEVICEID id = Open();
  struct Case {
    const char* what;
    DWORD format, from, to;
  } cases[] = {
      {"a track's start", MCI_FORMAT_TMSF, MciMakeTmsf(2, 0, 0, 0), MciMakeTmsf(2, 0, 0, 0)},
      {"inside a track", MCI_FORMAT_TMSF, MciMakeTmsf(2, 0, 1, 7), MciMakeTmsf(2, 0, 1, 7)},
      {"track 2's start as track 1 a second in", MCI_FORMAT_TMSF, MciMakeTmsf(2, 0, 0, 0), MciMakeTmsf(1, 0, 1, 0)},
      {"the lead-out", MCI_FORMAT_TMSF, MciMakeTmsf(3, 0, 1, 0), MciMakeTmsf(4, 0, 0, 0)},
      {"reversed", MCI_FORMAT_TMSF, MciMakeTmsf(2, 0, 1, 0), MciMakeTmsf(2, 0, 0, 0)},
      {"one place in milliseconds", MCI_FORMAT_MILLISECONDS, 3000, 3000},
      {"one place in frames", MCI_FORMAT_FRAMES, 300, 300},
  };
  MciParams music;
  music.callback = window;
  music.from = MciMakeTmsf(1, 0, 0, 0);
  music.to = MciMakeTmsf(2, 0, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Notices.clear();
    Format(id, MCI_FORMAT_TMSF);
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, &music), 0u);
    HeadlessAdvanceClock(100);
    Format(id, c.format);
    MciParams play;
    play.callback = window;
    play.from = c.from;
    play.to = c.to;
    EXPECT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO | MCI_PLAY_QUEUED, &play),
              MCIERR_OUTOFRANGE);
    EXPECT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, &play), MCIERR_OUTOFRANGE);
    HeadlessAdvanceClock(100);
    Pump();
    EXPECT_TRUE(Notices.empty());
    DWORD mode = 0;
    ASSERT_EQ(Status(id, MCI_STATUS_MODE, 0, &mode), 0u);
    EXPECT_EQ(mode, MCI_MODE_PLAY);
    ASSERT_EQ(mciSendCommand(id, MCI_STOP, MCI_WAIT, nullptr), 0u);
    Pump();
  }
  EXPECT_EQ(mciSendCommand(id, MCI_CLOSE, 0, nullptr), 0u);
}

// A queued play replaced by another after the drive's reader has gone on
// into it (partly, or to its end): at the seam the new play is heard, all
// of it and nothing of the one it replaced, and each play gets one notice.
TEST_F(CdDevice, AReplacedQueuedPlayIsNotHeard) {
  ASSERT_TRUE(CdDriveSetSource(WriteCdImage(dir, "disc", tracks).c_str()));
  struct Case {
    const char* what;
    DWORD replacedTo;  // the end of the queued play that is replaced (it starts at track 2)
    bool readToItsEnd;  // the reader has read all of it before the replacement
  } cases[] = {
      {"the reader inside the replaced play", MciMakeTmsf(3, 0, 0, 0), false},
      {"the reader through the replaced play", MciMakeTmsf(2, 0, 0, 20), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Notices.clear();
    MCIDEVICEID id = Open();
    Format(id, MCI_FORMAT_TMSF);
    AudioCaptureEnable(true);
    MciParams running, replaced, next;
    running.callback = replaced.callback = next.callback = window;
    running.from = MciMakeTmsf(1, 0, 0, 0);
    running.to = MciMakeTmsf(2, 0, 0, 0);
    replaced.from = MciMakeTmsf(2, 0, 0, 0);
    replaced.to = c.replacedTo;
    next.from = MciMakeTmsf(3, 0, 0, 0);
    next.to = MciMakeTmsf(4, 0, 0, 0);
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, &running), 0u);
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO | MCI_PLAY_QUEUED, &replaced), 0u);
    // Track 1 fits the ring with room to spare: the reader goes on into the
    // queued play at once.
    for (int waited = 0;; waited++) {
      CdReaderPlace at = CdStreamReaderPlace();
      if (c.readToItsEnd ? at.done && at.next == 95 : at.next > 75) break;
      ASSERT_LT(waited, 20000) << "the reader stays at " << at.next;
      usleep(1000);
    }
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO | MCI_PLAY_QUEUED, &next), 0u);
    for (int ms = 0; ms < 2500 && Notices.size() < 3; ms += 20) {
      HeadlessAdvanceClock(20);
      Pump();
    }
    HeadlessAdvanceClock(200);  // and the silence after
    std::vector<int16_t> mix;
    AudioCaptureTake(&mix);
    AudioCaptureEnable(false);
    ASSERT_EQ(Notices.size(), 3u);
    EXPECT_EQ(Notices[0].first, MCI_NOTIFY_ABORTED);     // the replaced play, when it was replaced
    EXPECT_EQ(Notices[1].first, MCI_NOTIFY_SUCCESSFUL);  // track 1 at the seam
    EXPECT_EQ(Notices[2].first, MCI_NOTIFY_SUCCESSFUL);  // track 3 at its end
    // From the first sound on: a second of track 1's tone, then a second of
    // track 3's from its start, then silence.
    size_t first = 0;
    while (first < mix.size() / 2 && mix[2 * first] == 0) first++;
    ASSERT_GE(mix.size() / 2, first + 88200 + 4410);
    size_t wrong = 0;
    for (size_t k = 0; k < 88200 + 4410; k++) {
      int track = k < 44100 ? 1 : 3;
      size_t n = k < 44100 ? k : k - 44100;
      int p = CdTrackPeriod(track);
      int16_t want = k >= 88200 ? 0 : (int16_t)((int)(n % p) < p / 2 ? 8000 : -8000);
      wrong += mix[2 * (first + k)] != want || mix[2 * (first + k) + 1] != want;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_NEAR(MeasuredPeriod(mix.data() + 2 * (first + 44100), 40000), CdTrackPeriod(3), 0.5);
    mciSendCommand(id, MCI_CLOSE, 0, nullptr);
    Pump();
  }
}

TEST_F(CdDevice, DamagedImagesOfferNoDisc) {
  std::string good = CdImageSheet("disc.bin", tracks);
  WriteCdImage(dir, "disc", tracks);
  struct Case {
    const char* why;
    std::string sheet;
  } cases[] = {
      {"tracks out of order", "FILE \"disc.bin\" BINARY\nTRACK 02 AUDIO\nINDEX 01 00:00:00\nTRACK 01 AUDIO\nINDEX 01 00:01:00\n"},
      {"starts not rising", "FILE \"disc.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:02:00\nTRACK 02 AUDIO\nINDEX 01 00:01:00\n"},
      {"no INDEX 01", "FILE \"disc.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 00 00:00:00\n"},
      {"seconds out of range", "FILE \"disc.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:61:00\n"},
      {"past the image", "FILE \"disc.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 09:00:00\n"},
      {"missing binary", "FILE \"other.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"},
      {"binary outside the folder", "FILE \"../disc.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"},
      {"no tracks", "FILE \"disc.bin\" BINARY\n"},
      {"not a sheet", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 18)},
      {"data only", "FILE \"disc.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"},
  };
  for (const Case& c : cases) {
    std::ofstream(dir + "/bad.cue", std::ios::binary) << c.sheet;
    ASSERT_TRUE(CdDriveSetSource((dir + "/bad.cue").c_str()));
    EXPECT_EQ(GetDriveTypeA("D:\\"), DRIVE_CDROM) << c.why;
    MCIDEVICEID id = Open();
    DWORD v = 99;
    EXPECT_EQ(Status(id, MCI_STATUS_NUMBER_OF_TRACKS, 0, &v), MCIERR_DEVICE_NOT_READY) << c.why;
    EXPECT_EQ(Status(id, MCI_STATUS_MEDIA_PRESENT, 0, &v), 0u);
    EXPECT_EQ(v, 0u) << c.why;
    MciParams play;
    EXPECT_EQ(mciSendCommand(id, MCI_PLAY, 0, &play), MCIERR_DEVICE_NOT_READY) << c.why;
    mciSendCommand(id, MCI_CLOSE, 0, nullptr);
  }
  // The good sheet in the same place reads.
  std::ofstream(dir + "/bad.cue", std::ios::binary) << good;
  MCIDEVICEID id = Open();
  DWORD v = 0;
  EXPECT_EQ(Status(id, MCI_STATUS_NUMBER_OF_TRACKS, 0, &v), 0u);
  EXPECT_EQ(v, 3u);
}

TEST_F(CdDevice, OtherDrivesAndNoDrive) {
  MciParams p;
  p.deviceType = "cdaudio";
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, &p), MCIERR_INVALID_DEVICE_NAME);
  EXPECT_NE(GetDriveTypeA("D:\\"), DRIVE_CDROM);
  ASSERT_TRUE(CdDriveSetSource(WriteCdImage(dir, "disc", tracks).c_str()));
  p.element = "E:";
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, &p), MCIERR_INVALID_DEVICE_NAME);
  p.element = "d:\\";
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, &p), 0u);
  // Without an element the layer picks the drive.
  MCIDEVICEID id = Open(nullptr);
  EXPECT_NE(id, 0u);
}

TEST_F(CdDevice, ASheetNamedApartFromItsData) {
  WriteCdImage(dir, "data file", tracks);
  std::ofstream(dir + "/Game.cue") << CdImageSheet("data file.bin", tracks);
  ASSERT_TRUE(CdDriveSetSource((dir + "/Game.cue").c_str()));
  MCIDEVICEID id = Open();
  DWORD v = 0;
  ASSERT_EQ(Status(id, MCI_STATUS_NUMBER_OF_TRACKS, 0, &v), 0u);
  EXPECT_EQ(v, 3u);
  Format(id, MCI_FORMAT_TMSF);
  AudioCaptureEnable(true);
  MciParams play;
  play.from = MciMakeTmsf(3, 0, 0, 0);
  ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_FROM, &play), 0u);
  HeadlessAdvanceClock(500);
  std::vector<int16_t> mix;
  AudioCaptureTake(&mix);
  ASSERT_GE(mix.size(), 2u * 20000);
  EXPECT_NEAR(MeasuredPeriod(mix.data(), 20000), CdTrackPeriod(3), 0.5);
}

TEST(CueSheet, KeepsTracksAndPregaps) {
  const char* text =
      "\xEF\xBB\xBFREM COMMENT x\r\nTITLE \"a b\"\r\nFILE \"my disc.bin\" BINARY\r\n"
      "  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
      "  TRACK 02 AUDIO\r\n    FLAGS DCP\r\n    INDEX 00 00:10:00\r\n    INDEX 01 00:12:00\r\n";
  CueSheet s;
  ASSERT_TRUE(CueParse(text, strlen(text), &s));
  ASSERT_EQ(s.files.size(), 1u);
  EXPECT_EQ(s.files[0], "my disc.bin");
  ASSERT_EQ(s.tracks.size(), 2u);
  EXPECT_FALSE(s.tracks[0].audio);
  EXPECT_TRUE(s.tracks[1].audio);
  EXPECT_EQ(s.tracks[1].start, 900u);
  EXPECT_EQ(s.tracks[1].pregap, 150u);
  CueDisc disc;
  EXPECT_TRUE(CueLayout(s, {901ull * 2352}, &disc));
  EXPECT_FALSE(CueLayout(s, {900ull * 2352}, &disc));
  // Refused forms, each with the line to blame (0: the sheet as a whole).
  struct Bad {
    const char* text;
    int line;
  } bad[] = {
      {"FILE \"a.bin\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", 1},
      {"FILE \"a.bin\" BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n", 2},
      {"FILE \"a.bin\" BINARY\nFILE \"b.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", 1},
      {"FILE \"a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", 1},
      {"FILE \"a.bin\" BINARY\nTRACK 00 AUDIO\nINDEX 01 00:00:00\n", 2},
      {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:75\n", 3},
      {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nBOGUS\n", 4},
      {"FILE \"a.bin\" BINARY\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\nPREGAP 00:02:00\r\n", 4},
      {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nPOSTGAP 00:02:00\nINDEX 01 00:00:00\n", 3},
      {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 03 AUDIO\nINDEX 01 00:01:00\n", 4},
      {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:05:00\nTRACK 02 AUDIO\nINDEX 01 00:01:00\n", 4},
      {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\n\nTRACK 02 AUDIO\nINDEX 01 00:01:00\n", 2},
      {"FILE \"../a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", 1},
      {"FILE \"cd\\a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", 1},
      // A backslash after a whole double-byte character is a separator.
      {"FILE \"\x83\x5C\\a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", 1},
      // After a UTF-8 mark every backslash is one.
      {"\xEF\xBB\xBF" "FILE \"\x83\x5C.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", 1},
      {"TRACK 01 AUDIO\nINDEX 01 00:00:00\n", 1},
      {"REM nothing\n", 0},
  };
  for (const Bad& b : bad) {
    CueError why;
    EXPECT_FALSE(CueParse(b.text, strlen(b.text), &s, &why)) << b.text;
    EXPECT_EQ(why.line, b.line) << b.text << why.reason;
    EXPECT_FALSE(why.reason.empty()) << b.text;
  }
}

// Sheets written on another system name their files as it spells them: in
// another case, in Shift-JIS (where a character's second byte may be the
// backslash, as in ソ and 表), or in UTF-8 after a byte-order mark. The
// drive finds each file beside the sheet as Windows would and plays it.
TEST_F(CdDevice, SheetsNameTheirFilesAsWindowsSpellsThem) {
  struct Case {
    const char* hostName;   // UTF-8, as the files lie here
    std::string sheetName;  // as the sheet writes it
    bool utf8Mark;
  } cases[] = {
      {"game.bin", "GAME.BIN", false},
      {"Game.Bin", "game.bin", false},
      {(const char*)u8"ソ表.bin", "\x83\x5C\x95\x5C.bin", false},
      {(const char*)u8"ソ表ｇａｍｅ.BIN", "\x83\x5C\x95\x5C\x82\x66\x82\x60\x82\x6C\x82\x64.bin", false},
      {(const char*)u8"ソ表.bin", (const char*)u8"ソ表.bin", true},
      {(const char*)u8"ソ表.bin", (const char*)u8"ソ表.BIN", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    std::string sub = dir + "/disc" + std::to_string(n++);
    std::filesystem::create_directories(sub);
    WriteCdImage(sub, "made", tracks);
    std::filesystem::rename(sub + "/made.bin", sub + "/" + c.hostName);
    std::ofstream(sub + "/disc.cue", std::ios::binary) << (c.utf8Mark ? "\xEF\xBB\xBF" : "")
                                                        << CdImageSheet(c.sheetName, tracks);
    ASSERT_TRUE(CdDriveSetSource((sub + "/disc.cue").c_str()));
    MCIDEVICEID id = Open();
    DWORD v = 0;
    ASSERT_EQ(Status(id, MCI_STATUS_NUMBER_OF_TRACKS, 0, &v), 0u);
    EXPECT_EQ(v, 3u);
    Format(id, MCI_FORMAT_TMSF);
    AudioCaptureEnable(true);
    MciParams play;
    play.from = MciMakeTmsf(3, 0, 0, 0);
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_FROM, &play), 0u);
    HeadlessAdvanceClock(500);
    std::vector<int16_t> mix;
    AudioCaptureTake(&mix);
    ASSERT_GE(mix.size(), 2u * 20000);
    EXPECT_NEAR(MeasuredPeriod(mix.data(), 20000), CdTrackPeriod(3), 0.5);
    mciSendCommand(id, MCI_CLOSE, 0, nullptr);
  }
}

// Sheets as rips have them: one file a track with the gaps inside the files
// (INDEX 00) or given as PREGAP, keywords in lower case, a gap kept at the
// end of the file before. The table shows each track where a disc has it
// (a gap belongs before its track's INDEX 01), and a play of a track is
// heard from its own file for the table's length.
TEST_F(CdDevice, SheetsOfOneFileATrackWithGaps) {
  // A data track of 3 s, then audio of 2 s and 1 s; gaps of 2 s.
  std::vector<CdImageTrack> disc = {{225, false}, {150, true}, {75, true}};
  struct Case {
    CdGapStyle gaps;
    bool lower;
  } cases[] = {{CdGapStyle::None, false}, {CdGapStyle::InFile, false}, {CdGapStyle::Command, false},
               {CdGapStyle::InFile, true}, {CdGapStyle::Command, true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    std::string name = "rip" + std::to_string(n++);
    ASSERT_TRUE(CdDriveSetSource(WriteCdImagePerTrack(dir, name, disc, c.gaps, 150, c.lower).c_str()));
    MCIDEVICEID id = Open();
    DWORD v = 0;
    ASSERT_EQ(Status(id, MCI_STATUS_NUMBER_OF_TRACKS, 0, &v), 0u);
    ASSERT_EQ(v, 3u);
    uint32_t gap = c.gaps == CdGapStyle::None ? 0 : 150;
    // Starts on the disc (INDEX 01) and lengths up to the next start.
    uint32_t starts[3] = {0, 225 + gap, 225 + gap + 150 + gap};
    uint32_t lengths[3] = {225 + gap, 150 + gap, 75};
    Format(id, MCI_FORMAT_FRAMES);
    for (int t = 0; t < 3; t++) {
      ASSERT_EQ(Status(id, MCI_STATUS_POSITION, t + 1, &v), 0u);
      EXPECT_EQ(v, starts[t] + 150) << "track " << t + 1;
      ASSERT_EQ(Status(id, MCI_STATUS_LENGTH, t + 1, &v), 0u);
      EXPECT_EQ(v, lengths[t]) << "track " << t + 1;
    }
    // Track 2 from its start to track 3: its tone, then the gap's silence,
    // and the end notice after the table's length.
    Format(id, MCI_FORMAT_TMSF);
    AudioCaptureEnable(true);
    Notices.clear();
    MciParams play;
    play.callback = window;
    play.from = MciMakeTmsf(2, 0, 0, 0);
    play.to = MciMakeTmsf(3, 0, 0, 0);
    ASSERT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, &play), 0u);
    DWORD played = 0;
    while (Notices.empty() && played < 10000) {
      HeadlessAdvanceClock(20);
      played += 20;
      Pump();
    }
    std::vector<int16_t> mix;
    AudioCaptureTake(&mix);
    AudioCaptureEnable(false);
    ASSERT_EQ(Notices.size(), 1u);
    EXPECT_EQ(Notices[0].first, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_NEAR((double)played, lengths[1] * 1000.0 / 75, 60.0);
    ASSERT_GE(mix.size(), 2u * 88200);
    EXPECT_NEAR(MeasuredPeriod(mix.data(), 80000), CdTrackPeriod(2), 0.5);
    if (gap) {
      // The last second of the play is the gap before track 3.
      size_t frames = mix.size() / 2, quiet = 0;
      for (size_t i = frames - 44100; i < frames - 4410; i++) quiet += mix[2 * i] == 0;
      EXPECT_GT(quiet, 39000u);
    }
    mciSendCommand(id, MCI_CLOSE, 0, nullptr);
  }
  // The gap at the end of the file before (INDEX 00 there, INDEX 01 at the
  // start of the next file) also belongs before track 2.
  WriteCdImagePerTrack(dir, "app", disc, CdGapStyle::None);
  std::ofstream(dir + "/app.cue") << "FILE \"app01.bin\" BINARY\n TRACK 01 MODE1/2352\n  INDEX 01 00:00:00\n"
                                     " TRACK 02 AUDIO\n  INDEX 00 00:01:00\nFILE \"app02.bin\" BINARY\n"
                                     "  INDEX 01 00:00:00\nFILE \"app03.bin\" BINARY\n TRACK 03 AUDIO\n"
                                     "  INDEX 01 00:00:00\n";
  ASSERT_TRUE(CdDriveSetSource((dir + "/app.cue").c_str()));
  MCIDEVICEID id = Open();
  Format(id, MCI_FORMAT_FRAMES);
  DWORD v = 0;
  ASSERT_EQ(Status(id, MCI_STATUS_POSITION, 2, &v), 0u);
  EXPECT_EQ(v, 225u + 150);
  ASSERT_EQ(Status(id, MCI_STATUS_LENGTH, 3, &v), 0u);
  EXPECT_EQ(v, 75u);
}

// A sheet that cannot play is told about when it is given, with its line.
TEST_F(CdDevice, ARefusedSheetSaysWhyWithItsLine) {
  struct Case {
    std::string sheet, said;
  } cases[] = {
      {"FILE \"d.bin\" BINARY\nTRACK 01 AUDIO\n  INDEX 01 00:00:00\n  INDEX 01 00:01:00\n", "line 4: INDEX"},
      {"FILE \"none.bin\" BINARY\nTRACK 01 AUDIO\n  INDEX 01 00:00:00\n", "line 1: FILE \"none.bin\""},
      {"FILE \"d.bin\" BINARY\nTRACK 01 AUDIO\n  INDEX 01 00:00:00\nTRACK 02 AUDIO\n  INDEX 01 09:00:00\n",
       "line 4: TRACK 02"},
      {"FILE \"d.bin\" MP3\nTRACK 01 AUDIO\n  INDEX 01 00:00:00\n", "line 1: FILE of type MP3"},
  };
  WriteCdImage(dir, "d", tracks);
  for (const Case& c : cases) {
    std::ofstream(dir + "/bad.cue", std::ios::trunc) << c.sheet;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(CdDriveSetSource((dir + "/bad.cue").c_str()));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
    EXPECT_NE(err.find("bad.cue"), std::string::npos) << err;
    MCIDEVICEID id = Open();
    DWORD v = 0;
    EXPECT_EQ(Status(id, MCI_STATUS_NUMBER_OF_TRACKS, 0, &v), MCIERR_DEVICE_NOT_READY);
    mciSendCommand(id, MCI_CLOSE, 0, nullptr);
  }
  // A good sheet says nothing.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(CdDriveSetSource(WriteCdImage(dir, "good", tracks).c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
