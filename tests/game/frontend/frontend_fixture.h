#pragma once
// A headless tree with the game's services, an input state attached to it and a null renderer,
// so screens run their real frames, draw passes and hit shapes. Keys, pads and pointers are fed
// as devices would send them and take effect on the next frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/gui/control.h"
#include "engine/input/input_binding.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "game/core/game_settings.h"
#include "game/fight/fight_scene.h"
#include "game/fight/stage.h"
#include "game/frontend/character_select.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/stage_select.h"
#include "game/frontend/vs_screen.h"
#include "game/online/account_client.h"
#include "tests/game/frontend/options_fixture.h"

namespace test_util {

// The options screen's fixture (services over a temporary user folder) with the input state
// attached to the tree and a null renderer drawing every frame.
struct FrontendFixture : OptionsFixture {
  std::shared_ptr<eng::NullRenderBackend> backend;
  std::unique_ptr<eng::Renderer> renderer;

  void SetUp() override {
    OptionsFixture::SetUp();
    // A fresh account over this test's folder, with no server.
    game::OnlineAccount::replace_shared(nullptr);
    game::GameSettings::reset();
    backend = std::make_shared<eng::NullRenderBackend>();
    renderer = std::make_unique<eng::Renderer>(backend);
    input->attach(*tree);
    renderer->attach(*tree);
  }
  void TearDown() override {
    if (renderer && tree) renderer->detach();
    if (input && tree) input->detach();
    OptionsFixture::TearDown();
    game::OnlineAccount::replace_shared(nullptr);
    renderer.reset();
    game::GameSettings::reset();
  }

  // The real screens under their paths: main menu, character and stage select, VS screen, the
  // fight and its stages, with no account and the VS screen leading to the fight.
  void use_real_screens() {
    // Other tests of this program may have put stand-ins under these paths.
    eng::SceneRegistry::add(game::MainMenu::PATH, [] { return std::make_unique<game::MainMenu>(); });
    eng::SceneRegistry::add(game::CharacterSelect::PATH, [] { return std::make_unique<game::CharacterSelect>(); });
    game::StageSelect::register_scene();
    game::VsScreen::register_scene();
    game::fight::FightScene::register_scene();
    game::Stage::register_scenes();
    game::OnlineAccount::replace_shared(nullptr);
    game::VsScreen::fight_path = game::VsScreen::FIGHT_SCENE;
  }

  template <class T>
  T* open(const std::string& path) {
    EXPECT_TRUE(tree->change_scene(path));
    tree->step_frames(1);
    return dynamic_cast<T*>(tree->current_scene());
  }

  void key_event(int scancode, bool down) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::KEY;
    e.scancode = scancode;
    e.keycode = static_cast<int>(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
    e.pressed = down;
    input->feed(e);
  }
  // A key tapped: down during one frame, up on the next.
  void tap_key(int scancode) {
    key_event(scancode, true);
    tree->step_frames(1);
    key_event(scancode, false);
    tree->step_frames(1);
  }
  // The first key bound to a player action.
  int key_of(const std::string& action) const {
    for (const eng::InputBinding& b : input->bindings(action))
      if (b.kind == eng::InputBinding::Kind::KEY && b.scancode) return b.scancode;
    ADD_FAILURE() << "no key for " << action;
    return 0;
  }
  void tap_action(const std::string& action) { tap_key(key_of(action)); }

  void click(float x, float y) {
    eng::InputEvent m;
    m.type = eng::InputEvent::Type::MOUSE_MOTION;
    m.x = x;
    m.y = y;
    input->feed(m);
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::MOUSE_BUTTON;
    e.button = 1;
    e.pressed = true;
    e.x = x;
    e.y = y;
    input->feed(e);
    tree->step_frames(1);
    e.pressed = false;
    input->feed(e);
    tree->step_frames(1);
  }
  // The pointer moved onto the middle of a control (hover), then one frame.
  void point_at(const eng::Control* c) {
    const eng::Rect2 r = c->global_rect();
    eng::InputEvent m;
    m.type = eng::InputEvent::Type::MOUSE_MOTION;
    m.x = r.x + r.w / 2;
    m.y = r.y + r.h / 2;
    input->feed(m);
    tree->step_frames(1);
  }
  void click_on(const eng::Control* c) {
    const eng::Rect2 r = c->global_rect();
    click(r.x + r.w / 2, r.y + r.h / 2);
  }

  void stop_sounds() const {
    for (const char* n : {"move", "confirm", "back", "pick"}) stop_sound(n);
  }
};

}  // namespace test_util
