/*
 * Animates rain, lightning and delayed thunder over the camera's view. ready() loads the sounds
 * and calls start(), which scatters the drops; step() then advances drops and timers, and draw()
 * maps them onto the view. Drop positions are fractions of the view, so the rain follows the
 * camera at any zoom.
 */
#include "game/fight/stage_weather.h"

#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace game {

StageWeather::StageWeather() : eng::Node2D("Weather"), rng_(eng::visual_rng().randi()) { set_z_index(40); }

void StageWeather::start() {
  started_ = true;
  drops_.resize(DROPS);
  for (Drop& d : drops_) {
    d.x = rng_.randf();
    d.y = rng_.randf();
    d.speed = rng_.randf_range(0.9, 1.6);
  }
  next_flash_ = rng_.randf_range(3.0, 15.0);
}

// Full light before 0.08 s and again between 0.16 and 0.26 s, 0.45 otherwise: a double flicker on
// top of the fade.
double StageWeather::pulse(double t) { return (t < 0.08 || (t > 0.16 && t < 0.26)) ? 1.0 : 0.45; }

void StageWeather::ready() {
  if (started_) return;
  // Sounds set beforehand are kept, and the paths are then not loaded.
  if (!rain_sound && !rain_path.empty()) rain_sound = eng::AudioStream::load(rain_path);
  if (thunder_sounds.empty()) {
    for (const std::string& p : thunder_paths) {
      if (auto s = eng::AudioStream::load(p)) thunder_sounds.push_back(s);
      else eng::log_error("stage", "tonnerre introuvable : " + p);
    }
  }
  if (rain_sound) {
    rain_player_ = add<eng::AudioPlayer>("Rain");
    rain_player_->set_stream(rain_sound);
    rain_player_->set_bus("SFX");
    rain_player_->set_volume_db(-24.0f);
    rain_player_->set_loop(true);
    rain_player_->play();
  } else if (!rain_path.empty()) {
    eng::log_error("stage", "pluie introuvable : " + rain_path);
  }
  thunder_player_ = add<eng::AudioPlayer>("Thunder");
  thunder_player_->set_bus("SFX");
  thunder_player_->set_volume_db(-4.0f);
  start();
}

void StageWeather::step(double delta) {
  // Rain falls and drifts left; a drop below the view starts again above it.
  for (Drop& d : drops_) {
    d.y += delta * d.speed * 1.4;
    d.x += delta * d.speed * SLANT.x * 1.4;
    if (d.y > 1) {
      // Drops drift left, so they restart up to 1.2, past the right edge, to keep that side
      // filled.
      d.x = rng_.randf_range(0.0, 1.2);
      d.y = -0.05;
    }
  }
  // The next flash, and its thunder.
  next_flash_ -= delta;
  if (next_flash_ <= 0) {
    next_flash_ = rng_.randf_range(FLASH_MIN, FLASH_MAX);
    strength_ = 1;
    flash_time_ = 0;
    // Thunder follows its flash by 0.25 to 0.9 s.
    thunder_in_ = rng_.randf_range(0.25, 0.9);
  }
  // The flash fades over 0.6 s.
  if (strength_ > 0) {
    flash_time_ += delta;
    strength_ = std::max(0.0, 1.0 - flash_time_ / 0.6);
  }
  // Thunder.
  if (thunder_in_ >= 0) {
    thunder_in_ -= delta;
    if (thunder_in_ < 0) {
      // Counted even when there is no sound to play.
      ++thunders_played_;
      if (!thunder_sounds.empty() && thunder_player_) {
        const auto i = rng_.randi_range(0, static_cast<std::int64_t>(thunder_sounds.size()) - 1);
        thunder_player_->set_stream(thunder_sounds[static_cast<std::size_t>(i)]);
        thunder_player_->play();
      }
    }
  }
  queue_redraw();
}

void StageWeather::process(double delta) { step(delta); }

void StageWeather::draw(eng::Canvas& canvas) {
  eng::Camera2D* cam = camera_;
  if (!cam)
    if (eng::Renderer* r = eng::Renderer::current()) cam = r->active_camera();
  // Without a camera, or with a zoom of 0 or less, the view is taken at scale 1.
  const float zoom = cam && cam->zoom().x > 0 ? cam->zoom().x : 1.0f;
  const eng::Vec2 view = eng::Vec2{1920, 1080} / zoom;
  const eng::Vec2 centre = cam ? cam->global_position() : eng::Vec2{960, 540};
  // The weather's own transform is undone so that it covers the view in world units.
  const eng::Vec2 origin = to_local(centre - view / 2) ;
  for (const Drop& d : drops_) {
    const eng::Vec2 p = origin + eng::Vec2{static_cast<float>(d.x) * view.x, static_cast<float>(d.y) * view.y};
    // Dividing length and thickness by the zoom keeps streaks the same size on screen.
    canvas.draw_line(p, p + SLANT * static_cast<float>(38 * d.speed / zoom), RAIN_COLOR, 1.5f / zoom);
  }
  if (strength_ > 0)
    canvas.draw_rect({origin.x, origin.y, view.x, view.y},
                     FLASH_COLOR.with_alpha(static_cast<float>(0.55 * strength_ * pulse(flash_time_))));
}

}  // namespace game
