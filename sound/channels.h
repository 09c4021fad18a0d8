// The four sound channels and the sound mode. With the mixer started
// (SoundMode -1) each channel owns one mixer buffer holding its whole
// decoded sound; otherwise sounds play one at a time through the
// sndPlaySound voice, filtered by a priority rule. Channel numbers are 0-3;
// other numbers are ignored.
#pragma once
#include <cstdint>

#include "platform/audio/mixer.h"

constexpr int SoundChannelCount = 4;

// 0 not started (sounds go through the voice), -1 ready, 1 switched off.
extern int SoundMode;

struct SoundChannel {
  uint8_t slot;       // the slot named by the channel's last load
  int32_t source;     // 0 none, 1 a slot, 2 a file
  SoundBuffer buffer;  // 0 none
  uint64_t lengthMs;  // play length of the sound in the buffer
};

// Read-only view of a channel (tests, the stream start); null outside 0-3.
const SoundChannel* SoundChannelOf(int channel);

void ClearSoundTables();
void DisableDirectSound();
// Back to the start value 0 (a fresh engine in tests).
void ResetSoundMode();
int GetSoundMode();
void SetDsLevelIndex(int index);
int GetDsLevelIndex();
void SetDsLocalFocus(int flag);
int GetDsLocalFocus();
DWORD GetSoundBufferFlags();
void SetMuteWait(DWORD ms);
DWORD GetMuteWait();
void SetSoundPriority(int32_t rule, int32_t threshold);

// 1 ready or switched off, 0 failed (SoundMode stays 0).
int InitDirectSound(HWND window);
void ShutdownDirectSound();

void LoadChannelFromSlot(int channel, int slot);
void PlaySoundChannel(int channel, DWORD flags, int32_t priority, int32_t volumeSource, int32_t volumeArgument,
                      LONG pan);
void StopSoundChannel(int channel);
void StopAllSoundChannels();
void FreeSoundChannel(int channel);
void FreeAllSoundChannels();
void ReleaseSoundChannel(int channel);
void MuteAndWait(SoundBuffer buffer);
int SetChannelVolume(int channel);
DWORD GetSoundLength(int channel);
int IsSoundPlaying(int channel);
// Stops the voice (shutdown).
void SilenceSndPlaySound();

// For the file loaders: record the channel's load and put a decoded buffer
// into it. The loaders own their buffer until they hand it over.
void SetChannelSource(int channel, int slot, int32_t source);
void SetChannelBuffer(int channel, SoundBuffer buffer, uint64_t lengthMs);
// Before a load: stops the channel's buffer (muting first when it plays),
// releases it, and takes the length to 0 until the load succeeds.
void DropChannelBuffer(int channel);
// The start of a play, shared with the stream start: silent while
// starting, a lost buffer dropped, then the volume source, play, volume
// and pan. 0 played, -1 the buffer was lost.
int StartChannelBuffer(int channel, DWORD flags, int32_t volumeSource, int32_t volumeArgument, LONG pan);
// The level the last start was granted (1-4), 0 before any.
DWORD GetDsChosenLevel();
