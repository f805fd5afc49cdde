#pragma once
// Rain streaks over the camera's view, lightning flashes with a double flicker and thunder a
// moment after each flash. A child of a stormy stage, drawn in front of everything.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/rng.h"
#include "engine/render/camera2d.h"
#include "engine/render/node2d.h"

namespace game {

class StageWeather : public eng::Node2D {
 public:
  static constexpr int DROPS = 260;
  static constexpr double FLASH_MIN = 6.0, FLASH_MAX = 15.0;
  static constexpr eng::Color FLASH_COLOR{0.78f, 0.7f, 1.0f};
  static constexpr eng::Color RAIN_COLOR{0.75f, 0.78f, 0.95f, 0.35f};
  static constexpr eng::Vec2 SLANT{-0.22f, 1.0f};

  struct Drop {
    double x = 0, y = 0, speed = 1;
  };

  StageWeather();

  // Set by the stage file; loaded when the weather enters the tree.
  std::string rain_path;
  std::vector<std::string> thunder_paths;
  std::shared_ptr<const eng::AudioStream> rain_sound;
  std::vector<std::shared_ptr<const eng::AudioStream>> thunder_sounds;

  // Draws the drops and the first flash time; ready() calls it once.
  void start();
  // One rendered frame of scaled time.
  void step(double delta);
  // 1.0 in the two bright beats of a flash, else 0.45.
  static double pulse(double flash_time);

  void ready() override;
  void process(double delta) override;
  void draw(eng::Canvas& canvas) override;

  eng::Rng& rng() { return rng_; }
  const std::vector<Drop>& drops() const { return drops_; }
  double next_flash() const { return next_flash_; }
  double strength() const { return strength_; }
  double flash_time() const { return flash_time_; }
  double thunder_in() const { return thunder_in_; }
  int thunders_played() const { return thunders_played_; }
  eng::AudioPlayer* rain_player() const { return rain_player_; }
  // Developer pages: the next flash comes in that many seconds.
  void set_next_flash(double seconds) { next_flash_ = seconds; }
  // The camera whose view is covered; the renderer's active one when not set.
  void set_camera(eng::Camera2D* camera) { camera_ = camera; }

 private:
  eng::Rng rng_;
  std::vector<Drop> drops_;
  double next_flash_ = 0;
  double strength_ = 0;
  double flash_time_ = 0;
  double thunder_in_ = -1;
  int thunders_played_ = 0;
  bool started_ = false;
  eng::AudioPlayer* rain_player_ = nullptr;
  eng::AudioPlayer* thunder_player_ = nullptr;
  eng::Camera2D* camera_ = nullptr;
};

}  // namespace game
