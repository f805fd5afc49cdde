#pragma once
// Our own seeded generator (PCG32): the same seed gives the same draws on every machine,
// which the computer opponent and the training dummy rely on. Never use std:: distributions
// where a result must repeat.
#include <cstdint>

namespace eng {

class Rng {
 public:
  explicit Rng(std::uint64_t seed = 0) { set_seed(seed); }
  void set_seed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }
  std::uint64_t state() const { return state_; }
  void set_state(std::uint64_t s) { state_ = s; }

  std::uint32_t randi();
  // Inclusive range; lo > hi is swapped.
  std::int64_t randi_range(std::int64_t lo, std::int64_t hi);
  // [0, 1)
  double randf();
  double randf_range(double lo, double hi) { return lo + (hi - lo) * randf(); }

 private:
  std::uint64_t seed_ = 0;
  std::uint64_t state_ = 0;
  static constexpr std::uint64_t INC = 1442695040888963407ULL;
};

// A clock-seeded generator for visual variety only (sparks, shake, weather, sound variants).
Rng& visual_rng();

}  // namespace eng
