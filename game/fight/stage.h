#pragma once
// The world behind the fighters: sky, parallax picture layers, horizon haze, the stage's
// music and, on a stormy stage, the weather. Built from a stage file (JSON):
//   { "width": 2600, "min_zoom": 0.85, "horizon_y": 703, "wall_margin": 120,
//     "sky_color": "#216bd3", "haze_color": "#dbe6ff", "haze_alpha": 0.28, "haze_height": 340,
//     "music": "assets/audio/music/savane.mp3", "music_db": -9.0,
//     "layers": [ { "texture": "assets/stages/savane/sky.webp", "scroll": 0.0,
//                   "horizon_row": 880, "foreground": false }, ... ],
//     "weather": { "rain": "assets/audio/weather/rain.mp3", "thunder": [ "...", ... ] } }
// Every key is optional; missing or malformed values keep their defaults.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_player.h"
#include "engine/io/json_util.h"
#include "engine/render/node2d.h"
#include "engine/render/sprite2d.h"
#include "game/fight/stage_layer.h"

namespace game {

class StageWeather;

class Stage : public eng::Node2D {
 public:
  static constexpr eng::Vec2 SCREEN{1920, 1080};
  static constexpr const char* STAGE_SCENES[] = {"scenes/stage_savane", "scenes/stage_dojo",
                                                 "scenes/stage_forteresse"};

  Stage() : eng::Node2D("Stage") {}

  int width = 2600;
  float min_zoom = 0.85f;
  int horizon_y = 703;
  int wall_margin = 120;
  eng::Color sky_color = eng::Color::from_rgba8(33, 107, 211);
  std::vector<StageLayer> layers;
  eng::Color haze_color{0.86f, 0.9f, 1.0f};
  float haze_alpha = 0.28f;
  int haze_height = 340;
  std::string music_path;
  float music_db = -9.0f;
  float cover_top = 0, cover_bottom = 1080;

  // A stage from its file (resource path, extension optional). Missing pictures or sounds are
  // left out with a log line; an unreadable file gives a plain default stage.
  static std::unique_ptr<Stage> load(const std::string& path);
  // The values of a parsed stage file, without loading any picture or sound.
  void read(const eng::json_util::Json& data, const std::string& where);
  // Registers the three stage scenes.
  static void register_scenes();

  // The most world width the camera shows at the smallest zoom, never more than the stage.
  double widest_view() const;
  // The scale a layer's picture is drawn at, and its drawn size.
  double layer_scale(const StageLayer& layer) const;
  double layer_width(const StageLayer& layer) const;
  double layer_top(const StageLayer& layer) const;
  double layer_bottom(const StageLayer& layer) const;
  // The first layer's top and the lowest bottom; 0..1080 without layers.
  void compute_cover();
  // Places every layer for a camera centre x.
  void scroll_to(float cam_center);
  // Left edge of a layer for a camera centre x.
  double layer_left(const StageLayer& layer, double cam_center) const;

  eng::AudioPlayer* music_player() const { return music_player_; }
  eng::Sprite2D* layer_sprite(std::size_t i) const { return i < sprites_.size() ? sprites_[i] : nullptr; }
  eng::Sprite2D* haze() const { return haze_; }
  StageWeather* weather() const { return weather_; }

  // The stage starts when it enters the tree (once).
  void ready() override;

 private:
  eng::AudioPlayer* music_player_ = nullptr;
  std::vector<eng::Sprite2D*> sprites_;
  eng::Sprite2D* haze_ = nullptr;
  StageWeather* weather_ = nullptr;
  bool built_ = false;

  void add_weather(const eng::json_util::Json& w, const std::string& where);
};

}  // namespace game
