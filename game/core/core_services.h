#pragma once
// The scene-tree singletons of the core, made before the first screen in the order they rely on
// each other: "Settings" (buses, settings.cfg), "UiSfx" (players on those buses) and
// "InputDevices" (player actions, controls.cfg, touch controls).
namespace eng {
class SceneTree;
class Window;
}  // namespace eng

namespace game {

class Settings;
class UiSfx;
class InputDevices;

struct CoreServices {
  Settings* settings = nullptr;
  UiSfx* ui_sfx = nullptr;
  InputDevices* input_devices = nullptr;
};

// Adds the three singletons under the tree's root and makes Pref look in that tree. The
// window, when given, takes the display settings and reports its focus changes.
CoreServices install_core_services(eng::SceneTree& tree, eng::Window* window = nullptr);

}  // namespace game
