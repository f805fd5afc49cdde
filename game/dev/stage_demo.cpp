#include "game/dev/stage_demo.h"

#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/io/json_util.h"
#include "engine/io/resources.h"
#include "engine/os/os.h"
#include "game/fight/ground_dust.h"
#include "game/fight/hit_spark.h"
#include "game/fight/impact_fx.h"
#include "game/fight/run_dust.h"
#include "game/fight/stage_weather.h"

namespace game {

StageDemo::StageDemo(Options options) : eng::Node("StageDemo"), options_(std::move(options)) {}

StageDemo::Options StageDemo::options_from_args() {
  Options o;
  if (auto s = eng::os::arg_value("--stage=")) o.stage = *s;
  if (auto z = eng::os::arg_value("--zoom=")) {
    // Text that is not a number parses as 0, which falls outside the range like 5 would, so o.zoom
    // keeps its default of 0.
    const float v = std::strtof(z->c_str(), nullptr);
    if (std::isfinite(v) && v >= 0.3f && v <= 3.0f) o.zoom = v;
  }
  o.flash = eng::os::has_arg("--flash");
  return o;
}

void StageDemo::register_scene() {
  Stage::register_scenes();
  eng::SceneRegistry::add(PATH, [] { return std::make_unique<StageDemo>(options_from_args()); });
}

// A fighter's idle sheet standing on its feet, or nothing when the art is missing.
StageDemo::StandIn StageDemo::make_fighter(const std::string& folder, int side, float x) {
  StandIn f;
  // The view is filled before the art is loaded, so a fighter without a sheet still counts for the
  // camera and the effects; only its sprite stays null.
  f.view.side = side;
  f.view.position = {x, 950};
  f.view.facing = side == 1 ? 1 : -1;
  f.view.hurtbox = {-70, -400, 140, 400};
  f.view.hurtbox_height = 400;
  const std::string base = "assets/characters/" + folder + "/idle";
  const auto data = eng::json_util::parse_or_null(eng::res::read_text(base + ".json").value_or(""));
  auto tex = eng::load_texture(base + ".png");
  if (!tex || !data.is_object()) return f;
  const auto scale = static_cast<float>(eng::json_util::get_real(data, "art_scale", 1));
  f.sprite = world_->add<eng::Sprite2D>("Fighter" + std::to_string(side));
  f.sprite->set_texture(tex);
  f.sprite->set_frames(static_cast<int>(eng::json_util::get_int(data, "hframes", 1)),
                       static_cast<int>(eng::json_util::get_int(data, "vframes", 1)));
  f.sprite->set_centered(false);
  // Drawing starts at the sheet's top-left corner, so shifting by minus the feet point puts the
  // feet exactly on the node's position. The mirrored scale below then flips the picture around
  // the feet.
  f.sprite->set_offset({-static_cast<float>(eng::json_util::get_real(data, "feet_x")),
                        -static_cast<float>(eng::json_util::get_real(data, "feet_y"))});
  f.sprite->set_scale({scale * static_cast<float>(f.view.facing), scale});
  f.sprite->set_position(f.view.position);
  return f;
}

void StageDemo::ready() {
  auto stage = Stage::load("scenes/stage_" + options_.stage);
  // The raw pointer is taken first because the move into add_child empties the unique_ptr.
  stage_ = stage.get();
  add_child(std::move(stage));
  world_ = add<eng::Node2D>("World");
  camera_ = add<eng::Camera2D>("Camera");
  camera_->make_current();
  // Set before FightCamera is built, since its constructor copies this position as the start of
  // its easing.
  camera_->set_position({static_cast<float>(stage_->width) / 2, 540});
  fighters_[0] = make_fighter("sabreur", 1, 1050);
  fighters_[1] = make_fighter("dulvaran", 2, 1550);
  fight_camera_ = std::make_unique<FightCamera>(*camera_, *stage_, tree());
  // (8 + 1) / 60 gives 0.15 s, next to the first hit on frame 8 at 60 frames a second.
  if (options_.flash && stage_->weather()) stage_->weather()->set_next_flash((FIRST_EFFECT_FRAME + 1) / 60.0);
}

void StageDemo::process(double delta) {
  ++frame_;
  t_ += delta;
  // The two stand-ins sway towards and away from each other.
  const float sway = static_cast<float>(std::sin(t_ * 0.8) * 260);
  // The gap is 500 - 2 * sway: 1020 pixels at sway -260, and at +260 the two have passed each
  // other by 20. Their facing does not change.
  fighters_[0].view.position.x = 1050 + sway;
  fighters_[1].view.position.x = 1550 - sway;
  for (StandIn& f : fighters_)
    if (f.sprite) {
      f.sprite->set_position(f.view.position);
      f.sprite->set_frame(static_cast<int>(t_ * 7.5) % f.sprite->frame_count());
    }
  if (frame_ >= FIRST_EFFECT_FRAME && (frame_ - FIRST_EFFECT_FRAME) % EFFECT_PERIOD == 0) {
    const int n = (frame_ - FIRST_EFFECT_FRAME) / EFFECT_PERIOD;
    // Effects fall on frames 8, 58, 108 and so on, with powers 3, 2, 1, 0 in a loop. The third of
    // each four, power 1, is the blocked one.
    const int power = 3 - n % 4;
    const bool blocked = n % 4 == 2;
    const eng::Vec2 at = fighters_[1].view.position + eng::Vec2{-60, -250};
    auto* spark = world_->add<HitSpark>();
    spark->setup(at, power, blocked, 1);
    ImpactFx::hit(*world_, at, power, blocked, 1);
    fight_camera_->impact(at, power, blocked, 1);
    GroundDust::spawn(*world_, {fighters_[0].view.position.x, static_cast<float>(fight_camera_->ground_y)}, 1.0f);
    RunDust::spawn(*world_, fighters_[1].view.position, fighters_[1].view.facing, 0.95f);
  }
  const CameraSubject views[2] = {fighters_[0].view, fighters_[1].view};
  fight_camera_->update(views, nullptr, delta, nullptr);
  if (options_.zoom > 0) {
    // Held zoom: the floor line on its row, the view kept inside the stage.
    const double z = options_.zoom;
    // update() has just written its own framing to the camera, and this replaces it. At zoom 2 the
    // centre row is 950 - 410 / 2 = 745 before clamping, which draws the floor at (950 - 745) * 2
    // + 540 = 950, the same row as at zoom 1.
    const double x = FightCamera::clamp_lo_first(stage_->width / 2.0, 960 / z, stage_->width - 960 / z);
    const double y = FightCamera::clamp_lo_first(950 - (950 - 540) / z, stage_->cover_top + 540 / z,
                                                 stage_->cover_bottom - 540 / z);
    camera_->set_zoom(options_.zoom);
    camera_->set_position({static_cast<float>(x), static_cast<float>(y)});
  }
  stage_->scroll_to(camera_->position().x);
}

}  // namespace game
