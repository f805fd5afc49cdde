// The sign-in and profile screens drawn for real on the offscreen driver and read back: the
// sign-in screen letterboxed and widened, and the profile screen with its portrait and buttons.
// LEG_KEEP_SHOT=1 keeps the PNGs in the temporary folder.
#include <gtest/gtest.h>

#include "engine/render/graphics.h"
#include "game/core/avatar_art.h"
#include "tests/game/fight/shot_util.h"
#include "tests/game/online/online_screen_fixture.h"

namespace {

struct OnlineShotTest : test_util::OnlineScreenFixture {
  std::unique_ptr<eng::Graphics> graphics;

  void SetUp() override {
    OnlineScreenFixture::SetUp();
    renderer->detach();
    renderer.reset();
    game::AvatarArt::forget_cache();
  }
  void TearDown() override {
    tree.reset();
    graphics.reset();
    game::AvatarArt::forget_cache();
    OnlineScreenFixture::TearDown();
  }
  eng::Image shot(int w, int h, const std::string& scene, int frames, const std::string& name) {
    std::string error;
    graphics.reset();  // one context at a time
    graphics = eng::Graphics::open_headless(w, h, error);
    if (!graphics) return {};
    tree->change_scene(scene);
    const std::string path = shot::path("online", name);
    EXPECT_EQ(eng::run_screenshot(*graphics, *tree, frames, path), 0);
    return shot::read(path);
  }
};

TEST_F(OnlineShotTest, SignInScreenLetterboxedAndWidened) {
  for (const int w : {1920, 2520}) {
    SCOPED_TRACE(w);
    const eng::Image img = shot(w, 1080, game::LoginScreen::PATH, 100, "login_" + std::to_string(w));
    if (img.width == 0) GTEST_SKIP() << "no GL context";
    auto* s = dynamic_cast<game::LoginScreen*>(tree->current_scene());
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->visible_size().x, static_cast<float>(w), 1.0f);
    const eng::Rect2 g = s->buttons[0], guest = s->buttons[1];
    EXPECT_NEAR(g.center().x, static_cast<float>(w) / 2, 1.0f) << "centred in the widened canvas";
    // The light Google card with its four-colour mark, the dark guest card with its gold edge.
    EXPECT_GT(shot::brightness(img, {g.x + g.w * 0.55f, g.y + 8, g.w * 0.3f, 10}), 200);
    EXPECT_GT(shot::share_near(img, {g.x, g.y, g.w * 0.35f, g.h}, 66, 133, 244, 40, 1), 0.002) << "blue of the G";
    EXPECT_GT(shot::share_near(img, {g.x, g.y, g.w * 0.35f, g.h}, 234, 67, 53, 40, 1), 0.002) << "red of the G";
    EXPECT_LT(shot::brightness(img, {guest.x + 20, guest.y + 12, 80, 20}), 60);
    const std::uint8_t* edge = img.at(static_cast<int>(guest.center().x), static_cast<int>(guest.y) + 1);
    EXPECT_GT(edge[0], 180);
    EXPECT_GT(edge[1], 130);
    tree->change_scene("scenes/main_menu");
    tree->step_frames(1);
  }
}

TEST_F(OnlineShotTest, ProfileScreen) {
  account().token = "T";
  account().profile = {{"name", "Awa"}, {"country", "SN"}, {"avatar", 4}, {"matches", 2}, {"wins", 1}};
  account().profile_done = true;
  const eng::Image img = shot(1920, 1080, game::ProfileScreen::PATH, 10, "profile");
  if (img.width == 0) GTEST_SKIP() << "no GL context";
  auto* s = dynamic_cast<game::ProfileScreen*>(tree->current_scene()->child(0));
  ASSERT_NE(s, nullptr);
  // The portrait's gold ring, the gold main button, and the flag of Senegal (green band).
  const eng::Rect2 main = s->main_button()->global_rect();
  EXPECT_GT(shot::share_near(img, main.grown(-20), 204, 164, 64, 40), 0.5) << "gold darkened by a fifth";
  const eng::Rect2 country = s->country_button()->global_rect();
  EXPECT_GT(shot::share_near(img, {country.x + 28, country.y + 20, 22, 56}, 0, 133, 63, 60, 1), 0.3);
}

}  // namespace
