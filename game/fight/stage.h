#pragma once
// The world behind the fighters: sky, parallax picture layers, horizon haze, the stage's
// music and, on a stormy stage, the weather. Built from a stage file (JSON, a resource such as
// scenes/stage_savane.json):
//   width        int px, 1..100000, default 2600        min_zoom     0.5..1.0, default 0.85
//   horizon_y    int px, default 703                    wall_margin  int px >= 0, default 120
//   sky_color    "#rrggbb[aa]", default #216bd3         haze_color   colour, default (0.86, 0.9, 1)
//   haze_alpha   0..1, default 0.28 (0: no haze)        haze_height  int px >= 0, default 340
//   music        sound path, default none               music_db     -80..24 dB, default -9
//   layers       back to front: { "texture": picture path (required), "scroll": 0..2 (1),
//                "horizon_row": texture row on the horizon (0), "foreground": bool (false) }
//   weather      optional: { "rain": sound path, "thunder": [ sound paths ] }
// Every key but a layer's texture is optional; a missing or malformed value keeps its default
// (numbers out of range are brought into it), other keys are ignored.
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
  // The layer pictures the stage file at `path` names, without loading them.
  static std::vector<std::string> picture_paths(const std::string& path);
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

  // Rows of the stage (its own y, [top, bottom)) that a picture drawn under layer `below` (the
  // layers' count: under every layer) never shows in this view (a rectangle of the stage's
  // own units): some layer drawn over it is fully opaque there, across the whole view. Sorted,
  // not overlapping.
  struct Rows {
    double top = 0, bottom = 0;
  };
  std::vector<Rows> hidden_rows(std::size_t below, const eng::Rect2& view) const;
  // How a layer is drawn in this view: bands of its picture's rows, left out where hidden,
  // without blending where its own rows are opaque. Rows in picture pixels.
  struct Band {
    double first = 0, end = 0;
    bool opaque = false;
  };
  std::vector<Band> layer_bands(std::size_t i, const eng::Rect2& view) const;
  // Darkens what lies behind the fighters (the sky, the background layers and the haze) by
  // `amount` (0..1), as a black veil of that alpha would, without drawing one over the screen.
  void set_dim(double amount);
  // Off: every layer and the sky drawn whole, each pixel as many times as they cover it (the
  // plain way, kept to compare with).
  bool skip_hidden = true;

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
  eng::Node2D* sky_ = nullptr;
  StageWeather* weather_ = nullptr;
  bool built_ = false;

  void add_weather(const eng::json_util::Json& w, const std::string& where);
};

}  // namespace game
