#pragma once
// The drawn fighter: reads a simulated fighter and shows it. The body and onion sprites with the
// palette material, the attack effect, the special aura, four afterimages, the hit flash and
// tints, the ground shadow, the drawing order, the life-drain stream and the box overlay. It
// never writes the simulation; the pose itself was chosen by the fighter's tick.
#include <array>

#include "engine/render/cpu_particles2d.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/node2d.h"
#include "engine/render/sprite2d.h"
#include "game/fight/sim/fighter.h"

namespace game::fight {

class FighterView : public eng::Node2D {
 public:
  static constexpr eng::Vec2 SHADOW_SIZE{540, 100};
  static constexpr float SHADOW_ALPHA = 0.45f;

  // `opponent` is the other side (the carrier, the carried or drained victim); may be null.
  explicit FighterView(const Fighter& fighter, const Fighter* opponent = nullptr);

  // The palette material of the fighter (null: the art's own colours), shared with its
  // projectile and cut-in; its "flash" is written at every refresh.
  void set_palette(eng::MaterialPtr mat);
  const eng::MaterialPtr& palette() const { return palette_; }
  void set_opponent(const Fighter* opponent) { opponent_ = opponent; }

  // The settings "hit_flash" and "quality", given by the fight scene.
  bool hit_flash = true;
  int quality = 2;

  // Shows the fighter's current picture; `ms` is the real-time clock for the pulses. The
  // per-frame update calls it with the tree's clock.
  void refresh(std::int64_t ms);
  void process(double delta) override;

  // The tint of the body sprite now, the first that applies: grabbed, counter, flash, none.
  enum class Tint { GRABBED, COUNTER, FLASH, NONE };
  Tint tint_case() const;
  eng::Color body_tint() const;

  eng::Sprite2D* body() const { return body_; }
  eng::Sprite2D* onion() const { return onion_; }
  eng::Sprite2D* effect() const { return effect_; }
  eng::Sprite2D* shadow() const { return shadow_; }
  eng::Sprite2D* ghost(int i) const { return ghosts_[static_cast<std::size_t>(i)]; }
  eng::Node2D* visuals() const { return visuals_; }
  eng::Node2D* aura_glow() const { return glow_; }
  eng::CpuParticles2D* aura_particles() const { return particles_; }
  eng::Node2D* drain_layer() const { return drain_; }
  bool drain_shown() const { return drain_->visible(); }

  // The two pictures every fighter shares, made once.
  static eng::Image make_shadow_disc();
  static eng::Image make_soft_dot();
  // The soft dot as a texture, made once per renderer (the projectiles' trails share it too).
  static const eng::TexturePtr& soft_dot_texture();

 private:
  // Puts an animation's cell on a sprite, re-taking sheet, grid and anchor whenever the
  // animation differs from the one last applied (two animations may share one sheet).
  void apply(eng::Sprite2D& sprite, int& applied, int anim, int cell, float extra_scale = 1.0f);
  void draw_boxes(eng::Canvas& canvas);
  void draw_drain(eng::Canvas& canvas);

  const Fighter& f_;
  const Fighter* opponent_;
  eng::MaterialPtr palette_;
  eng::Node2D* visuals_ = nullptr;
  eng::Sprite2D* body_ = nullptr;
  eng::Sprite2D* onion_ = nullptr;
  eng::Sprite2D* effect_ = nullptr;
  eng::Sprite2D* shadow_ = nullptr;
  eng::Sprite2D* glow_ = nullptr;
  eng::CpuParticles2D* particles_ = nullptr;
  std::array<eng::Sprite2D*, 4> ghosts_{};
  std::array<int, 4> ghost_applied_{};
  eng::Node2D* boxes_ = nullptr;
  eng::Node2D* drain_ = nullptr;
  int body_applied_ = NO_ID, onion_applied_ = NO_ID, effect_applied_ = NO_ID;
  std::int64_t ms_ = 0;
};

}  // namespace game::fight
