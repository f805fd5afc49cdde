// The arcade ladder over the real fight scene in a headless tree with the game's services: the
// stage tables, what follows each match, the continue offer, the game over and the ending, the
// press test, and whole runs through the VS screen with real matches.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/fight/arcade_mode.h"
#include "game/fight/fight_scene.h"
#include "game/fight/fighter_view.h"
#include "game/fight/palette_material.h"
#include "game/fight/stage.h"
#include "game/frontend/character_select.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/stage_select.h"
#include "game/frontend/vs_screen.h"
#include "tests/game/fight/fight_scene_rig.h"
#include "tests/game/fight/fight_screens_fixture.h"

namespace {

using game::GameSettings;
using game::fight::ArcadeMode;
using game::fight::FightScene;
using game::fight::Level;
using Screen = ArcadeMode::Screen;

// The position in the list is the zero-based stage: winning at stage 0 makes entry 1, dulvaran,
// the next opponent. Tests that set a stage and an opponent by hand have to keep the two in step
// when the pairing matters.
const std::vector<std::string> OPPONENTS = {"samilore", "dulvaran", "marekoba", "korbelam"};

// Whether a fighter is drawn in palette `index` (0 is the art's own colours: no material).
bool wears(const eng::MaterialPtr& m, int index) {
  const eng::MaterialPtr want = game::palette_material(index);
  // With a null on either side there is no colour to compare, so the answer is yes only when both
  // are null, which is palette 0 worn as palette 0.
  if (!want || !m) return !want && !m;
  // Materials are compared by one colour and not by pointer, so a separate instance of the same
  // palette still counts. This relies on the palettes under test differing in that colour.
  const eng::Color a = m->get_color("navy_color"), b = want->get_color("navy_color");
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST(ArcadeLadderTables, LevelAndPaletteOfEachFight) {
  struct Row {
    int p1_palette;
    std::vector<int> palettes;  // fights 1 to 4
  };
  const std::vector<Level> levels = {Level::NORMAL, Level::HARD, Level::HARD, Level::EXPERT};
  // Each row is the palettes 0 to 4 in order with player 1's own left out. With player 1 on 1, the
  // four fights get 0, 2, 3 and 4, so the two sides are not dressed alike even in a mirror match.
  for (const Row& r : {Row{0, {1, 2, 3, 4}}, Row{1, {0, 2, 3, 4}}, Row{2, {0, 1, 3, 4}}}) {
    GameSettings::reset();
    // Set after the reset, which would otherwise be free to undo it, and before the stage loop,
    // because opponent_palette reads both settings on every call.
    GameSettings::p1_palette = r.p1_palette;
    for (int stage = 0; stage < 4; ++stage) {
      GameSettings::arcade_stage = stage;
      EXPECT_EQ(ArcadeMode::opponent_level(), levels[static_cast<std::size_t>(stage)]) << stage;
      EXPECT_EQ(ArcadeMode::opponent_palette(), r.palettes[static_cast<std::size_t>(stage)])
          << "player 1 on " << r.p1_palette << ", fight " << stage + 1;
    }
  }
  // After the ending the run stays at 4 until a new one starts.
  GameSettings::arcade_stage = 4;
  EXPECT_EQ(ArcadeMode::opponent_level(), Level::EXPERT);
  // A stage below the first fight reads as the first fight.
  GameSettings::arcade_stage = -3;
  EXPECT_EQ(ArcadeMode::opponent_level(), Level::NORMAL);
  // Player 1 is still on palette 2 from the last row, so the first fight's palette is 0. On
  // palette 0 the answer would have been 1.
  EXPECT_EQ(ArcadeMode::opponent_palette(), 0);
  GameSettings::reset();
}

TEST(ArcadeLadderTables, TextsAndPortraitFolder) {
  // The argument is the zero-based stage while the text counts from one, hence 2 giving "combat
  // 3".
  EXPECT_EQ(ArcadeMode::fallen_line(2), "Tu es tombé au combat 3 sur 4");
  EXPECT_EQ(ArcadeMode::beaten_line(), "Tu as vaincu les 4 adversaires !");
  struct Row {
    const char* key;
    const char* folder;
  };
  // Only known keys choose a folder of their own. An empty key, a key with path parts and korbelam
  // all give "sabreur", so the raw text of the setting does not become part of a folder name.
  for (Row r : {Row{"", "sabreur"}, Row{"korbelam", "sabreur"}, Row{"samilore", "samilore"}, Row{"marekoba", "marekoba"},
                Row{"../../etc", "sabreur"}}) {
    GameSettings::p1_char = r.key;
    EXPECT_EQ(ArcadeMode::portrait_folder(), r.folder) << r.key;
  }
  // The settings are static and outlive the test, so the last key is cleared before another test
  // reads it.
  GameSettings::reset();
}

// Drives the ladder without playing a fight. The order is start_fight, then match_won_by, which
// fires the signal the overlay waits for, then the frames of the wait. After that either the
// overlay shows a new screen or the tree has moved to another scene, in which case scene and
// overlay must no longer be followed.
struct ArcadeLadder : test_util::FightScreensFixture {
  void SetUp() override {
    FightScreensFixture::SetUp();
    GameSettings::mode = GameSettings::Mode::ARCADE;
    GameSettings::arcade_opponents = OPPONENTS;
    GameSettings::p2_char = OPPONENTS[0];
  }

  FightScene* start_fight() {
    // The overlay is looked up again for every fight, because tests that loop over rows open a new
    // scene each time and the earlier pointer belonged to the replaced one. When the fight does
    // not open it is null.
    overlay = open_fight() ? scene->find_as<ArcadeMode>("ArcadeMode") : nullptr;
    return scene;
  }
  // The referee's end of match, won by side 0 or 1.
  void match_won_by(int side) { scene->fight().match_end.emit(scene->fight().side(side)); }
  // From the end of the match to the ladder step.
  void through_the_wait() { tree->step_frames(271); }
  // Rounded to the nearest frame at 60 a second, so 2.5 gives 150 and 0.6 gives 36 even if the
  // product lands a hair below the whole number.
  void seconds(double s) { tree->step_frames(static_cast<int>(std::lround(s * 60))); }
  // This looks at what has been drawn, so a test steps at least one frame after a screen opens
  // before it asks for that screen's texts.
  bool shows(const std::string& text) const { return backend->find_text(text) != nullptr; }
  void tap(eng::InputEvent::Type type, int button = 1) {
    eng::InputEvent e;
    e.type = type;
    e.button = button;
    e.pressed = true;
    e.x = 960;
    e.y = 540;
    input->feed(e);
    // One frame runs between the press and the release, so the press is seen on its own. The
    // release is only fed here and is handled in whatever frame the caller steps next.
    tree->step_frames(1);
    e.pressed = false;
    input->feed(e);
  }

  // Borrowed from the current fight scene and valid only as long as that scene is.
  ArcadeMode* overlay = nullptr;
};

TEST_F(ArcadeLadder, TheFightTakesTheStagesLevelPaletteAndMarkers) {
  struct Row {
    int stage, p1_palette;
    Level level;
    int palette;
  };
  for (Row r : {Row{0, 0, Level::NORMAL, 1}, Row{2, 2, Level::HARD, 3}, Row{3, 1, Level::EXPERT, 4}}) {
    GameSettings::arcade_stage = r.stage;
    GameSettings::p1_palette = r.p1_palette;
    GameSettings::p2_palette = r.p1_palette;  // the character select's pick is replaced
    ASSERT_TRUE(start_fight());
    ASSERT_TRUE(overlay) << "the ladder overlay is on every arcade fight";
    EXPECT_EQ(overlay->layer(), 4);
    // A rematch starting by itself would compete with the ladder, which decides what comes after
    // the match.
    EXPECT_FALSE(scene->fight().auto_rematch);
    EXPECT_EQ(scene->controller(1)->level(), static_cast<int>(r.level)) << r.stage;
    EXPECT_TRUE(wears(scene->view(1)->palette(), r.palette)) << r.stage;
    EXPECT_TRUE(wears(scene->view(0)->palette(), r.p1_palette)) << r.stage;
    // The texts and shapes checked below exist only once a frame has been drawn.
    tree->step_frames(1);
    EXPECT_TRUE(shows("ARCADE"));
    // One filled centre per fight won, one ring for the current fight.
    int won = 0, current = 0;
    for (const eng::DrawRecord& d : backend->records()) {
      // Layer 4 is the overlay's own, so shapes drawn by the rest of the fight are left out. The
      // sizes then tell the markers apart: at stage 2 there are two circles of 13 and one arc of
      // 12.
      if (d.item != "Surface" || d.layer != 4) continue;
      if (d.kind == eng::DrawKind::CIRCLE && d.size == 13) ++won;
      if (d.kind == eng::DrawKind::ARC && d.size == 12) ++current;
    }
    EXPECT_EQ(won, r.stage) << r.stage;
    EXPECT_EQ(current, 1) << r.stage;
  }
}

TEST_F(ArcadeLadder, WhatFollowsTheMatch) {
  struct Row {
    const char* what;
    int stage;
    bool won;
    std::vector<std::string> opponents;
    const char* scene;  // where the tree is after the wait
    Screen screen;      // when the fight scene is still there
    bool paused;
    int stage_after;
    const char* p2_after;
  };
  // A win raises the stage and takes the opponent at the new index, and a loss changes neither.
  // Two rows win yet keep samilore: after fight 4 there is no fifth opponent, and with a list of
  // one name the new index 2 is past its end, so the old name stands.
  const std::vector<Row> rows = {
      {"won fight 1", 0, true, OPPONENTS, game::VsScreen::PATH, Screen::FIGHT, false, 1, "dulvaran"},
      {"won fight 2", 1, true, OPPONENTS, game::VsScreen::PATH, Screen::FIGHT, false, 2, "marekoba"},
      {"won fight 3", 2, true, OPPONENTS, game::VsScreen::PATH, Screen::FIGHT, false, 3, "korbelam"},
      {"won fight 4", 3, true, OPPONENTS, FightScene::PATH, Screen::ENDING, true, 4, "samilore"},
      {"lost fight 3", 2, false, OPPONENTS, FightScene::PATH, Screen::CONTINUE, true, 2, "samilore"},
      {"opponents run short", 1, true, {"dulvaran"}, game::VsScreen::PATH, Screen::FIGHT, false, 2, "samilore"},
  };
  for (const Row& r : rows) {
    GameSettings::arcade_stage = r.stage;
    GameSettings::arcade_opponents = r.opponents;
    // A name that none of the ordinary next fights expects, so the check can tell an opponent that
    // was replaced from one that was kept.
    GameSettings::p2_char = "samilore";
    ASSERT_TRUE(start_fight()) << r.what;
    match_won_by(r.won ? 0 : 1);
    // 269 frames are about 4.48 s, one frame short of the 4.5 s wait. The two frames further down
    // bring it to 271, just past the end.
    tree->step_frames(269);
    EXPECT_EQ(tree->current_scene(), scene) << r.what << ": nothing before 4.5 s";
    EXPECT_EQ(overlay->screen(), Screen::FIGHT) << r.what;
    EXPECT_FALSE(tree->is_paused()) << r.what << ": the wait runs with the game";
    tree->step_frames(2);
    EXPECT_EQ(tree->current_scene_path(), r.scene) << r.what;
    // The overlay goes with its scene, so its screen is read only while the fight is still the
    // current scene.
    if (tree->current_scene() == scene) { EXPECT_EQ(overlay->screen(), r.screen) << r.what; }
    EXPECT_EQ(tree->is_paused(), r.paused) << r.what;
    EXPECT_EQ(GameSettings::arcade_stage, r.stage_after) << r.what;
    EXPECT_EQ(GameSettings::p2_char, r.p2_after) << r.what;
    // The pause belongs to the tree and not to the scene, so a row that ended on a card would
    // leave the next fight frozen.
    tree->set_paused(false);
  }
}

TEST_F(ArcadeLadder, NoStepWhenTheFightIsAlreadyBeingLeft) {
  GameSettings::arcade_stage = 1;
  ASSERT_TRUE(start_fight());
  match_won_by(0);
  // Most of the wait passes here, leaving about 70 of its 270 frames for the single long frame
  // below.
  tree->step_frames(200);
  // Another menu leaves for the character select in the frame the wait runs out.
  ASSERT_TRUE(tree->change_scene(game::CharacterSelect::PATH));
  // One frame as long as the rest of the wait plus 5 ms makes the wait run out in the same frame
  // that carries out the requested scene change.
  tree->frame(overlay->wait() + 0.005);
  EXPECT_EQ(tree->current_scene_path(), game::CharacterSelect::PATH);
  tree->step_frames(2);
  EXPECT_EQ(tree->current_scene_path(), game::CharacterSelect::PATH);
  // Stage 1 with the first opponent is what the test started with. A ladder step would have left
  // stage 2 and marekoba.
  EXPECT_EQ(GameSettings::arcade_stage, 1);
  EXPECT_EQ(GameSettings::p2_char, OPPONENTS[0]);
}

TEST_F(ArcadeLadder, AnUnansweredContinueEndsInGameOverThenTheMenu) {
  GameSettings::arcade_stage = 2;
  ASSERT_TRUE(start_fight());
  match_won_by(1);
  through_the_wait();
  ASSERT_EQ(overlay->screen(), Screen::CONTINUE);
  // The offer is already open, but its texts need one more frame to be drawn.
  tree->step_frames(1);
  EXPECT_TRUE(shows(ArcadeMode::CONTINUE_TITLE));
  EXPECT_TRUE(shows("10"));
  EXPECT_TRUE(shows(ArcadeMode::CONTINUE_HINT));
  // The number shown is the remaining time rounded up. A few hundredths of a second in, a little
  // under 10 s still reads 10, and five seconds later a little under 5 s reads 5.
  seconds(5);
  EXPECT_TRUE(shows("5"));
  seconds(5);
  ASSERT_EQ(overlay->screen(), Screen::GAME_OVER);
  EXPECT_TRUE(tree->is_paused());
  tree->step_frames(1);
  EXPECT_TRUE(shows(ArcadeMode::GAME_OVER_TITLE));
  EXPECT_TRUE(shows("Tu es tombé au combat 3 sur 4"));
  EXPECT_TRUE(shows(ArcadeMode::GAME_OVER_BACK));
  // Presses on the game over change nothing.
  key_event(key_of("p1_lp"), true);
  tap(eng::InputEvent::Type::TOUCH);
  key_event(key_of("p1_lp"), false);
  // The card lasts three seconds: at 2.5 s it must still be up, and the further 0.6 s goes past
  // its end.
  seconds(2.5);
  EXPECT_EQ(tree->current_scene(), scene);
  EXPECT_EQ(overlay->screen(), Screen::GAME_OVER);
  seconds(0.6);
  EXPECT_EQ(tree->current_scene_path(), game::MainMenu::PATH);
  EXPECT_FALSE(tree->is_paused()) << "unpaused before the scene changed";
  EXPECT_EQ(GameSettings::arcade_stage, 2) << "a lost fight leaves the run where it was";
}

TEST_F(ArcadeLadder, PressesOnTheContinueOffer) {
  using Step = std::function<void(ArcadeLadder&)>;
  struct Row {
    const char* what;
    Step during_wait;  // just before the offer opens
    Step on_offer;     // once it shows
    bool accepted;
  };
  // Builds a step that presses the key bound to an action for one frame and releases it for
  // another, so the next step does not find it still held.
  auto press = [](const char* action) -> Step {
    return [action](ArcadeLadder& t) {
      t.key_event(t.key_of(action), true);
      t.tree->step_frames(1);
      t.key_event(t.key_of(action), false);
      t.tree->step_frames(1);
    };
  };
  const Step nothing = [](ArcadeLadder&) {};
  // Two rules are mixed in this table. Input made during the wait must not carry over into the
  // offer, except that an Enter still held when it opens accepts it, which the keypad Enter does
  // not. On the open offer player 1's light kick and medium punch, a touch or a mouse button
  // accept, while the heavy punch, player 2 and the wheel do not.
  const std::vector<Row> rows = {
      {"Enter held as it opens", [](ArcadeLadder& t) { t.key_event(SDL_SCANCODE_RETURN, true); }, nothing, true},
      {"keypad Enter held as it opens", [](ArcadeLadder& t) { t.key_event(SDL_SCANCODE_KP_ENTER, true); }, nothing, false},
      {"a tap during the wait", [](ArcadeLadder& t) { t.tap(eng::InputEvent::Type::TOUCH); }, nothing, false},
      {"a click during the wait", [](ArcadeLadder& t) { t.tap(eng::InputEvent::Type::MOUSE_BUTTON); }, nothing, false},
      {"a button during the wait", press("p1_lp"), nothing, false},
      {"light kick", nothing, press("p1_lk"), true},
      {"medium punch", nothing, press("p1_mp"), true},
      {"heavy punch", nothing, press("p1_hp"), false},
      {"player 2's light punch", nothing, press("p2_lp"), false},
      {"a touch", nothing, [](ArcadeLadder& t) { t.tap(eng::InputEvent::Type::TOUCH); }, true},
      {"a right click", nothing, [](ArcadeLadder& t) { t.tap(eng::InputEvent::Type::MOUSE_BUTTON, 3); }, true},
      {"the wheel", nothing, [](ArcadeLadder& t) { t.tap(eng::InputEvent::Type::MOUSE_WHEEL, 1); }, false},
  };
  for (const Row& r : rows) {
    GameSettings::arcade_stage = 1;
    GameSettings::p2_char = "dulvaran";
    ASSERT_TRUE(start_fight()) << r.what;
    match_won_by(1);
    // The offer opens around frame 270. The steps of the wait take at most two frames, so starting
    // at 266 they are over by 268.
    tree->step_frames(266);
    r.during_wait(*this);
    tree->step_frames(275 - 266);
    // A held Enter can have accepted the offer within the nine frames above. The fight is then
    // gone, and there is no overlay left to ask.
    if (tree->current_scene() == scene) {
      // A tap made during the wait is dropped and not stored. One still pending would accept the
      // offer without the player having seen it.
      EXPECT_FALSE(overlay->tap_pending()) << r.what;
      r.on_offer(*this);
      tree->step_frames(2);
    }
    // The rows that hold a key do not let go of it themselves. Both are released after every row,
    // or the next offer would open with Enter down.
    key_event(SDL_SCANCODE_RETURN, false);
    key_event(SDL_SCANCODE_KP_ENTER, false);
    const bool left = tree->current_scene_path() == game::VsScreen::PATH;
    EXPECT_EQ(left, r.accepted) << r.what;
    if (left) {
      EXPECT_FALSE(tree->is_paused()) << r.what;
      EXPECT_EQ(GameSettings::arcade_stage, 1) << r.what << ": the same fight again";
      EXPECT_EQ(GameSettings::p2_char, "dulvaran") << r.what;
      EXPECT_TRUE(sound_playing("confirm")) << r.what;
    } else {
      // Checked as fatal because the next line reads the overlay, which is valid only while its
      // fight is the current scene.
      ASSERT_EQ(tree->current_scene(), scene) << r.what;
      EXPECT_EQ(overlay->screen(), Screen::CONTINUE) << r.what;
    }
    // A confirm sound still playing from an accepted row would make the next row's check pass
    // without a sound of its own.
    stop_sounds();
    tree->set_paused(false);
  }
}

TEST_F(ArcadeLadder, TheEndingWaitsOutItsGuardThenTakesAPress) {
  using Step = std::function<void(ArcadeLadder&)>;
  struct Row {
    const char* what;
    Step in_guard;   // half a second in
    Step after;      // at two seconds
    double ends_at;  // seconds after it opened
  };
  const Step press = [](ArcadeLadder& t) {
    t.key_event(t.key_of("p1_lp"), true);
    t.tree->step_frames(1);
    t.key_event(t.key_of("p1_lp"), false);
  };
  const Step touch = [](ArcadeLadder& t) { t.tap(eng::InputEvent::Type::TOUCH); };
  const Step nothing = [](ArcadeLadder&) {};
  // For the first 1.5 s the ending does not close, but the two kinds of input differ. A touch at
  // 0.5 s is remembered and closes it at 1.5 s, while a button at 0.5 s is lost and the card stays
  // up to its 30 s limit. After the guard a button acts at once.
  const std::vector<Row> rows = {
      {"a tap in the guard waits for its end", touch, nothing, 1.5},
      {"a button in the guard is forgotten", press, nothing, 30},
      {"a button after the guard", nothing, press, 2},
      {"nothing at all", nothing, nothing, 30},
  };
  for (const Row& r : rows) {
    GameSettings::arcade_stage = 3;
    ASSERT_TRUE(start_fight()) << r.what;
    match_won_by(0);
    through_the_wait();
    ASSERT_EQ(overlay->screen(), Screen::ENDING) << r.what;
    EXPECT_TRUE(tree->is_paused()) << r.what;
    // The ending opened during the last frame of the wait.
    const double opened = tree->real_seconds() - 1.0 / 60;
    // Stops as soon as the scene changes, so the clock afterwards holds the moment of leaving. The
    // small tolerance keeps the rounding of many added frame times from costing an extra frame.
    // Real seconds are used because the tree is paused during the ending.
    auto until_second = [&](double s) {
      while (tree->current_scene() == scene && tree->real_seconds() - opened < s - 1e-6) tree->step_frames(1);
    };
    until_second(0.5);
    r.in_guard(*this);
    until_second(1.45);
    EXPECT_EQ(tree->current_scene(), scene) << r.what << ": never inside the guard";
    until_second(2);
    // The row with the early touch has already left at 1.5 s, so its second step must not run.
    if (tree->current_scene() == scene) r.after(*this);
    // One second past the 30 s limit, so a card that stays open too long shows up as a wrong time.
    until_second(31);
    // The tolerance of 0.05 s is three frames, enough for the frame in which the press is handled
    // and the one in which the scene changes.
    EXPECT_NEAR(tree->real_seconds() - opened, r.ends_at, 0.05) << r.what;
    EXPECT_EQ(tree->current_scene_path(), game::MainMenu::PATH) << r.what;
    EXPECT_FALSE(tree->is_paused()) << r.what;
    EXPECT_EQ(GameSettings::arcade_stage, 4) << r.what << ": stays until a new run";
  }
}

TEST_F(ArcadeLadder, TheEndingShowsPlayerOnesPortraitBesideItsTexts) {
  for (const char* key : {"korbelam", "samilore", "dulvaran", "marekoba"}) {
    GameSettings::p1_char = key;
    GameSettings::arcade_stage = 3;
    ASSERT_TRUE(start_fight()) << key;
    match_won_by(0);
    through_the_wait();
    ASSERT_EQ(overlay->screen(), Screen::ENDING) << key;
    ASSERT_TRUE(overlay->portrait()) << key << ": every playable fighter has a portrait";
    tree->step_frames(1);
    const eng::DrawRecord* title = backend->find_text(ArcadeMode::ENDING_TITLE);
    ASSERT_TRUE(title) << key;
    // The middle of the drawn text is compared, so the check holds whatever the width of the
    // title. The shift from 960, the middle of the screen, makes room for the portrait.
    EXPECT_NEAR(title->bounds.x + title->bounds.w / 2, 960 + ArcadeMode::ENDING_TEXT_SHIFT, 4) << key;
    for (const std::string& t : {ArcadeMode::beaten_line(), std::string(ArcadeMode::ENDING_THANKS),
                                 std::string(ArcadeMode::ENDING_MODES), std::string(ArcadeMode::ENDING_HINT)})
      EXPECT_TRUE(shows(t)) << key << " " << t;
    tree->set_paused(false);
  }
}

// ---- whole runs -----------------------------------------------------------------------------

// A run through the real screens: every fight scene that appears gets its sides from `drive`.
struct ArcadeRun : ArcadeLadder {
  // Called from frame for a fight whose side 0 still has a DeviceController. It has to put another
  // kind of controller on side 0, since that is what keeps it from being called again on the next
  // frame of the same fight.
  std::function<void(FightScene&)> drive;
  // The scene paths in order of appearance, with repeats in a row stored once. A fight of
  // thousands of frames is therefore a single entry.
  std::vector<std::string> path;

  void frame() {
    tree->step_frames(1);
    const std::string& now = tree->current_scene_path();
    if (path.empty() || path.back() != now) path.push_back(now);
    // The cast gives null outside a fight. Refreshing both pointers after every step keeps a test
    // from reading a scene that the step has just replaced.
    scene = dynamic_cast<FightScene*>(tree->current_scene());
    overlay = scene ? scene->find_as<ArcadeMode>("ArcadeMode") : nullptr;
    // A fight scene fresh from the VS screen still has player 1's devices on side 1.
    if (scene && dynamic_cast<game::fight::DeviceController*>(scene->controller(0))) drive(*scene);
  }
  bool until(const std::function<bool()>& done, int limit) {
    // The condition is tested before each frame, so nothing is stepped when it already holds, and
    // once more after the loop for the last frame allowed.
    for (int i = 0; i < limit && !done(); ++i) frame();
    return done();
  }
  bool on_screen(Screen s) const { return overlay && overlay->screen() == s; }
};

// Walks up to the other fighter and keeps punching.
fight_test::ScriptController::Script attacker(FightScene& s, int side) {
  // The script keeps a reference to the scene. It is handed to a controller of that same scene, so
  // it is not meant to be used with another one.
  return [&s, side](std::int64_t tick, const game::fight::Fighter& f) -> std::string {
    const game::fight::Fighter* other = side == 0 ? s.opponent() : s.fighter();
    if (other && std::abs(other->x - f.x) > 330) return "6";
    return tick % 12 < 6 ? "mp" : "5";
  };
}

TEST_F(ArcadeRun, FourFightsWonReachTheEnding) {
  std::vector<int> levels;
  std::vector<std::string> opponents;
  drive = [&](FightScene& s) {
    s.set_controller(0, std::make_unique<fight_test::ScriptController>(attacker(s, 0)));
    levels.push_back(s.controller(1)->level());
    opponents.push_back(GameSettings::p2_char);
  };
  ASSERT_TRUE(tree->change_scene(game::VsScreen::PATH));
  // The limit is 14400 frames, four minutes at 60 a second, for all four fights with their VS
  // screens and waits. Health is not touched here, so the fights last as long as the punches need.
  ASSERT_TRUE(until([&] { return on_screen(Screen::ENDING); }, 4 * 60 * 60));
  // The levels as plain numbers: NORMAL is 1, HARD 2 and EXPERT 3, in the same order as in the
  // table test.
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 2, 3}));
  EXPECT_EQ(opponents, OPPONENTS);
  // Each fight is preceded by its own VS screen, which gives eight entries. The ending is a card
  // over the fourth fight and adds none.
  std::vector<std::string> want;
  for (int i = 0; i < 4; ++i) {
    want.emplace_back(game::VsScreen::PATH);
    want.emplace_back(FightScene::PATH);
  }
  EXPECT_EQ(path, want);
  EXPECT_EQ(GameSettings::arcade_stage, 4);
  EXPECT_TRUE(tree->is_paused());
  ASSERT_TRUE(until([&] { return tree->current_scene_path() == game::MainMenu::PATH; }, 31 * 60));
  EXPECT_FALSE(tree->is_paused());
}

TEST_F(ArcadeRun, ALostFightIsFoughtAgainAfterAContinueThenTheRunEnds) {
  std::vector<std::string> opponents;
  drive = [&](FightScene& s) {
    s.set_controller(0, std::make_unique<game::fight::IdleController>());
    s.set_controller(1, std::make_unique<fight_test::ScriptController>(attacker(s, 1)));
    opponents.push_back(GameSettings::p2_char);
  };
  GameSettings::arcade_stage = 1;
  // Set by hand to match stage 1, as a won first fight would have left it.
  GameSettings::p2_char = OPPONENTS[1];
  ASSERT_TRUE(tree->change_scene(game::VsScreen::PATH));
  ASSERT_TRUE(until([&] { return on_screen(Screen::CONTINUE); }, 2 * 60 * 60));
  EXPECT_TRUE(tree->is_paused());
  tap_action("p1_lp");
  // The count of two is needed because the first offer can still be on screen right after the
  // press. Without it the wait could end at once on the old card.
  ASSERT_TRUE(until([&] { return opponents.size() == 2 && on_screen(Screen::CONTINUE); }, 2 * 60 * 60));
  EXPECT_EQ(opponents, (std::vector<std::string>{"dulvaran", "dulvaran"})) << "the same fight again";
  EXPECT_EQ(GameSettings::arcade_stage, 1);
  // Nobody answers the second offer. Eleven seconds cover its ten-second countdown, and the four
  // below cover the three seconds of the game over.
  ASSERT_TRUE(until([&] { return on_screen(Screen::GAME_OVER); }, 11 * 60));
  ASSERT_TRUE(until([&] { return tree->current_scene_path() == game::MainMenu::PATH; }, 4 * 60));
  EXPECT_FALSE(tree->is_paused());
  const std::vector<std::string> want = {game::VsScreen::PATH, FightScene::PATH, game::VsScreen::PATH, FightScene::PATH,
                                         game::MainMenu::PATH};
  EXPECT_EQ(path, want);
}

}  // namespace
