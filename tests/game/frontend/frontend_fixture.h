#pragma once
// A headless tree with the game's services, an input state attached to it and a null renderer,
// so screens run their real frames, draw passes and hit shapes. Keys, pads and pointers are fed
// as devices would send them and take effect on the next frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_player.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/input/input_binding.h"
#include "engine/io/resources.h"
#include "engine/os/os.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "game/core/core_services.h"
#include "game/core/game_settings.h"
#include "game/core/pref.h"
#include "game/core/ui_sfx.h"
#include "tests/game/core/temp_dir.h"

namespace test_util {

struct FrontendFixture : ::testing::Test {
  TempUserData data;
  std::unique_ptr<eng::Audio> audio;
  std::shared_ptr<eng::NullRenderBackend> backend;
  std::unique_ptr<eng::Renderer> renderer;
  std::unique_ptr<eng::Input> input;
  std::unique_ptr<eng::SceneTree> tree;
  game::CoreServices services;

  void SetUp() override {
    eng::os::set_args(std::vector<std::string>{});
    eng::os::clear_features();
    game::Pref::forget_mobile();
    game::GameSettings::reset();
    eng::res::init(LEG_DEFAULT_RES_DIR);
    audio = std::make_unique<eng::Audio>(eng::Audio::Device::NULL_DEVICE);
    backend = std::make_shared<eng::NullRenderBackend>();
    renderer = std::make_unique<eng::Renderer>(backend);
    input = std::make_unique<eng::Input>();
    input->add_ui_actions();
    tree = std::make_unique<eng::SceneTree>();
    input->attach(*tree);
    renderer->attach(*tree);
    eng::Gui::install(*tree);
    services = game::install_core_services(*tree);
  }
  void TearDown() override {
    if (tree) game::Pref::detach(tree.get());
    if (renderer && tree) renderer->detach();
    if (input && tree) input->detach();
    tree.reset();
    input.reset();
    renderer.reset();
    audio.reset();
    eng::os::set_args(std::vector<std::string>{});
    eng::os::clear_features();
    game::Pref::forget_mobile();
    game::GameSettings::reset();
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

  bool sound_playing(const char* name) const {
    eng::AudioPlayer* p = services.ui_sfx ? services.ui_sfx->sound_player(name) : nullptr;
    return p && p->is_playing();
  }
  void stop_sounds() const {
    for (const char* n : {"move", "confirm", "back", "pick"})
      if (eng::AudioPlayer* p = services.ui_sfx ? services.ui_sfx->sound_player(n) : nullptr) p->stop();
  }
};

}  // namespace test_util
