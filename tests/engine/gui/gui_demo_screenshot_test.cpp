// The interface demo page drawn for real on the offscreen driver, read back and sampled where
// the layout says a control is.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/io/file_util.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/gui.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "game/dev/gui_demo.h"

namespace {

struct Px {
  int r, g, b;
};

}  // namespace

TEST(GuiDemoScreenshot, ControlsAreDrawnWhereTheyAreLaidOut) {
  std::string error;
  auto graphics = eng::Graphics::open_headless(1920, 1080, error);
  if (!graphics) GTEST_SKIP() << "no GL context: " << error;
  game::GuiDemo::register_scene();
  eng::SceneTree tree;
  eng::Gui::install(tree);
  ASSERT_TRUE(tree.change_scene(game::GuiDemo::PATH));
  std::string path =
      (std::filesystem::temp_directory_path() / ("leg_gui_demo_" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_EQ(eng::run_screenshot(*graphics, tree, 10, path), 0);
  eng::Image shot = eng::Image::decode(eng::fs::read_file(path).value_or(""));
  if (!std::getenv("LEG_KEEP_SHOT")) std::filesystem::remove(path);
  ASSERT_EQ(shot.width, 1920);
  ASSERT_EQ(shot.height, 1080);
  auto at = [&](float x, float y) {
    const auto* d = shot.at(static_cast<int>(x), static_cast<int>(y));
    return Px{d[0], d[1], d[2]};
  };
  auto near = [](Px a, Px b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
  };
  auto* demo = dynamic_cast<game::GuiDemo*>(tree.current_scene());
  ASSERT_NE(demo, nullptr);

  // The night backdrop in the margin.
  Px bg = at(20, 20);
  EXPECT_TRUE(near(bg, {10, 8, 26}, 3)) << bg.r << " " << bg.g << " " << bg.b;
  // The pressed tab is filled gold, left of its text.
  eng::Rect2 tab = demo->tabs()[0]->global_rect();
  Px gold = at(tab.x + 8, tab.center().y);
  // The focus frame (light gold at 0.12) lies over it: the first tab has the focus.
  EXPECT_TRUE(near(gold, {255, 213, 94}, 4)) << gold.r << " " << gold.g << " " << gold.b;
  // An unpressed tab is night blue there.
  eng::Rect2 tab2 = demo->tabs()[1]->global_rect();
  Px night = at(tab2.x + 8, tab2.center().y);
  EXPECT_LT(night.r, 80);
  EXPECT_LT(night.b, 90);
  // The slider's filled part is gold; its grabber is a light disc.
  eng::Vec2 grab = demo->volume()->grabber_center();
  eng::Rect2 slider = demo->volume()->global_rect();
  Px fill = at(slider.x + 30, slider.center().y);
  EXPECT_TRUE(near(fill, {255, 209, 82}, 6)) << fill.r << " " << fill.g << " " << fill.b;
  Px disc = at(grab.x, grab.y);
  EXPECT_GT(disc.r, 240);
  EXPECT_GT(disc.g, 230);
  // The title's letters: bright gold pixels inside its box.
  int lit = 0;
  for (int y = 60; y < 150; ++y)
    for (int x = 70; x < 500; ++x)
      if (at(static_cast<float>(x), static_cast<float>(y)).r > 200) ++lit;
  EXPECT_GT(lit, 1500) << "the title is drawn";
}
