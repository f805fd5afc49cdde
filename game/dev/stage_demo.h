#pragma once
// Developer page: one stage with two stand-in fighters walking to and fro under the fight
// camera, hits with sparks, bursts and camera shake, dust on landings and steps.
//   --stage=savane|dojo|forteresse   which stage (default savane)
//   --zoom=<z>                       holds the camera at that zoom on the floor line
//   --flash                          the storm flashes with the first hit
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/render/camera2d.h"
#include "engine/render/sprite2d.h"
#include "game/fight/fight_camera.h"
#include "game/fight/stage.h"

namespace game {

class StageDemo : public eng::Node {
 public:
  static constexpr const char* PATH = "scenes/dev/stage_demo";
  // Effects start on this frame and every EFFECT_PERIOD frames after it.
  static constexpr int FIRST_EFFECT_FRAME = 8;
  static constexpr int EFFECT_PERIOD = 50;

  struct Options {
    std::string stage = "savane";
    float zoom = 0;  // 0: the fight camera frames the fighters
    bool flash = false;
  };

  explicit StageDemo(Options options);
  static Options options_from_args();

  void ready() override;
  void process(double delta) override;

  Stage* stage() const { return stage_; }
  eng::Camera2D* camera() const { return camera_; }
  eng::Node2D* world() const { return world_; }

  // Registers the page and the three stage scenes.
  static void register_scene();

 private:
  struct StandIn {
    eng::Sprite2D* sprite = nullptr;
    CameraSubject view;
  };
  StandIn make_fighter(const std::string& folder, int side, float x);

  Options options_;
  Stage* stage_ = nullptr;
  eng::Node2D* world_ = nullptr;
  eng::Camera2D* camera_ = nullptr;
  std::unique_ptr<FightCamera> fight_camera_;
  StandIn fighters_[2];
  int frame_ = 0;
  double t_ = 0;
};

}  // namespace game
