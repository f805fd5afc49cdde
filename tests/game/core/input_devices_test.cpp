/*
 * Drives the key and pad assignment of both players through a real scene tree. Made-up pad events
 * enter by the tree's dispatch, InputDevices decides who owns the pad and rewrites the bindings in
 * the input map, and the tests read that map back. Key changes go to controls.cfg in a temporary
 * folder, and calling start() again plays the part of a relaunch that reads the file. The input
 * map must exist before the service joins the tree, because the service fills it at start-up.
 */
#include "game/core/input_devices.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/input/key_names.h"
#include "engine/io/config_file.h"
#include "engine/os/os.h"
#include "game/core/core_services.h"
#include "game/core/pref.h"
#include "game/core/settings.h"
#include "game/core/ui_sfx.h"
#include "tests/game/core/temp_dir.h"

using eng::InputBinding;
using eng::InputEvent;
using game::InputDevices;

namespace {

// Holds one running game. The tree owns the service, so devices is a plain pointer that is valid
// only until the next start() or the teardown.
struct InputDevicesTest : ::testing::Test {
  test_util::TempUserData data;
  std::unique_ptr<eng::Input> input;
  std::unique_ptr<eng::SceneTree> tree;
  InputDevices* devices = nullptr;

  void SetUp() override {
    eng::os::set_args(std::vector<std::string>{});
    eng::os::clear_features();
    game::Pref::forget_mobile();
    start();
  }
  // The tree goes first: its service works on the input map, which must outlive it.
  void TearDown() override {
    tree.reset();
    input.reset();
    eng::os::set_args(std::vector<std::string>{});
  }
  // A start-up of the game: a fresh input map and a fresh singleton reading controls.cfg.
  void start(std::function<void(eng::Input&)> project = nullptr) {
    // The old tree and map are gone before new ones are made, so nothing but the file carries
    // over. The optional callback runs before the service is added, which lets a test supply
    // bindings that the service then finds in place.
    tree.reset();
    input.reset();
    input = std::make_unique<eng::Input>();
    if (project) project(*input);
    tree = std::make_unique<eng::SceneTree>();
    devices = static_cast<InputDevices*>(tree->add_service(std::make_unique<InputDevices>()));
  }
  // Sends a press of button 0, enough for an unowned pad to be claimed.
  void pad_button(int device) {
    InputEvent e;
    e.type = InputEvent::Type::JOY_BUTTON;
    e.device = device;
    e.button = 0;
    e.pressed = true;
    tree->dispatch_input(e);
  }
  void pad_axis(int device, float value) {
    InputEvent e;
    e.type = InputEvent::Type::JOY_AXIS;
    e.device = device;
    e.axis = 0;
    e.axis_value = value;
    tree->dispatch_input(e);
  }
  // A connection event with pressed set to false stands for a pad being removed.
  void unplug(int device) {
    InputEvent e;
    e.type = InputEvent::Type::PAD_CONNECTION;
    e.device = device;
    e.pressed = false;
    tree->dispatch_input(e);
  }
  const std::vector<InputBinding>& b(const char* action) const { return input->bindings(action); }
  // The physical keys of an action, in binding order; pad bindings are left out.
  static std::vector<int> keys_of(const std::vector<InputBinding>& list) {
    std::vector<int> out;
    for (const auto& x : list)
      if (x.is_keyboard()) out.push_back(x.scancode);
    return out;
  }
  // One entry per pad binding, not per pad, so a direction bound to both d-pad and stick lists its
  // device twice.
  static std::vector<int> pads_of(const std::vector<InputBinding>& list) {
    std::vector<int> out;
    for (const auto& x : list)
      if (x.is_pad()) out.push_back(x.device);
    return out;
  }
};

using V = std::vector<int>;

}  // namespace

// Before any pad is used, each action has exactly one key and no pad binding.
TEST_F(InputDevicesTest, KeyboardDefaults) {
  struct Case {
    const char* action;
    int key;
  };
  const Case cases[] = {
      {"p1_up", SDL_SCANCODE_W},     {"p1_left", SDL_SCANCODE_A},   {"p1_down", SDL_SCANCODE_S},
      {"p1_right", SDL_SCANCODE_D},  {"p1_lp", SDL_SCANCODE_U},     {"p1_mp", SDL_SCANCODE_I},
      {"p1_hp", SDL_SCANCODE_O},     {"p1_lk", SDL_SCANCODE_J},     {"p1_mk", SDL_SCANCODE_K},
      {"p1_hk", SDL_SCANCODE_L},     {"p2_up", SDL_SCANCODE_UP},    {"p2_left", SDL_SCANCODE_LEFT},
      {"p2_down", SDL_SCANCODE_DOWN}, {"p2_right", SDL_SCANCODE_RIGHT}, {"p2_lp", SDL_SCANCODE_KP_4},
      {"p2_mp", SDL_SCANCODE_KP_5},  {"p2_hp", SDL_SCANCODE_KP_6},  {"p2_lk", SDL_SCANCODE_KP_1},
      {"p2_mk", SDL_SCANCODE_KP_2},  {"p2_hk", SDL_SCANCODE_KP_3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keys_of(b(c.action)), V{c.key}) << c.action;
    EXPECT_TRUE(pads_of(b(c.action)).empty()) << c.action;
  }
  EXPECT_EQ(devices->device_label(0), "CLAVIER");
  EXPECT_EQ(devices->key_label(1, "lp"), eng::key_display_name(SDL_SCANCODE_KP_4));
  // An unknown action yields a dash instead of a key name.
  EXPECT_EQ(devices->key_label(0, "nope"), "—");
  EXPECT_FALSE(data.has("controls.cfg")) << "start-up writes nothing";
}

// Follows ownership step by step. With one pad in play, its owner's keys are lent to the other
// player; once both have pads, each has its own again. The steps build on each other, so their
// order matters.
TEST_F(InputDevicesTest, PadClaimsAndReleasesWithTwoPads) {
  // First pad: player 1 plays only on it, player 2 takes player 1's keys.
  pad_button(3);
  EXPECT_EQ(devices->owner_pad(0), 3);
  EXPECT_TRUE(keys_of(b("p1_lp")).empty());
  EXPECT_EQ(pads_of(b("p1_lp")), V{3});
  EXPECT_EQ(pads_of(b("p1_left")), (V{3, 3}));  // d-pad and stick
  EXPECT_EQ(keys_of(b("p2_lp")), V{SDL_SCANCODE_U});
  EXPECT_TRUE(pads_of(b("p2_lp")).empty());
  EXPECT_EQ(devices->device_label(0), "MANETTE");
  EXPECT_EQ(devices->device_label(1), "CLAVIER");
  // The label still names player 2's own key, although the action currently answers to player 1's
  // U. Borrowing changes the bindings, not the key assignment.
  EXPECT_EQ(devices->key_label(1, "lp"), eng::key_display_name(SDL_SCANCODE_KP_4));

  // The same pad again claims nothing.
  pad_button(3);
  // Without the ownership check, a second press would hand the same pad to player 2 as well.
  EXPECT_EQ(devices->owner_pad(1), -1);

  // Second pad: player 2's; player 1 gets its keys back beside its pad.
  pad_button(7);
  EXPECT_EQ(devices->owner_pad(1), 7);
  EXPECT_EQ(keys_of(b("p1_lp")), V{SDL_SCANCODE_U});
  EXPECT_EQ(pads_of(b("p1_lp")), V{3});
  EXPECT_TRUE(keys_of(b("p2_lp")).empty());
  EXPECT_EQ(pads_of(b("p2_lp")), V{7});

  // A third pad is ignored.
  pad_button(9);
  EXPECT_EQ(devices->owner_pad(0), 3);
  EXPECT_EQ(devices->owner_pad(1), 7);

  // Player 1's pad unplugged: back to its keys; the next new pad becomes player 1's.
  unplug(3);
  EXPECT_EQ(devices->owner_pad(0), -1);
  EXPECT_EQ(keys_of(b("p1_lp")), V{SDL_SCANCODE_U});
  EXPECT_TRUE(pads_of(b("p1_lp")).empty());
  EXPECT_EQ(pads_of(b("p2_lp")), V{7});
  unplug(42);  // not an owner: nothing
  pad_button(9);
  EXPECT_EQ(devices->owner_pad(0), 9);
  // Unlike after the very first claim, player 1 keeps its keys: player 2 already has pad 7 and
  // borrows nothing.
  EXPECT_EQ(keys_of(b("p1_lp")), V{SDL_SCANCODE_U});
  EXPECT_EQ(pads_of(b("p1_lp")), V{9});
}

// The claim must rewrite the bindings before the same event is matched against actions. In the
// other order the press would meet bindings that do not know the pad yet, and would be lost.
TEST_F(InputDevicesTest, ThePressThatClaimsAPadIsTheActionsPress) {
  // The other tests only read bindings; this one needs the map itself to receive events and track
  // pressed actions.
  input->attach(*tree);
  tree->step_frames(1);
  pad_button(3);  // button 0: A, player 1's light kick once claimed
  EXPECT_EQ(devices->owner_pad(0), 3);
  EXPECT_TRUE(input->is_action_pressed("p1_lk"));
  EXPECT_TRUE(input->is_action_just_pressed("p1_lk")) << "the first press of a new pad is not lost";
}

// The stick must go strictly past 0.6 in either direction: 0.5 and -0.6 claim nothing, -0.61 does.
// The exact limit matters, since 0.6f widened to double is slightly above 0.6 and would already
// count as past it.
TEST_F(InputDevicesTest, StickClaimsOnlyPastThreshold) {
  pad_axis(4, 0.5f);
  pad_axis(4, -0.6f);
  EXPECT_EQ(devices->owner_pad(0), -1);
  pad_axis(4, -0.61f);
  EXPECT_EQ(devices->owner_pad(0), 4);
}

// With the touch interface on, player 2 is served first and player 1 gets the second pad, the
// reverse of the usual order. The argument is set after start-up, so it is consulted when a pad is
// claimed.
TEST_F(InputDevicesTest, TouchInterfaceGivesTheFirstPadToPlayerTwo) {
  eng::os::set_args(std::vector<std::string>{"touch"});
  pad_button(1);
  EXPECT_EQ(devices->owner_pad(1), 1);
  EXPECT_EQ(devices->owner_pad(0), -1);
  pad_button(2);
  EXPECT_EQ(devices->owner_pad(0), 2);
}

TEST_F(InputDevicesTest, RebindPersistsAcrossRestart) {
  devices->rebind(0, "left", SDL_SCANCODE_Q);
  EXPECT_EQ(keys_of(b("p1_left")), V{SDL_SCANCODE_Q});
  ASSERT_TRUE(data.has("controls.cfg"));
  // A fresh map and service: the new key can only come from the file.
  start();
  EXPECT_EQ(keys_of(b("p1_left")), V{SDL_SCANCODE_Q});
  EXPECT_EQ(keys_of(b("p2_left")), V{SDL_SCANCODE_LEFT});
  EXPECT_EQ(keys_of(b("p1_hk")), V{SDL_SCANCODE_L});
  // Loading must replace a default and not add to it, so every action still has a single key.
  for (int p = 0; p < 2; ++p)
    for (const char* a : InputDevices::ACTIONS)
      EXPECT_EQ(keys_of(b(InputDevices::action_name(p, a).c_str())).size(), 1u) << p << a;
  // Invalid requests change nothing.
  devices->rebind(0, "left", 0);
  devices->rebind(2, "left", SDL_SCANCODE_E);
  devices->rebind(0, "jump", SDL_SCANCODE_E);
  EXPECT_EQ(keys_of(b("p1_left")), V{SDL_SCANCODE_Q});
}

// With a player number only that player's keys go back to the defaults; with no argument player
// 1's custom key is reset too.
TEST_F(InputDevicesTest, ResetKeys) {
  devices->rebind(0, "lp", SDL_SCANCODE_E);
  devices->rebind(1, "lp", SDL_SCANCODE_P);
  devices->reset_keys(1);
  EXPECT_EQ(keys_of(b("p1_lp")), V{SDL_SCANCODE_E});
  EXPECT_EQ(keys_of(b("p2_lp")), V{SDL_SCANCODE_KP_4});
  devices->reset_keys();
  EXPECT_EQ(keys_of(b("p1_lp")), V{SDL_SCANCODE_U});
  // The reset is saved as well, otherwise the old E would return at this start-up.
  start();
  EXPECT_EQ(keys_of(b("p1_lp")), V{SDL_SCANCODE_U});
  eng::ConfigFile cf;
  ASSERT_TRUE(cf.load(data.file("controls.cfg")));
  EXPECT_EQ(cf.get_value("p1", "lp"), nlohmann::json(SDL_SCANCODE_U));
  EXPECT_EQ(cf.get_value("p2", "hk"), nlohmann::json(SDL_SCANCODE_KP_3));
}

// Entries are judged one by one: a bad one keeps its default and does not spoil its neighbours, so
// mp=E still loads.
TEST_F(InputDevicesTest, CorruptControlsFileKeepsDefaultsForBadEntries) {
  // Covers zero, too large, negative, text, fraction and boolean values. 18446744073709551615 is
  // 2^64 - 1, which no signed 64-bit integer can hold.
  data.write("controls.cfg",
             "[p1]\nleft=0\nright=99999\nup=-5\ndown=\"S\"\nlp=1.5\nmp=" + std::to_string(SDL_SCANCODE_E) +
                 "\n[p2]\nlp=18446744073709551615\nhk=true\n");
  start();
  EXPECT_EQ(keys_of(b("p1_left")), V{SDL_SCANCODE_A});
  EXPECT_EQ(keys_of(b("p1_right")), V{SDL_SCANCODE_D});
  EXPECT_EQ(keys_of(b("p1_up")), V{SDL_SCANCODE_W});
  EXPECT_EQ(keys_of(b("p1_down")), V{SDL_SCANCODE_S});
  EXPECT_EQ(keys_of(b("p1_lp")), V{SDL_SCANCODE_U});
  EXPECT_EQ(keys_of(b("p1_mp")), V{SDL_SCANCODE_E});
  EXPECT_EQ(keys_of(b("p2_lp")), V{SDL_SCANCODE_KP_4});
  EXPECT_EQ(keys_of(b("p2_hk")), V{SDL_SCANCODE_KP_3});

  // A file that cannot be parsed at all leaves the defaults in force.
  data.write("controls.cfg", "\x01\x02 not a config [[[");
  start();
  EXPECT_EQ(keys_of(b("p1_left")), V{SDL_SCANCODE_A});
}

TEST_F(InputDevicesTest, KeysWithoutPhysicalCodeAreNotWrittenAsZero) {
  // A project map whose light punch is known only by its logical key.
  start([](eng::Input& in) { in.set_bindings("p1_lp", {InputBinding::logical_key(SDLK_RETURN)}); });
  EXPECT_EQ(b("p1_lp").size(), 1u);
  // Changing one key saves the others too, which is when a key without a scancode could be written
  // as 0. It is left out of the file instead.
  devices->rebind(0, "mp", SDL_SCANCODE_E);
  eng::ConfigFile cf;
  ASSERT_TRUE(cf.load(data.file("controls.cfg")));
  EXPECT_FALSE(cf.has_section_key("p1", "lp"));
  EXPECT_TRUE(cf.has_section_key("p1", "hk"));
  EXPECT_EQ(devices->key_label(0, "lp"), eng::key_display_name(0, SDLK_RETURN));
  // The project binding has to be given again, since each start builds a new map. With no lp entry
  // in the file, nothing overrides it.
  start([](eng::Input& in) { in.set_bindings("p1_lp", {InputBinding::logical_key(SDLK_RETURN)}); });
  ASSERT_EQ(b("p1_lp").size(), 1u);
  EXPECT_EQ(b("p1_lp")[0].keycode, SDLK_RETURN) << "the binding is not lost";
}

// Outside the fixture, so it declares its own folder, input and tree. Locals are destroyed in
// reverse order, which removes the tree while the input still exists.
TEST(CoreServices, InstalledInOrderUnderTheRoot) {
  test_util::TempUserData data;
  eng::Input input;
  eng::SceneTree tree;
  const auto s = game::install_core_services(tree);
  EXPECT_EQ(game::Pref::node("Settings"), static_cast<eng::Node*>(s.settings));
  EXPECT_EQ(game::Pref::node("UiSfx"), static_cast<eng::Node*>(s.ui_sfx));
  EXPECT_EQ(game::Pref::node("InputDevices"), static_cast<eng::Node*>(s.input_devices));
  // A name that was not installed gives null.
  EXPECT_EQ(game::Pref::node("PatchLoader"), nullptr);
  EXPECT_TRUE(input.exists("p2_hk"));
  game::Pref::detach(&tree);
  EXPECT_EQ(game::Pref::node("Settings"), nullptr) << "no tree, no singleton";
}

// The performance line needs a phone and a debug build, and it keeps coming while the game is
// paused.
TEST_F(InputDevicesTest, PhoneDebugBuildsLogPerformanceEveryFiveSeconds) {
#ifdef NDEBUG
  GTEST_SKIP() << "the line exists only in debug builds";
#else
  std::vector<std::string> lines;
  eng::set_log_sink([&](const std::string& l) {
    if (l.find("PERF") != std::string::npos) lines.push_back(l);
  });
  // 300 frames of 1/60 s make the full five seconds, so silence here is due to the missing phone
  // feature and not to lack of time.
  for (int i = 0; i < 300; ++i) tree->frame(1.0 / 60);
  EXPECT_TRUE(lines.empty()) << "not a phone";
  eng::os::set_feature("phone", true);
  tree->set_paused(true);  // also while paused
  // 299 frames are 4.98 s, just short. Time spent before the phone feature was set must not count,
  // or the line would come early.
  for (int i = 0; i < 299; ++i) tree->frame(1.0 / 60);
  EXPECT_TRUE(lines.empty());
  // Two more frames instead of one: adding 1/60 three hundred times may end a hair under 5, while
  // frame 301 is clearly past it.
  for (int i = 0; i < 2; ++i) tree->frame(1.0 / 60);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("PERF fps=60 mem="), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(" Mo vram="), std::string::npos) << lines[0];
  eng::set_log_sink(nullptr);
  eng::os::clear_features();
#endif
}
