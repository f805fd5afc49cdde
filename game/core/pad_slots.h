#pragma once
// Which gamepad each of the two players owns, and from that which keyboard keys and pads feed
// each player's actions. A pad is claimed by its first press and freed when unplugged.
#include <array>

namespace game {

class PadSlots {
 public:
  // The slot the device's press claims (0 or 1), or -1: a device that already owns a slot and
  // a press with no free slot claim nothing. With the touch interface player 2 is served first
  // (player 1 plays on the screen).
  int claim(int device, bool touch_ui);
  // The slot the device owned, now free, or -1.
  int release(int device);
  void clear() { owner_ = {-1, -1}; }

  int owner(int p) const { return owner_[static_cast<std::size_t>(p & 1)]; }
  bool owns_pad(int p) const { return owner(p) >= 0; }
  int slot_of(int device) const;
  // Whose keys feed player p: its own, except that player 2 borrows player 1's keys while
  // player 1 is on a pad and player 2 is not.
  int key_source(int p) const;
  // Whether player p's actions carry keys: without a pad, and for player 1 also while player 2
  // holds a pad (the one keyboard then serves player 1).
  bool keys_bound(int p) const;

 private:
  std::array<int, 2> owner_ = {-1, -1};
};

}  // namespace game
