#pragma once
// The procedural burst under a hit spark: a ring, streaks along the hit axis and falling
// sparks, thinned by the quality setting.
#include <vector>

#include "engine/core/rng.h"
#include "engine/render/node2d.h"

namespace game {

class ImpactFx : public eng::Node2D {
 public:
  enum class Kind { HIT, BLOCK };
  struct Streak {
    double angle = 0, length = 0, width = 0, start_radius = 0;
  };
  struct Spark {
    eng::Vec2 position, velocity;
    double radius = 0;
  };

  ImpactFx() : eng::Node2D("ImpactFx") {}

  // Makes, builds (with the quality setting and the shared clock-seeded generator) and adds
  // a burst to parent.
  static ImpactFx* hit(eng::Node& parent, eng::Vec2 at, int power, bool blocked, int facing);
  // Builds the burst's streaks and sparks with this generator and quality (0..2).
  void build(eng::Rng& rng, int quality);

  static double quality_factor(int quality);
  static int streak_count(int power, int quality, bool blocked);
  static int spark_count(int power, int quality);

  Kind kind = Kind::HIT;
  int power = 0;
  int facing = 1;
  double life = 0.32;
  eng::Color tint;
  std::vector<Streak> streaks;
  std::vector<Spark> sparks;
  double age() const { return t_; }

  void advance(double delta);
  void process(double delta) override { advance(delta); }
  void draw(eng::Canvas& canvas) override;

 private:
  double t_ = 0;
};

}  // namespace game
