#pragma once
// The ten canonical player actions and their bits in a side's input word, written once: bit i is
// ACTIONS[i] held, bit PRESSED_SHIFT + i the same action pressed since the side's previous tick.
// The held bits are what online play exchanges, so this order is part of the protocol.
#include <array>
#include <cstdint>
#include <string_view>

namespace game::fight {

using InputWord = std::uint32_t;

namespace input {

inline constexpr int LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3, LP = 4, MP = 5, HP = 6, LK = 7, MK = 8, HK = 9;
inline constexpr int COUNT = 10;
inline constexpr int PRESSED_SHIFT = 10;
inline constexpr InputWord HELD_MASK = (1u << COUNT) - 1;

// Canonical names carry the "p1_" prefix whichever player they serve.
inline constexpr std::array<std::string_view, COUNT> ACTIONS = {
    "p1_left", "p1_right", "p1_up", "p1_down", "p1_lp", "p1_mp", "p1_hp", "p1_lk", "p1_mk", "p1_hk"};

// The bit of a canonical action, -1 when it is not one.
constexpr int action_index(std::string_view action) {
  for (int i = 0; i < COUNT; ++i)
    if (ACTIONS[static_cast<std::size_t>(i)] == action) return i;
  return -1;
}

inline constexpr bool held(InputWord w, int a) { return (w >> a) & 1u; }
inline constexpr bool pressed(InputWord w, int a) { return (w >> (PRESSED_SHIFT + a)) & 1u; }

static_assert(action_index("p1_left") == LEFT && action_index("p1_right") == RIGHT && action_index("p1_up") == UP &&
              action_index("p1_down") == DOWN && action_index("p1_lp") == LP && action_index("p1_mp") == MP &&
              action_index("p1_hp") == HP && action_index("p1_lk") == LK && action_index("p1_mk") == MK &&
              action_index("p1_hk") == HK);

}  // namespace input
}  // namespace game::fight
