// The core services' developer page drawn for real on the offscreen driver, written to a PNG,
// read back and sampled where the page says its parts are.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/io/file_util.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/gui.h"
#include "engine/os/os.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "game/core/core_services.h"
#include "game/core/flag_art.h"
#include "game/core/pref.h"
#include "game/core/touch_controls.h"
#include "game/core/ui_kit.h"
#include "game/dev/core_demo.h"
#include "tests/game/core/temp_dir.h"

namespace {

struct Px {
  int r, g, b;
};

}  // namespace

TEST(CoreDemoScreenshot, KitAvatarsFlagsAndTouchControls) {
  std::string error;
  auto graphics = eng::Graphics::open_headless(1920, 1080, error);
  if (!graphics) GTEST_SKIP() << "no GL context: " << error;
  test_util::TempUserData data;
  eng::os::set_args(std::vector<std::string>{"touch"});
  game::CoreDemo::register_scene();
  std::string path;
  eng::Image shot;
  game::CoreDemo* demo = nullptr;
  eng::Rect2 primary, slider;
  {
    eng::SceneTree tree;
    eng::Gui::install(tree);
    game::install_core_services(tree);
    ASSERT_TRUE(tree.change_scene(game::CoreDemo::PATH));
    path = (std::filesystem::temp_directory_path() / ("leg_core_demo_" + std::to_string(::getpid()) + ".png")).string();
    ASSERT_EQ(eng::run_screenshot(*graphics, tree, 10, path), 0);
    demo = dynamic_cast<game::CoreDemo*>(tree.current_scene());
    ASSERT_NE(demo, nullptr);
    ASSERT_NE(demo->touch(), nullptr) << "the touch argument shows the overlay";
    EXPECT_TRUE(demo->touch()->shown());
    primary = demo->primary()->global_rect();
    slider = demo->slider()->global_rect();
    game::Pref::detach(&tree);
  }
  eng::os::set_args(std::vector<std::string>{});
  shot = eng::Image::decode(eng::fs::read_file(path).value_or(""));
  if (!std::getenv("LEG_KEEP_SHOT")) std::filesystem::remove(path);
  ASSERT_EQ(shot.width, 1920);
  ASSERT_EQ(shot.height, 1080);
  auto at = [&](float x, float y) {
    const auto* d = shot.at(static_cast<int>(x), static_cast<int>(y));
    return Px{d[0], d[1], d[2]};
  };
  auto expect_near = [&](float x, float y, Px want, int tol, const char* what) {
    const Px got = at(x, y);
    EXPECT_NEAR(got.r, want.r, tol) << what << " at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, tol) << what << " at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, tol) << what << " at " << x << "," << y;
  };

  // Flags: France's three bands, Algeria's green half through the crescent's hollow.
  const eng::Rect2 fr = game::CoreDemo::flag_rect(17);
  expect_near(fr.x + 10, fr.y + 24, {0, 85, 164}, 6, "France blue");
  expect_near(fr.x + 54, fr.y + 24, {239, 65, 53}, 6, "France red");
  const eng::Rect2 dz = game::CoreDemo::flag_rect(14);
  expect_near(dz.x + 6, dz.y + 6, {0, 98, 51}, 6, "Algeria green");
  expect_near(dz.x + 58, dz.y + 6, {255, 255, 255}, 6, "Algeria white");
  // Avatars: the gold ring just outside each portrait.
  for (int i : {0, 9, 19}) {
    const eng::Vec2 c = game::CoreDemo::avatar_center(i);
    expect_near(c.x + game::CoreDemo::AVATAR_RADIUS + 1.5f, c.y, {255, 209, 82}, 30, "avatar ring");
  }
  // Kit: the primary button's gold fill beside its text, the slider's gold fill at its start.
  expect_near(primary.x + 8, primary.y + primary.h / 2, {255, 209, 82}, 12, "primary button");
  expect_near(slider.x + 30, slider.y + slider.h / 2, {255, 209, 82}, 40, "slider fill");
  // Touch controls: the grab button's gold ring and the pause label's spot.
  const Px ring = at(1255 + 58, 985);
  EXPECT_GT(ring.r, 170);
  EXPECT_GT(ring.g, 130);
  EXPECT_LT(ring.b, 120);
}
