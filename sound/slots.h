// The 256 sound slots: each empty or owning one complete RIFF WAVE image in
// memory (a file as loaded, or the image LoadWave built from an Ogg or a
// packed file). LoadWave fills them; channels and the wave commands read them.
#pragma once
#include <vector>

#include "platform/wintypes.h"

constexpr int SoundSlotCount = 256;

struct SoundImage {
  std::vector<BYTE> bytes;  // the image, possibly with spare zero bytes behind it
  DWORD size = 0;           // bytes of the image itself; 0 = empty slot
};

// Slot `slot` (0-255); an empty image for numbers outside the table.
const SoundImage& SoundSlot(int slot);
// Frees the slot's image, then gives it `image` (moved).
void SoundSlotTake(int slot, SoundImage&& image);
void SoundSlotFree(int slot);
// Start-up and shutdown.
void ClearSoundSlots();
void FreeSoundSlots();
