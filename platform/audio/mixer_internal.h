// Inside platform/audio only: what the mixer's files share.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "platform/wintypes.h"

// Held by every mix pass and every buffer change.
extern std::recursive_mutex MixLock;
// The device (true) or the clock (false) pulls the mix.
void MixerSetDeviceDrives(bool on);
// A rate the headless wave device refuses (0: none).
DWORD MixerRefusedRate();
// Stops and forgets the sndPlaySound voice.
void VoiceReset();

// The host's mixer (alsa_mixer.cpp): the default card's simple-mixer
// elements that have a playback volume. Open gives their names (0: no card
// or no such element); values are 0-65535 across each element's range, and a
// value read back unchanged since the program wrote it is the value written.
int AlsaMixerOpen(std::vector<std::string>* names);
DWORD AlsaMixerGet(int element);
void AlsaMixerSet(int element, DWORD value);
// Starts a thread that reports elements changed by anyone (null stops it).
void AlsaMixerWatch(void (*changed)(int element));
void AlsaMixerClose();
// Keeps the ALSA library's own complaints (no card, no such device) off
// standard error, for SDL's use of it too: the program says it once.
void AlsaQuiet();
// The device volumes' extra virtual devices, forgotten.
void DeviceVolumesReset();
