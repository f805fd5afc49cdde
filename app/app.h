#pragma once
// The game's start-up wiring in one place: the resource root, SDL, the window (or a hidden one),
// the input map fed by SDL's events, sound, the scene tree with its services and the registered
// scenes. `main` runs it with the real clock; the end-to-end tests run the same object and feed
// SDL's event queue as a keyboard or pad would.
#include <memory>
#include <optional>
#include <string>

#include "app/input_script.h"

namespace eng {
class Audio;
class Graphics;
class Input;
class SceneTree;
class SdlInput;
}  // namespace eng

namespace app {

struct StartOptions {
  std::string resource_root;
  // A hidden window on the offscreen driver and no sound device.
  bool headless = false;
  // Headless only: nothing is drawn (copies of the game side by side in tests and tools).
  bool draw = true;
  // The scene opened first; empty: the one the command line asks for, else the boot scene.
  std::string first_scene;
};

class App {
 public:
  // nullptr and a French reason when the resources, SDL or the window cannot be had.
  static std::unique_ptr<App> start(const StartOptions& options, std::string& error);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Hands every waiting SDL event to the window and the input map; false once the window asked
  // to close.
  bool pump_events();
  // One frame of `dt` seconds: events, the tree, then the picture.
  bool frame(double dt);
  // The main loop with the real clock, until the game quits (or after `max_frames` when > 0).
  int run(int max_frames = 0);

  // Developer tools of the main loop: a script played through the event queue, and game time
  // running `speed` times the real clock (1..8).
  void set_script(InputScript script) { script_ = std::move(script); }
  void set_speed(double speed);

  eng::SceneTree& tree() { return *tree_; }
  eng::Input& input() { return *input_; }
  eng::Graphics& graphics() { return *graphics_; }

 private:
  App() = default;

  std::unique_ptr<eng::Graphics> graphics_;
  std::unique_ptr<eng::SceneTree> tree_;
  std::unique_ptr<eng::Input> input_;
  std::unique_ptr<eng::SdlInput> sdl_input_;
  std::unique_ptr<eng::Audio> audio_;
  bool platform_up_ = false;
  bool resources_up_ = false;
  bool running_ = true;
  std::optional<InputScript> script_;
  double speed_ = 1.0;
};

}  // namespace app
