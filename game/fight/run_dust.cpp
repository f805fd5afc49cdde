/*
 * Plays a one-row sheet with its anchor pixel on the node's position, and spawn mirrors both shift
 * and art by facing.
 */
#include "game/fight/run_dust.h"

namespace game {

RunDust::RunDust() : SheetEffect("RunDust", SHEET, CELLS, 1, FPS) {
  set_centered(false);
  set_offset(-ANCHOR);
}

RunDust* RunDust::spawn(eng::Node& parent, eng::Vec2 feet, int facing, float size) {
  // A facing of 0 counts as right.
  const float f = facing < 0 ? -1.0f : 1.0f;
  auto* d = parent.add<RunDust>();
  d->set_position(feet + eng::Vec2{-22 * f, 6});  // behind the feet
  d->set_scale({size * f, size});
  d->set_self_modulate(eng::colors::WHITE.with_alpha(0.9f));
  d->set_z_index(9);
  return d;
}

}  // namespace game
