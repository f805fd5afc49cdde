/*
 * Ends the application: a browser page runs a script, other platforms ask the tree and the system
 * to stop, and a phone also gets a delayed kill.
 */
#include "game/core/app_quit.h"

#include <csignal>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/os/os.h"
#include "game/core/web_bridge.h"

namespace game {

std::string AppQuit::web_quit_script(std::string_view url) {
  // The JSON dump serves as a quoted, escaped, ASCII-only script literal; invalid UTF-8 is
  // replaced instead of throwing.
  const std::string literal = nlohmann::json(std::string(url)).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  return "window.close(); setTimeout(function () { window.location.href = " + literal + "; }, 300);";
}

void AppQuit::quit(eng::SceneTree* tree) {
  if (eng::os::has_feature("web")) {
    WebBridge::eval(web_quit_script(SITE_URL));
    return;
  }
  eng::log_line("app", "fermeture");
  if (tree) tree->quit();
  eng::os::request_quit();
  if (eng::os::has_feature("phone") && tree) {
    auto* timer = tree->root()->add<eng::Timer>(KILL_DELAY, true, "AppQuitKill");
    // Lets the timer run even while the tree is paused.
    timer->set_process_mode(eng::Node::ProcessMode::ALWAYS);
    timer->real_time = true;
    timer->timeout.connect(timer, [] {
      // A kill_process that is set replaces the real signal.
      if (kill_process)
        kill_process();
      else
        ::kill(::getpid(), SIGKILL);
    });
    timer->start();
  }
}

}  // namespace game
