/*
 * Places a thrown object from its launch record, moves it by the attack's speed each tick, and
 * derives its contact box and animation cell from the position and tick count it keeps.
 */
#include "game/fight/sim/projectile.h"

#include <algorithm>

#include "game/fight/sim/fighter.h"

namespace game::fight {

Projectile::Projectile(const ProjectileSpawn& from, const AttackData& attack) {
  serial = from.serial;
  side = from.side;
  move = from.move;
  direction = from.facing < 0 ? -1 : 1;
  x = from.x + attack.projectile_offset.x * direction;
  y = from.y + attack.projectile_offset.y;
  launch_x = from.x + LAUNCH_REACH * direction;
  min_x = from.min_x;
  max_x = from.max_x;
  tick = 0;
  alive = 1;
}

bool Projectile::step(const AttackData& attack) {
  ++tick;
  x += direction * attack.projectile_speed;
  if (x < min_x || x > max_x) {
    alive = 0;
    return false;
  }
  return true;
}

Box Projectile::hitbox(const AttackData& attack) const {
  Box b = oriented(attack.projectile_hitbox, direction);
  b.x += x;
  b.y += y;
  // The tick count rises before each move, so after stepping the box is stretched on ticks 1 and
  // 2. With launch_x 1150 and a box at 1200 of width 80, it becomes 1150 to 1280, width 130.
  if (tick < LAUNCH_TICKS) {
    int left = std::min(b.x, launch_x);
    int right = std::max(b.x + b.w, launch_x);
    b.x = left;
    b.w = right - left;
  }
  return b;
}

int Projectile::cell_index(int frame_count, int ticks_per_frame) const {
  if (frame_count <= 0) return 0;
  return (tick / std::max(ticks_per_frame, 1)) % frame_count;
}

}  // namespace game::fight
