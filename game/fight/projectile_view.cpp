/*
 * Mirrors one projectile of the fight as a node with a sprite, an optional particle trail and a
 * box overlay. The constructor looks the projectile up once to fix its move, animation and
 * direction, builds the children and calls refresh, so the view is right before its first frame.
 * From then on process calls refresh, which copies position, cell and hit box out of the fight
 * state. draw_box runs from the box node's callback and reads just what refresh stored.
 */
#include "game/fight/projectile_view.h"

#include <algorithm>

#include "engine/render/canvas.h"
#include "engine/render/texture.h"
#include "game/fight/fighter_view.h"

namespace game::fight {

namespace {
constexpr eng::Color BOX_FILL{1.0f, 0.2f, 0.2f, 0.35f}, BOX_LINE{1.0f, 0.2f, 0.2f, 1.0f};
constexpr float QUALITY_SHARE[3] = {0.3f, 0.65f, 1.0f};
}  // namespace

int ProjectileView::trail_amount(int amount, int quality) {
  float share = QUALITY_SHARE[std::clamp(quality, 0, 2)];
  // An amount of 10 at quality 0 gives 3, which is lifted to 4.
  return std::max(4, static_cast<int>(static_cast<float>(amount) * share));
}

ProjectileView::ProjectileView(const FightMatch& match, const Fighter& owner, int serial, int quality)
    : eng::Node2D("Projectile"), match_(match), owner_(owner), serial_(serial) {
  set_z_index(Z_INDEX);
  // The projectile may already be gone: then move and animation stay null, no trail is made and
  // refresh hides the view.
  const Projectile* p = find();
  move_ = p ? owner_.content().move(p->move) : nullptr;
  anim_ = move_ ? owner_.content().anim(move_->projectile_anim) : nullptr;
  int dir = p ? p->direction : 1;
  const AttackData* data = move_ ? &move_->data : nullptr;
  if (data && data->projectile_trail) {
    trail_ = add<eng::CpuParticles2D>("Trail");
    trail_->set_position({TRAIL_OFFSET.x * static_cast<float>(dir), TRAIL_OFFSET.y});
    trail_->set_z_index(-1);
    trail_->direction = {-static_cast<float>(dir), -0.15f};
    trail_->spread = 38;
    trail_->gravity = {0, 190};
    trail_->velocity_min = 120;
    trail_->velocity_max = 300;
    trail_->lifetime = 0.65f;
    trail_->preprocess = 0.35f;
    trail_->randomness = 0.65f;
    trail_->scale_min = 1.1f;
    trail_->scale_max = 3.2f;
    const Color& c = data->projectile_trail_color;
    trail_->color = eng::Color(c.r, c.g, c.b, c.a);
    trail_->set_amount(trail_amount(data->projectile_trail_amount, quality));
    trail_->texture = FighterView::soft_dot_texture();
    trail_->set_emitting(true);
  }
  // Made even without an animation, because set_palette uses the sprite unchecked.
  sprite_ = add<eng::Sprite2D>("Sprite");
  if (anim_) {
    const SpriteAnim& r = anim_->record;
    sprite_->set_texture(r.texture.empty() ? nullptr : eng::load_texture(r.texture));
    sprite_->set_frames(std::max(r.hframes, 1), std::max(r.vframes, 1));
    float s = static_cast<float>(owner_.content().def.sprite_scale * r.art_scale);
    // A direction of -1 mirrors the art through a negative x scale.
    sprite_->set_scale({s * static_cast<float>(dir), s});
  }
  box_ = add<eng::Node2D>("Box");
  box_->set_z_index(1);
  box_->on_draw = [this](eng::Canvas& c) { draw_box(c); };
  refresh();
}

void ProjectileView::set_palette(eng::MaterialPtr mat) { sprite_->set_material(std::move(mat)); }

const Projectile* ProjectileView::find() const {
  // The pointer is good only until the list changes, so callers use it at once and don't store it.
  for (const Projectile& p : match_.projectiles())
    if (p.side == owner_.side() && p.serial == serial_) return &p;
  return nullptr;
}

bool ProjectileView::refresh() {
  const Projectile* p = find();
  if (!p || !p->alive) {
    set_visible(false);
    return false;
  }
  set_position({static_cast<float>(p->x), static_cast<float>(p->y)});
  if (anim_) sprite_->set_frame(anim_->frames[static_cast<std::size_t>(p->cell_index(anim_->pose_count(), anim_->ticks_per_frame))]);
  // The box follows its owner's view switch, which is not fight state.
  box_shown_ = owner_.show_boxes && move_;
  if (box_shown_) {
    world_box_ = p->hitbox(move_->data);
    // The box node sits at the projectile's position, so the world box is made relative: x 540
    // with the projectile at 500 becomes 40.
    world_box_.x -= p->x;
    world_box_.y -= p->y;
  }
  return true;
}

void ProjectileView::process(double) {
  if (!refresh()) queue_free();
}

void ProjectileView::draw_box(eng::Canvas& canvas) {
  if (!box_shown_) return;
  eng::Rect2 r{static_cast<float>(world_box_.x), static_cast<float>(world_box_.y), static_cast<float>(world_box_.w),
               static_cast<float>(world_box_.h)};
  canvas.draw_rect(r, BOX_FILL);
  canvas.draw_rect_outline(r, BOX_LINE, 2);
}

}  // namespace game::fight
