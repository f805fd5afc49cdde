#pragma once
// Frames the fight in the design view: zoom by the fighters' gap and height, follow their
// midpoint, focus shots (super freeze, knockout, intro presenter), hit shake, zoom punch and
// kick, all eased in real time, and the view kept inside the stage. A plain object driven by
// the fight scene once per rendered frame.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "engine/core/rng.h"
#include "engine/render/camera2d.h"
#include "game/fight/camera_subject.h"

namespace eng {
class SceneTree;
}

namespace game {

class Stage;

class FightCamera {
 public:
  static constexpr eng::Vec2 SCREEN{1920, 1080};
  static constexpr double ZOOM_CLOSE = 1.14;
  static constexpr double ZOOM_FAR = 1.0;
  static constexpr double GAP_CLOSE = 320;
  static constexpr double GAP_FAR = 1300;
  static constexpr double SUPER_ZOOM = 1.55;
  static constexpr double BODY_HEIGHT = 560;
  static constexpr double HEAD_MARGIN = 110;
  static constexpr double GROUND_MARGIN = 100;
  static constexpr double KO_ZOOM = 1.3;
  static constexpr double INTRO_ZOOM = 1.4;
  static constexpr double INTRO_FOCUS_Y = 360;
  static constexpr double SHAKE_MAX = 30;
  static constexpr std::array<double, 4> SHAKE_BY_POWER{0.34, 0.55, 0.85, 1.0};
  static constexpr std::array<double, 4> PUNCH_BY_POWER{0.012, 0.035, 0.075, 0.125};
  static constexpr std::array<double, 4> KICK_BY_POWER{8, 16, 30, 48};
  static constexpr double KO_SLOWMO = 0.3;
  static constexpr double KO_SLOWMO_TIME = 0.9;

  // The tree gives the global time scale and the real clock; without one the scale is 1 and
  // the clock stands at 0.
  FightCamera(eng::Camera2D& camera, const Stage& stage, eng::SceneTree* tree);
  // Ends a knockout slow motion still running: it must never outlive the fight.
  ~FightCamera();
  FightCamera(const FightCamera&) = delete;
  FightCamera& operator=(const FightCamera&) = delete;

  double ground_y = 950;

  void impact(eng::Vec2 at, int power, bool blocked, int facing = 0);
  void ko(const CameraSubject& loser);
  // star: the fighter in a super, presenter: the fighter whose intro plays; delta is scaled.
  void update(std::span<const CameraSubject> fighters, const CameraSubject* star, double delta,
              const CameraSubject* presenter);

  // The zoom that frames the two fighters, from their gap and height only.
  static double base_target(double gap, double top);
  // The clamp of the camera rules: below lo gives lo, else above hi gives hi.
  static double clamp_lo_first(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

  double zoom() const { return zoom_; }
  eng::Vec2 pos() const { return pos_; }
  double trauma() const { return trauma_; }
  double punch() const { return punch_; }
  eng::Vec2 punch_point() const { return punch_point_; }
  eng::Vec2 kick() const { return kick_; }
  std::int64_t ko_until() const { return ko_until_; }
  // The zoom aimed at by the last update, and its focus weight.
  double last_target() const { return last_target_; }
  double last_weight() const { return last_weight_; }

  // Tests: a clock in real milliseconds in place of the tree's, and the shake's draws.
  std::function<std::int64_t()> clock;
  eng::Rng& rng() { return rng_; }

 private:
  std::int64_t now_ms() const;
  double time_scale() const;
  void set_time_scale(double s);

  eng::Camera2D& camera_;
  const Stage& stage_;
  eng::SceneTree* tree_;
  double zoom_ = 1.0;
  eng::Vec2 pos_;
  double trauma_ = 0;
  double punch_ = 0;
  eng::Vec2 punch_point_;
  eng::Vec2 kick_;
  std::int64_t ko_until_ = 0;
  std::optional<CameraSubject> ko_target_;
  eng::Rng rng_;
  double last_target_ = 1.0;
  double last_weight_ = 0;
};

}  // namespace game
