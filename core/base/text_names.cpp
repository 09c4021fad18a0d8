// Names of the texts and files the script last used.
#include "core/base/text_names.h"
#include "platform/kernel/sjis.h"

#include <cstring>

// Keeps one fixed-size, terminated name per slot; SetTextName ignores a slot number out of range.
char TextNameSlots[TextNameSlotCount][TextNameSize];

void SetTextName(int slot, const char* name) {
  if (slot < 0 || slot >= TextNameSlotCount) return;
  char* dest = TextNameSlots[slot];
  size_t len = 0;
  while (name[len]) {
    size_t step = IsSjisLead((unsigned char)name[len]) && name[len + 1] ? 2 : 1;
    // The last byte is kept for the terminator: with 258 bytes taken, a double-byte character is
    // dropped whole.
    if (len + step > TextNameSize - 1) break;
    len += step;
  }
  std::memmove(dest, name, len);
  dest[len] = 0;
}

void ClearTextNames() {
  for (int slot = 0; slot < TextNameSlotCount; slot++)
    if (slot != NameSo4File) TextNameSlots[slot][0] = 0;
}
