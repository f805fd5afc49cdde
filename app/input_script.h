#pragma once
// Developer tool: plays a script of keys, typed text and waits through the window system's event
// queue, as a keyboard would, so the whole game can be driven from the command line
// (--input-script=FILE): the multi-process tests and tools/net_soak.sh use it.
//
// One command a line; "#" starts a comment. Times are game seconds (the frames' dt).
//   wait S                  do nothing for S seconds
//   scene PATH [S]          wait until PATH is the current scene; fail after S seconds (30)
//   key NAME [N]            press and release a key by its SDL name ("Return", "D", "Escape"),
//                           N times (1)
//   press-until NAME PATH [S]  press NAME every half second until PATH is the current scene;
//                           fail after S seconds (30)
//   down NAME / up NAME     hold or release a key
//   click X Y               press and release the left mouse button at a window point
//   text CHARS              type each character as the keyboard's layout would
//   text-file PATH [S]      wait until PATH holds a line and type it; fail after S seconds (30)
//   wait-file PATH [S]      wait until PATH exists (another program's go-ahead); fail after S
//                           seconds (30)
//   log TEXT                write TEXT to the log
//   quit [CODE]             end the game with CODE (0)
// A failed wait ends the game with exit code 3 and says why in the log.
#include <optional>
#include <string>
#include <vector>

namespace eng {
class SceneTree;
}

namespace app {

class InputScript {
 public:
  struct Line {
    std::string op;
    std::string arg;
    std::string key;  // press-until's key
    double seconds = 0;
    int x = 0, y = 0;
    int number = 0;  // the line in the file
  };
  static constexpr int FAILED = 3;

  // nullopt and a reason when the file cannot be read or a line is not understood.
  static std::optional<InputScript> parse(const std::string& text, std::string& error);
  static std::optional<InputScript> load(const std::string& path, std::string& error);

  // Before each frame of `dt` seconds: pushes this frame's events; asks the tree to quit when
  // the script ends with quit or a wait fails.
  void step(eng::SceneTree& tree, double dt);
  bool finished() const { return at_ >= lines_.size(); }
  const std::vector<Line>& lines() const { return lines_; }

 private:
  std::vector<Line> lines_;
  std::size_t at_ = 0;
  double waited_ = 0;
  int release_ = 0;  // a key pressed last frame, released now
  int click_x_ = -1, click_y_ = -1;  // a button pressed last frame, released now
  int pressed_ = 0;  // presses done of the current key line
  double since_press_ = 1e9;
};

}  // namespace app
