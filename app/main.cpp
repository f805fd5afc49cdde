// Entry point: opens the window (or a hidden one with --headless), the input and sound
// layers and the resource root, then runs the scene tree until the game quits.
#include <SDL.h>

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
#include "engine/render/graphics.h"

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

  eng::SdlInput::set_hints();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    eng::log_error("boot", std::string("SDL ne démarre pas : ") + SDL_GetError());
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
    SDL_Quit();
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

    app::register_scenes();
    tree.change_scene(app::first_scene());

    if (screenshot) {
      exit_code = eng::run_screenshot(*graphics, tree, std::max(1, max_frames), *screenshot);
    } else {
      Uint64 freq = SDL_GetPerformanceFrequency();
      Uint64 last = SDL_GetPerformanceCounter();
      int frames = 0;
      bool running = true;
      // The first frame builds the first scene.
      tree.frame(0.0);
      while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
          if (e.type == SDL_QUIT) running = false;
          graphics->handle_event(e);
          if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            sdl_input.set_window_size(g->window().width(), g->window().height());
          if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.release_devices();
          sdl_input.handle(e);
        }
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / static_cast<double>(freq);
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
  SDL_Quit();
  eng::log_line("boot", "au revoir");
  return exit_code;
}
