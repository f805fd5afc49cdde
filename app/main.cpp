// Entry point: opens the window (or a hidden one with --headless), the input and sound
// layers and the resource root, then runs the scene tree until the game quits.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/io/resources.h"
#include "engine/os/os.h"
#include "engine/platform/platform.h"
#include "engine/render/graphics.h"
#include "game/core/core_services.h"
#include "game/core/game_settings.h"
#include "game/fight/resource_content_source.h"
#include "game/packs/patch_loader.h"
#include "leg_res_dir.h"

namespace {

std::string resource_root() {
  if (auto r = eng::os::arg_value("--res=")) return *r;
  if (const char* env = std::getenv("LEGENDES_RES")) return env;
  return LEG_DEFAULT_RES_DIR;
}

int int_arg(const char* prefix, int fallback) {
  auto v = eng::os::arg_value(prefix);
  if (!v) return fallback;
  char* end = nullptr;
  long n = std::strtol(v->c_str(), &end, 10);
  if (end == v->c_str() || n < 0 || n > 10'000'000) return fallback;
  return static_cast<int>(n);
}

}  // namespace

int main(int argc, char** argv) {
  eng::os::set_args(argc, argv);
  const bool headless = eng::os::has_arg("--headless");
  const auto screenshot = eng::os::arg_value("--screenshot=");
  const int max_frames = int_arg("--frames=", screenshot ? 60 : 0);
  if (headless || screenshot) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }

  if (!eng::res::init(resource_root())) {
    eng::log_error("boot", "dossier des ressources introuvable : " + resource_root());
    return 1;
  }

  // Fighters are read through the resource file system, packs included.
  game::ContentSource::set_default_source(std::make_shared<game::ResourceSource>());

  eng::SdlInput::set_hints();
  if (std::string why = eng::platform::init(); !why.empty()) {
    eng::log_error("boot", "SDL ne démarre pas : " + why);
    return 1;
  }

  std::string error;
  std::unique_ptr<eng::Graphics> graphics;
  if (headless || screenshot) {
    graphics = eng::Graphics::open_headless(1920, 1080, error);
  } else {
    eng::WindowSettings ws;
    graphics = eng::Graphics::open(ws, error);
  }
  if (!graphics) {
    eng::log_error("boot", error);
    eng::platform::quit();
    return 1;
  }

  int exit_code = 0;
  {
    eng::SceneTree tree;
    eng::Input input;
    input.add_ui_actions();
    input.attach(tree);
    eng::SdlInput sdl_input(input);
    sdl_input.open_pads();
    eng::Graphics* g = graphics.get();
    sdl_input.set_pointer_transform([g](float& x, float& y) {
      eng::Vec2 d = g->to_design({x, y});
      x = d.x;
      y = d.y;
    });
    sdl_input.set_window_size(g->window().width(), g->window().height());
    eng::Audio audio(headless || screenshot ? eng::Audio::Device::NULL_DEVICE : eng::Audio::Device::AUTO);
    audio.attach(tree);
    graphics->attach(tree);
    eng::Gui::install(tree);
    game::install_core_services(tree, &graphics->window());
    // Before the first screen, so a recorded game patch is mounted before anything is loaded.
    tree.add_service(std::make_unique<game::PatchLoader>());
    sdl_input.set_touch_mode(game::GameSettings::touch_ui());

    app::register_scenes();
    tree.change_scene(app::first_scene());

    if (screenshot) {
      exit_code = eng::run_screenshot(*graphics, tree, std::max(1, max_frames), *screenshot);
    } else {
      double last = eng::platform::now_seconds();
      int frames = 0;
      bool running = true;
      // The first frame builds the first scene.
      tree.frame(0.0);
      while (running) {
        eng::platform::poll_events([&](const SDL_Event& e, eng::platform::EventKind kind) {
          using Kind = eng::platform::EventKind;
          if (kind == Kind::QUIT) running = false;
          graphics->handle_event(e);
          if (kind == Kind::RESIZED) sdl_input.set_window_size(g->window().width(), g->window().height());
          if (kind == Kind::FOCUS_LOST) input.release_devices();
          sdl_input.handle(e);
        });
        const double now = eng::platform::now_seconds();
        const double dt = now - last;
        last = now;
        // A stall (debugger, dragged window) must not be replayed as one huge step.
        tree.frame(std::min(dt, 0.25));
        graphics->present();
        ++frames;
        if (tree.quit_requested() || eng::os::quit_requested()) running = false;
        if (max_frames > 0 && frames >= max_frames) running = false;
      }
      exit_code = tree.exit_code();
    }
  }
  graphics.reset();
  eng::res::shutdown();
  eng::platform::quit();
  eng::log_line("boot", "au revoir");
  return exit_code;
}
