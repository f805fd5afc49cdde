/*
 * Builds a fight's scenery from a JSON stage file and draws it without painting rows that an
 * opaque layer covers. Stage::load() reads the values and pictures into a stage; ready() then
 * turns them, once, into sky, layer and haze nodes, and scroll_to() shifts the layers for the
 * camera. While drawing, the sky and the layer sprites ask hidden_rows() what lies under other
 * layers, and layer_bands() turns the answer into rows of one picture. layers and sprites_ are
 * paired by index, so the layer list has to keep its order and length once built.
 */
#include "game/fight/stage.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_stream.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/resources.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "game/fight/stage_weather.h"

namespace game {

namespace {

eng::Color colour_of(const eng::json_util::Json& data, std::string_view key, eng::Color fallback) {
  const eng::json_util::Json* v = eng::json_util::find(data, key);
  if (!v || !v->is_string()) return fallback;
  const std::string text = v->get<std::string>();
  // Only the length is checked: "#216bd3" and "216bd3" both count 6 digits, while a short form
  // such as "#fff" gives the fallback.
  const std::size_t digits = text.size() - (text.starts_with('#') ? 1 : 0);
  if (digits != 6 && digits != 8) return fallback;
  return eng::Color::from_hex(text);
}

// Finite numbers in range only: a hand-edited file cannot hand the camera a zero zoom.
double real_in(const eng::json_util::Json& data, std::string_view key, double fallback, double lo, double hi) {
  const eng::json_util::Json* v = eng::json_util::find(data, key);
  if (!v || !v->is_number()) return fallback;
  const double d = v->get<double>();
  return std::isfinite(d) ? std::clamp(d, lo, hi) : fallback;
}

int int_in(const eng::json_util::Json& data, std::string_view key, int fallback, int lo, int hi) {
  // Rounding comes after the clamp, and the bounds are whole numbers, so the result cannot leave
  // lo..hi: 2600.6 gives 2601.
  return static_cast<int>(std::lround(real_in(data, key, fallback, lo, hi)));
}

// A 4 x 256 vertical gradient: transparent, the haze at its middle, transparent.
eng::TexturePtr haze_texture(eng::Color c, float alpha) {
  eng::Image img(4, 256);
  for (int y = 0; y < 256; ++y) {
    const float t = static_cast<float>(y) / 255.0f;
    // A tent over the height: 0 at y = 0 and y = 255, about 0.996 * alpha at y = 127.
    const float a = alpha * (t < 0.5f ? t * 2 : (1 - t) * 2);
    for (int x = 0; x < 4; ++x) img.set_pixel(x, y, c.with_alpha(a));
  }
  return eng::Texture::from_image(img, "stage_haze");
}

// The world's rectangle the canvas shows, in the units of the node now drawn.
eng::Rect2 view_in(const eng::Canvas& c) { return c.transform().inverse().xform_rect(eng::visible_design_rect()); }

// The sky's colour, left out of the rows the layers hide.
class StageSky : public eng::Node2D {
 public:
  explicit StageSky(const Stage& stage) : eng::Node2D("Sky"), stage_(stage) {}
  void draw_item(eng::Canvas& c, float) override {
    // The sky reaches one screen past the stage on both sides, so a 2600 px stage is painted from
    // -1920 to 4520.
    const float left = -Stage::SCREEN.x, right = static_cast<float>(stage_.width) + Stage::SCREEN.x;
    double top = -Stage::SCREEN.y;
    const double bottom = 2 * Stage::SCREEN.y;
    const auto rect = [&](double from, double to) {
      // An empty or reversed span is dropped; it arises when a hidden band begins at or above the
      // point already reached.
      if (to > from) c.draw_rect({left, static_cast<float>(from), right - left, static_cast<float>(to - from)}, stage_.sky_color);
    };
    // Passing the layer count as `below` makes every layer count as lying over the sky.
    if (stage_.skip_hidden)
      for (const Stage::Rows& r : stage_.hidden_rows(stage_.layers.size(), view_in(c))) {
        // Paints the gap above this hidden band, then resumes under it: a band 100..400 gives sky
        // from -1080 to 100, then from 400 on. This relies on the bands coming sorted by top.
        rect(top, std::min(r.top, bottom));
        top = std::max(top, r.bottom);
      }
    rect(top, bottom);
  }

 private:
  const Stage& stage_;
};

// A layer's picture, drawn in the bands the stage gives for this view.
class StageLayerSprite : public eng::Sprite2D {
 public:
  StageLayerSprite(const Stage& stage, std::size_t index)
      : eng::Sprite2D("Layer" + std::to_string(index)), stage_(stage), index_(index) {}
  void draw_item(eng::Canvas& c, float screen_scale) override {
    if (!stage_.skip_hidden || !texture()) {
      eng::Sprite2D::draw_item(c, screen_scale);
      return;
    }
    // view_in() answers in the sprite's own picture pixels; the sprite's transform takes that to
    // stage units, the ones hidden_rows() compares in.
    const eng::Rect2 view = transform().xform_rect(view_in(c));
    const auto w = static_cast<float>(texture()->width());
    for (const Stage::Band& b : stage_.layer_bands(index_, view)) {
      eng::TextureDraw d;
      // Position and source use the same rows, so each band lands where it would in the whole
      // picture; the sprite's transform does the scaling.
      d.position = {0, static_cast<float>(b.first)};
      d.size = {w, static_cast<float>(b.end - b.first)};
      d.source = {0, static_cast<float>(b.first), w, static_cast<float>(b.end - b.first)};
      d.opaque_source = b.opaque;
      c.draw_texture_ex(texture(), d);
    }
  }

 private:
  const Stage& stage_;
  std::size_t index_;
};

// Opaque rows a bilinear sample reads only opaque texels from, with a texel to spare: a run
// of rows [first, end) gives [first + 1, end - 1].
constexpr int SAFE_MARGIN = 1;

}  // namespace

// Collects the opaque rows of each layer that is drawn over `below` and spans the view, converts
// them to stage y, then sorts and merges them. Before ready() there are no sprites, so the result
// is empty.
std::vector<Stage::Rows> Stage::hidden_rows(std::size_t below, const eng::Rect2& view) const {
  std::vector<Rows> rows;
  // A see-through stage lets lower pictures show through its layers, so nothing counts as hidden.
  if (modulate().a < 1 || self_modulate().a < 1) return rows;
  const bool below_fg = below < layers.size() && layers[below].foreground;
  // Pixel centres lie half a pixel inside the view: a layer a hair short of its edge still covers it.
  constexpr double SLACK = 0.25;
  for (std::size_t j = 0; j < layers.size() && j < sprites_.size(); ++j) {
    const StageLayer& l = layers[j];
    // Drawn over `below`: a later layer on the same side of the fighters, or any foreground
    // layer over a background one.
    const bool over = below >= layers.size() ? true : (l.foreground == below_fg ? j > below : l.foreground);
    // A hidden, see-through or specially drawn layer hides nothing.
    const eng::Sprite2D& sprite = *sprites_[j];
    if (!over || !l.texture || !sprite.visible() || sprite.modulate().a < 1 || sprite.self_modulate().a < 1 ||
        sprite.material() || sprite.blend_mode() != eng::BlendMode::MIX)
      continue;
    const double k = layer_scale(l);
    const double left = sprite.position().x, right = left + l.texture->width() * k;
    // Rows hide something only if the picture covers the view from edge to edge; a layer that
    // stops short would leave a strip unpainted beside it.
    if (k <= 0 || left > view.x + SLACK || right < view.right() - SLACK) continue;
    const double top = layer_top(l);
    // Runs of two rows or fewer vanish once the margin is taken. With top 100 and scale 1.5, rows
    // 10..50 shrink to 11..49 and hide stage y 116.5 to 173.5.
    for (const eng::RowSpan& r : l.texture->opaque_rows())
      if (r.end - r.first > 2 * SAFE_MARGIN) rows.push_back({top + (r.first + SAFE_MARGIN) * k, top + (r.end - SAFE_MARGIN) * k});
  }
  std::sort(rows.begin(), rows.end(), [](const Rows& a, const Rows& b) { return a.top < b.top; });
  std::vector<Rows> merged;
  for (const Rows& r : rows) {
    // Sorted by top, a run can only touch the last merged one. The max keeps a contained run from
    // shortening it: 0..100, 50..80 and 100..200 become 0..200.
    if (!merged.empty() && r.top <= merged.back().bottom) merged.back().bottom = std::max(merged.back().bottom, r.bottom);
    else merged.push_back(r);
  }
  return merged;
}

// Cuts the picture's height wherever its visibility or opacity may change, classifies each piece
// by its middle, drops the hidden ones and joins equal neighbours. Leaving a piece out is right
// only because hidden_rows() proved another layer paints over it.
std::vector<Stage::Band> Stage::layer_bands(std::size_t i, const eng::Rect2& view) const {
  std::vector<Band> out;
  if (i >= layers.size() || !layers[i].texture) return out;
  const StageLayer& l = layers[i];
  const double k = layer_scale(l), top = layer_top(l), h = l.texture->height();
  if (k <= 0) return out;
  // Cut points: where hidden rows start and end, and where the layer's own opaque rows do.
  std::vector<double> cuts{0, h};
  const std::vector<Rows> hidden = hidden_rows(i, view);
  // Stage y goes back to picture rows through (y - top) / k, the inverse of what hidden_rows()
  // did; the clamp keeps cuts of bands beyond the picture at its edges.
  for (const Rows& r : hidden)
    for (double y : {r.top, r.bottom}) cuts.push_back(std::clamp((y - top) / k, 0.0, h));
  for (const eng::RowSpan& r : l.texture->opaque_rows())
    if (r.end - r.first > 2 * SAFE_MARGIN)
      for (int row : {r.first + SAFE_MARGIN, r.end - SAFE_MARGIN}) cuts.push_back(row);
  std::sort(cuts.begin(), cuts.end());
  // Equal cuts would make bands of no height.
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
    // No state changes between two neighbouring cuts, so the middle speaks for the whole piece and
    // avoids rounding trouble at the borders.
    const double a = cuts[c], b = cuts[c + 1], mid = top + (a + b) / 2 * k;
    if (std::any_of(hidden.begin(), hidden.end(), [&](const Rows& r) { return mid >= r.top && mid < r.bottom; })) continue;
    const double row = (a + b) / 2;
    const bool opaque = std::any_of(l.texture->opaque_rows().begin(), l.texture->opaque_rows().end(), [&](const eng::RowSpan& r) {
      return r.end - r.first > 2 * SAFE_MARGIN && row >= r.first + SAFE_MARGIN && row < r.end - SAFE_MARGIN;
    });
    // The exact comparison holds because both values are the same entry of `cuts`. A hidden piece
    // in between leaves end different from a, so the bands on either side stay apart.
    if (!out.empty() && out.back().end == a && out.back().opaque == opaque) out.back().end = b;
    else out.push_back({a, b, opaque});
  }
  return out;
}

void Stage::set_dim(double amount) {
  // A black veil of alpha 0.3 leaves 0.7 of each colour, hence the factor 1 - amount. Alpha stays
  // 1, as hidden_rows() stops counting a layer whose modulate alpha is lower.
  const auto f = static_cast<float>(1 - std::clamp(amount, 0.0, 1.0));
  const eng::Color shade{f, f, f, 1};
  if (sky_) sky_->set_modulate(shade);
  if (haze_) haze_->set_modulate(shade);
  for (std::size_t i = 0; i < sprites_.size() && i < layers.size(); ++i)
    if (!layers[i].foreground) sprites_[i]->set_modulate(shade);
}

// Returns a stage in every case, with its defaults when the file fails, so callers get no null.
// The sky, layer and haze nodes do not exist until ready().
std::unique_ptr<Stage> Stage::load(const std::string& path) {
  auto stage = std::make_unique<Stage>();
  const auto text = eng::res::read_text(path);
  if (!text) {
    eng::log_error("stage", "décor introuvable : " + path);
    return stage;
  }
  const auto data = eng::json_util::parse(*text);
  if (!data || !data->is_object()) {
    eng::log_error("stage", "décor illisible : " + path);
    return stage;
  }
  stage->read(*data, path);
  for (StageLayer& l : stage->layers) {
    l.texture = eng::load_texture(l.texture_path);
    if (!l.texture || l.texture->width() <= 0 || l.texture->height() <= 0)
      eng::log_error("stage", "image de décor introuvable : " + l.texture_path);
  }
  // A layer without its picture covers nothing and draws nothing.
  std::erase_if(stage->layers, [](const StageLayer& l) { return !l.texture || l.texture->width() <= 0 || l.texture->height() <= 0; });
  return stage;
}

// A file that cannot be read or parsed gives an empty list without a log line, unlike load().
std::vector<std::string> Stage::picture_paths(const std::string& path) {
  std::vector<std::string> out;
  const auto text = eng::res::read_text(path);
  const auto data = text ? eng::json_util::parse(*text) : std::nullopt;
  if (!data || !data->is_object()) return out;
  for (const eng::json_util::Json& l : eng::json_util::get_array(*data, "layers"))
    if (l.is_object())
      if (std::string t = eng::json_util::get_string(l, "texture"); !t.empty()) out.push_back(std::move(t));
  return out;
}

// Each member is passed as its own fallback, so a missing key leaves the value it already had.
void Stage::read(const eng::json_util::Json& data, const std::string& where) {
  width = int_in(data, "width", width, 1, 100000);
  min_zoom = static_cast<float>(real_in(data, "min_zoom", min_zoom, 0.5, 1.0));
  horizon_y = int_in(data, "horizon_y", horizon_y, -100000, 100000);
  wall_margin = int_in(data, "wall_margin", wall_margin, 0, 100000);
  sky_color = colour_of(data, "sky_color", sky_color);
  haze_color = colour_of(data, "haze_color", haze_color);
  haze_alpha = static_cast<float>(real_in(data, "haze_alpha", haze_alpha, 0.0, 1.0));
  haze_height = int_in(data, "haze_height", haze_height, 0, 100000);
  music_path = eng::json_util::get_string(data, "music", music_path);
  music_db = static_cast<float>(real_in(data, "music_db", music_db, -80.0, 24.0));
  // A second read replaces the layers instead of adding to them.
  layers.clear();
  for (const eng::json_util::Json& l : eng::json_util::get_array(data, "layers")) {
    if (!l.is_object()) continue;
    StageLayer layer;
    layer.texture_path = eng::json_util::get_string(l, "texture");
    if (layer.texture_path.empty()) {
      eng::log_error("stage", where + " : couche sans image");
      continue;
    }
    layer.scroll = static_cast<float>(real_in(l, "scroll", layer.scroll, 0.0, 2.0));
    layer.horizon_row = int_in(l, "horizon_row", layer.horizon_row, -100000, 100000);
    layer.foreground = eng::json_util::get_bool(l, "foreground", false);
    layers.push_back(std::move(layer));
  }
  if (const eng::json_util::Json* w = eng::json_util::find(data, "weather"); w && w->is_object()) add_weather(*w, where);
}

void Stage::add_weather(const eng::json_util::Json& w, const std::string& /*where*/) {
  // One weather node per stage: a later read keeps the first one and its sounds.
  if (weather_) return;
  auto* weather = add<StageWeather>();
  weather->rain_path = eng::json_util::get_string(w, "rain");
  for (const eng::json_util::Json& t : eng::json_util::get_array(w, "thunder"))
    if (t.is_string()) weather->thunder_paths.push_back(t.get<std::string>());
  weather_ = weather;
}

void Stage::register_scenes() {
  // Paths already registered are skipped, so calling this again adds nothing.
  for (const char* path : STAGE_SCENES)
    if (!eng::SceneRegistry::has(path))
      eng::SceneRegistry::add(path, [p = std::string(path)] { return Stage::load(p); });
}

// With the defaults, 1920 / 0.85 is about 2259, below the stage's 2600; a 1500 px stage gives
// 1500.
double Stage::widest_view() const { return std::min(static_cast<double>(SCREEN.x) / min_zoom, static_cast<double>(width)); }

double Stage::layer_width(const StageLayer& layer) const {
  const double wide = widest_view();
  // Scroll 0 needs just the widest view, scroll 1 the whole stage. With the defaults, scroll 0.5
  // gives about 2259 + 0.5 * 341 = 2429.
  return wide + layer.scroll * (width - wide);
}

double Stage::layer_scale(const StageLayer& layer) const {
  const int tw = layer.texture ? layer.texture->width() : 0;
  // The picture is stretched to its layer's width, and the same factor serves for its height.
  // Without a picture the scale is 0, which the drawing code takes as nothing to show.
  return tw > 0 ? layer_width(layer) / tw : 0.0;
}

// Puts the picture's horizon_row on the stage's horizon: row 400 at scale 1.5 with horizon 703
// gives a top of 103.
double Stage::layer_top(const StageLayer& layer) const { return horizon_y - layer.horizon_row * layer_scale(layer); }

double Stage::layer_bottom(const StageLayer& layer) const {
  const int th = layer.texture ? layer.texture->height() : 0;
  return layer_top(layer) + th * layer_scale(layer);
}

void Stage::compute_cover() {
  cover_top = 0;
  cover_bottom = 1080;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const auto top = static_cast<float>(layer_top(layers[i])), bottom = static_cast<float>(layer_bottom(layers[i]));
    if (i == 0) {
      cover_top = top;
      cover_bottom = bottom;
    } else {
      cover_bottom = std::max(cover_bottom, bottom);
    }
  }
}

double Stage::layer_left(const StageLayer& layer, double cam_center) const {
  const double half = widest_view() / 2;
  // Scroll 1 stays at 0 and scroll 0 follows the camera. At the widest view, a centre of half puts
  // every left edge at 0, and a centre of width - half puts every right edge at width, so a layer
  // covers the view at both ends.
  return (1.0 - layer.scroll) * (cam_center - half);
}

void Stage::scroll_to(float cam_center) {
  for (std::size_t i = 0; i < layers.size() && i < sprites_.size(); ++i) {
    // Only x changes; y was set from the horizon in ready(). hidden_rows() reads these positions,
    // so they must be current when the stage is drawn.
    eng::Vec2 p = sprites_[i]->position();
    p.x = static_cast<float>(layer_left(layers[i], cam_center));
    sprites_[i]->set_position(p);
  }
}

void Stage::ready() {
  if (built_) return;
  built_ = true;
  // Music, faded in from -40 dB.
  if (!music_path.empty()) {
    if (auto stream = eng::AudioStream::load(music_path)) {
      music_player_ = add<eng::AudioPlayer>("Music");
      music_player_->set_stream(stream);
      music_player_->set_bus("Music");
      music_player_->set_loop(true);  // gapless: the loop restarts where the file ends
      music_player_->set_volume_db(-40.0f);
      music_player_->play();
      music_player_->fade_volume(music_db, 2.5);
    } else {
      eng::log_error("stage", "musique introuvable : " + music_path);
    }
  }
  // Sky.
  sky_ = add<StageSky>(*this);
  sky_->set_z_index(-100);
  // Layers and their cover.
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const StageLayer& l = layers[i];
    auto* s = add<StageLayerSprite>(*this, i);
    s->set_texture(l.texture);
    // layer_left() and layer_top() give the top left corner, so the sprite must not be centred on
    // its position.
    s->set_centered(false);
    const auto k = static_cast<float>(layer_scale(l));
    s->set_scale(k);
    s->set_position({0, static_cast<float>(layer_top(l))});
    // Foreground layers go above background ones, the order hidden_rows() assumes when it decides
    // which layer covers which.
    s->set_z_index(l.foreground ? 20 : -10);
    sprites_.push_back(s);
  }
  compute_cover();
  // Haze.
  if (haze_alpha > 0 && haze_height > 0) {
    haze_ = add<eng::Sprite2D>("Haze");
    haze_->set_texture(haze_texture(haze_color, haze_alpha));
    haze_->set_centered(false);
    // The band sits 62 % above the horizon: by default it runs from 703 - 210.8 = 492.2 to 832.2.
    haze_->set_position({-SCREEN.x, static_cast<float>(horizon_y - 0.62 * haze_height)});
    // Stretches the 4 x 256 gradient over the stage plus a screen on each side: 6440 / 4 = 1610
    // across by default.
    haze_->set_scale({(static_cast<float>(width) + 2 * SCREEN.x) / 4.0f, static_cast<float>(haze_height) / 256.0f});
    haze_->set_z_index(-9);
  }
  // The weather draws in front of everything.
  if (weather_) move_child(weather_, child_count() - 1);
  // The view starts at the stage's centre.
  scroll_to(static_cast<float>(width) / 2);
}

}  // namespace game
