#pragma once
// CPU particles: an emitter node that spawns `amount` particles per lifetime cycle from a
// point, a disc or a box, moves them under gravity with speed and damping drawn from ranges,
// scales and colours them over their life (a colour ramp), and draws them as one batch.
// Randomness comes from the visual generator: effects never touch the fight's.
#include <vector>

#include "engine/core/rng.h"
#include "engine/core/signal.h"
#include "engine/render/node2d.h"

namespace eng {

class CpuParticles2D : public Node2D {
 public:
  enum class Shape { POINT, DISC, BOX };
  struct ColorStop {
    float offset;  // 0 at birth, 1 at death
    Color color;
  };

  explicit CpuParticles2D(std::string name = {});

  // Starts or stops emission; particles already out finish their lives.
  void set_emitting(bool on);
  bool emitting() const { return emitting_; }
  // Forgets every particle and starts a new cycle (with pre-simulation).
  void restart();

  void set_amount(int n);
  int amount() const { return amount_; }
  float lifetime = 1.0f;
  bool one_shot = false;
  float explosiveness = 0;  // 0: spread over the cycle, 1: all at once
  float randomness = 0;     // jitter of the emission times
  float lifetime_randomness = 0;
  float preprocess = 0;     // seconds simulated before the first frame
  float speed_scale = 1;
  bool local_coords = false;  // particles move with the emitter

  Shape shape = Shape::POINT;
  float disc_radius = 0;
  Vec2 box_extents;  // half sizes

  Vec2 direction{1, 0};
  float spread = 45;  // degrees either side
  Vec2 gravity{0, 980};
  float velocity_min = 0, velocity_max = 0;
  float damping_min = 0, damping_max = 0;  // speed lost per second
  float scale_min = 1, scale_max = 1;
  float angle_min = 0, angle_max = 0;  // degrees
  Color color = colors::WHITE;
  std::vector<ColorStop> color_ramp;  // multiplies `color` over the life
  TexturePtr texture;                 // null: squares of side `scale`

  int alive_count() const;
  Signal<> finished;  // a one-shot burst has played out

  void process(double delta) override;
  void enter_tree() override;
  void draw_item(Canvas& canvas, float screen_scale) override;

  // Moves the simulation on by `seconds` in steps (tests and pre-simulation), two minutes at most.
  void advance(float seconds);

 private:
  struct Particle {
    bool alive = false;
    Vec2 pos, vel;
    float age = 0, life = 1;
    float scale = 1;
    float angle = 0;
    float damping = 0;
    float emit_phase = 0;  // share of the cycle before this slot fires
    float jitter = 0;      // 0..1, moves the slot earlier by `randomness`
  };
  void step(float dt);
  void spawn(Particle& p);
  float emit_time(const Particle& p) const;
  Color ramp_at(float t) const;

  std::vector<Particle> particles_;
  int amount_ = 8;
  bool emitting_ = true;
  float cycle_ = 0;
  bool cycle_done_ = false;
  bool prewarmed_ = false;
  bool was_alive_ = false;
  Transform2D emit_xform_;
};

}  // namespace eng
