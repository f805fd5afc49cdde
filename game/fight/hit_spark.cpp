/*
 * Sets the spark's size, tint, tilt and mirroring; setup() takes its scale from size_of().
 */
#include "game/fight/hit_spark.h"

#include <algorithm>
#include <array>
#include <numbers>

#include "engine/core/rng.h"

namespace game {

HitSpark::HitSpark() : SheetEffect("HitSpark", SHEET, CELLS, 1, FPS) { set_centered(true); }

float HitSpark::size_of(int strength, bool blocked) {
  static constexpr std::array<float, 4> SIZES{0.55f, 0.8f, 1.05f, 1.35f};
  // Strengths outside 0..3 take the nearest end: 5 reads 1.35, and a block shrinks that to about
  // 0.88.
  const float size = SIZES[static_cast<std::size_t>(std::clamp(strength, 0, 3))];
  return blocked ? size * 0.65f : size;
}

void HitSpark::setup(eng::Vec2 at, int strength, bool blocked, int facing) {
  set_position(at);
  const float size = size_of(strength, blocked);
  if (blocked) set_self_modulate(BLOCK_COLOR);
  // Mirrored through a negative x scale; a facing of 0 is not mirrored.
  set_scale({size * static_cast<float>(facing < 0 ? -1 : 1), size});
  const double deg = eng::visual_rng().randf_range(-20.0, 20.0);
  set_rotation(static_cast<float>(deg * std::numbers::pi / 180.0));
  set_z_index(30);
}

}  // namespace game
