// The player's own path into a fight and in it, through the game's start-up wiring: SDL key
// events pushed into SDL's queue as a keyboard sends them, read by the real input map with the
// default bindings, through the real screens, into fighters that must answer them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/app.h"
#include "engine/core/scene_tree.h"
#include "engine/os/os.h"
#include "game/core/game_settings.h"
#include "game/core/pref.h"
#include "game/fight/fight_hud.h"
#include "game/fight/fight_scene.h"
#include "game/fight/training_mode.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/vs_screen.h"
#include "tests/app/app_driver.h"
#include "tests/game/core/temp_dir.h"
#include "leg_res_dir.h"

namespace {

using game::GameSettings;
using game::fight::FightScene;
using game::fight::Phase;

struct PlayerPath : app_test::AppDriver {
  void SetUp() override {
    AppDriver::SetUp();
    start(game::MainMenu::PATH);
    if (!app) return;
    game::Pref::set_value("input_display", true);
    frames(90);  // the menu's cards have entered
  }

  // A key going down or up, as SDL reports it from the keyboard.
  static void key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void tap(SDL_Scancode sc) {
    key(sc, true);
    frames(1);
    key(sc, false);
    frames(1);
  }
  FightScene* fight() { return dynamic_cast<FightScene*>(app->tree().current_scene()); }

  // From the main menu's card `card` (0 arcade, 1 versus, 2 training) into the fight; player 2
  // joins and picks on its own keys in versus.
  FightScene* into_fight(int card, bool second_player) {
    auto* menu = app->tree().current_scene()->find_as<game::MainMenu>("MainMenu");
    if (!menu) menu = dynamic_cast<game::MainMenu*>(app->tree().current_scene());
    for (int i = 0; i < 6 && menu && menu->cursor != card; ++i) tap(menu->cursor < card ? SDL_SCANCODE_D : SDL_SCANCODE_A);
    EXPECT_TRUE(menu && menu->cursor == card);
    tap(SDL_SCANCODE_RETURN);
    if (card == 1) {  // versus: the local match of the two choices
      frames(5, 0.1);
      tap(SDL_SCANCODE_RETURN);
    }
    frames(6, 0.1);
    EXPECT_EQ(scene(), "scenes/character_select");
    if (second_player) {
      tap(SDL_SCANCODE_KP_4);  // joins
      frames(2, 0.1);
    }
    for (int i = 0; i < 200 && scene() != FightScene::PATH; ++i) {
      if (scene() != game::VsScreen::PATH) {
        tap(SDL_SCANCODE_RETURN);
        if (second_player && scene() == "scenes/character_select") tap(SDL_SCANCODE_KP_4);
      }
      frames(2, 0.1);
    }
    FightScene* f = fight();
    if (!f) return nullptr;
    for (int i = 0; i < 300 && f->fight().phase() != Phase::FIGHT; ++i) frames(1, 0.1);
    EXPECT_EQ(f->fight().phase(), Phase::FIGHT);
    frames(10);
    return f;
  }

  // Holding the walk-forward key moves the side; a quarter circle forward and the light punch
  // throws the fireball. `right`, `down`, `lp`: the side's keys; the side faces right when
  // `faces_right`.
  void walks_and_throws(FightScene* f, int side, SDL_Scancode fwd, SDL_Scancode down, SDL_Scancode lp) {
    game::fight::Fighter& me = f->fight().side(side);
    const std::size_t before = f->fight().projectiles().size();
    key(down, true);
    frames(2);
    key(fwd, true);
    frames(2);
    key(down, false);
    frames(2);
    key(lp, true);
    frames(2);
    key(lp, false);
    key(fwd, false);
    bool thrown = false;
    for (int i = 0; i < 40 && !thrown; ++i) {
      frames(1);
      thrown = f->fight().projectiles().size() > before;
    }
    EXPECT_TRUE(thrown) << "side " << side + 1 << "'s quarter circle and punch throw the fireball";
    frames(40);
    const int x0 = me.x;
    key(fwd, true);
    frames(30);
    key(fwd, false);
    frames(2);
    EXPECT_GT((me.x - x0) * me.facing, 40) << "side " << side + 1 << " walks on its forward key";
  }
  static bool shown(const FightScene* f, int side, const std::string& text) {
    for (const auto& e : f->fight_hud()->inputs(side))
      if (e.txt.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(PlayerPath, ArcadeSideOneWalksAndThrowsAndTheHudShowsThePresses) {
  FightScene* f = into_fight(0, false);
  ASSERT_NE(f, nullptr) << "reached " << scene();
  EXPECT_EQ(GameSettings::mode, GameSettings::Mode::ARCADE);
  walks_and_throws(f, 0, SDL_SCANCODE_D, SDL_SCANCODE_S, SDL_SCANCODE_U);
  EXPECT_TRUE(shown(f, 0, "PL")) << "the input display shows the punch";
}

TEST_F(PlayerPath, VersusBothPlayersOnTheirOwnKeys) {
  FightScene* f = into_fight(1, true);
  ASSERT_NE(f, nullptr) << "reached " << scene();
  EXPECT_TRUE(GameSettings::p2_human);
  walks_and_throws(f, 0, SDL_SCANCODE_D, SDL_SCANCODE_S, SDL_SCANCODE_U);
  walks_and_throws(f, 1, SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_4);
  EXPECT_TRUE(shown(f, 0, "PL"));
  EXPECT_TRUE(shown(f, 1, "PL"));
}

TEST_F(PlayerPath, TrainingSideOneAnswersAndTheHistoryShowsIt) {
  FightScene* f = into_fight(2, false);
  ASSERT_NE(f, nullptr) << "reached " << scene();
  EXPECT_TRUE(GameSettings::is_training());
  walks_and_throws(f, 0, SDL_SCANCODE_D, SDL_SCANCODE_S, SDL_SCANCODE_U);
  auto* t = f->find_as<game::fight::TrainingMode>("TrainingMode");
  ASSERT_NE(t, nullptr);
  bool punch = false;
  for (const auto& row : t->measure.history()) punch = punch || row.buttons.find("LP") != std::string::npos;
  EXPECT_TRUE(punch) << "training's input history shows the punch";
}

}  // namespace
