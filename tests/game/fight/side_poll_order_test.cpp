// The order a tick asks its sides in, through the real fight scene: side 2's controller is asked
// after side 1 has stepped (the computer and the dummy see the present), and a side held by the
// other's super freeze is not asked, so a press made meanwhile is acted on after the freeze.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/input_event.h"
#include "engine/input/input.h"
#include "fight_scene_rig.h"
#include "game/core/game_settings.h"
#include "game/core/input_devices.h"
#include "game/fight/engine_action_source.h"
#include "game/fight/training_mode.h"

namespace {

using namespace fight_test;
using game::GameSettings;
using game::fight::Phase;

struct Settings {
  Settings() { GameSettings::reset(); }
  ~Settings() { GameSettings::reset(); }
};

// Runs until the fight phase, then `extra` more ticks.
void into_fight(SceneRig& rig, int extra = 20) {
  ASSERT_TRUE(rig.until([&] { return rig.scene->fight().phase() == Phase::FIGHT; }, 1500));
  rig.frames(extra);
}

TEST(SidePollOrder, TheComputerSeesAJumpAfterItsReactionTime) {
  const std::array<int, 4> want{22, 14, 9, 6};
  for (int level = 0; level < 4; ++level) {
    Settings s;
    GameSettings::mode = GameSettings::Mode::VERSUS;
    GameSettings::p2_human = false;
    SceneRig rig;
    ASSERT_NE(rig.scene, nullptr);
    rig.scene->controller(1)->set_level(level);
    // Up until side 1 is in the air (a hit may stop the first try), then nothing.
    bool go = false, jumped = false;
    rig.script(0, [&go, &jumped](std::int64_t, const Fighter& f) -> std::string {
      jumped = jumped || f.is_airborne();
      if (!go || jumped) return "5";
      return f.state == game::fight::State::JUMP ? "5" : "8";
    });
    into_fight(rig);
    auto* ai = dynamic_cast<game::fight::ComputerController*>(rig.scene->controller(1));
    ASSERT_NE(ai, nullptr);
    const Fighter& p1 = *rig.scene->fighter();
    int airborne = -1, seen = -1;
    rig.scene->fight().stepped.connect([&] {
      if (airborne < 0 && p1.is_airborne()) airborne = rig.ticks;
      if (airborne >= 0 && seen < 0 && ai->ai().last_view().air) seen = rig.ticks;
    });
    go = true;
    ASSERT_TRUE(rig.until([&] { return seen >= 0; }, 120)) << "level " << level;
    EXPECT_EQ(seen - airborne, want[static_cast<std::size_t>(level)]) << "level " << level;
  }
}

TEST(SidePollOrder, AnAlwaysGuardingDummyGuardsBothUltimates) {
  // The three-bar and the four-bar ultimates, each from neutral with a full meter.
  for (const char* motion : {"236236", "236214"}) {
    Settings s;
    GameSettings::mode = GameSettings::Mode::TRAINING;
    SceneRig rig;
    ASSERT_NE(rig.scene, nullptr);
    auto* dummy = dynamic_cast<game::fight::DummyController*>(rig.scene->controller(1));
    ASSERT_NE(dummy, nullptr);
    dummy->dummy.guard = game::fight::TrainingDummy::Guard::ALL;
    into_fight(rig);
    Fighter& p1 = *rig.scene->fighter();
    Fighter& p2 = *rig.scene->opponent();
    p1.meter = p1.content().max_meter;
    // Close enough for either to reach.
    p1.x = p2.x - 300 * p1.facing;
    int blocked = 0;
    rig.scene->fight().hit_landed.connect([&](Fighter& d, const game::AttackData&, Outcome o) {
      if (&d == &p2 && o == Outcome::BLOCKED) ++blocked;
    });
    std::int64_t start = -1;
    const std::string m = motion;
    rig.script(0, [&start, m](std::int64_t tick, const Fighter&) -> std::string {
      if (start < 0) start = tick;
      const std::int64_t i = tick - start;
      if (i < static_cast<std::int64_t>(m.size())) return std::string(1, m[static_cast<std::size_t>(i)]);
      if (i == static_cast<std::int64_t>(m.size())) return std::string(1, m.back()) + " lp";
      return "5";
    });
    rig.frames(300);
    EXPECT_EQ(rig.hits[0], 0) << motion << ": the dummy was hit";
    EXPECT_GT(blocked, 0) << motion << ": nothing was guarded";
  }
}

TEST(SidePollOrder, APressDuringTheOtherSidesSuperFreezeIsActedOnAfterIt) {
  Settings s;
  GameSettings::mode = GameSettings::Mode::VERSUS;
  GameSettings::p2_human = true;
  eng::Input input;
  game::InputDevices::install_default_actions(input);
  SceneRig rig;
  ASSERT_NE(rig.scene, nullptr);
  input.attach(rig.tree);
  rig.scene->set_controller(1, std::make_unique<game::fight::DeviceController>(
                                   "p2_", std::make_shared<game::fight::EngineActionSource>(input)));
  into_fight(rig);
  Fighter& p1 = *rig.scene->fighter();
  Fighter& p2 = *rig.scene->opponent();
  p1.meter = p1.content().max_meter;
  std::int64_t start = -1;
  rig.script(0, [&start](std::int64_t tick, const Fighter&) -> std::string {
    if (start < 0) start = tick;
    static const char* SEQ[] = {"2", "3", "6", "2", "3", "6 lp"};
    const std::int64_t i = tick - start;
    return i < 6 ? SEQ[i] : "5";
  });
  ASSERT_TRUE(rig.until([&] { return p1.super_freeze > 0; }, 30)) << "the super starts";
  rig.frames(5);
  // Side 2's light punch goes down and up again while it is held by the freeze.
  const auto key = [&](bool down) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::KEY;
    e.scancode = SDL_SCANCODE_KP_4;
    e.pressed = down;
    input.feed(e);
  };
  key(true);
  rig.frames(2);
  key(false);
  ASSERT_GT(p1.super_freeze, 0);
  EXPECT_NE(p2.state, game::fight::State::ATTACK);
  ASSERT_TRUE(rig.until([&] { return p1.super_freeze <= 0; }, 60));
  rig.frames(2);
  EXPECT_EQ(p2.state, game::fight::State::ATTACK) << "the punch pressed during the freeze came out after it";
  input.detach();
}

}  // namespace

namespace {

// The view switches are not fight state: switching any of them leaves the fingerprint as it was,
// and a fight played with boxes and onion skin shown reaches the same fingerprints as without.
TEST(ViewSwitches, NeverEnterTheFingerprint) {
  Settings s;
  GameSettings::mode = GameSettings::Mode::VERSUS;
  GameSettings::p2_human = false;
  std::vector<std::uint64_t> plain, shown;
  for (bool on : {false, true}) {
    SceneRig rig;
    ASSERT_NE(rig.scene, nullptr);
    Fighter& p1 = *rig.scene->fighter();
    if (on) {
      for (bool Fighter::*sw : {&Fighter::walk_in_place, &Fighter::anim_paused, &Fighter::show_boxes,
                                &Fighter::show_onion}) {
        const std::uint64_t before = rig.scene->fight().checksum();
        p1.*sw = true;
        EXPECT_EQ(rig.scene->fight().checksum(), before);
        p1.*sw = false;
      }
      p1.show_boxes = p1.show_onion = true;
      rig.scene->opponent()->show_boxes = true;
    }
    const Fighter* target = rig.scene->opponent();
    rig.script(0, walk_and_punch(target));
    auto& out = on ? shown : plain;
    rig.scene->fight().stepped.connect([&] { out.push_back(rig.scene->fight().checksum()); });
    rig.frames(600);
  }
  EXPECT_GT(plain.size(), 500u);
  EXPECT_EQ(plain, shown);
}

}  // namespace
