#pragma once
// The computer opponent's character profiles: biases of aggression, zoning, jumping and poking
// (in thousandths) and the motions of the character's own specials and supers.
#include <array>
#include <string_view>

namespace game::fight {

struct AiExtra {
  std::string_view motion;
  int button = -1;  // input action index
  int min_distance = 0;
  int max_distance = 0;
  int weight = 0;  // millionths
};

struct AiProfile {
  std::string_view key;
  int aggro = 1000, zone = 1000, jump = 1000, poke = 1000;  // thousandths
  std::string_view fireball;                                // motion, empty for none
  std::array<int, 2> fireball_buttons{-1, -1};              // -1 past the last
  int dp = -1;
  std::array<AiExtra, 3> extras{};  // empty motion past the last
  std::string_view s3;
  std::string_view s4;

  int fireball_button_count() const;
  int extra_count() const;
};

namespace ai_profiles {
const std::array<AiProfile, 5>& profiles();
// Any key not in the table plays the first fighter's profile.
const AiProfile& for_key(std::string_view key);
}  // namespace ai_profiles

}  // namespace game::fight
