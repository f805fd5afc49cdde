#include "game/fight/ground_dust.h"

namespace game {

GroundDust::GroundDust() : SheetEffect("GroundDust", SHEET, COLUMNS, ROWS, FPS) {
  set_centered(false);
  set_offset(-ANCHOR);
}

GroundDust* GroundDust::spawn(eng::Node& parent, eng::Vec2 feet, float size) {
  auto* d = parent.add<GroundDust>();
  d->set_position(feet + eng::Vec2{0, 4});
  d->set_scale(size);  // a cloud from the floor is symmetric: never mirrored
  d->set_self_modulate(eng::colors::WHITE.with_alpha(0.92f));
  d->set_z_index(8);
  return d;
}

}  // namespace game
