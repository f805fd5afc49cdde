/*
 * Advances a 64-bit linear congruential state and scrambles the previous state into 32 bits. Range
 * and float draws are built on randi(), so they move the same sequence.
 */
#include "engine/core/rng.h"

#include <chrono>

namespace eng {

void Rng::set_seed(std::uint64_t seed) {
  seed_ = seed;
  state_ = 0;
  randi();
  state_ += seed;
  randi();
}

std::uint32_t Rng::randi() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + INC;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::int64_t Rng::randi_range(std::int64_t lo, std::int64_t hi) {
  if (lo > hi) std::swap(lo, hi);
  std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
  if (span == 0 || span > 0xFFFFFFFFULL) {
    std::uint64_t v = (static_cast<std::uint64_t>(randi()) << 32) | randi();
    return span == 0 ? static_cast<std::int64_t>(v) : lo + static_cast<std::int64_t>(v % span);
  }
  // Rejection keeps the draw unbiased.
  std::uint32_t s = static_cast<std::uint32_t>(span);
  // This is 2^32 mod s. For s = 6 it is 4: draws 0 to 3 are repeated, leaving 4294967292 values, a
  // multiple of 6.
  std::uint32_t threshold = static_cast<std::uint32_t>(-s) % s;
  for (;;) {
    std::uint32_t r = randi();
    if (r >= threshold) return lo + static_cast<std::int64_t>(r % s);
  }
}

// Keeps 24 bits, so the largest result is 16777215/16777216, below 1.
double Rng::randf() { return static_cast<double>(randi() >> 8) / 16777216.0; }

Rng& visual_rng() {
  static Rng rng(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return rng;
}

}  // namespace eng
