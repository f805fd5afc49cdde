#pragma once
// A settings store over a temporary user folder, started afresh as at each launch.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/os/os.h"
#include "game/core/pref.h"
#include "game/core/settings.h"
#include "tests/game/core/temp_dir.h"

namespace test_util {

struct SettingsFixture : ::testing::Test {
  TempUserData data;
  std::unique_ptr<eng::SceneTree> tree;
  game::Settings* settings = nullptr;

  void SetUp() override {
    eng::os::clear_features();
    game::Pref::forget_mobile();
  }
  void TearDown() override {
    if (tree) game::Pref::detach(tree.get());
    tree.reset();
    eng::os::clear_features();
    game::Pref::forget_mobile();
  }
  // A start-up: a new tree with a new Settings reading the folder's file.
  void start() {
    if (tree) game::Pref::detach(tree.get());
    tree = std::make_unique<eng::SceneTree>();
    game::Pref::attach(tree.get());
    settings = static_cast<game::Settings*>(tree->add_service(std::make_unique<game::Settings>()));
  }
};

}  // namespace test_util
