// Entry point: starts the game's wiring (window or a hidden one with --headless, input, sound,
// resources, scenes) and runs the scene tree until the game quits.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/app.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/os/os.h"
#include "engine/render/graphics.h"
#include "game/online/lockstep_driver.h"
#include "game/online/net_link.h"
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
  eng::os::tune_allocator();
  eng::os::set_args(argc, argv);
  const bool headless = eng::os::has_arg("--headless");
  const auto screenshot = eng::os::arg_value("--screenshot=");
  const int max_frames = int_arg("--frames=", screenshot ? 60 : 0);
  if (headless || screenshot) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }

  int exit_code = 0;
  {
    std::string error;
    app::StartOptions options;
    options.resource_root = resource_root();
    options.headless = headless || screenshot.has_value();
    // Developer tool: copies of the game run side by side without drawing (never a screenshot).
    options.draw = !(headless && !screenshot && eng::os::has_arg("--no-draw"));
    std::unique_ptr<app::App> game = app::App::start(options, error);
    if (!game) {
      eng::log_error("boot", error);
      return 1;
    }
    // Developer tools: a scripted player, a faster clock, and the local network's port and
    // address (two copies side by side on 127.0.0.1).
    if (auto path = eng::os::arg_value("--input-script=")) {
      auto script = app::InputScript::load(*path, error);
      if (!script) {
        eng::log_error("script", error);
        return 1;
      }
      game->set_script(std::move(*script));
    }
    if (int speed = int_arg("--speed=", 1); speed > 1) {
      game->set_speed(speed);
      game::online::LockstepDriver::clock_pace = std::min(speed, 8);
    }
    if (int port = int_arg("--lan-port=", 0); port > 0 && port < 65536) game::online::NetLink::listen_port = port;
    if (auto a = eng::os::arg_value("--lan-address=")) game::online::NetLink::listen_address = *a;
    if (screenshot) exit_code = eng::run_screenshot(game->graphics(), game->tree(), std::max(1, max_frames), *screenshot);
    else exit_code = game->run(max_frames);
  }
  eng::log_line("boot", "au revoir");
  return exit_code;
}
