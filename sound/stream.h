// Streamed channels: a long RIFF PCM or packed ADPCM (mode 8) file starts
// playing after its first stretch is in the channel's buffer, and a thread
// of its own reads or decodes the rest ahead of the play position, woken by
// the buffer's position notifications.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// 0 playing (or dropped: the buffer was lost at play time); -1 failed, the
// channel left without a buffer.
int StreamChannelFromFile(const char* name, int channel, int slot, DWORD playFlags, int32_t priority,
                          int32_t volumeSource, int32_t volumeArgument, LONG pan);
// Ends the channel's stream thread (the buffer was stopped first, so it
// ends at once) and frees the stream's file and memory.
void StreamEnd(int channel);
// Start-up: forgets any stream state without waiting.
void StreamForget(int channel);
// Shutdown of the mixer: every stream ended.
void StreamShutdown();
// 1 while the channel's stream thread runs (tests).
int StreamThreadRunning(int channel);
// 1 when the thread has no refill pending or under way (tests on the
// virtual clock wait for it before moving the clock on).
int StreamIdle(int channel);
