// The front-end screens drawn for real on the offscreen driver and read back: the main menu
// letterboxed and widened, the VS screen before and after the slam, stage select.
// LEG_KEEP_SHOT=1 keeps the PNGs in the temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/io/file_util.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "game/core/avatar_art.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/stage_select.h"
#include "game/frontend/vs_screen.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace {

struct FrontendScreenshotTest : test_util::FrontendFixture {
  std::unique_ptr<eng::Graphics> graphics;

  void SetUp() override {
    FrontendFixture::SetUp();
    // The real renderer replaces the null one.
    renderer->detach();
    renderer.reset();
    game::AvatarArt::forget_cache();  // its picture belonged to the null renderer
    eng::SceneRegistry::add(game::MainMenu::PATH, [] { return std::make_unique<game::MainMenu>(); });
    eng::SceneRegistry::add(game::StageSelect::PATH, [] { return std::make_unique<game::StageSelect>(); });
    eng::SceneRegistry::add(game::VsScreen::PATH, [] { return std::make_unique<game::VsScreen>(); });
  }
  void TearDown() override {
    tree.reset();
    graphics.reset();
    game::AvatarArt::forget_cache();
    FrontendFixture::TearDown();
  }
  bool open_graphics(int w, int h) {
    std::string error;
    graphics = eng::Graphics::open_headless(w, h, error);
    return graphics != nullptr;
  }
  eng::Image shot(const std::string& scene, int frames, const std::string& name) {
    tree->change_scene(scene);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("leg_" + name + "_" + std::to_string(::getpid()) + ".png")).string();
    EXPECT_EQ(eng::run_screenshot(*graphics, *tree, frames, path), 0);
    eng::Image img = eng::Image::decode(eng::fs::read_file(path).value_or(""));
    if (!std::getenv("LEG_KEEP_SHOT")) std::filesystem::remove(path);
    return img;
  }
  static bool goldish(const std::uint8_t* p) { return p[0] > 170 && p[1] > 110 && p[2] < p[0] - 50; }

  void check_menu(int w, int h) {
    if (!open_graphics(w, h)) GTEST_SKIP() << "no GL context";
    game::GameSettings::mode = game::GameSettings::Mode::ARCADE;
    const eng::Image img = shot(game::MainMenu::PATH, 100, "menu_" + std::to_string(w));
    ASSERT_EQ(img.width, w);
    auto* m = dynamic_cast<game::MainMenu*>(tree->current_scene());
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m->visible_size().x, 1080.0f * static_cast<float>(w) / static_cast<float>(h), 1.0f);
    // The logo at the top left, the selected card's gold frame, the badge at the right edge.
    // The menu's units start at the window's left edge while it is widened.
    const float k = static_cast<float>(h) / 1080.0f;  // window pixels per unit
    auto px = [&](eng::Vec2 p) { return img.at(static_cast<int>(p.x * k), static_cast<int>(p.y * k)); };
    const eng::Rect2 logo = m->logo_rect();
    int gold = 0;
    for (float x = logo.x; x < logo.right(); x += 4) gold += goldish(px({x, logo.y + logo.h * 0.5f}));
    EXPECT_GT(gold, 20) << w;
    const auto& q = m->_cards[0];
    ASSERT_FALSE(q.empty());
    EXPECT_TRUE(goldish(px({(q[0].x + q[2].x) / 2, q[0].y + 1}))) << w;
    EXPECT_GT(m->_badge.right(), m->visible_size().x - 40) << "the badge follows the visible right edge";
    // The painting covers the widened area too.
    const std::uint8_t* edge = img.at(w - 10, h / 2);
    EXPECT_GT(edge[0] + edge[1] + edge[2], 30) << w;
  }
};

TEST_F(FrontendScreenshotTest, MainMenuKeepAspect) { check_menu(1920, 1080); }
TEST_F(FrontendScreenshotTest, MainMenuExpandAspect) { check_menu(2560, 1080); }

TEST_F(FrontendScreenshotTest, VsScreenBeforeAndAfterTheSlam) {
  if (!open_graphics(1920, 1080)) GTEST_SKIP() << "no GL context";
  game::GameSettings::p1_char = "korbelam";
  game::GameSettings::p2_char = "marekoba";
  const eng::Image before = shot(game::VsScreen::PATH, 40, "vs_before");
  ASSERT_EQ(before.width, 1920);
  auto* v = dynamic_cast<game::VsScreen*>(tree->current_scene());
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(v->_slammed);
  const std::uint8_t* left = before.at(40, 60);
  EXPECT_GT(left[2], left[0]) << "the blue half on the left";
  const std::uint8_t* right = before.at(1880, 60);
  EXPECT_GT(right[0], right[2]) << "the red half on the right";
  const eng::Image after = shot(game::VsScreen::PATH, 80, "vs_after");
  v = dynamic_cast<game::VsScreen*>(tree->current_scene());
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->_slammed);
  int gold = 0;
  for (int x = 860; x < 1060; x += 5) gold += goldish(after.at(x, 520));
  EXPECT_GT(gold, 8) << "the emblem stands at the centre";
}

TEST_F(FrontendScreenshotTest, StageSelect) {
  if (!open_graphics(1920, 1080)) GTEST_SKIP() << "no GL context";
  game::GameSettings::stage = 2;
  const eng::Image img = shot(game::StageSelect::PATH, 20, "stage_select");
  ASSERT_EQ(img.width, 1920);
  // The selected card shows its preview (not a flat fill) inside a bright frame.
  const eng::Rect2 r = game::StageSelect::card_rect(2, true);
  int distinct = 0;
  const std::uint8_t* prev = nullptr;
  for (int x = static_cast<int>(r.x) + 10; x < static_cast<int>(r.right()) - 10; x += 6) {
    const std::uint8_t* p = img.at(x, static_cast<int>(r.center().y));
    if (prev && std::abs(p[0] - prev[0]) + std::abs(p[1] - prev[1]) + std::abs(p[2] - prev[2]) > 12) ++distinct;
    prev = p;
  }
  EXPECT_GT(distinct, 5);
  const std::uint8_t* frame = img.at(static_cast<int>(r.center().x), static_cast<int>(r.y) + 1);
  EXPECT_GT(frame[0], 200);
  EXPECT_GT(frame[1], 180);
}

}  // namespace
