/*
 * Feeds made-up finger events to the touch overlay and checks what comes out: the p1_ actions and
 * Escape in eng::Input, vibration calls, and draw records. finger() sends an event through
 * SceneTree::dispatch_input, and the overlay marks it handled when it takes it; down(), up() and
 * move() return that mark. Changes to the scene, the pause state or the preferred hand are
 * followed by a tree frame before the result is checked. Arguments, device features, GameSettings
 * and the vibration hook are process-wide, so the fixture sets them up and puts them back around
 * each test.
 */
#include "game/core/touch_controls.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/os/os.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "game/core/game_settings.h"
#include "game/core/input_devices.h"
#include "game/core/pref.h"
#include "game/core/settings.h"
#include "tests/game/core/temp_dir.h"

using eng::InputEvent;
using game::TouchControls;

namespace {

// The tree owns the services and, through them, the overlay, so touch is a borrowed pointer that
// is dead once the tree is reset.
struct TouchControlsTest : ::testing::Test {
  test_util::TempUserData data;
  std::unique_ptr<eng::Input> input;
  std::unique_ptr<eng::SceneTree> tree;
  TouchControls* touch = nullptr;

  // Order matters: the arguments must hold "touch" before InputDevices is added, since that
  // decides whether an overlay exists at all, and Input and the attached Settings are in place
  // before the overlay is made.
  void SetUp() override {
    // Each scene is a single empty node, so no fight logic can press or release an action during a
    // test.
    eng::SceneRegistry::add("scenes/main", [] { return std::make_unique<eng::Node>("Fight"); });
    eng::SceneRegistry::add("scenes/main_menu", [] { return std::make_unique<eng::Node>("Menu"); });
    eng::os::set_args(std::vector<std::string>{"touch"});
    eng::os::clear_features();
    game::Pref::forget_mobile();
    game::GameSettings::reset();
    input = std::make_unique<eng::Input>();
    tree = std::make_unique<eng::SceneTree>();
    game::Pref::attach(tree.get());
    tree->add_service(std::make_unique<game::Settings>());
    auto* devices = static_cast<game::InputDevices*>(tree->add_service(std::make_unique<game::InputDevices>()));
    touch = devices->touch_controls();
    ASSERT_NE(touch, nullptr);
    go("scenes/main");
  }
  // Detaching needs the tree alive, so it comes first. The tree then goes before Input, so that
  // the overlay never outlasts the object whose actions it holds down.
  void TearDown() override {
    game::Pref::detach(tree.get());
    tree.reset();
    input.reset();
    eng::os::set_args(std::vector<std::string>{});
    eng::os::clear_features();
    game::Pref::forget_mobile();
    game::GameSettings::reset();
    game::Settings::vibrate_device = nullptr;
  }
  // Runs two frames, so the overlay has had time to notice the new scene when the caller goes on
  // to check it.
  void go(const char* scene) {
    tree->change_scene(scene);
    tree->frame(1.0 / 60);
    tree->frame(1.0 / 60);
  }
  // handled is read from the same event object after the dispatch, so the result tells whether a
  // receiver took the touch.
  bool finger(InputEvent::Type type, int index, double x, double y, bool pressed = true) {
    InputEvent e;
    e.type = type;
    e.index = index;
    e.x = static_cast<float>(x);
    e.y = static_cast<float>(y);
    e.pressed = pressed;
    tree->dispatch_input(e);
    return e.handled;
  }
  bool down(int i, double x, double y) { return finger(InputEvent::Type::TOUCH, i, x, y, true); }
  // The position may be left out because a release is matched by finger index, not by place.
  bool up(int i, double x = 0, double y = 0) { return finger(InputEvent::Type::TOUCH, i, x, y, false); }
  bool move(int i, double x, double y) { return finger(InputEvent::Type::TOUCH_DRAG, i, x, y); }
  bool held(const char* action) const { return input->is_action_pressed(action); }
};

}  // namespace

// Builds a new tree for each setting of the arguments, because the choice is made when
// InputDevices joins a tree.
TEST(TouchControlsCreation, OnlyWithTheTouchInterface) {
  test_util::TempUserData data;
  eng::Input input;
  for (bool touch : {false, true}) {
    eng::os::set_args(touch ? std::vector<std::string>{"touch"} : std::vector<std::string>{});
    eng::SceneTree tree;
    auto* devices = static_cast<game::InputDevices*>(tree.add_service(std::make_unique<game::InputDevices>()));
    EXPECT_EQ(devices->touch_controls() != nullptr, touch);
    if (touch) {
      EXPECT_EQ(devices->touch_controls()->layer(), 50);
    }
  }
  eng::os::set_args(std::vector<std::string>{});
}

TEST_F(TouchControlsTest, ShownOnlyInTheRunningFight) {
  EXPECT_TRUE(touch->shown());
  go("scenes/main_menu");
  EXPECT_FALSE(touch->shown());
  go("scenes/main");
  EXPECT_TRUE(touch->shown());
  // An end menu is part of the fight scene, so the scene alone does not tell that the fight is
  // over; the touch_menu group does.
  tree->current_scene()->add<eng::Node>("EndMenu")->add_to_group("touch_menu");
  tree->frame(1.0 / 60);
  EXPECT_FALSE(touch->shown());
  // This is the centre of light punch, which would be taken if the controls were shown.
  EXPECT_FALSE(down(0, 1455, 755)) << "hidden controls leave touches alone";
}

TEST_F(TouchControlsTest, ButtonHitsAtTheEdge) {
  // The button's radius is 96 and touches count up to 1.25 radii, 120 units: 121 to the left
  // misses, 119 hits.
  EXPECT_FALSE(down(0, 1455 - 121, 755));
  EXPECT_FALSE(held("p1_lp"));
  EXPECT_TRUE(down(1, 1455 - 119, 755));
  EXPECT_TRUE(held("p1_lp"));
  EXPECT_TRUE(up(1));
  EXPECT_FALSE(held("p1_lp"));
  // The first up() made the overlay forget finger 1, so a repeated release has nothing to match
  // and stays unhandled.
  EXPECT_FALSE(up(1)) << "an unknown finger is left alone";
}

TEST_F(TouchControlsTest, PadDirections) {
  struct Case {
    double dx, dy;
    std::vector<const char*> on;
  };
  // About 42.4 on each axis, which puts the diagonal case 60 from the centre, well out of the dead
  // zone.
  const double d = 60 / std::sqrt(2.0);
  const Case cases[] = {
      {29, 0, {}},
      {40, 0, {"p1_right"}},
      {-40, 0, {"p1_left"}},
      {0, 40, {"p1_down"}},
      {d, -d, {"p1_up", "p1_right"}},
  };
  const char* all[] = {"p1_left", "p1_right", "p1_up", "p1_down"};
  for (const auto& c : cases) {
    // The touch is taken even at 29 units, where no direction is pressed: the finger belongs to
    // the pad from the start and can be dragged out of the dead zone later. The pad centre is
    // (270, 790), and y grows downward, so -d is up.
    ASSERT_TRUE(down(0, 270 + c.dx, 790 + c.dy));
    for (const char* a : all) {
      const bool want = std::find_if(c.on.begin(), c.on.end(), [&](const char* x) { return std::string(x) == a; }) != c.on.end();
      EXPECT_EQ(held(a), want) << a << " at " << c.dx << "," << c.dy;
    }
    up(0);
  }
  // Dragging the pad finger turns the direction; lifting releases it.
  down(0, 310, 790);
  // From 40 right of the centre to 40 left of it, without a lift in between; the old direction
  // must be let go as the new one is pressed.
  move(0, 230, 790);
  EXPECT_TRUE(held("p1_left"));
  EXPECT_FALSE(held("p1_right"));
  up(0);
  EXPECT_FALSE(held("p1_left"));
}

TEST_F(TouchControlsTest, SlidingBetweenButtons) {
  down(0, 1455, 755);
  // The centre of medium punch. Moving there swaps the finger's target, so light punch is released
  // in the same step.
  move(0, 1690, 715);
  EXPECT_FALSE(held("p1_lp"));
  EXPECT_TRUE(held("p1_mp"));
  move(0, 1200, 400);  // empty space: keeps its button
  EXPECT_TRUE(held("p1_mp"));
  move(0, 960, 1030);  // never onto pause
  EXPECT_TRUE(held("p1_mp"));
  EXPECT_FALSE(touch->pause_down());
  move(0, 300, 700);  // never onto the pad
  // The finger still owns medium punch although it now lies inside the pad's zone.
  EXPECT_EQ(touch->finger_target(0), "mp");
  up(0);
  EXPECT_TRUE(touch->held().empty());
}

TEST_F(TouchControlsTest, GrabHoldsBothLightAttacks) {
  down(2, 1255, 985);
  EXPECT_TRUE(held("p1_lp"));
  EXPECT_TRUE(held("p1_lk"));
  // A second finger on light punch, then the grab lifts: light punch stays.
  down(3, 1455, 755);
  // Light punch now has two fingers behind it, light kick only the grab. An action is released
  // when the last finger holding it goes, so only light kick ends here.
  up(2);
  EXPECT_TRUE(held("p1_lp"));
  EXPECT_FALSE(held("p1_lk"));
  up(3);
  EXPECT_FALSE(held("p1_lp"));
}

TEST_F(TouchControlsTest, PauseButtonStandsForEscapeAndPausingReleasesAll) {
  down(0, 1455, 755);
  down(1, 270 + 50, 790);
  down(2, 960, 1030);
  EXPECT_TRUE(touch->pause_down());
  EXPECT_TRUE(input->is_key_pressed(SDL_SCANCODE_ESCAPE));
  // The pause menu opens: the overlay hides and lets everything go.
  tree->set_paused(true);
  // No up() is sent: the three fingers are still down, and hiding alone has to release both
  // actions and Escape. Otherwise they would stay pressed behind the menu.
  tree->frame(1.0 / 60);
  EXPECT_FALSE(touch->shown());
  EXPECT_FALSE(input->is_key_pressed(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(held("p1_lp"));
  EXPECT_FALSE(held("p1_right"));
  EXPECT_TRUE(touch->held().empty());
}

TEST_F(TouchControlsTest, OnlineHasNoPauseButton) {
  game::GameSettings::online = true;
  EXPECT_FALSE(down(0, 960, 1030));
  EXPECT_FALSE(input->is_key_pressed(SDL_SCANCODE_ESCAPE));
  // Left-handed, the same spot falls in the pad zone? No: the zone starts at 1140.
  game::Pref::set_value("touch_left", game::PrefValue(true));
  // Lets the overlay pick up the new hand; the layout is mirrored from here on.
  tree->frame(1.0 / 60);
  EXPECT_FALSE(down(0, 960, 1030));
  // 1650 is 1920 - 270, the mirrored pad centre.
  EXPECT_TRUE(down(1, 1650, 790)) << "the pad moved right";
}

TEST_F(TouchControlsTest, HapticOnEveryNewPressOnPhones) {
  std::vector<int> calls;
  game::Settings::vibrate_device = [&](int ms) { calls.push_back(ms); };
  down(0, 1455, 755);
  up(0);
  EXPECT_TRUE(calls.empty()) << "not a mobile device";
  eng::os::set_feature("phone", true);
  game::Pref::forget_mobile();
  down(0, 1255, 985);
  // One 12 ms pulse for each action that becomes pressed. Grab presses light punch and light kick,
  // hence two.
  EXPECT_EQ(calls, (std::vector<int>{12, 12}));
  up(0);
  game::Pref::set_value("vibration", game::PrefValue(false));  // not the gate here
  down(0, 1455, 755);
  // Two pulses from the grab and one from this press. The last press below adds none, since
  // touch_haptic is the setting that counts.
  EXPECT_EQ(calls.size(), 3u);
  up(0);
  game::Pref::set_value("touch_haptic", game::PrefValue(false));
  down(0, 1455, 755);
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TouchControlsTest, DrawsDiscsWhenPicturesAreMissing) {
  // Shared, because the test goes on reading the records while the renderer draws into the same
  // backend.
  auto backend = std::make_shared<eng::NullRenderBackend>();
  eng::Renderer renderer(backend);
  renderer.attach(*tree);
  tree->frame(1.0 / 60);
  int discs = 0, pictures = 0, pause_labels = 0;
  for (const auto& r : backend->records()) {
    // Layer 50 is the overlay's own, so anything else drawn in the frame is left out of the
    // counts.
    if (r.layer != 50) continue;
    if (r.kind == eng::DrawKind::CIRCLE) ++discs;
    if (r.kind == eng::DrawKind::TEXTURE) ++pictures;
    if (r.kind == eng::DrawKind::TEXT && r.text == "II") ++pause_labels;
  }
  // Pad, knob and the four attack buttons are pictures, or drawn discs when a picture is
  // missing; grab and pause are always discs.
  EXPECT_GE(discs, 2);
  // Pad, knob, four attacks, grab and pause make 8, whichever way the first six are drawn.
  EXPECT_EQ(discs + pictures, 8);
  EXPECT_EQ(pause_labels, 1);
  ASSERT_NE(backend->find_text("SAISIE"), nullptr);
  EXPECT_FLOAT_EQ(backend->find_text("SAISIE")->size, 22);
  EXPECT_FLOAT_EQ(backend->find_text("II")->size, 32);

  game::GameSettings::online = true;
  tree->frame(1.0 / 60);
  // Also shows that the records cover one frame at a time: the label drawn before is gone.
  EXPECT_EQ(backend->find_text("II"), nullptr);
  // The renderer is a local and ends before the fixture's tree, so it has to let go of the tree
  // here.
  renderer.detach();
}
