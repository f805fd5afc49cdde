// The offline road through the real screens, as a player takes it with the keyboard: the main
// menu's arcade card, character select, stage select, the VS screen and into the fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/fight/fight_scene.h"
#include "game/fight/stage.h"
#include "game/frontend/character_select.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/stage_select.h"
#include "game/frontend/vs_screen.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace {

using game::GameSettings;

struct OfflineRoad : test_util::FrontendFixture {
  void SetUp() override {
    FrontendFixture::SetUp();
    use_real_screens();
  }
};

TEST_F(OfflineRoad, ArcadeFromTheMenuIntoAFight) {
  GameSettings::mode = GameSettings::Mode::ARCADE;
  ASSERT_NE(open<game::MainMenu>(game::MainMenu::PATH), nullptr);
  tree->step_frames(90);  // the cards have entered
  std::vector<std::string> visited = {tree->current_scene_path()};
  // Enter on every screen until the fight: pick, colour, ready, the stage, then the VS screen
  // plays out on its own.
  for (int i = 0; i < 60 && tree->current_scene_path() != game::fight::FightScene::PATH; ++i) {
    if (tree->current_scene_path() != game::VsScreen::PATH) tap_key(SDL_SCANCODE_RETURN);
    tree->step_frames(20);
    if (visited.back() != tree->current_scene_path()) visited.push_back(tree->current_scene_path());
  }
  const std::vector<std::string> want = {game::MainMenu::PATH, game::CharacterSelect::PATH, game::StageSelect::PATH,
                                         game::VsScreen::PATH, game::fight::FightScene::PATH};
  EXPECT_EQ(visited, want);
  auto* fight = dynamic_cast<game::fight::FightScene*>(tree->current_scene());
  ASSERT_NE(fight, nullptr);
  EXPECT_EQ(GameSettings::mode, GameSettings::Mode::ARCADE);
  EXPECT_EQ(fight->fighter()->content().def.fighter_name, "KOR BELAM") << "player 1 kept the first fighter";
  // The round starts: the intro plays and the fight is called.
  bool started = false;
  fight->fight().fight_start.connect([&] { started = true; });
  for (int i = 0; i < 900 && !started; ++i) tree->step_frames(1);
  EXPECT_TRUE(started);
}

}  // namespace
