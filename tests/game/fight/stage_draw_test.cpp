// The stage draws each screen pixel as few times as it can: rows that a layer drawn over them
// covers with opaque pixels across the whole view are left out of the layers and the sky under
// it, and a layer's own opaque rows are drawn without blending. The rules on small fixtures,
// and the real stages on the real GL backend against the plain drawing: the same pixels.
// LEG_KEEP_SHOT=1 keeps the pictures in the temporary folder to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/io/resources.h"
#include "engine/render/camera2d.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "game/fight/fight_camera.h"
#include "game/fight/stage.h"
#include "leg_res_dir.h"

namespace {

using game::Stage;
using game::StageLayer;

// A layer picture: transparent, with rows [opaque_from, opaque_to) fully opaque.
eng::TexturePtr picture(int w, int h, int opaque_from, int opaque_to) {
  eng::Image img(w, h);
  for (int y = opaque_from; y < opaque_to; ++y)
    for (int x = 0; x < w; ++x) img.set_pixel(x, y, eng::Color{0.5f, 0.4f, 0.3f, 1.0f});
  return eng::Texture::from_image(img, "fixture");
}

StageLayer layer(float scroll, eng::TexturePtr tex, int horizon_row, bool foreground = false) {
  StageLayer l;
  l.scroll = scroll;
  l.texture = std::move(tex);
  l.horizon_row = horizon_row;
  l.foreground = foreground;
  return l;
}

TEST(StageRows, HiddenRowsComeFromOpaqueLayersDrawnOverThatCoverTheView) {
  eng::Renderer r(std::make_shared<eng::NullRenderBackend>());
  eng::SceneTree tree;
  auto owned = std::make_unique<Stage>();
  Stage& s = *owned;
  s.haze_alpha = 0;
  s.horizon_y = 0;
  // Stage width 2600: a scroll-1 layer 2600 px wide is drawn at scale 1 from x 0.
  s.layers.push_back(layer(1, picture(2600, 300, 0, 300), 0));          // 0: opaque
  s.layers.push_back(layer(1, picture(2600, 300, 100, 200), -400));     // 1: rows 500..600 opaque
  s.layers.push_back(layer(1, picture(2600, 100, 0, 100), -1000, true));  // 2: foreground, 1000..1100
  s.layers.push_back(layer(1, picture(2600, 100, 0, 2), -1200));         // 3: a run too thin to trust
  tree.change_scene_to(std::move(owned));
  tree.frame(1.0 / 60);
  const eng::Rect2 view{300, -100, 1920, 1300};
  using Rows = std::vector<std::pair<double, double>>;
  auto rows = [&](std::size_t below, const eng::Rect2& v) {
    Rows out;
    for (const Stage::Rows& h : s.hidden_rows(below, v)) out.emplace_back(h.top, h.bottom);
    return out;
  };
  struct Case {
    const char* what;
    std::size_t below;
    eng::Rect2 view;
    Rows hidden;
  } cases[] = {
      {"the sky: under every layer, a texel in from each run's ends", 4, view, {{1, 299}, {501, 599}, {1001, 1099}}},
      {"the first layer: under the second and the foreground one", 0, view, {{501, 599}, {1001, 1099}}},
      {"the second layer: under the foreground one only", 1, view, {{1001, 1099}}},
      {"a foreground layer: nothing drawn later covers it", 2, view, {}},
      {"a view past the stage's left edge: no layer covers it whole", 4, {-40, -100, 1920, 1300}, {}},
      {"a view a hair over the edge still lies on the layers' pixels", 4, {-0.1f, -100, 1920, 1300},
       {{1, 299}, {501, 599}, {1001, 1099}}},
  };
  for (const Case& c : cases) EXPECT_EQ(rows(c.below, c.view), c.hidden) << c.what;
  // A hidden or faded layer hides nothing; a faded stage none of its layers.
  s.layer_sprite(1)->set_visible(false);
  s.layer_sprite(2)->set_modulate({1, 1, 1, 0.5f});
  EXPECT_EQ(rows(0, view), Rows{}) << "layer 1 hidden, the foreground faded";
  s.layer_sprite(1)->set_visible(true);
  s.layer_sprite(2)->set_modulate(eng::colors::WHITE);
  s.set_modulate({1, 1, 1, 0.9f});
  EXPECT_EQ(rows(4, view), Rows{}) << "the whole stage faded";
  s.set_modulate(eng::colors::WHITE);

  // Layer 1 in that view: rows 0..100 blended, 100..200 its own opaque rows (a texel in), the
  // rest blended; nothing of it is hidden (the foreground run lies below it).
  std::vector<std::tuple<double, double, bool>> bands;
  for (const Stage::Band& b : s.layer_bands(1, view)) bands.emplace_back(b.first, b.end, b.opaque);
  const std::vector<std::tuple<double, double, bool>> want{{0, 101, false}, {101, 199, true}, {199, 300, false}};
  EXPECT_EQ(bands, want);
  // Layer 0 under layer 1's opaque rows (stage y 501..599, its rows 501..599 are past its
  // bottom at 300): only its own opaque band, a texel short of each end.
  bands.clear();
  for (const Stage::Band& b : s.layer_bands(0, view)) bands.emplace_back(b.first, b.end, b.opaque);
  const std::vector<std::tuple<double, double, bool>> want0{{0, 1, false}, {1, 299, true}, {299, 300, false}};
  EXPECT_EQ(bands, want0);
}

// The real stages in views the fight's camera reaches (at the walls, in the middle, zoomed in as
// far as a super goes) and one a shake pushes past the stage's edge.
TEST(StageDraw, LeavingHiddenRowsOutDrawsTheSamePixels) {
  std::string error;
  auto graphics = eng::Graphics::open_headless(1920, 1080, error);
  if (!graphics) GTEST_SKIP() << "no GL context: " << error;
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  const bool keep = std::getenv("LEG_KEEP_SHOT") != nullptr;
  for (const char* path : Stage::STAGE_SCENES) {
    eng::SceneTree tree;
    graphics->attach(tree);
    // Cut as a fight holds them.
    for (const std::string& p : Stage::picture_paths(path)) graphics->renderer().textures().load(p, true);
    auto root = std::make_unique<eng::Node2D>("Root");
    auto* stage = dynamic_cast<Stage*>(root->add_child(Stage::load(path)));
    ASSERT_NE(stage, nullptr);
    auto* camera = root->add<eng::Camera2D>("Camera");
    camera->make_current();
    tree.change_scene_to(std::move(root));
    tree.frame(1.0 / 60);
    ASSERT_FALSE(stage->layers.empty()) << path;
    struct View {
      const char* name;
      double x;  // 0: the left wall, 1: the right wall, in between: the middle
      double zoom;
      double past = 0;  // pushed left past the wall by this much
    } views[] = {{"left", 0, 1.0}, {"middle", 0.5, 1.14}, {"right", 1, 1.0}, {"super", 0.3, 1.55},
                 {"shaken", 0, 1.0, 30}};
    for (const View& v : views) {
      const double half_w = 960 / v.zoom, half_h = 540 / v.zoom;
      const double x = half_w + v.x * (stage->width - 2 * half_w) - v.past;
      const double y = game::FightCamera::clamp_lo_first(950 - (950 - 540) / v.zoom, stage->cover_top + half_h,
                                                         stage->cover_bottom - half_h);
      camera->set_zoom(static_cast<float>(v.zoom));
      camera->set_position({static_cast<float>(x), static_cast<float>(y)});
      stage->scroll_to(static_cast<float>(x));
      eng::Image plain, culled;
      stage->skip_hidden = false;
      graphics->renderer().render_tree(tree);
      ASSERT_TRUE(graphics->renderer().read_frame(plain));
      stage->skip_hidden = true;
      graphics->renderer().render_tree(tree);
      ASSERT_TRUE(graphics->renderer().read_frame(culled));
      ASSERT_EQ(plain.pixels.size(), culled.pixels.size());
      // A band's quad interpolates the texture coordinates from other corners than the whole
      // picture's: a filtered value may round a step the other way (two where the software
      // renderer's fixed-point path draws one quad and not the other), never more.
      std::size_t off_by_one = 0, more = 0, first = 0;
      for (std::size_t i = 0; i < plain.pixels.size(); ++i) {
        const int d = std::abs(plain.pixels[i] - culled.pixels[i]);
        if (d == 1 || d == 2) ++off_by_one;
        if (d > 2 && more++ == 0) first = i;
      }
      const std::string name = std::filesystem::path(path).filename().string() + "_" + v.name;
      EXPECT_EQ(more, 0u) << name << ": first at pixel " << first / 4 % 1920 << "," << first / 4 / 1920;
      EXPECT_LT(off_by_one, plain.pixels.size() / 1000) << name;
      if (keep) {
        const auto dir = std::filesystem::temp_directory_path();
        plain.save_png((dir / (name + "_plain.png")).string());
        culled.save_png((dir / (name + "_culled.png")).string());
      }
    }
    graphics->renderer().detach();
  }
}

}  // namespace

namespace {

// The dim of a super: the stage's own shade gives the pixels a black veil of that alpha drawn
// over the sky, the background layers and the haze gave, and leaves the foreground alone.
TEST(StageDraw, TheDimShadesWhatABlackVeilCovered) {
  std::string error;
  auto graphics = eng::Graphics::open_headless(1920, 1080, error);
  if (!graphics) GTEST_SKIP() << "no GL context: " << error;
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  eng::SceneTree tree;
  graphics->attach(tree);
  auto root = std::make_unique<eng::Node2D>("Root");
  auto* stage = dynamic_cast<Stage*>(root->add_child(Stage::load("scenes/stage_savane")));
  ASSERT_NE(stage, nullptr);
  auto* camera = root->add<eng::Camera2D>("Camera");
  camera->make_current();
  constexpr float DIM = 0.55f;
  auto* veil = root->add<eng::Node2D>("Veil");
  veil->set_z_index(-5);
  veil->on_draw = [](eng::Canvas& c) { c.draw_rect({-2880, -1620, 5760, 3240}, {0, 0, 0, DIM}); };
  tree.change_scene_to(std::move(root));
  tree.frame(1.0 / 60);
  camera->set_position({700, 540});
  veil->set_position({700, 540});
  stage->scroll_to(700);
  eng::Image veiled, shaded;
  graphics->renderer().render_tree(tree);
  ASSERT_TRUE(graphics->renderer().read_frame(veiled));
  veil->set_visible(false);
  stage->set_dim(DIM);
  graphics->renderer().render_tree(tree);
  ASSERT_TRUE(graphics->renderer().read_frame(shaded));
  ASSERT_EQ(veiled.pixels.size(), shaded.pixels.size());
  int worst = 0;
  for (std::size_t i = 0; i < veiled.pixels.size(); ++i) worst = std::max(worst, std::abs(veiled.pixels[i] - shaded.pixels[i]));
  EXPECT_LE(worst, 2) << "rounding apart, the same picture";
  const std::size_t fg = stage->layers.size() - 1;
  ASSERT_TRUE(stage->layers[fg].foreground);
  EXPECT_EQ(stage->layer_sprite(fg)->modulate(), eng::colors::WHITE) << "the grass in front of the fighters is not dimmed";
  stage->set_dim(0);
  EXPECT_EQ(stage->layer_sprite(0)->modulate(), eng::colors::WHITE);
  graphics->renderer().detach();
}

}  // namespace
