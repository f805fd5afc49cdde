// The end of a local versus match over the real fight scene in a headless tree with the game's
// services and screens: the result texts after a real match, the wait before the menu, and where
// each of its items leads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/fight/fight_scene.h"
#include "game/fight/overlay_menu.h"
#include "game/fight/stage.h"
#include "game/fight/versus_menu.h"
#include "game/frontend/character_select.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/stage_select.h"
#include "game/frontend/vs_screen.h"
#include "tests/game/fight/fight_scene_rig.h"
#include "tests/game/fight/match_rig.h"
#include "tests/game/fight/fight_screens_fixture.h"

namespace {

using game::GameSettings;
using game::fight::FightScene;
using game::fight::OverlayMenu;
using game::fight::VersusMenu;

// Sets up a versus match with chosen fighters, palettes and stage. The item test compares these
// same values again after the replay and the stage change.
struct VersusEnd : test_util::FightScreensFixture {
  void SetUp() override {
    FightScreensFixture::SetUp();
    GameSettings::mode = GameSettings::Mode::VERSUS;
    GameSettings::p1_char = "korbelam";
    GameSettings::p2_char = "dulvaran";
    GameSettings::p1_palette = 3;
    GameSettings::p2_palette = 2;
    GameSettings::stage = 1;
  }

  FightScene* start_fight() {
    // The overlay belongs to the scene, so this pointer is good only while that scene lives. Each
    // start_fight fetches it again, and a fight that did not open leaves it null.
    overlay = open_fight() ? scene->find_as<VersusMenu>("VersusMenu") : nullptr;
    return scene;
  }
  // Round by round: the round's winner punches, the other stands, and the round ends on the
  // next clean hit.
  bool play_rounds(const std::vector<int>& winners) {
    for (std::size_t r = 0; r < winners.size(); ++r) {
      const int w = winners[r];
      // The script looks up the other fighter on each tick instead of capturing a pointer. The
      // same "6" serves both sides, so it means towards the other fighter, not a fixed screen
      // direction.
      scene->set_controller(w, std::make_unique<fight_test::ScriptController>(
                                   [this, w](std::int64_t tick, const game::fight::Fighter& f) -> std::string {
                                     const game::fight::Fighter* other = w == 0 ? scene->opponent() : scene->fighter();
                                     if (std::abs(other->x - f.x) > 330) return "6";
                                     return tick % 12 < 6 ? "mp" : "5";
                                   }));
      scene->set_controller(1 - w, std::make_unique<game::fight::IdleController>());
      game::fight::Fighter* loser = w == 0 ? scene->opponent() : scene->fighter();
      // Wins add up over the match, so a round is over when the count rises, not when it reaches a
      // fixed number. For {0, 1, 1} side two goes from 0 to 1, then from 1 to 2.
      const int before = scene->fight().wins()[static_cast<std::size_t>(w)];
      bool done = false;
      for (int i = 0; i < 60 * 60 && !done; ++i) {
        // Health is lowered only during FIGHT and only from above 1, so a fighter already at 0 is
        // not brought back to life by this line.
        if (scene->fight().phase() == game::fight::Phase::FIGHT && loser->health > 1) loser->health = 1;
        tree->step_frames(1);
        done = scene->fight().wins()[static_cast<std::size_t>(w)] > before;
      }
      // A round not won within 3600 frames, one minute at 60 per second, fails the whole call
      // instead of hanging the test.
      if (!done) return false;
    }
    return true;
  }

  VersusMenu* overlay = nullptr;
};

TEST_F(VersusEnd, ARealMatchWonTwoToOneBySideTwoAndItsMenu) {
  ASSERT_TRUE(start_fight());
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->layer(), 4);
  EXPECT_FALSE(scene->fight().auto_rematch);
  bool ended = false;
  scene->fight().match_end.connect([&](game::fight::Fighter&) { ended = true; });
  ASSERT_TRUE(play_rounds({0, 1, 1}));
  // play_rounds returns as soon as the last win is counted, and the match_end signal may come
  // later, so the test allows it ten more seconds.
  for (int i = 0; i < 10 * 60 && !ended; ++i) tree->step_frames(1);
  ASSERT_TRUE(ended);
  EXPECT_EQ(overlay->winner_text(), "DULVARAN gagne le combat");
  EXPECT_EQ(overlay->score_text(), "1  –  2");
  EXPECT_EQ(overlay->fighters_text(), "KOR BELAM  contre  DULVARAN");
  // The pause is checked on every frame of the wait, because a pause that came and went would not
  // show at the end.
  for (int i = 0; i < 5 * 60 && !overlay->menu(); ++i) {
    tree->step_frames(1);
    ASSERT_FALSE(tree->is_paused()) << "the end of a versus match never pauses";
  }
  OverlayMenu* m = overlay->menu();
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->is_open());
  EXPECT_EQ(m->parent(), overlay);
  EXPECT_EQ(m->layer(), 6);
  EXPECT_EQ(m->title, "FIN DU COMBAT");
  EXPECT_EQ(m->subtitle, "DULVARAN gagne le combat");
  const std::vector<std::pair<std::string, std::string>> items = {
      {"REJOUER", "Même combat, mêmes personnages, même décor."},
      {"CHOISIR LE DÉCOR", "Garder les combattants, changer d'arène."},
      {"CHOISIR LES PERSONNAGES", "Retourner à l'écran de sélection."},
      {"MENU PRINCIPAL", "Quitter le combat."},
  };
  EXPECT_EQ(m->items, items);
  const std::vector<std::pair<std::string, std::string>> cards = {{"RÉSULTAT", "1  –  2"},
                                                                  {"COMBATTANTS", "KOR BELAM  contre  DULVARAN"}};
  EXPECT_EQ(m->cards, cards);
  EXPECT_TRUE(m->show_explanation);
  EXPECT_FALSE(m->allow_cancel);
  // The heading and the drawn texts are read after one more frame, once the newly opened menu has
  // been processed and drawn.
  tree->step_frames(1);
  EXPECT_EQ(m->explanation_heading(), "REJOUER");
  EXPECT_NE(backend->find_text("FIN DU COMBAT"), nullptr);
  EXPECT_NE(backend->find_text("1  –  2"), nullptr);
  EXPECT_EQ(scene->fight().wins()[1], 2) << "no new match started behind the menu";
}

TEST_F(VersusEnd, TheMenuOpensAfterTheWaitAndOnlyThenHidesTheTouchControls) {
  ASSERT_TRUE(start_fight());
  tree->step_frames(30);
  // Emitting the signal by hand starts the wait at a known frame without playing a match.
  scene->fight().match_end.emit(*scene->opponent());
  // The wait is 4.5 s, or 270 frames. The test looks at frame 269 and again at frame 271, which
  // leaves one frame of slack on each side.
  tree->step_frames(269);
  EXPECT_EQ(overlay->menu(), nullptr) << "nothing before 4.5 s";
  EXPECT_EQ(tree->group_count(VersusMenu::TOUCH_MENU_GROUP), 0u);
  tree->step_frames(2);
  ASSERT_TRUE(overlay->menu());
  EXPECT_TRUE(overlay->menu()->is_open());
  EXPECT_TRUE(overlay->is_in_group("touch_menu"));
  // Ten seconds without input: the selection must stay on the first item and the scene must not
  // change by itself.
  tree->step_frames(600);
  EXPECT_EQ(overlay->menu()->selection(), 0);
  EXPECT_EQ(tree->current_scene(), scene) << "the menu waits for a choice";
}

TEST_F(VersusEnd, EachItemLeadsToItsScreenWithTheFightersKept) {
  struct Row {
    int downs;
    const char* scene;
  };
  // The number of downs is also the index of the item, so the rows follow the order of the menu
  // from top to bottom.
  for (Row r : {Row{0, game::VsScreen::PATH}, Row{1, game::StageSelect::PATH}, Row{2, game::CharacterSelect::PATH},
                Row{3, game::MainMenu::PATH}}) {
    // The settings are static and outlive the scene, so the mode is set again for each pass after
    // the previous one ended on another screen.
    GameSettings::mode = GameSettings::Mode::VERSUS;
    ASSERT_TRUE(start_fight()) << r.scene;
    scene->fight().match_end.emit(*scene->fighter());
    // One frame past the 270 of the wait, so the menu is open before the first key is tapped.
    tree->step_frames(271);
    ASSERT_TRUE(overlay->menu()) << r.scene;
    for (int i = 0; i < r.downs; ++i) tap_action("p1_down");
    EXPECT_EQ(overlay->menu()->selection(), r.downs) << r.scene;
    tap_action("p1_lp");
    EXPECT_EQ(tree->current_scene_path(), r.scene);
    EXPECT_FALSE(tree->is_paused()) << r.scene;
    tree->step_frames(30);
    EXPECT_EQ(tree->current_scene_path(), r.scene) << "the screen stays up";
    // The last two items lead to character selection and the main menu, where no fight follows to
    // compare.
    if (r.downs > 1) continue;
    // The replay and the other stage keep both fighters and their palettes.
    EXPECT_EQ(GameSettings::p1_char, "korbelam") << r.scene;
    EXPECT_EQ(GameSettings::p2_char, "dulvaran") << r.scene;
    EXPECT_EQ(GameSettings::p1_palette, 3) << r.scene;
    EXPECT_EQ(GameSettings::p2_palette, 2) << r.scene;
    EXPECT_EQ(GameSettings::mode, GameSettings::Mode::VERSUS) << r.scene;
    // The stage screen waits for a confirmation, while the versus screen goes on to the fight
    // without input. Both loops stop after 600 frames, and the cast below then fails the test if
    // no fight came up.
    if (r.downs == 1) {
      // Another stage leads into the same fighters.
      tap_key(SDL_SCANCODE_RETURN);
      for (int i = 0; i < 600 && tree->current_scene_path() != FightScene::PATH; ++i) tree->step_frames(1);
    } else {
      for (int i = 0; i < 600 && tree->current_scene_path() != FightScene::PATH; ++i) tree->step_frames(1);
      EXPECT_EQ(GameSettings::stage, 1) << "the replay keeps the stage";
    }
    auto* next = dynamic_cast<FightScene*>(tree->current_scene());
    ASSERT_TRUE(next) << r.scene;
    // The settings hold ids, so the names are read from the loaded content to prove that the right
    // fighters were really built.
    EXPECT_EQ(next->fighter()->content().def.fighter_name, "KOR BELAM") << r.scene;
    EXPECT_EQ(next->opponent()->content().def.fighter_name, "DULVARAN") << r.scene;
  }
}

TEST(VersusEndTexts, WithoutARefereeOrASecondFighter) {
  // An overlay that was never given a match must answer with empty texts and not reach through a
  // missing referee.
  VersusMenu none;
  EXPECT_EQ(none.winner_text(), "");
  EXPECT_EQ(none.score_text(), "");
  game::fight::Fighter alone(fight_test::content_for("korbelam"), 0, 1200, 950);
  game::fight::FightMatch m;
  // A null second fighter is allowed. The score still reads 0 to 0, and a dash takes the place of
  // the missing name.
  m.setup(alone, nullptr);
  VersusMenu one;
  // setup also turns off auto_rematch on the match, so the referee does not start a new one behind
  // the end menu.
  one.setup(m);
  EXPECT_FALSE(m.auto_rematch);
  EXPECT_EQ(one.winner_text(), "");
  EXPECT_EQ(one.score_text(), "0  –  0");
  EXPECT_EQ(one.fighters_text(), "KOR BELAM  contre  —");
}

}  // namespace
