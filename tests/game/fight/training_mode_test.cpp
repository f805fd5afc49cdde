// The training overlay in the real fight scene of a headless tree: keys, pad-less menu input,
// the pointer, the options screen over it, the resets on the stage, and the dummy it drives.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "game/fight/demo_controller.h"
#include "game/fight/fight_scene.h"
#include "game/fight/sim/combo_trials.h"
#include "game/fight/stage.h"
#include "game/fight/training_mode.h"
#include "game/core/french.h"
#include "engine/io/resources.h"
#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "leg_res_dir.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace {

using game::GameSettings;
using game::fight::DummyController;
using game::fight::FightScene;
using game::fight::TrainingDummy;
using game::fight::TrainingMode;

constexpr int ROW_STANCE = 3, ROW_GUARD = 4, ROW_HEALTH = 5, ROW_RESET_POS = 10, ROW_RESET = 11, ROW_OPTIONS = 12,
              ROW_SELECT = 13, ROW_MENU = 14;

struct TrainingModeTest : test_util::FrontendFixture {
  FightScene* scene = nullptr;
  TrainingMode* tm = nullptr;

  void SetUp() override {
    FrontendFixture::SetUp();
    GameSettings::mode = GameSettings::Mode::TRAINING;
    FightScene::register_scene();
    scene = open<FightScene>(FightScene::PATH);
    ASSERT_TRUE(scene);
    tm = scene->find_as<TrainingMode>("TrainingMode");
    ASSERT_TRUE(tm);
    tree->step_frames(5);
  }

  TrainingDummy& dummy() { return static_cast<DummyController*>(scene->controller(1))->dummy; }
  void open_menu() {
    tap_key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(tm->menu_open);
  }
  void to_row(int row) {
    while (tm->cursor != row) tap_action("p1_down");
  }
  // Several actions pressed on the same frame.
  void press_together(const std::vector<std::string>& actions) {
    for (const auto& a : actions) key_event(key_of(a), true);
    tree->step_frames(1);
    for (const auto& a : actions) key_event(key_of(a), false);
    tree->step_frames(1);
  }
  std::string value(const std::string& key) {
    for (const auto& it : TrainingMode::items())
      if (key == it.key) return it.values[static_cast<std::size_t>(tm->setting(key))];
    return "";
  }
  void click_at(eng::Rect2 r) { click(r.x + r.w / 2, r.y + r.h / 2); }
};

TEST_F(TrainingModeTest, MenuOpensPausedAndValuesWrap) {
  open_menu();
  EXPECT_TRUE(tree->is_paused());
  EXPECT_EQ(tm->cursor, 0);
  struct Case {
    int row;
    const char* key;
    int start;
    const char* action;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {ROW_STANCE, "stance", 0, "p1_left", "Ordinateur difficile"},
      {ROW_STANCE, "stance", 5, "p1_right", "Debout"},
      {ROW_RESET_POS, "reset_pos", 2, "p1_right", "Centre"},
      {ROW_HEALTH, "health", 1, "p1_lp", "Recharge auto"},
      {ROW_GUARD, "guard", 1, "p1_lk", "Après le 1er coup"},
      {ROW_GUARD, "guard", 0, "p1_left", "Aléatoire"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    to_row(c.row);
    tm->settings[c.key] = c.start;
    tap_action(c.action);
    EXPECT_EQ(value(c.key), c.shown);
    EXPECT_TRUE(tm->menu_open);
  }
  // The choices reach the dummy and both fighters.
  EXPECT_EQ(dummy().guard, TrainingDummy::Guard::RANDOM);
  EXPECT_EQ(dummy().stance, TrainingDummy::Stance::STAND);
  EXPECT_TRUE(scene->fighter()->refill_health);
  to_row(ROW_HEALTH);
  tap_action("p1_right");
  // Nothing of the fight changes while it is paused: the fighters take the setting before the
  // next tick.
  EXPECT_TRUE(scene->fighter()->refill_health);
  tap_action("p1_mk");
  tree->step_frames(1);
  EXPECT_FALSE(scene->fighter()->refill_health);
  EXPECT_FALSE(scene->opponent()->refill_health);
  open_menu();
  to_row(ROW_HEALTH);
  // Closing, and opening again, put the cursor back on "Reprendre".
  tap_action("p1_mk");
  EXPECT_FALSE(tm->menu_open);
  EXPECT_FALSE(tree->is_paused());
  EXPECT_EQ(tm->cursor, 0);
  open_menu();
  EXPECT_EQ(tm->cursor, 0);
}

TEST_F(TrainingModeTest, AKeyDownAndUpWithinOneFrameStillCounts) {
  // A quick tap, or the touch pause button's Escape: both edges arrive before the frame runs.
  key_event(SDL_SCANCODE_ESCAPE, true);
  key_event(SDL_SCANCODE_ESCAPE, false);
  tree->step_frames(1);
  EXPECT_TRUE(tm->menu_open);
  key_event(SDL_SCANCODE_ESCAPE, true);
  key_event(SDL_SCANCODE_ESCAPE, false);
  tree->step_frames(1);
  EXPECT_FALSE(tm->menu_open);
  tree->step_frames(3);
  EXPECT_FALSE(tm->menu_open) << "one tap, one action";
}

TEST_F(TrainingModeTest, MenuInputPrecedence) {
  struct Case {
    int row;
    std::vector<std::string> actions;
    bool open_after;
    int cursor_after;
    int stance_after;
  };
  const std::vector<Case> cases = {
      {ROW_STANCE, {"p1_mp", "p1_down"}, false, 0, 0},               // close first
      {ROW_STANCE, {"p1_up", "p1_down"}, true, ROW_STANCE - 1, 0},   // up before down
      {ROW_STANCE, {"p1_down", "p1_right"}, true, ROW_GUARD, 0},     // moving before changing
      {ROW_STANCE, {"p1_right", "p1_lp"}, true, ROW_STANCE, 1},      // changing before validating
      {0, {"p1_right", "p1_lp"}, false, 0, 0},                       // no values: validate "Reprendre"
      {0, {"p1_up"}, true, ROW_MENU, 0},                             // wraps to the last row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actions.front() + " " + c.actions.back());
    if (!tm->menu_open) open_menu();
    tm->settings["stance"] = 0;
    to_row(c.row);
    press_together(c.actions);
    EXPECT_EQ(tm->menu_open, c.open_after);
    EXPECT_EQ(tm->cursor, c.cursor_after);
    EXPECT_EQ(tm->setting("stance"), c.stance_after);
  }
}

TEST_F(TrainingModeTest, ResetPositionsOnTheStage) {
  auto& f = scene->fight();
  game::fight::Fighter& p1 = *scene->fighter();
  game::fight::Fighter& d = *scene->opponent();
  ASSERT_EQ(scene->stage()->width, 2600);
  ASSERT_EQ(scene->stage()->wall_margin, 230);
  struct Case {
    int where;
    int p1_x, dummy_x;
  };
  // No refill: the meters must stay as they are.
  open_menu();
  to_row(6);
  tap_action("p1_right");
  ASSERT_EQ(tm->setting("meter"), 1);
  tap_action("p1_mk");
  for (const Case& c : std::vector<Case>{{1, 530, 230}, {2, 2070, 2370}, {0, 1090, 1510}}) {
    SCOPED_TRACE(c.where);
    tm->settings["reset_pos"] = c.where;
    tree->step_frames(30);
    p1.meter = 1234;
    d.meter = 2500;
    d.health -= 300;
    open_menu();
    to_row(ROW_RESET);
    tap_action("p1_lp");
    EXPECT_FALSE(tm->menu_open);
    EXPECT_EQ(p1.x, c.p1_x);
    EXPECT_EQ(d.x, c.dummy_x);
    EXPECT_EQ(p1.facing, c.p1_x < c.dummy_x ? 1 : -1);
    EXPECT_EQ(d.facing, -p1.facing);
    EXPECT_EQ(d.health, d.content().def.max_health);
    EXPECT_EQ(p1.meter, 1234);
    EXPECT_EQ(d.meter, 2500);
    EXPECT_EQ(tm->measure.combo_hits(), 0);
    EXPECT_EQ(tm->measure.advantage_text(), "");
    EXPECT_TRUE(f.projectiles().empty());
  }
  // Backspace, outside the menu, resets too.
  p1.x = 700;
  tap_key(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(p1.x, 1090);
  // The menu does not look at Backspace: held down while it closes, it counts as a new press
  // on the next frame of play.
  open_menu();
  key_event(SDL_SCANCODE_BACKSPACE, true);
  tree->step_frames(2);
  p1.x = 700;
  tap_action("p1_mk");
  EXPECT_FALSE(tm->menu_open);
  tree->step_frames(1);  // the reset is applied before the next tick
  EXPECT_EQ(p1.x, 1090);
  key_event(SDL_SCANCODE_BACKSPACE, false);
}

TEST_F(TrainingModeTest, OptionsScreenAndItsGrace) {
  open_menu();
  to_row(ROW_OPTIONS);
  tap_action("p1_lp");
  ASSERT_TRUE(tm->options_layer());
  EXPECT_EQ(static_cast<eng::CanvasLayer*>(tm->options_layer())->layer(), 20);
  EXPECT_TRUE(tm->options_open());
  // The menu ignores its keys while the options are shown.
  tap_action("p1_down");
  EXPECT_EQ(tm->cursor, ROW_OPTIONS);
  // Escape closes the options only.
  key_event(SDL_SCANCODE_ESCAPE, true);
  tree->step_frames(1);
  key_event(SDL_SCANCODE_ESCAPE, false);
  EXPECT_FALSE(tm->options_layer());
  EXPECT_TRUE(tm->menu_open);
  EXPECT_TRUE(tree->is_paused());
  // For 0.2 s neither keys nor the pointer act on the menu.
  tap_action("p1_down");
  click_at(TrainingMode::row_rect(0));
  tree->step_frames(4);  // 7 frames since the close, under 0.2 s
  EXPECT_TRUE(tm->options_open());
  EXPECT_EQ(tm->cursor, ROW_OPTIONS);
  EXPECT_TRUE(tm->menu_open);
  tree->step_frames(6);
  EXPECT_FALSE(tm->options_open());
  tap_action("p1_down");
  EXPECT_EQ(tm->cursor, ROW_SELECT);
  EXPECT_TRUE(tree->is_paused());
}

TEST_F(TrainingModeTest, PointerRowsTitleAndList) {
  open_menu();
  click_at(TrainingMode::row_rect(ROW_STANCE));
  EXPECT_EQ(tm->cursor, ROW_STANCE);
  EXPECT_EQ(tm->setting("stance"), 0);
  click_at(TrainingMode::row_rect(ROW_STANCE));
  EXPECT_EQ(tm->setting("stance"), 1) << "a press on the selected row validates it";
  // The title is outside every row.
  const eng::Rect2 box = TrainingMode::menu_box();
  click(box.x + box.w / 2, box.y + 40);
  EXPECT_FALSE(tm->menu_open);
  // With the list open, a press outside its rows closes only the list.
  open_menu();
  click_at(TrainingMode::row_rect(1));
  click_at(TrainingMode::row_rect(1));
  ASSERT_TRUE(tm->list_open);
  EXPECT_EQ(tm->list_cursor, 0);
  const eng::Rect2 list = TrainingMode::list_box();
  click(list.x + list.w / 2, list.y + 40);
  EXPECT_FALSE(tm->list_open);
  EXPECT_TRUE(tm->menu_open);
  // A trial row: the first press moves the cursor, the second starts the trial.
  tap_action("p1_lp");  // the cursor is still on "Défis de combos"
  ASSERT_TRUE(tm->list_open);
  click_at(TrainingMode::list_rect(4));
  EXPECT_EQ(tm->list_cursor, 4);
  click_at(TrainingMode::list_rect(4));
  EXPECT_FALSE(tm->menu_open);
  EXPECT_FALSE(tree->is_paused());
  EXPECT_EQ(tm->runner.trial, 4);
}

TEST_F(TrainingModeTest, TrialsListFitsTheScreenAndItsAreasMatchItsLines) {
  const eng::Rect2 box = TrainingMode::list_box();
  EXPECT_GE(box.y, 0);
  EXPECT_LE(box.y + box.h + 70 + 8, 1080) << "the two lines under the box stay on screen";
  float previous = box.y;
  for (int i = 0; i < game::fight::combo_trials::trial_count(); ++i) {
    const eng::Rect2 r = TrainingMode::list_rect(i);
    const float base = TrainingMode::list_baseline(i);
    EXPECT_TRUE(r.has_point({r.x + 1, base - 5})) << i;
    EXPECT_GE(r.y, previous) << "areas do not overlap";
    previous = r.y + r.h;
  }
  EXPECT_LE(previous, box.y + box.h);
}

TEST_F(TrainingModeTest, TrialRowsAndKeys) {
  // "Quitter le défi" without a trial only closes the menu.
  open_menu();
  to_row(2);
  tap_action("p1_lp");
  EXPECT_FALSE(tm->menu_open);
  EXPECT_EQ(tm->runner.trial, -1);
  // The list opens on the first trial, starts one, and the trial forces the dummy's choices.
  tm->settings["stance"] = 2;
  tm->settings["guard"] = 1;
  tm->settings["boxes"] = 1;
  open_menu();
  to_row(1);
  tap_action("p1_lp");
  ASSERT_TRUE(tm->list_open);
  tap_action("p1_up");
  EXPECT_EQ(tm->list_cursor, game::fight::combo_trials::trial_count() - 1);
  tap_action("p1_down");
  tap_action("p1_lp");
  EXPECT_EQ(tm->runner.trial, 0);
  EXPECT_FALSE(tm->menu_open);
  EXPECT_EQ(tm->setting("stance"), 0);
  EXPECT_EQ(tm->setting("guard"), 0);
  EXPECT_EQ(tm->setting("boxes"), 1);
  EXPECT_EQ(dummy().stance, TrainingDummy::Stance::STAND);
  // The list opens on the running trial.
  open_menu();
  to_row(1);
  tap_action("p1_lp");
  EXPECT_EQ(tm->list_cursor, 0);
  tap_action("p1_mp");
  EXPECT_FALSE(tm->list_open);
  tap_action("p1_mp");
  // The demonstration drives player 1, and the restart key gives the player's own back.
  tap_action("p1_hp");
  EXPECT_TRUE(tm->demo_running());
  EXPECT_TRUE(dynamic_cast<game::fight::DemoController*>(scene->controller(0)));
  tap_action("p1_hk");
  EXPECT_EQ(tm->runner.trial, 0) << "no next trial during a demonstration";
  tap_key(SDL_SCANCODE_BACKSPACE);
  EXPECT_FALSE(tm->demo_running());
  EXPECT_TRUE(dynamic_cast<game::fight::DeviceController*>(scene->controller(0)));
  tap_action("p1_hk");
  EXPECT_EQ(tm->runner.trial, 1);
  // Leaving the trial from the menu.
  tap_action("p1_hp");
  open_menu();
  to_row(2);
  tap_action("p1_lp");
  EXPECT_EQ(tm->runner.trial, -1);
  EXPECT_TRUE(dynamic_cast<game::fight::DeviceController*>(scene->controller(0)));
}

TEST_F(TrainingModeTest, LeavingUnpauses) {
  for (auto [row, path] : std::vector<std::pair<int, const char*>>{{ROW_SELECT, TrainingMode::SELECT_SCENE},
                                                                   {ROW_MENU, TrainingMode::MENU_SCENE}}) {
    SCOPED_TRACE(path);
    // Not registered yet: the change is refused and the fight stays paused with its menu open.
    eng::SceneRegistry::remove(path);
    if (!tm->menu_open) open_menu();
    to_row(row);
    key_event(key_of("p1_lp"), true);
    tree->step_frames(1);
    key_event(key_of("p1_lp"), false);
    EXPECT_EQ(tree->requested_scene_path(), path);
    EXPECT_TRUE(tree->is_paused());
    EXPECT_TRUE(tm->menu_open);
    EXPECT_FALSE(tree->has_pending_scene_change());
  }
  // Registered, the same choice leaves and unpauses.
  eng::SceneRegistry::add(TrainingMode::MENU_SCENE, [] { return std::make_unique<eng::Node>("Menu"); });
  key_event(key_of("p1_lp"), true);
  tree->step_frames(1);
  key_event(key_of("p1_lp"), false);
  EXPECT_EQ(tree->current_scene_path(), TrainingMode::MENU_SCENE);
  EXPECT_FALSE(tree->is_paused());
}

TEST_F(TrainingModeTest, DummyInEveryStance) {
  struct Case {
    int stance;
    std::function<bool(const game::fight::Fighter&)> doing;
  };
  using game::fight::State;
  const std::vector<Case> cases = {
      {0, [](const game::fight::Fighter& f) { return f.state == State::IDLE; }},
      {1, [](const game::fight::Fighter& f) { return f.state == State::CROUCH; }},
      {2, [](const game::fight::Fighter& f) { return f.is_airborne(); }},
      {3, [](const game::fight::Fighter& f) { return f.state != State::IDLE && f.state != State::CROUCH; }},
      {4, [](const game::fight::Fighter& f) { return f.state != State::IDLE && f.state != State::CROUCH; }},
      {5, [](const game::fight::Fighter& f) { return f.state != State::IDLE && f.state != State::CROUCH; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stance);
    open_menu();
    to_row(ROW_STANCE);
    while (tm->setting("stance") != c.stance) tap_action("p1_right");
    tap_action("p1_mk");
    EXPECT_EQ(static_cast<int>(dummy().stance), c.stance);
    bool seen = false;
    for (int i = 0; i < 600 && !seen; ++i) {
      tree->step_frames(1);
      seen = c.doing(*scene->opponent());
    }
    EXPECT_TRUE(seen);
    if (c.stance >= 3) { EXPECT_EQ(static_cast<int>(dummy().ai().level), c.stance - 3); }
    tm->reset_position();
  }
}

}  // namespace

TEST(TrainingTexts, CountsTakeTheSingularBelowTwo) {
  const std::pair<long long, const char*> cases[] = {
      {0, "0 défi réussi"}, {1, "1 défi réussi"}, {2, "2 défis réussis"}, {12, "12 défis réussis"}};
  for (auto [n, text] : cases) EXPECT_EQ(game::count_text(n, "défi réussi", "défis réussis"), text);
}

TEST(TrainingTexts, EveryHintAndTipStaysInItsBoxWithTheRealFont) {
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  const eng::FontPtr font = eng::default_font();
  ASSERT_NE(font, nullptr);
  auto check = [&](const std::string& s, const TrainingMode::Fitted& f, float room, std::size_t max_lines) {
    ASSERT_FALSE(f.lines.empty()) << s;
    EXPECT_LE(f.lines.size(), max_lines) << s;
    std::string joined;
    for (const std::string& l : f.lines) {
      EXPECT_LE(eng::measure_text_width(*font, l, f.size) + 12, room) << l;
      joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(joined, s) << "nothing is cut";
  };
  for (const auto& item : TrainingMode::items()) {
    const std::string h = TrainingMode::hint(item.key);
    if (h.empty()) continue;
    check(h, TrainingMode::fit(h, 20, 14, TrainingMode::MENU_W - 40, 2), TrainingMode::MENU_W - 40, 2);
  }
  for (const auto& t : game::fight::combo_trials::TRIALS) {
    const std::string tip(t.tip);
    check(tip, TrainingMode::fit(tip, 16, 12, TrainingMode::TIP_ROOM, 1), TrainingMode::TIP_ROOM, 1);
  }
}
