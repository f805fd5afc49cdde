#pragma once
// A thrown object as a plain value: where it is, how long it has flown and whether it still
// exists. `alive` is the only meaning of "exists" in the tick path: the referee keeps a removed
// projectile in its list until it prunes it, so nothing depends on when a frame ends.
#include <cstdint>

#include "game/combat/attack_data.h"
#include "game/combat/content_types.h"

namespace game::fight {

struct ProjectileSpawn;

struct ProjectileState {
  std::int32_t serial = 0;  // the owner's launch number, told back through projectile_gone
  std::int32_t side = 0;    // owner
  std::int32_t move = -1;   // the owner's move id
  std::int32_t direction = 1;
  std::int32_t tick = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t min_x = 0;
  std::int32_t max_x = 0;
  std::int32_t launch_x = 0;  // 150 px in front of the thrower at launch
  std::int32_t alive = 1;
  bool operator==(const ProjectileState&) const = default;
};

class Projectile : public ProjectileState {
 public:
  static constexpr int LAUNCH_TICKS = 3;
  static constexpr int LAUNCH_REACH = 150;

  Projectile() = default;
  explicit Projectile(const ProjectileState& s) : ProjectileState(s) {}
  // Set-up from the thrower's launch record and the move that fired it.
  Projectile(const ProjectileSpawn& from, const AttackData& attack);

  // One tick of flight; false when it left its limits this tick (it is then no longer alive).
  bool step(const AttackData& attack);
  // The world box used for contacts; on its first ticks it reaches back to the launch point.
  Box hitbox(const AttackData& attack) const;
  // The cell of the move's projectile animation shown now (its frames looped at ticks_per_frame).
  int cell_index(int frame_count, int ticks_per_frame) const;
};

}  // namespace game::fight
