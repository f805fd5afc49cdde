/*
 * Sets up a fresh scene tree with a null audio device, input and the game's services for a test,
 * then takes it down again. State that outlives a single tree, such as the arguments, the feature
 * flags and the update request, is reset both before and after the test. A test opens the screen,
 * sends keys into the tree, and looks rows up again whenever it needs them. The lookups skip nodes
 * queued for deletion, because an old page can still hang in the tree beside its replacement.
 */
#pragma once
// The options screen in a headless tree with the game's services, over a temporary user
// folder: key presses go through the tree's dispatch as a keyboard would send them, and the
// page's rows are found by their titles.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/audio_player.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/container.h"
#include "engine/gui/gui.h"
#include "engine/gui/label.h"
#include "engine/input/input.h"
#include "engine/io/resources.h"
#include "engine/os/os.h"
#include "game/core/core_services.h"
#include "game/core/input_devices.h"
#include "game/core/pref.h"
#include "game/core/ui_sfx.h"
#include "game/frontend/options_menu.h"
#include "game/packs/pack_manager.h"
#include "tests/game/core/temp_dir.h"
#include "leg_res_dir.h"

namespace test_util {

struct OptionsFixture : ::testing::Test {
  // Declared first, so it is destroyed last, after the members that may still use the user folder.
  TempUserData data;
  std::unique_ptr<eng::Audio> audio;
  std::unique_ptr<eng::Input> input;
  std::unique_ptr<eng::SceneTree> tree;
  game::CoreServices services;

  void SetUp() override {
    eng::os::set_args(std::vector<std::string>{});
    eng::os::clear_features();
    // Comes after the arguments and features are set, so the next answer is worked out from the
    // new ones.
    game::Pref::forget_mobile();
    game::PackManager::check_requested = false;
    eng::res::init(LEG_DEFAULT_RES_DIR);
    audio = std::make_unique<eng::Audio>(eng::Audio::Device::NULL_DEVICE);
    input = std::make_unique<eng::Input>();
    input->add_ui_actions();
    tree = std::make_unique<eng::SceneTree>();
    eng::Gui::install(*tree);
    services = game::install_core_services(*tree);
    game::OptionsMenu::register_scene();
  }
  void TearDown() override {
    // Needs the tree's address, so it runs before the tree is reset; input and audio then go after
    // the tree.
    if (tree) game::Pref::detach(tree.get());
    tree.reset();
    input.reset();
    audio.reset();
    eng::os::set_args(std::vector<std::string>{});
    eng::os::clear_features();
    game::Pref::forget_mobile();
    game::PackManager::check_requested = false;
  }

  // The screen as the main menu opens it.
  game::OptionsMenu* open_scene() {
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // The frame below lets the requested scene become the current one.
    EXPECT_TRUE(tree->change_scene(game::OptionsMenu::PATH));
    tree->step_frames(1);
    return tree->current_scene() ? tree->current_scene()->find_as<game::OptionsMenu>("OptionsMenu") : nullptr;
  }

  // A plain call sends a press and a release; a repeat sends one press and no release.
  void key(int scancode, bool repeat = false) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::KEY;
    e.scancode = scancode;
    // Scancode 0 gets the keycode 'x', giving a key that types something but has no physical
    // position.
    e.keycode = scancode ? static_cast<int>(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode))) : 'x';
    e.pressed = true;
    e.repeat = repeat;
    tree->dispatch_input(e);
    if (repeat) return;
    e.pressed = false;
    // Cleared because the same event object is sent twice, and a press marked handled would
    // otherwise carry over to the release.
    e.handled = false;
    tree->dispatch_input(e);
  }

  bool sound_playing(const char* name) const {
    eng::AudioPlayer* p = services.ui_sfx ? services.ui_sfx->sound_player(name) : nullptr;
    return p && p->is_playing();
  }
  // Call this before an action, so that a later sound_playing proves the action started the sound.
  void stop_sound(const char* name) const {
    if (eng::AudioPlayer* p = services.ui_sfx ? services.ui_sfx->sound_player(name) : nullptr) p->stop();
  }

  // The row panel whose title reads `title`, or nullptr.
  static eng::Control* find_row(eng::Node* under, const std::string& title) {
    // Depth first, so when titles repeat the first row in tree order wins.
    for (const auto& child : under->children()) {
      if (child->name() == "Row" && !child->is_queued_for_deletion()) {
        auto* texts = child->find("Line/Texts");
        auto* label = texts ? dynamic_cast<eng::Label*>(texts->child(0)) : nullptr;
        if (label && label->text() == title) return static_cast<eng::Control*>(child.get());
      }
      if (child->is_queued_for_deletion()) continue;
      if (eng::Control* r = find_row(child.get(), title)) return r;
    }
    return nullptr;
  }
  template <class T>
  static T* row_control(eng::Node* under, const std::string& title) {
    eng::Control* row = find_row(under, title);
    eng::Node* area = row ? row->find("Line/Controls") : nullptr;
    return area ? dynamic_cast<T*>(area->child(0)) : nullptr;
  }
  static std::string row_hint(eng::Node* under, const std::string& title) {
    eng::Control* row = find_row(under, title);
    // The Texts node needs no null check here, because find_row returns a row just when it found a
    // title inside that node.
    auto* hint = row ? dynamic_cast<eng::Label*>(row->find("Line/Texts")->child(1)) : nullptr;
    return hint ? hint->text() : "";
  }
  static std::string row_text(eng::Node* under, const std::string& title) {
    if (auto* l = row_control<eng::Label>(under, title)) return l->text();
    if (auto* b = row_control<eng::Button>(under, title)) return b->text();
    // Differs from an empty string, so a missing row cannot pass for a blank one.
    return "<none>";
  }
  // Every label text under a node, for sections and loose lines.
  static bool has_label(eng::Node* under, const std::string& text) {
    for (const auto& child : under->children()) {
      if (child->is_queued_for_deletion()) continue;
      if (auto* l = dynamic_cast<eng::Label*>(child.get()); l && l->text() == text) return true;
      if (has_label(child.get(), text)) return true;
    }
    return false;
  }
};

}  // namespace test_util
