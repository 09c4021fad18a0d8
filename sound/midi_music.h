// MIDI music through the "sequencer" media device: a file found by the
// media lookup plays with an end notice and repeats (each repeat closes the
// device and opens it again); a file that cannot be opened or played is
// silently not heard.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

struct MidiPlayerState {
  UINT device = 0;  // 0 when closed
  int playing = 0;
  int repeat = 0;   // plays left: 1 the last, 0 endless
  char path[260] = {};
};
extern MidiPlayerState MidiPlayer;

// 0 when the file is not found, else 1.
int PlayMciMidiFIle(const char* name, int repeat);
// Opens and plays `path`; always 1.
int MidiOpenPlay(const char* path);
void MidiClose();
int MidiIsPlaying();
// The main window's MM_MCINOTIFY (wParam the code, lParam's low word the device).
void MidiOnNotify(uintptr_t wParam, intptr_t lParam);
// Back to the start values without touching the device (a fresh engine in tests).
void MidiPlayerReset();
