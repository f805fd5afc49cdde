/*
 * Computes sine arcs in integers by linear interpolation in a quarter-turn table; num / den counts
 * quarter turns, clamped to 0..2.
 */
#include "game/fight/sim/trig.h"

#include <algorithm>

namespace game::fight::trig {

std::int64_t sine_micro(std::int64_t num, std::int64_t den) {
  if (den <= 0) return 0;
  num = std::clamp<std::int64_t>(num, 0, 2 * den);
  if (num > den) num = 2 * den - num;  // the second quarter mirrors the first
  std::int64_t pos = num * QUARTER_STEPS;
  std::int64_t i = pos / den;
  std::int64_t frac = pos % den;
  // The peak, num == den, returns here, before i + 1 could index past QUARTER_STEPS.
  if (i >= QUARTER_STEPS) return QUARTER_SINE[QUARTER_STEPS];
  std::int64_t a = QUARTER_SINE[static_cast<std::size_t>(i)], b = QUARTER_SINE[static_cast<std::size_t>(i + 1)];
  return a + (b - a) * frac / den;
}

int quarter_sine(int amplitude, std::int64_t num, std::int64_t den) {
  return static_cast<int>(amplitude * sine_micro(num, den) / ONE);
}

// 3 / 4 becomes 6 / 4, which the mirror folds back to 2 / 4.
int half_sine(int amplitude, std::int64_t num, std::int64_t den) { return quarter_sine(amplitude, 2 * num, den); }

}  // namespace game::fight::trig
