// The pause menu over a real fight drawn on the offscreen driver: the menu, the move list and
// the controls page. LEG_KEEP_SHOT=1 keeps the pictures in the temporary folder to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/gui/scroll_container.h"
#include "engine/io/file_util.h"
#include "engine/input/keys.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "game/core/avatar_art.h"
#include "game/fight/fight_scene.h"
#include "game/fight/pause_menu.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace {

using game::fight::FightScene;
using game::fight::PauseMenu;

// Swaps the base fixture's renderer for a real offscreen one, which the test opens itself so that
// it can skip when there is no context.
struct PauseMenuScreenshotTest : test_util::FrontendFixture {
  std::unique_ptr<eng::Graphics> graphics;

  void SetUp() override {
    FrontendFixture::SetUp();
    renderer->detach();
    renderer.reset();
    game::AvatarArt::forget_cache();
    FightScene::register_scene();
    // A static hook that replaces the computer player with an idle one, so the opponent does
    // nothing during the frames before the pause. Being static, it has to be cleared in TearDown
    // or it would reach later tests.
    FightScene::make_computer = [](const game::fight::ComputerSpec&) {
      return std::make_unique<game::fight::IdleController>();
    };
  }
  void TearDown() override {
    FightScene::make_computer = nullptr;
    // The tree goes before the graphics it was attached to, so its nodes are destroyed while the
    // renderer still exists.
    tree.reset();
    graphics.reset();
    game::AvatarArt::forget_cache();
    FrontendFixture::TearDown();
  }
  eng::Image shot(const std::string& name) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("leg_pause_" + name + "_" + std::to_string(::getpid()) + ".png")).string();
    bool ok = false;
    auto conn = graphics->renderer().screenshot_done.connect([&ok](bool done) { ok = done; });
    graphics->renderer().request_screenshot(path);
    // The request is only noted; the picture is made while this frame is drawn and presented. The
    // handler writes to a local variable, hence the disconnect before returning.
    tree->frame(1.0 / 60.0);
    graphics->present();
    graphics->renderer().screenshot_done.disconnect(conn);
    EXPECT_TRUE(ok) << name;
    eng::Image img = eng::Image::decode(eng::fs::read_file(path).value_or(""));
    if (!std::getenv("LEG_KEEP_SHOT")) std::filesystem::remove(path);
    return img;
  }
  // Bright red, fair green and clearly less blue: (200, 150, 60) passes, while white fails because
  // 255 is not below 205. The bytes are widened to int, so p[0] - 50 cannot wrap.
  static bool goldish(const std::uint8_t* p) { return p[0] > 170 && p[1] > 110 && p[2] < p[0] - 50; }
  // Samples every fourth pixel in both directions, so a 40 x 40 area gives at most 100. The
  // rectangle must lie inside the image.
  static int gold_in(const eng::Image& img, eng::Rect2 r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); y += 4)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); x += 4) n += goldish(img.at(x, y));
    return n;
  }
};

TEST_F(PauseMenuScreenshotTest, MenuMoveListAndControls) {
  std::string error;
  graphics = eng::Graphics::open_headless(1920, 1080, error);
  if (!graphics) GTEST_SKIP() << "no GL context: " << error;
  graphics->attach(*tree);
  ASSERT_TRUE(tree->change_scene(FightScene::PATH));
  // Lets the fight run for a while first, so that the pause is opened over a scene already in
  // progress.
  tree->step_frames(200);
  auto* menu = tree->current_scene()->find_as<PauseMenu>("PauseMenu");
  ASSERT_NE(menu, nullptr);
  key_event(eng::key::ESCAPE, true);
  tree->step_frames(1);
  key_event(eng::key::ESCAPE, false);
  tap_action("p1_down");
  ASSERT_TRUE(menu->is_open());

  const eng::Image m = shot("menu");
  ASSERT_EQ(m.width, 1920);
  const eng::Rect2 selected = menu->item_button(1)->global_rect();
  const eng::Rect2 other = menu->item_button(3)->global_rect();
  // The other item may have some gold in its text and border, so the test asks for three times as
  // much and not for none.
  EXPECT_GT(gold_in(m, selected), gold_in(m, other) * 3) << "the selected item is filled gold";

  tap_action("p1_lp");
  ASSERT_EQ(menu->view(), PauseMenu::View::MOVES);
  const eng::Image moves = shot("moves");
  EXPECT_GT(gold_in(moves, menu->view_back()->global_rect()), 20) << "the primary back button";

  // The end of the list: the specials' arrows and the throw.
  menu->view_scroll()->set_scroll(menu->view_scroll()->max_scroll());
  // One frame for the new scroll position to reach the layout before the picture is taken.
  tree->step_frames(1);
  const eng::Image end = shot("moves_end");
  EXPECT_EQ(end.width, 1920);

  tap_key(eng::key::ESCAPE);
  // Closing a page returns to the menu with its selection kept, so one step down from item 1
  // reaches the controls, and one more later on reaches the options.
  tap_action("p1_down");
  tap_action("p1_lp");
  ASSERT_EQ(menu->view(), PauseMenu::View::CONTROLS);
  const eng::Image controls = shot("controls");
  EXPECT_EQ(controls.width, 1920);

  // The options screen above the menu, which stays open behind it.
  tap_key(eng::key::ESCAPE);
  tap_action("p1_down");
  tap_action("p1_lp");
  ASSERT_TRUE(menu->options_open());
  const eng::Image options = shot("options");
  // Item 3 is the selected one by now and would be as gold as item 1 in the first picture, were
  // the options screen not drawn over it.
  EXPECT_LT(gold_in(options, menu->item_button(3)->global_rect()), gold_in(m, menu->item_button(1)->global_rect()))
      << "the menu's gold item is covered";
}

}  // namespace
