/*
 * Simulates a fixed pool of particle slots and draws the live ones as triangles. process() scales
 * and caps the frame time, advance() cuts it into short steps, and step() first fires the slots
 * whose emission time the cycle clock crosses, then ages and moves what is alive. Slots are reused
 * in place: firing one whose particle is still alive replaces that particle. restart() and
 * enter_tree() share the warm-up, and prewarmed_ keeps it from running twice.
 */
#include "engine/render/cpu_particles2d.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
float rnd(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(visual_rng().randf()); }
constexpr float STEP = 1.0f / 60.0f;
// Longer than any effect's lifetime: simulating further changes nothing one can see, and a long
// warm-up must not stall the frame.
constexpr float MAX_ADVANCE_SECONDS = 120.0f;
}  // namespace

CpuParticles2D::CpuParticles2D(std::string name) : Node2D(std::move(name)) { set_amount(amount_); }

// Slots that survive the resize keep their particles; shrinking drops the rest. Phases are i /
// amount, so 8 slots get 0, 0.125 and so on up to 0.875. They never reach 1, which keeps emission
// times inside the half-open cycle.
void CpuParticles2D::set_amount(int n) {
  amount_ = std::clamp(n, 1, 100000);
  particles_.resize(static_cast<std::size_t>(amount_));
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    particles_[i].emit_phase = static_cast<float>(i) / static_cast<float>(amount_);
    particles_[i].jitter = static_cast<float>(visual_rng().randf());
  }
}

// With lifetime 2, explosiveness 0.5, randomness 0.5, phase 0.5 and jitter 0.4, the span is 1 s
// and the slot fires at 0.5 * (1 - 0.2) = 0.4 s. At explosiveness 1 the span is 0 and all slots
// fire at time 0.
float CpuParticles2D::emit_time(const Particle& p) const {
  float span = lifetime * (1.0f - std::clamp(explosiveness, 0.0f, 1.0f));
  return p.emit_phase * span * (1.0f - std::clamp(randomness, 0.0f, 1.0f) * p.jitter);
}

void CpuParticles2D::set_emitting(bool on) {
  // Only a change from off to on rewinds the clock; repeating true leaves the running cycle alone.
  if (on && !emitting_) {
    cycle_ = 0;
    cycle_done_ = false;
  }
  emitting_ = on;
}

void CpuParticles2D::restart() {
  for (auto& p : particles_) {
    p.alive = false;
  }
  cycle_ = 0;
  cycle_done_ = false;
  emitting_ = true;
  prewarmed_ = false;
  // Outside the tree the warm-up is left to enter_tree(), which sees prewarmed_ cleared.
  if (is_inside_tree()) {
    prewarmed_ = true;
    if (preprocess > 0) advance(preprocess);
  }
}

void CpuParticles2D::enter_tree() {
  if (!prewarmed_) {
    prewarmed_ = true;
    if (preprocess > 0) advance(preprocess);
  }
}

int CpuParticles2D::alive_count() const {
  int n = 0;
  for (const auto& p : particles_) n += p.alive ? 1 : 0;
  return n;
}

void CpuParticles2D::spawn(Particle& p) {
  Vec2 at;
  switch (shape) {
    case Shape::POINT: break;
    case Shape::DISC: {
      // The square root spreads points evenly over the area: a draw of 0.25 lands at half the
      // radius, which encloses a quarter of the disc.
      float a = rnd(0, TAU_F), r = disc_radius * std::sqrt(static_cast<float>(visual_rng().randf()));
      at = Vec2::from_angle(a) * r;
      break;
    }
    case Shape::BOX: at = {rnd(-box_extents.x, box_extents.x), rnd(-box_extents.y, box_extents.y)}; break;
  }
  float base = std::atan2(direction.y, direction.x);
  float half = spread * PI_F / 180.0f;
  float a = base + rnd(-half, half);
  Vec2 vel = Vec2::from_angle(a) * rnd(velocity_min, velocity_max);
  // World-space particles take the emitter's transform once, at birth, so later emitter movement
  // leaves them behind.
  if (!local_coords) {
    at = emit_xform_.xform(at);
    vel = emit_xform_.basis_xform(vel);
  }
  p.alive = true;
  p.pos = at;
  p.vel = vel;
  p.age = 0;
  // The floor keeps age / life in draw_item() from dividing by zero. Lifetime 2 with randomness
  // 0.5 and a draw of 0.5 gives 1.5 s.
  p.life = std::max(0.001f, lifetime * (1.0f - lifetime_randomness * static_cast<float>(visual_rng().randf())));
  p.scale = rnd(scale_min, scale_max);
  p.angle = rnd(angle_min, angle_max) * PI_F / 180.0f;
  p.damping = rnd(damping_min, damping_max);
}

void CpuParticles2D::step(float dt) {
  if (lifetime <= 0) return;
  emit_xform_ = global_transform();
  // Emission: each slot fires when the cycle clock passes its time, [before, after).
  if (emitting_ && !cycle_done_) {
    float before = cycle_, after = cycle_ + dt;
    auto fire_between = [&](float lo, float hi) {
      for (auto& p : particles_)
        if (float t = emit_time(p); t >= lo && t < hi) {
          spawn(p);
          p.jitter = static_cast<float>(visual_rng().randf());
        }
    };
    if (after < lifetime) {
      fire_between(before, after);
      cycle_ = after;
    } else {
      // This step crosses the end of the cycle. With lifetime 1, clock 0.99 and dt 0.0167, slots
      // in [0.99, 1) fire first; a repeating emitter then restarts at about 0.0067 and fires [0,
      // 0.0067).
      fire_between(before, lifetime);
      if (one_shot) {
        cycle_done_ = true;
        emitting_ = false;
      } else {
        cycle_ = std::fmod(after - lifetime, lifetime);
        fire_between(0, cycle_);
      }
    }
  }
  const Vec2 g = gravity;
  bool any = false;
  for (auto& p : particles_) {
    if (!p.alive) continue;
    p.age += dt;
    if (p.age >= p.life) {
      p.alive = false;
      continue;
    }
    p.vel += g * dt;
    // Damping shortens the velocity without turning it: speed 100 with damping 60 over 0.5 s
    // becomes 70, a factor of 0.7. It stops at zero and never reverses.
    if (p.damping > 0) {
      float sp = p.vel.length();
      float ns = std::max(0.0f, sp - p.damping * dt);
      p.vel = sp > 0 ? p.vel * (ns / sp) : p.vel;
    }
    p.pos += p.vel * dt;
    any = true;
  }
  // Fires on the step where the last particle dies. cycle_done_ rules out a gap between two
  // particles of the same burst.
  if (was_alive_ && !any && one_shot && cycle_done_) finished.emit();
  was_alive_ = any;
}

void CpuParticles2D::advance(float seconds) {
  // Written as a negation so that NaN is rejected too.
  if (!(seconds > 0)) return;
  // Whole steps are counted rather than taken off `seconds`: a large float no longer changes
  // when a step is subtracted, and the loop would never end.
  seconds = std::min(seconds, MAX_ADVANCE_SECONDS);
  // 0.04 s makes two whole steps and a rest of about 0.0067 s; a rest that is only rounding noise
  // is skipped.
  const auto steps = static_cast<long>(seconds / STEP);
  for (long i = 0; i < steps; ++i) step(STEP);
  const float rest = seconds - static_cast<float>(steps) * STEP;
  if (rest > 1e-6f) step(rest);
}

void CpuParticles2D::process(double delta) {
  float dt = static_cast<float>(delta) * speed_scale;
  if (dt <= 0) return;
  // Long frames are cut into steps so bursts keep their shape.
  advance(std::min(dt, 0.25f));
}

// Scans in list order, so offsets must ascend. Between stops at 0.2 and 0.6, t = 0.3 is a quarter
// of the way.
Color CpuParticles2D::ramp_at(float t) const {
  if (color_ramp.empty()) return colors::WHITE;
  if (t <= color_ramp.front().offset) return color_ramp.front().color;
  for (std::size_t i = 1; i < color_ramp.size(); ++i) {
    const auto& a = color_ramp[i - 1];
    const auto& b = color_ramp[i];
    if (t <= b.offset) {
      float span = b.offset - a.offset;
      return a.color.lerp(b.color, span > 0 ? (t - a.offset) / span : 1.0f);
    }
  }
  return color_ramp.back().color;
}

void CpuParticles2D::draw_item(Canvas& canvas, float screen_scale) {
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  v.reserve(particles_.size() * 4);
  idx.reserve(particles_.size() * 6);
  // World-space particles are drawn without the emitter's own transform.
  Transform2D to_local = local_coords ? Transform2D::identity() : global_transform().inverse();
  Vec2 half = texture ? texture->size() * 0.5f : Vec2{0.5f, 0.5f};
  for (const auto& p : particles_) {
    if (!p.alive) continue;
    Color c = color * ramp_at(p.age / p.life);
    Transform2D t = to_local * Transform2D::make(p.pos, p.angle, {p.scale, p.scale});
    Vec2 corners[4] = {t.xform({-half.x, -half.y}), t.xform({half.x, -half.y}), t.xform({half.x, half.y}),
                       t.xform({-half.x, half.y})};
    static constexpr float UV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles share the diagonal from corner 0 to corner 2. The second live particle starts
    // at vertex 4 and uses 4, 5, 6 and 4, 6, 7.
    auto base = static_cast<std::uint32_t>(v.size());
    for (int k = 0; k < 4; ++k) v.push_back(Vertex{corners[k].x, corners[k].y, UV[k][0], UV[k][1], c.r, c.g, c.b, c.a});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  if (!v.empty()) canvas.draw_triangles(v, idx, texture, DrawKind::PARTICLES, color);
  draw_custom(canvas, screen_scale);
}

}  // namespace eng
