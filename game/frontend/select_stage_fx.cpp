/*
 * Runs and paints the animated backdrop of character select from one clock, t_. The constructor
 * loads the pictures and adds three children: a back layer, rising dust and a front layer, where
 * the two layers draw through callbacks into this object. process advances the clock, eases shown_
 * and glow_ toward the active and ready_state flags that the screen writes, moves the mist and
 * water, and asks both layers to redraw. The draw methods change none of that state. A picture
 * that does not exist becomes a null texture, which the drawing code checks for before use.
 */
#include "game/frontend/select_stage_fx.h"

#include <algorithm>
#include <cmath>

#include "engine/core/rng.h"
#include "engine/render/cpu_particles2d.h"
#include "engine/render/image.h"

namespace game {

namespace {

constexpr float TAU = 6.2831853f;

float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

// Moves v by at most step and stops on the target instead of passing it: from 0.98 toward 1 with
// step 0.05 it returns 1. The step must not be negative.
float toward(float v, float target, float step) {
  if (v < target) return std::min(target, v + step);
  return std::max(target, v - step);
}

eng::TexturePtr picture(const char* path) { return eng::texture_exists(path) ? eng::load_texture(path) : nullptr; }

}  // namespace

SelectStageFx::SelectStageFx() : eng::Node2D("SelectStageFx") {
  blob_ = eng::Texture::from_image(blob_image(), "select_blob");
  bg_ = picture(BG);
  curtain_l_ = picture(CURTAIN_L);
  curtain_r_ = picture(CURTAIN_R);
  ring_ = picture(RING);
  title_ = picture(TITLE);
  for (int k = 0; k < 2; ++k) {
    curtain_mat_[static_cast<std::size_t>(k)] = eng::make_material(CURTAIN_SHADER);
    curtain_mat_[static_cast<std::size_t>(k)]->set_param("side", k == 0 ? 1.0f : -1.0f);
    // The fade starts at 0 because process drives it from the clock; it reaches 1 after 0.25 s.
    curtain_mat_[static_cast<std::size_t>(k)]->set_param("fade", 0.0f);
  }
  title_mat_ = eng::make_material(TITLE_SHADER);
  for (int i = 0; i < 2; ++i) mists_[static_cast<std::size_t>(i)] = mists_for(i);
  for (int k = 0; k < 3; ++k) water_x_[static_cast<std::size_t>(k)] = 300.0f + 660.0f * static_cast<float>(k);

  back_ = add<eng::Node2D>("Back");
  back_->on_draw = [this](eng::Canvas& c) { draw_back(c); };
  dust_ = add<eng::CpuParticles2D>("Dust");
  dust_->set_amount(36);
  dust_->lifetime = 9.0f;
  dust_->preprocess = 9.0f;
  dust_->shape = eng::CpuParticles2D::Shape::BOX;
  dust_->set_position({960, 1080});
  dust_->box_extents = {960, 10};
  // y grows downward here, so -1 sends the motes up from the bottom edge, and with zero gravity
  // nothing pulls them back.
  dust_->direction = {0.15f, -1.0f};
  dust_->spread = 18;
  dust_->gravity = {0, 0};
  dust_->velocity_min = 25;
  dust_->velocity_max = 70;
  dust_->scale_min = 0.03f;
  dust_->scale_max = 0.08f;
  dust_->color = {1.0f, 0.85f, 0.45f, 0.55f};
  dust_->texture = blob_;
  front_ = add<eng::Node2D>("Front");
  front_->on_draw = [this](eng::Canvas& c) { draw_front(c); };
}

// The curve peaks near x = 0.58 at 1.1 and then comes back to 1; at x = 0.5 it gives 1 - 0.338 +
// 0.425 = 1.088. Outside 0..1 the cubic runs away, so callers clamp x first.
double SelectStageFx::ease_out_back(double x) {
  const double u = x - 1;
  return 1 + 2.70158 * u * u * u + 1.70158 * u * u;
}

std::array<SelectStageFx::RingMist, 8> SelectStageFx::mists_for(int side) {
  // Fixed seeds give the same layout on each run and a different one per side. The values come
  // from one sequence, so adding or reordering a randf_range call shifts everything drawn after
  // it.
  eng::Rng rng(side == 0 ? 7 : 8);
  std::array<RingMist, 8> out{};
  for (int k = 0; k < 8; ++k) {
    RingMist& m = out[static_cast<std::size_t>(k)];
    m.size = static_cast<float>(rng.randf_range(190, 300));
    m.orbit = static_cast<float>(rng.randf_range(120, 215));
    m.angle = static_cast<float>(rng.randf_range(0, TAU));
    m.speed = static_cast<float>(rng.randf_range(0.08, 0.3));
    // Mists 0, 3 and 6 orbit the other way, so the cloud does not turn as one piece.
    if (k % 3 == 0) m.speed = -m.speed;
    m.wobble = static_cast<float>(rng.randf_range(0, TAU));
  }
  return out;
}

eng::Image SelectStageFx::blob_image() {
  return eng::radial_image(128, [](float dist, float radius) {
    const float r = dist / radius;
    // Two straight slopes that meet without a step: the inner one falls from 1 to 0.45 at 45% of
    // the radius, the outer one from there to 0 at the rim. Changing one constant means changing
    // those that go with it.
    if (r < 0.45f) return 1.0f - 0.55f * r / 0.45f;
    if (r < 1.0f) return 0.45f * (1.0f - (r - 0.45f) / 0.55f);
    return 0.0f;
  });
}

float SelectStageFx::curtain_top(int k) const {
  // The right curtain starts 0.15 s after the left, and each takes 0.9 s. The top edge travels
  // from -420 to 0, but the overshoot carries it to about +42 before it settles.
  const double x = std::clamp((t_ - 0.15 * k) / 0.9, 0.0, 1.0);
  return static_cast<float>(-420.0 + 420.0 * ease_out_back(x));
}

void SelectStageFx::process(double delta) {
  // A negative, infinite or NaN delta counts as 0, so the clock can't run backwards and one bad
  // frame can't spoil the positions built from it.
  const double dt = std::isfinite(delta) && delta > 0 ? delta : 0;
  t_ += dt;
  for (int k = 0; k < 3; ++k) {
    float& x = water_x_[static_cast<std::size_t>(k)];
    // Wraps x into -500..1920 by shifting the range to start at 0, taking the remainder and
    // shifting back: 1919 plus a step of 2 gives 2421, which leaves 1 and so -499. floor also
    // copes with a long frame that spans several laps.
    const float moved = x + static_cast<float>((14.0 + 6.0 * k) * dt) + 500.0f;
    x = moved - 2420.0f * std::floor(moved / 2420.0f) - 500.0f;
  }
  for (int i = 0; i < 2; ++i) {
    const auto s = static_cast<std::size_t>(i);
    // A side that is not active settles at 0.35, dimmed but still visible. From 0 at the start, an
    // active side needs 0.4 s to reach 1.
    shown_[s] = toward(shown_[s], active[s] ? 1.0f : 0.35f, static_cast<float>(2.5 * dt));
    glow_[s] = toward(glow_[s], ready_state[s] ? 1.0f : 0.0f, static_cast<float>(3.0 * dt));
    for (RingMist& m : mists_[s]) {
      m.angle += m.speed * static_cast<float>(dt);
      m.spin += 0.1f * static_cast<float>(dt);
    }
  }
  for (int k = 0; k < 2; ++k) curtain_mat_[static_cast<std::size_t>(k)]->set_param("fade", clamp01(4 * t_));
  back_->queue_redraw();
  front_->queue_redraw();
}

void SelectStageFx::draw_blob(eng::Canvas& c, eng::Vec2 at, eng::Vec2 size, const eng::Color& col,
                              float rotation) const {
  eng::TextureDraw d;
  d.position = at;
  d.size = size;
  // The pivot is half the size, so `at` is the centre of the blob and rotation turns it in place.
  d.pivot = {size.x / 2, size.y / 2};
  d.rotation = rotation;
  d.modulate = col;
  c.draw_texture_ex(blob_, d);
}

void SelectStageFx::draw_back(eng::Canvas& c) {
  const float t = static_cast<float>(t_);
  const float intro = clamp01(t_ / 1.0);
  if (bg_)
    c.draw_texture_rect(bg_, {0, 0, 1920, 1080});
  else
    c.draw_rect({0, 0, 1920, 1080}, {0.05f, 0.06f, 0.16f});

  c.set_blend_mode(eng::BlendMode::ADD);
  const float glow = 760 + 30 * std::sin(0.6f * t);
  draw_blob(c, GLOW_POS, {glow, glow}, {1.0f, 0.78f, 0.3f, 0.26f + 0.1f * std::sin(0.9f * t)});
  // The blend mode stays set on the canvas, so it has to go back to MIX before the next normal
  // draw.
  c.set_blend_mode(eng::BlendMode::MIX);
  for (int k = 0; k < 3; ++k)
    draw_blob(c, {water_x_[static_cast<std::size_t>(k)], 560.0f + 30.0f * static_cast<float>(k % 2)},
              {760, 760 * 0.28f}, {0.75f, 0.85f, 1.0f, 0.13f});

  for (int i = 0; i < 2; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const float a = shown_[s] * intro;
    const eng::Color side = SIDE_COLORS[s];
    c.set_blend_mode(eng::BlendMode::ADD);
    draw_blob(c, RING_CENTERS[s], {RING_WIDTH * 1.5f, RING_WIDTH * 1.5f},
              side.with_alpha(a * (0.28f + 0.12f * std::sin(2.2f * t + static_cast<float>(i)) + 0.35f * glow_[s])));
    c.set_blend_mode(eng::BlendMode::MIX);
    if (ring_) {
      eng::TextureDraw d;
      d.position = RING_CENTERS[s];
      // Scaling by width keeps the picture's proportions; max avoids a division by a zero width.
      const float k = RING_WIDTH / static_cast<float>(std::max(ring_->width(), 1));
      d.size = {RING_WIDTH, static_cast<float>(ring_->height()) * k};
      d.pivot = {d.size.x / 2, d.size.y / 2};
      d.rotation = 0.22f * t * (i == 0 ? 1.0f : -1.0f);
      d.modulate = {1, 1, 1, a};
      c.draw_texture_ex(ring_, d);
    }
    for (int k = 0; k < 8; ++k) {
      const RingMist& m = mists_[s][static_cast<std::size_t>(k)];
      const float r = m.orbit + 14 * std::sin(0.7f * t + m.wobble);
      const eng::Vec2 at{RING_CENTERS[s].x + std::cos(m.angle) * r, RING_CENTERS[s].y + std::sin(m.angle) * r};
      const float alpha = a * (0.27f + 0.1f * std::sin(0.8f * t + m.wobble));
      // Odd mists add the side's colour as light, while even ones lay a pale haze with normal
      // blending.
      const bool odd = k % 2 == 1;
      c.set_blend_mode(odd ? eng::BlendMode::ADD : eng::BlendMode::MIX);
      const eng::Color col = odd ? side : eng::Color{0.85f, 0.95f, 1.0f};
      draw_blob(c, at, {m.size, m.size}, col.with_alpha(alpha), m.spin);
    }
    c.set_blend_mode(eng::BlendMode::MIX);
  }

  const std::array<eng::TexturePtr, 2> curtains = {curtain_l_, curtain_r_};
  const std::array<float, 2> xs = {442, 1315};
  for (int k = 0; k < 2; ++k) {
    const eng::TexturePtr& tex = curtains[static_cast<std::size_t>(k)];
    if (!tex) continue;
    c.set_material(curtain_mat_[static_cast<std::size_t>(k)]);
    c.draw_texture_rect(tex, {xs[static_cast<std::size_t>(k)], curtain_top(k), static_cast<float>(tex->width()) * 0.6f,
                              static_cast<float>(tex->height()) * 0.6f});
    // The material has to come off again, or later draws would go through the curtain shader too.
    c.set_material(nullptr);
  }
}

void SelectStageFx::draw_front(eng::Canvas& c) {
  const float t = static_cast<float>(t_);
  const float intro2 = clamp01((t_ - 0.3) / 0.8);
  for (int i = 0; i < 2; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const float a = shown_[s] * intro2;
    // The front fades in 0.3 s later than the back; until then a is 0 and the side is skipped.
    if (a <= 0) continue;
    const float glow = 0.35f + 0.65f * glow_[s];
    const float pulse = 0.5f + 0.5f * std::sin(3 * t + 1.7f * static_cast<float>(i));
    const eng::Color side = SIDE_COLORS[s];
    auto ellipse = [&](eng::Vec2 radii) {
      std::array<eng::Vec2, 48> pts{};
      for (int k = 0; k < 48; ++k) {
        const float ang = TAU * static_cast<float>(k) / 48;
        pts[static_cast<std::size_t>(k)] = {PLATFORMS[s].x + std::cos(ang) * radii.x,
                                            PLATFORMS[s].y + std::sin(ang) * radii.y};
      }
      return pts;
    };
    const auto outer = ellipse({286, 32});
    c.draw_polyline(outer, side.with_alpha((0.25f + 0.3f * pulse) * glow * a), 10, true, true);
    const auto inner = ellipse(PLATFORM_RADII);
    c.draw_polyline(inner, side.lightened(0.35f).with_alpha((0.6f + 0.4f * pulse) * glow * a), 3, true, true);
    for (int k = 0; k < 14; ++k) {
      const float fk = static_cast<float>(k);
      const float ang = TAU * fk / 14 + 0.35f * t * (i == 0 ? 1.0f : -1.0f);
      // The 14 diamonds run on an ellipse at 0.8 of the platform's radii, about 226 by 24. 282 and
      // 30 repeat PLATFORM_RADII, so a change there has to be made here as well.
      const eng::Vec2 at{PLATFORMS[s].x + std::cos(ang) * 0.8f * 282, PLATFORMS[s].y + std::sin(ang) * 0.8f * 30};
      const float h = 5 + 2 * std::sin(2 * t + fk);
      const std::array<eng::Vec2, 4> diamond = {eng::Vec2{at.x, at.y - h}, eng::Vec2{at.x + h, at.y},
                                                eng::Vec2{at.x, at.y + h}, eng::Vec2{at.x - h, at.y}};
      c.draw_polygon(diamond, GOLD.with_alpha((0.5f + 0.4f * std::sin(2 * t + fk)) * a));
    }
  }
  if (title_) {
    // Between 0.25 s and 0.85 s the title grows from 0.6 of its final size, passes it by about 4%
    // and settles. The final width is 520 whatever the picture's own: with one 1040 wide, k ends
    // at 0.5.
    const double grow = 0.6 + 0.4 * ease_out_back(std::clamp((t_ - 0.25) / 0.6, 0.0, 1.0));
    const float k = static_cast<float>(520.0 / std::max(title_->width(), 1) * grow);
    eng::TextureDraw d;
    d.position = {960, 128};
    d.size = title_->size();
    d.pivot = {d.size.x / 2, d.size.y / 2};
    d.scale = {k, k};
    d.modulate = {1, 1, 1, clamp01(3 * (t_ - 0.2))};
    c.set_material(title_mat_);
    c.draw_texture_ex(title_, d);
    c.set_material(nullptr);
  }
}

}  // namespace game
