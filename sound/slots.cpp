// The sound slot table (see slots.h).
#include "sound/slots.h"

// The table owns the images, and SoundSlot hands out a reference into it, so a later take or free
// of the same slot changes what an earlier reference shows.
static SoundImage Slots[SoundSlotCount];
static const SoundImage EmptyImage;

const SoundImage& SoundSlot(int slot) {
  if (slot < 0 || slot >= SoundSlotCount) return EmptyImage;
  return Slots[slot];
}

void SoundSlotTake(int slot, SoundImage&& image) {
  if (slot < 0 || slot >= SoundSlotCount) return;
  Slots[slot] = std::move(image);
}

void SoundSlotFree(int slot) {
  if (slot < 0 || slot >= SoundSlotCount) return;
  Slots[slot] = SoundImage{};
}

void ClearSoundSlots() { FreeSoundSlots(); }

void FreeSoundSlots() {
  for (auto& s : Slots) s = SoundImage{};
}
