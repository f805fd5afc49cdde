#pragma once
// Leaving the game, by the road each kind of build takes: the web page closes (or shows the
// maker's site), other builds quit the scene tree, and phone builds also end the process if it
// still runs half a second later.
#include <functional>
#include <string>
#include <string_view>

#ifndef LEG_SITE_URL
#define LEG_SITE_URL "https://legendes.example/"
#endif

namespace eng {
class SceneTree;
}

namespace game {

class AppQuit {
 public:
  static constexpr const char* SITE_URL = LEG_SITE_URL;
  static constexpr double KILL_DELAY = 0.5;

  static void quit(eng::SceneTree* tree);

  // The page script of the web build: close the window, and 300 ms later go to `url`. The
  // address enters the script only as a JSON string literal (ASCII, escaped), never as code.
  static std::string web_quit_script(std::string_view url);

  // Ends the process on phone builds; tests replace it.
  static inline std::function<void()> kill_process;
};

}  // namespace game
