/*
 * Keeps one device number per player, with -1 for a free slot, and derives from the two who gets
 * keys and pads.
 */
#include "game/core/pad_slots.h"

namespace game {

int PadSlots::slot_of(int device) const {
  // A negative number would otherwise match a free slot, which holds -1.
  if (device < 0) return -1;
  for (int p = 0; p < 2; ++p)
    if (owner_[static_cast<std::size_t>(p)] == device) return p;
  return -1;
}

int PadSlots::claim(int device, bool touch_ui) {
  if (device < 0 || slot_of(device) >= 0) return -1;
  int slot = -1;
  if (touch_ui && owner_[1] < 0)
    slot = 1;
  else if (owner_[0] < 0)
    slot = 0;
  else if (owner_[1] < 0)
    slot = 1;
  if (slot >= 0) owner_[static_cast<std::size_t>(slot)] = device;
  return slot;
}

int PadSlots::release(int device) {
  const int slot = slot_of(device);
  if (slot >= 0) owner_[static_cast<std::size_t>(slot)] = -1;
  return slot;
}

int PadSlots::key_source(int p) const {
  // Player 2's own keys return once player 2 claims a pad or player 1's is released.
  if (p == 1 && owns_pad(0) && !owns_pad(1)) return 0;
  return p;
}

bool PadSlots::keys_bound(int p) const {
  if (!owns_pad(p)) return true;
  return p == 0 && owns_pad(1);
}

}  // namespace game
