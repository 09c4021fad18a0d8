// Inside platform/audio only: what the mixer's files share.
#pragma once
#include <mutex>

#include "platform/wintypes.h"

// Held by every mix pass and every buffer change.
extern std::recursive_mutex MixLock;
// The device (true) or the clock (false) pulls the mix.
void MixerSetDeviceDrives(bool on);
// A rate the headless wave device refuses (0: none).
DWORD MixerRefusedRate();
// Stops and forgets the sndPlaySound voice.
void VoiceReset();
