#pragma once
// The drawn projectile: finds its projectile in the referee's list by owner and serial each
// frame and shows it (the looping cells of the move's projectile animation in the thrower's
// palette, the water trail, the box overlay). Once the projectile no longer exists the view
// hides and frees itself; it never holds an address into the referee's list.
#include "engine/render/cpu_particles2d.h"
#include "engine/render/material.h"
#include "engine/render/node2d.h"
#include "engine/render/sprite2d.h"
#include "game/fight/sim/fight_match.h"

namespace game::fight {

class ProjectileView : public eng::Node2D {
 public:
  static constexpr int Z_INDEX = 5;
  static constexpr eng::Vec2 TRAIL_OFFSET{-115, 12};

  // `quality` is the "quality" setting (0..2), read once here.
  ProjectileView(const FightMatch& match, const Fighter& owner, int serial, int quality = 2);

  void set_palette(eng::MaterialPtr mat);
  // Shows the projectile now; false once it is gone.
  bool refresh();
  void process(double delta) override;

  eng::Sprite2D* sprite() const { return sprite_; }
  eng::CpuParticles2D* trail() const { return trail_; }
  bool box_shown() const { return box_shown_; }

  // max(4, amount × 0.3, 0.65 or 1.0 by quality), truncated.
  static int trail_amount(int amount, int quality);

 private:
  const Projectile* find() const;
  void draw_box(eng::Canvas& canvas);

  const FightMatch& match_;
  const Fighter& owner_;
  int serial_;
  const MoveTable* move_ = nullptr;
  const AnimTable* anim_ = nullptr;
  eng::Sprite2D* sprite_ = nullptr;
  eng::CpuParticles2D* trail_ = nullptr;
  eng::Node2D* box_ = nullptr;
  bool box_shown_ = false;
  Box world_box_;
};

}  // namespace game::fight
