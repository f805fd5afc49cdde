/*
 * Attaches Pref to the tree, then builds the services one after another and hands each to the tree
 * through a unique_ptr, so the pointers in the returned struct do not own what they point to.
 */
#include "game/core/core_services.h"

#include <memory>

#include "engine/core/scene_tree.h"
#include "game/core/input_devices.h"
#include "game/core/pref.h"
#include "game/core/settings.h"
#include "game/core/ui_sfx.h"

namespace game {

CoreServices install_core_services(eng::SceneTree& tree, eng::Window* window) {
  Pref::attach(&tree);
  CoreServices s;
  s.settings = static_cast<Settings*>(tree.add_service(std::make_unique<Settings>()));
  if (window) s.settings->attach_window(window);
  s.ui_sfx = static_cast<UiSfx*>(tree.add_service(std::make_unique<UiSfx>()));
  s.input_devices = static_cast<InputDevices*>(tree.add_service(std::make_unique<InputDevices>()));
  return s;
}

}  // namespace game
