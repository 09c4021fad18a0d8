// The MIDI player: one device at a time, a fresh one for every play and
// every repeat.
#include "sound/midi_music.h"

#include <cstring>

#include "graphics/window_surface.h"
#include "platform/media/mci.h"
#include "sound/media_lookup.h"

MidiPlayerState MidiPlayer;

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
  }
  return 1;
}

void MidiClose() {
  MidiPlayer.playing = 0;
  if (MidiPlayer.device) {
    mciSendCommand(MidiPlayer.device, MCI_CLOSE, 0, nullptr);
    MidiPlayer.device = 0;
  }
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
  MidiClose();
  if (MidiPlayer.repeat == 1) return;
  if (MidiPlayer.repeat != 0) MidiPlayer.repeat--;
  MidiOpenPlay(MidiPlayer.path);
}

void MidiPlayerReset() { MidiPlayer = MidiPlayerState{}; }
