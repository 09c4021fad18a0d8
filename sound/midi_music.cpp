// The MIDI player: one device at a time, a fresh one for every play and
// every repeat. While more plays are to come, the next repeat's device is
// opened ahead and its play queued behind the running one, so the music
// goes on from the end to the start without a gap; the running play's
// notice then finds the repeat already playing, closes the device that
// ended and counts the repeat as a reopen would. A repeat that could not
// be queued in time is opened by the notice as before.
#include "sound/midi_music.h"

#include <cstring>

#include "graphics/window_surface.h"
#include "platform/media/mci.h"
#include "sound/media_lookup.h"

MidiPlayerState MidiPlayer;

// The device of the queued repeat, 0 when none.
static UINT NextDevice = 0;

static void CloseNext() {
  if (!NextDevice) return;
  mciSendCommand(NextDevice, MCI_CLOSE, 0, nullptr);
  NextDevice = 0;
}

static void QueueRepeat(const char* path) {
  if (!MidiPlayer.playing || NextDevice || MidiPlayer.repeat == 1) return;
  MciParams open;
  open.deviceType = "sequencer";
  open.element = path;
  if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, &open)) return;
  MciParams play;
  play.callback = MainWindowHandle();
  if (mciSendCommand(open.deviceId, MCI_PLAY, MCI_NOTIFY | MCI_PLAY_QUEUED, &play)) {
    mciSendCommand(open.deviceId, MCI_CLOSE, 0, nullptr);
    return;
  }
  NextDevice = open.deviceId;
}

int PlayMciMidiFIle(const char* name, int repeat) {
  char found[sizeof MidiPlayer.path];
  if (!FindMediaFile(name, found, sizeof found)) return 0;
  MidiPlayer.repeat = repeat;
  memcpy(MidiPlayer.path, found, sizeof found);
  return MidiOpenPlay(MidiPlayer.path);
}

int MidiOpenPlay(const char* path) {
  MidiClose();
  MciParams open;
  open.deviceType = "sequencer";
  open.element = path;
  if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, &open)) return 1;
  MidiPlayer.device = open.deviceId;
  MciParams play;
  play.callback = MainWindowHandle();
  if (mciSendCommand(MidiPlayer.device, MCI_PLAY, MCI_NOTIFY, &play)) {
    mciSendCommand(MidiPlayer.device, MCI_CLOSE, 0, nullptr);
    MidiPlayer.device = 0;
  } else {
    MidiPlayer.playing = 1;
    QueueRepeat(path);
  }
  return 1;
}

void MidiClose() {
  MidiPlayer.playing = 0;
  if (MidiPlayer.device) {
    mciSendCommand(MidiPlayer.device, MCI_CLOSE, 0, nullptr);
    MidiPlayer.device = 0;
  }
  CloseNext();
}

int MidiIsPlaying() { return MidiPlayer.playing; }

void MidiOnNotify(uintptr_t wParam, intptr_t lParam) {
  UINT code = (UINT)wParam;
  if (!MidiPlayer.device || (UINT)(lParam & 0xFFFF) != MidiPlayer.device || !MidiPlayer.playing) return;
  // A play the synthesizer could not finish ends without repeats.
  if (code == MCI_NOTIFY_FAILURE) {
    MidiClose();
    return;
  }
  if (code != MCI_NOTIFY_SUCCESSFUL && code != MCI_NOTIFY_ABORTED) return;
  if (code == MCI_NOTIFY_SUCCESSFUL && NextDevice) {
    // The queued repeat plays on from the seam on its own device.
    mciSendCommand(MidiPlayer.device, MCI_CLOSE, 0, nullptr);
    MidiPlayer.device = NextDevice;
    NextDevice = 0;
    if (MidiPlayer.repeat != 0) MidiPlayer.repeat--;
    QueueRepeat(MidiPlayer.path);
    return;
  }
  MidiClose();
  if (MidiPlayer.repeat == 1) return;
  if (MidiPlayer.repeat != 0) MidiPlayer.repeat--;
  MidiOpenPlay(MidiPlayer.path);
}

void MidiPlayerReset() {
  MidiPlayer = MidiPlayerState{};
  NextDevice = 0;
}
