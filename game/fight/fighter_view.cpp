/*
 * Draws one fighter from its simulation state, which it only reads. The constructor builds a fixed
 * tree of sprites, particles and drawing nodes; process() then calls refresh(), which copies
 * position, poses, aura, afterimages, tint and shadow from the fighter into those nodes. The boxes
 * and the drain stream are painted later by on_draw callbacks that refresh() requests through
 * queue_redraw(). Some pulses follow the millisecond clock given to refresh(), while the grabbed
 * tint follows the fighter's own tick.
 */
#include "game/fight/fighter_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/scene_tree.h"
#include "engine/render/renderer_cache.h"
#include "engine/render/texture.h"

namespace game::fight {
namespace {

constexpr std::array<float, 3> AURA_QUALITY = {0.3f, 0.65f, 1.0f};
constexpr eng::Color HURT_FILL{0.3f, 0.6f, 1.0f, 0.25f}, HURT_LINE{0.3f, 0.6f, 1.0f, 1.0f};
constexpr eng::Color HIT_FILL{1.0f, 0.2f, 0.2f, 0.35f}, HIT_LINE{1.0f, 0.2f, 0.2f, 1.0f};

// Made once per renderer and shared by every fighter.
const eng::TexturePtr& shared_texture(bool disc) {
  static eng::RendererCache<bool, eng::TexturePtr> made;
  // A kept entry that holds a null texture counts as missing and is made again.
  if (const eng::TexturePtr* kept = made.find(disc); kept && *kept) return *kept;
  return made.put(disc, eng::Texture::from_image(disc ? FighterView::make_shadow_disc() : FighterView::make_soft_dot(),
                                                 disc ? "fighter_shadow" : "soft_dot"));
}

// Channels are not clamped, so tints above 1 survive the blend and brighten the sprite; alpha is
// always 1.
eng::Color mix(const eng::Color& a, const eng::Color& b, float p) {
  return {a.r + (b.r - a.r) * p, a.g + (b.g - a.g) * p, a.b + (b.b - a.b) * p, 1.0f};
}

eng::Rect2 rect(const Box& b) {
  return {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w), static_cast<float>(b.h)};
}

}  // namespace

eng::Image FighterView::make_shadow_disc() {
  // Alpha is r - d held between 0 and 1: full until d comes within 1 of r, then fading out over
  // that last unit.
  return eng::radial_image(
      128, [](float d, float r) { return std::clamp(r - d, 0.0f, 1.0f); }, eng::colors::BLACK);
}

eng::Image FighterView::make_soft_dot() {
  return eng::radial_image(32, [](float d, float r) {
    const float a = std::clamp(1.0f - d / r, 0.0f, 1.0f);
    // Squaring gathers the light in the middle: halfway out, alpha is 0.25 instead of 0.5.
    return a * a;
  });
}

const eng::TexturePtr& FighterView::soft_dot_texture() { return shared_texture(false); }

FighterView::FighterView(const Fighter& fighter, const Fighter* opponent)
    : eng::Node2D("Fighter"), f_(fighter), opponent_(opponent) {
  shadow_ = add<eng::Sprite2D>("Shadow");
  shadow_->set_texture(shared_texture(true));
  shadow_->set_z_index(-3);
  for (std::size_t i = 0; i < ghosts_.size(); ++i) {
    ghosts_[i] = add<eng::Sprite2D>("Ghost" + std::to_string(i));
    ghosts_[i]->set_z_index(-1);
    ghosts_[i]->hide();
    // No animation has this id, so the first apply() sees a change and sets the texture.
    ghost_applied_[i] = NO_ID;
  }
  visuals_ = add<eng::Node2D>("Visuals");
  glow_ = visuals_->add<eng::Sprite2D>("AuraGlow");
  glow_->set_texture(shared_texture(false));
  glow_->set_position({0, -265});
  glow_->set_z_index(-2);
  glow_->set_blend_mode(eng::BlendMode::ADD);
  glow_->hide();
  onion_ = visuals_->add<eng::Sprite2D>("Onion");
  onion_->set_modulate(eng::Color(1, 1, 1, 0.35f));
  onion_->hide();
  body_ = visuals_->add<eng::Sprite2D>("Sprite");
  particles_ = visuals_->add<eng::CpuParticles2D>("AuraParticles");
  particles_->set_position({0, -245});
  particles_->set_z_index(1);
  particles_->set_amount(48);
  particles_->lifetime = 0.55f;
  particles_->randomness = 0.75f;
  particles_->shape = eng::CpuParticles2D::Shape::BOX;
  particles_->box_extents = {145, 220};
  particles_->direction = {0, -1};
  particles_->spread = 42;
  particles_->gravity = {0, -90};
  particles_->velocity_min = 45;
  particles_->velocity_max = 160;
  particles_->scale_min = 0.55f;
  particles_->scale_max = 1.8f;
  particles_->texture = shared_texture(false);
  particles_->set_emitting(false);
  effect_ = visuals_->add<eng::Sprite2D>("AttackEffect");
  effect_->set_z_index(2);
  effect_->hide();
  drain_ = add<eng::Node2D>("Drain");
  drain_->set_z_index(6);
  drain_->on_draw = [this](eng::Canvas& c) { draw_drain(c); };
  drain_->hide();
  boxes_ = add<eng::Node2D>("Boxes");
  boxes_->set_z_index(10);
  boxes_->on_draw = [this](eng::Canvas& c) { draw_boxes(c); };
  // Has to stay last, since it uses the nodes made above.
  refresh(0);
}

// Body, onion, effect and ghosts share this one material, so the flash parameter that refresh()
// sets on it reaches all of them.
void FighterView::set_palette(eng::MaterialPtr mat) {
  palette_ = std::move(mat);
  body_->set_material(palette_);
  onion_->set_material(palette_);
  effect_->set_material(palette_);
  for (auto* g : ghosts_) g->set_material(palette_);
}

// `applied` holds the id of the animation the sprite was last set up for. Texture, grid and offset
// change only with that id, while scale and frame are set on each call because they depend on the
// cell. An unknown id leaves the sprite as it was.
void FighterView::apply(eng::Sprite2D& sprite, int& applied, int anim, int cell, float extra_scale) {
  const AnimTable* a = f_.content().anim(anim);
  if (!a) return;
  if (anim != applied) {
    applied = anim;
    const SpriteAnim& r = a->record;
    sprite.set_texture(r.texture.empty() ? nullptr : eng::load_texture(r.texture));
    // A record with 0 columns or rows is treated as having one.
    sprite.set_frames(std::max(r.hframes, 1), std::max(r.vframes, 1));
    Vec2 off = r.sprite_offset();
    sprite.set_offset({static_cast<float>(off.x), static_cast<float>(off.y)});
  }
  float s = static_cast<float>(f_.content().def.sprite_scale * a->record.scale_of(cell)) * extra_scale;
  sprite.set_scale({s, s});
  sprite.set_frame(cell);
}

// The order of the tests is the priority: a throw's hold hides the counter glow, which hides the
// hit flash. GRABBED is returned only once the opponent and its current attack are known to exist.
FighterView::Tint FighterView::tint_case() const {
  if (f_.state == State::CARRIED && opponent_ && opponent_->side() == f_.carrier) {
    const AttackData* a = opponent_->attack_data(opponent_->current_attack());
    if (a && a->is_throw) return Tint::GRABBED;
  }
  if (f_.counter_window_open() || f_.counter_glow > 0) return Tint::COUNTER;
  if (f_.flash_on() && hit_flash) return Tint::FLASH;
  return Tint::NONE;
}

eng::Color FighterView::body_tint() const {
  switch (tint_case()) {
    case Tint::GRABBED: {
      // Neither pointer is tested here because tint_case() has already done so for this case.
      const AttackData* a = opponent_->attack_data(opponent_->current_attack());
      // Swings between 0 and 1 about every 12.6 ticks; as it counts ticks and not time, the colour
      // holds still whenever the fighter's tick does.
      float p = 0.5f + 0.5f * std::sin(static_cast<float>(f_.tick) * 0.5f);
      return a->drain ? mix({0.75f, 0.5f, 1.0f}, {1.2f, 0.7f, 1.6f}, p) : mix({0.55f, 0.75f, 1.0f}, {0.8f, 0.95f, 1.6f}, p);
    }
    case Tint::COUNTER: return {1.9f, 1.9f, 1.9f};
    // With a palette, the flash comes from the material parameter set in refresh(), so the tint
    // stays neutral; without one, brightening the sprite stands in for it.
    case Tint::FLASH: return palette_ ? eng::colors::WHITE : eng::Color(1.6f, 1.6f, 1.6f);
    case Tint::NONE: break;
  }
  return eng::colors::WHITE;
}

void FighterView::refresh(std::int64_t ms) {
  ms_ = ms;
  const FighterContent& c = f_.content();
  set_position({static_cast<float>(f_.x), static_cast<float>(f_.y)});
  visuals_->set_scale({static_cast<float>(f_.facing), 1.0f});

  // Body and onion, as the tick chose them.
  apply(*body_, body_applied_, f_._shown_anim, f_._shown_cell);
  onion_->set_visible(f_.show_onion);
  if (f_.show_onion) apply(*onion_, onion_applied_, f_._onion_anim, f_._onion_cell);

  // Attack effect, following the body's pose.
  const MoveTable* atk = f_.state == State::ATTACK ? c.move(f_.attack) : nullptr;
  // Outside an attack atk is null, and an attack may have no effect animation; both cases hide the
  // effect.
  const AnimTable* fx = atk ? c.anim(atk->attack_fx_anim) : nullptr;
  effect_->set_visible(fx != nullptr);
  if (fx) {
    // An effect with fewer poses than the body holds its last one: with 3 poses, index 5 shows
    // pose 2.
    int idx = std::clamp(f_.anim_index, 0, fx->pose_count() - 1);
    // A negative cell in the pose list is shown as cell 0.
    int cell = std::max(fx->frames[static_cast<std::size_t>(idx)], 0);
    apply(*effect_, effect_applied_, atk->attack_fx_anim, cell, static_cast<float>(atk->data.attack_fx_scale));
    effect_->set_position({static_cast<float>(atk->data.attack_fx_offset.x),
                           static_cast<float>(atk->data.attack_fx_offset.y)});
  }

  // Aura of specials.
  bool aura = atk && atk->data.special_aura;
  if (aura) {
    float q = AURA_QUALITY[static_cast<std::size_t>(std::clamp(quality, 0, 2))];
    // The floor of 6 keeps sparse auras visible at low quality: an amount of 48 at factor 0.3
    // gives 14, while 10 would give 3 and is raised to 6.
    particles_->set_amount(std::max(6, static_cast<int>(static_cast<float>(atk->data.special_aura_amount) * q)));
    const Color& col = atk->data.special_aura_color;
    particles_->color = eng::Color(col.r, col.g, col.b, col.a);
    glow_->set_modulate(eng::Color(col.r, col.g, col.b, 0.2f));
    // Swings between 0.78 and 1.02, with a period of about 524 ms.
    float pulse = 0.9f + 0.12f * std::sin(static_cast<float>(ms) * 0.012f);
    glow_->set_scale({12 * pulse, 19 * pulse});
  }
  if (particles_->emitting() != aura) particles_->set_emitting(aura);
  glow_->set_visible(aura);

  // Afterimages.
  bool ghosts_on = f_.in_super() && f_.super_freeze == 0;
  for (std::size_t i = 0; i < ghosts_.size(); ++i) {
    int delay = Fighter::GHOST_DELAYS[i];
    eng::Sprite2D& g = *ghosts_[i];
    // The snapshot at index `delay` exists only once the count has passed it: a delay of 3 needs
    // at least 4 snapshots.
    bool show = ghosts_on && f_._ghost_count > delay;
    g.set_visible(show);
    if (!show) continue;
    const Ghost& snap = f_._ghosts[static_cast<std::size_t>(delay)];
    apply(g, ghost_applied_[i], snap.anim, snap.cell);
    eng::Vec2 s = g.scale();
    // Ghosts hang beside visuals_ and not under it, so they miss its mirroring and take the facing
    // stored in their own snapshot.
    g.set_scale({s.x * static_cast<float>(snap.facing), s.y});
    // Snapshots keep world positions; taking away the fighter's present place turns them into
    // offsets from this node, so the ghosts stay behind as it moves.
    g.set_position({static_cast<float>(snap.x - f_.x), static_cast<float>(snap.y - f_.y)});
    g.set_modulate(eng::Color(0.45f, 0.75f, 1.0f, 0.45f - 0.09f * static_cast<float>(i)));
  }

  // Flash and tint.
  body_->set_modulate(body_tint());
  if (palette_) palette_->set_param("flash", tint_case() == Tint::FLASH ? 0.45f : 0.0f);

  // Shadow: smaller and fainter as the fighter rises.
  float lift = static_cast<float>(std::max(f_.ground_y - f_.y, 0));
  // At a lift of 450 this is 0.5, which halves both the size and the opacity; it nears 0 with
  // height but does not reach it.
  float k = 1.0f / (1.0f + lift / 450.0f);
  // Cancels the fighter's own height, so the shadow stays at the ground line plus 4 during a jump.
  shadow_->set_position({0, static_cast<float>(f_.ground_y + 4 - f_.y)});
  shadow_->set_scale({SHADOW_SIZE.x / 128.0f * k, SHADOW_SIZE.y / 128.0f * k});
  shadow_->set_modulate(eng::Color(1, 1, 1, SHADOW_ALPHA * k));

  // Drawing order.
  bool front = (f_.state == State::ATTACK || f_.state == State::CINEMATIC) && atk && atk->data.foreground_during_attack;
  set_z_index(front ? 10 : 0);

  // Drain stream: redrawn while it shows, and once more as it hides.
  bool draining = (atk && atk->data.drain && f_.carry_target >= 0) || f_.drain_target >= 0;
  // visible() still tells the previous frame's state here, so this test has to come before the
  // next line changes it.
  if (draining || drain_->visible()) drain_->queue_redraw();
  drain_->set_visible(draining && opponent_);

  boxes_->set_visible(f_.show_boxes);
  if (f_.show_boxes) boxes_->queue_redraw();
}

void FighterView::process(double /*delta*/) { refresh(tree() ? tree()->ticks_msec() : 0); }

void FighterView::draw_boxes(eng::Canvas& canvas) {
  for (const Box& b : {f_.current_hurtbox(), f_.extended_hurtbox()}) {
    if (b.is_empty()) continue;
    canvas.draw_rect(rect(b), HURT_FILL);
    canvas.draw_rect_outline(rect(b), HURT_LINE, 2);
  }
  Box hit = f_.active_hitbox();
  if (!hit.is_empty()) {
    canvas.draw_rect(rect(hit), HIT_FILL);
    canvas.draw_rect_outline(rect(hit), HIT_LINE, 2);
  }
  // Marks the node's origin, which refresh() puts at the fighter's x and y.
  canvas.draw_circle({0, 0}, 5, eng::colors::WHITE);
}

void FighterView::draw_drain(eng::Canvas& canvas) {
  if (!opponent_ || !drain_->visible()) return;
  float s = static_cast<float>(ms_) / 1000.0f;
  const float pi = std::numbers::pi_v<float>;
  // Both ends are relative to this node and 330 above the fighters' origins; the stream runs from
  // the opponent to this fighter.
  eng::Vec2 from{static_cast<float>(opponent_->x - f_.x), static_cast<float>(opponent_->y - f_.y) - 330.0f};
  eng::Vec2 to{0, -330};
  for (int i = 0; i <= 25; ++i) {
    // The 26 dots are spaced evenly along the path and advance by 0.9 of it per second. Taking off
    // the whole part wraps them round: after 1 s, dot 13 has 0.5 + 0.9 = 1.4 and is drawn at 0.4.
    float k = static_cast<float>(i) / 26.0f + s * 0.9f;
    k -= std::floor(k);
    eng::Vec2 p{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
    // The sine sway dies out as k nears 1, while the cosine part depends only on the dot's index
    // and keeps the dots scattered by up to 30.
    p.y += std::sin(k * 9.0f + static_cast<float>(i)) * 55.0f * (1.0f - k) + std::cos(static_cast<float>(i) * 1.7f) * 30.0f;
    // The radius grows from 10 at the ends to 24 halfway. The inner dot's alpha follows the same
    // sine and is 0 at both ends, which hides its jump from the end of the path back to the start.
    float r = 10.0f + 14.0f * std::sin(k * pi);
    canvas.draw_circle(p, 1.8f * r, eng::Color(0.55f, 0.1f, 0.85f, 0.12f));
    canvas.draw_circle(p, r, eng::Color(0.78f, 0.35f, 1.0f, 0.55f * std::sin(k * pi)));
  }
  canvas.draw_circle(to, 60.0f + 10.0f * std::sin(s * 12.0f), eng::Color(0.7f, 0.2f, 1.0f, 0.25f));
}

}  // namespace game::fight
