// Loading sounds: the kind of a file from its first bytes (Ogg, RIFF, or
// else the packed format), LoadWave turning any of them into a RIFF PCM
// image in a sound slot (converting 32 kHz and, on request, 22 kHz sounds
// to 44.1 kHz), LoadChannelFromFile putting a file straight into a
// channel's buffer, and the start-up probe of the wave device.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/wintypes.h"

enum SoundFileKind { SoundKindOgg, SoundKindRiff, SoundKindPacked };
SoundFileKind SoundKindOf(const BYTE* head, size_t size);

// 1 when the wave device plays 32000 Hz as it is (ProbeWave32k sets it).
extern int Wave32kSupported;
void SetWave32kSupported(int value);
// While not 0, 22050 Hz sounds stay as they are (start value 1).
extern int NoUpsample22k;
void SetNoUpsample22k(int value);

// 0 loaded; -1 failed after its error box and QuitProgram.
int LoadWave(int slot, const char* name);
// 0 loaded; -1 failed (the channel has no buffer), no box of its own.
int LoadChannelFromFile(const char* name, int channel, int slot);
UINT ProbeWave32k();

// LoadWave's work on an image already in memory (the fuzz harness and
// tests): builds the slot's image from `file` (`size` bytes, spare zero
// bytes behind them allowed). 0 built; 1 not loadable as a wave (no box);
// 2 an Ogg the decoder refused; 3 memory refused (after Cancel).
int BuildWaveImage(std::vector<BYTE>&& file, DWORD size, struct SoundImage* out);
