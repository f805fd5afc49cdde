/*
 * Simulates and draws a short burst of rings, streaks and sparks that removes itself at the end of
 * its life. hit() fills in the kind, power and facing, lets build() roll the random shapes, and
 * only then hands the node to its parent. From there advance() ages the burst and moves the
 * sparks, while draw() works out the rings, the streaks and the fading from the age as a share of
 * the life.
 */
#include "game/fight/impact_fx.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/core/pref.h"

namespace game {

namespace {
constexpr double PI = std::numbers::pi;
}

double ImpactFx::quality_factor(int quality) {
  static constexpr double Q[3] = {0.35, 0.7, 1.0};
  return Q[std::clamp(quality, 0, 2)];
}

// Each cast drops the fraction: power 2 at quality 1 gives 16 * 0.7, cut to 11 streaks, and 11 *
// 0.6, cut to 6, when blocked. The smallest case, power 0 at quality 0 and blocked, still leaves
// 1.
int ImpactFx::streak_count(int power, int quality, bool blocked) {
  const int p = std::clamp(power, 0, 3);
  int n = static_cast<int>((6 + 5 * p) * quality_factor(quality));
  if (blocked) n = static_cast<int>(n * 0.6);
  return n;
}

int ImpactFx::spark_count(int power, int quality) {
  return static_cast<int>((4 + 5 * std::clamp(power, 0, 3)) * quality_factor(quality));
}

ImpactFx* ImpactFx::hit(eng::Node& parent, eng::Vec2 at, int power, bool blocked, int facing) {
  auto fx = std::make_unique<ImpactFx>();
  fx->kind = blocked ? Kind::BLOCK : Kind::HIT;
  fx->power = std::clamp(power, 0, 3);
  fx->facing = facing < 0 ? -1 : 1;
  fx->set_position(at);
  fx->set_z_index(29);
  fx->build(eng::visual_rng(), static_cast<int>(Pref::get_int("quality")));
  ImpactFx* raw = fx.get();
  parent.add_child(std::move(fx));
  return raw;
}

// Reads kind, power and facing, so they must be set first. Power indexes the tint table directly
// and must already lie in 0..3, as hit() ensures.
void ImpactFx::build(eng::Rng& rng, int quality) {
  static constexpr eng::Color HIT_TINT[4] = {
      {1.0f, 0.95f, 0.75f}, {1.0f, 0.85f, 0.45f}, {1.0f, 0.7f, 0.3f}, {1.0f, 0.55f, 0.25f}};
  const bool blocked = kind == Kind::BLOCK;
  tint = blocked ? eng::Color{0.6f, 0.85f, 1.0f} : HIT_TINT[power];
  life = 0.32 + 0.06 * power;

  streaks.clear();
  const int n = streak_count(power, quality, blocked);
  for (int i = 0; i < n; ++i) {
    Streak s;
    // About two thirds of the streaks stay within 0.35 rad (20 degrees) of the horizontal, to
    // either side; the rest point anywhere.
    if (rng.randf() < 0.65)
      s.angle = (rng.randf() < 0.5 ? 0.0 : PI) + rng.randf_range(-0.35, 0.35);
    else
      s.angle = rng.randf_range(0.0, 2 * PI);
    s.length = rng.randf_range(70, 170) * (0.7 + 0.35 * power);
    s.width = rng.randf_range(3, 7);
    s.start_radius = rng.randf_range(15, 45);
    streaks.push_back(s);
  }

  sparks.clear();
  const int m = spark_count(power, quality);
  for (int i = 0; i < m; ++i) {
    // Aimed upward whichever side hits; the facing enters through the velocity bias.
    const double angle = rng.randf() < 0.5 ? -PI / 2 + rng.randf_range(-1.7, 1.7) : rng.randf_range(0.0, 2 * PI);
    const double speed = rng.randf_range(260, 620) * (0.8 + 0.25 * power);
    Spark s;
    s.velocity = {static_cast<float>(std::cos(angle) * speed + 120.0 * facing),
                  static_cast<float>(std::sin(angle) * speed - 120.0)};
    s.radius = rng.randf_range(2.5, 6);
    sparks.push_back(s);
  }
}

void ImpactFx::advance(double delta) {
  if (is_queued_for_deletion()) return;
  t_ += delta;
  if (t_ >= life) {
    // Hidden at once, because the queued free comes later and the spent burst must not show until
    // then.
    hide();
    queue_free();
    return;
  }
  const auto dt = static_cast<float>(delta);
  for (Spark& s : sparks) {
    // Positive y is down, so this pull works against the upward -120 given in build().
    s.velocity.y += 1500.0f * dt;
    s.position = s.position + s.velocity * dt;
  }
  queue_redraw();
}

void ImpactFx::draw(eng::Canvas& c) {
  const double u = std::min(t_ / life, 1.0), fade = 1.0 - u;
  const auto f = static_cast<float>(fade);
  // Rings.
  const double r = (40 + 150 * (0.8 + 0.4 * power)) * (1 - std::pow(1 - u, 3));
  c.draw_arc({0, 0}, static_cast<float>(r), 0, static_cast<float>(2 * PI), 48, tint.with_alpha(0.75f * f),
             static_cast<float>(std::max(1.0, (14 + 5 * power) * fade)));
  c.draw_arc({0, 0}, static_cast<float>(0.7 * r), 0, static_cast<float>(2 * PI), 40,
             eng::colors::WHITE.with_alpha(0.5f * f), static_cast<float>(std::max(1.0, 6 * fade)));
  // Streaks.
  const double e = 1 - std::pow(1 - std::min(1.6 * u, 1.0), 2);
  // The outer ends arrive at u = 0.625, where e reaches 1; the inner ends cover 35% of the way, so
  // a streak grows to 65% of its length.
  for (const Streak& s : streaks) {
    const eng::Vec2 dir{static_cast<float>(std::cos(s.angle)), static_cast<float>(std::sin(s.angle))};
    const auto from = static_cast<float>(s.start_radius + s.length * e * 0.35);
    const auto to = static_cast<float>(s.start_radius + s.length * e);
    c.draw_line(dir * from, dir * to, tint.with_alpha(0.9f * f), static_cast<float>(s.width * fade + 1));
  }
  // Sparks.
  for (const Spark& s : sparks)
    c.draw_circle(s.position, static_cast<float>(s.radius * fade + 0.5), eng::Color{1.0f, 0.8f, 0.4f, f});
  // Core flash.
  if (u < 0.25)
    c.draw_circle({0, 0}, static_cast<float>((45 + 20 * power) * (1 - 3 * u)),
                  eng::colors::WHITE.with_alpha(static_cast<float>(0.8 * (1 - 4 * u))));
}

}  // namespace game
