// The end menu of a real versus match drawn on the offscreen driver over the finished fight.
// LEG_KEEP_SHOT=1 keeps the picture in the temporary folder to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/io/file_util.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "game/core/avatar_art.h"
#include "game/fight/fight_scene.h"
#include "game/fight/overlay_menu.h"
#include "game/fight/versus_menu.h"
#include "tests/game/fight/fight_scene_rig.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace {

using game::GameSettings;
using game::fight::FightScene;
using game::fight::VersusMenu;

// Keeps the base fixture's tree and services but draws through a real offscreen renderer. The tree
// is attached to it, so graphics has to outlive the tree.
struct VersusMenuShot : test_util::FrontendFixture {
  std::unique_ptr<eng::Graphics> graphics;

  void SetUp() override {
    FrontendFixture::SetUp();
    // The real renderer replaces the null one.
    renderer->detach();
    renderer.reset();
    game::AvatarArt::forget_cache();
    std::string error;
    graphics = eng::Graphics::open_headless(1920, 1080, error);
    // GTEST_SKIP returns from SetUp, so attach is not reached with a null pointer. The test body
    // is skipped as well, but TearDown still runs.
    if (!graphics) GTEST_SKIP() << "no GL context: " << error;
    graphics->attach(*tree);
  }
  void TearDown() override {
    // The tree goes first, while the graphics it is attached to still exists.
    tree.reset();
    graphics.reset();
    game::AvatarArt::forget_cache();
    // This hook is static and would carry the idle opponent into later tests of the same process.
    FightScene::make_computer = nullptr;
    FrontendFixture::TearDown();
  }
};

TEST_F(VersusMenuShot, TheEndMenuOverTheWinnersPose) {
  GameSettings::mode = GameSettings::Mode::VERSUS;
  GameSettings::p1_char = "marekoba";
  GameSettings::p2_char = "samilore";
  GameSettings::p2_palette = 2;
  FightScene::make_computer = [](const game::fight::ComputerSpec&) {
    return std::make_unique<game::fight::IdleController>();
  };
  tree->change_scene_to(std::make_unique<FightScene>(FightScene::chosen_setup()), FightScene::PATH);
  tree->step_frames(1);
  auto* scene = dynamic_cast<FightScene*>(tree->current_scene());
  ASSERT_TRUE(scene);
  auto* overlay = scene->find_as<VersusMenu>("VersusMenu");
  ASSERT_TRUE(overlay);
  // Side one closes in while more than 330 units away, then holds the punch for ticks 0 to 5 of
  // every 12 and lets go for 6 to 11, so each cycle is a fresh press.
  scene->set_controller(0, std::make_unique<fight_test::ScriptController>(
                               [scene](std::int64_t tick, const game::fight::Fighter& f) -> std::string {
                                 if (std::abs(scene->opponent()->x - f.x) > 330) return "6";
                                 return tick % 12 < 6 ? "mp" : "5";
                               }));
  // Gives up after 7200 frames, two minutes at 60 per second. Holding the opponent at 1 health
  // during FIGHT makes the next clean hit end the round.
  for (int i = 0; i < 120 * 60 && !overlay->menu(); ++i) {
    if (scene->fight().phase() == game::fight::Phase::FIGHT && scene->opponent()->health > 1) scene->opponent()->health = 1;
    tree->step_frames(1);
  }
  ASSERT_TRUE(overlay->menu());
  tap_action("p1_down");
  tree->step_frames(20);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("leg_versus_end_" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_EQ(eng::run_screenshot(*graphics, *tree, 1, path), 0);
  eng::Image img = eng::Image::decode(eng::fs::read_file(path).value_or(""));
  if (!std::getenv("LEG_KEEP_SHOT")) std::filesystem::remove(path);
  ASSERT_EQ(img.width, 1920);
  // The selected item ("CHOISIR LE DÉCOR") is the one gold bar of the item column.
  int gold = 0, n = 0;
  // Samples every fourth pixel of the left half: 270 rows by 240 columns is 64800 samples, so more
  // than 324 must be gold.
  for (int y = 0; y < 1080; y += 4)
    for (int x = 0; x < 960; x += 4) {
      const auto* p = img.at(x, y);
      ++n;
      if (p[0] > 220 && p[1] > 170 && p[1] < 230 && p[2] < 120) ++gold;
    }
  EXPECT_GT(gold, n / 200) << "a gold selection bar";
  EXPECT_EQ(overlay->menu()->selection(), 1);
}

}  // namespace
