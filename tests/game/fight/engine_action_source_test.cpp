#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "game/fight/fighter_input.h"
#include "game/fight/engine_action_source.h"

using namespace game;
using namespace game::fight;

namespace {
eng::InputEvent key(int sc, bool down) {
  eng::InputEvent e;
  e.type = eng::InputEvent::Type::KEY;
  e.scancode = sc;
  e.pressed = down;
  return e;
}

// Polls its source on every fixed tick, like a fighter.
struct Poller : eng::Node {
  FighterInput* in;
  std::vector<std::pair<bool, bool>> seen;  // held, pressed of p1_lp per tick
  explicit Poller(FighterInput* i) : in(i) {}
  void physics_tick() override {
    in->poll(nullptr);
    seen.emplace_back(in->held("p1_lp"), in->pressed("p1_lp"));
  }
};
}  // namespace

TEST(EngineActionSource, TapBetweenTicksAndTwoTicksInOneFrame) {
  eng::SceneTree tree;
  eng::Input input;
  input.attach(tree);
  input.set_bindings("p1_lp", {eng::InputBinding::key(SDL_SCANCODE_U)});
  FighterInput source("p1_", std::make_shared<EngineActionSource>(input));
  auto* poller = tree.root()->add<Poller>(&source);

  // A tap pressed and released inside one frame that runs no tick: seen on the next tick.
  tree.frame(0.004);
  input.feed(key(SDL_SCANCODE_U, true));
  input.feed(key(SDL_SCANCODE_U, false));
  tree.frame(0.004);
  EXPECT_TRUE(poller->seen.empty());
  tree.frame(1.0 / 60);
  ASSERT_EQ(poller->seen.size(), 1u);
  EXPECT_EQ(poller->seen[0], std::make_pair(true, true)) << "a short tap is held for one tick";
  tree.frame(1.0 / 60);
  EXPECT_EQ(poller->seen[1], std::make_pair(false, false));

  // One press before a frame that runs two ticks is reported once.
  input.feed(key(SDL_SCANCODE_U, true));
  tree.frame(2.0 / 60);
  ASSERT_EQ(poller->seen.size(), 4u);
  EXPECT_EQ(poller->seen[2], std::make_pair(true, true));
  EXPECT_EQ(poller->seen[3], std::make_pair(true, false));
}
