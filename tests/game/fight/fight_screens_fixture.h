#pragma once
// The real fight scene in a headless tree with the game's services and the real screens its menus
// lead to. Side 2's computer stands still, so only what a test scripts fights.
#include <gtest/gtest.h>

#include <memory>

#include "game/fight/fight_controllers.h"
#include "game/fight/fight_scene.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace test_util {

struct FightScreensFixture : FrontendFixture {
  game::fight::FightScene* scene = nullptr;

  void SetUp() override {
    FrontendFixture::SetUp();
    use_real_screens();
    game::fight::FightScene::make_computer = [](const game::fight::ComputerSpec&) {
      return std::make_unique<game::fight::IdleController>();
    };
  }
  void TearDown() override {
    game::fight::FightScene::make_computer = nullptr;
    FrontendFixture::TearDown();
  }

  // A fresh fight scene from the match configuration, after its first frame.
  game::fight::FightScene* open_fight() {
    tree->change_scene_to(std::make_unique<game::fight::FightScene>(game::fight::FightScene::chosen_setup()), game::fight::FightScene::PATH);
    tree->step_frames(1);
    scene = dynamic_cast<game::fight::FightScene*>(tree->current_scene());
    return scene;
  }
};

}  // namespace test_util
