// Auto-reset events that the mixer signals at buffer positions and that
// sound threads wait on. An event lives as long as anyone holds it, so a
// buffer that keeps playing after its stream ended still signals a live one.
#pragma once
#include <memory>

#include "platform/wintypes.h"

struct AudioEventState;
using AudioEvent = std::shared_ptr<AudioEventState>;

AudioEvent AudioEventCreate();
void AudioEventSet(const AudioEvent& event);
// Waits until one of `count` events is set and resets it; the lowest index
// wins when several are. Returns its index, or -1 after `ms` (0xFFFFFFFF: no
// limit). Real time, also in headless runs: the signaller is another thread.
int AudioEventWaitAny(const AudioEvent* events, int count, DWORD ms);
// 1 when set (without resetting it).
int AudioEventIsSet(const AudioEvent& event);
