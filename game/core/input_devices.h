#pragma once
// The player input singleton "InputDevices": owns the twenty player actions (p1_left ..
// p2_hk), decides which keyboard keys and which gamepad feed each player, hands a pad to a
// player on its first press and takes it back when unplugged, rebinds keys and keeps them in
// controls.cfg, and creates the touch controls when the touch interface is in use.
#include <array>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/input/input_binding.h"
#include "game/core/pad_slots.h"

namespace eng {
class Input;
}

namespace game {

class TouchControls;

class InputDevices : public eng::Node {
 public:
  static constexpr std::array<const char*, 10> ACTIONS = {"left", "right", "up", "down", "lp",
                                                          "mp",   "hp",    "lk", "mk",   "hk"};
  static constexpr const char* FILE_NAME = "controls.cfg";
  static constexpr float CLAIM_AXIS = 0.6f;

  // "p1_left" for player 0 and "left".
  static std::string action_name(int p, std::string_view action);
  static int action_index(std::string_view action);
  // Adds the twenty player actions with their default keys (and the pad events on player 1's
  // actions) to an input map that lacks them; the game's project setting.
  static void install_default_actions(eng::Input& input);
  // A physical key code that names a real key.
  static bool is_valid_scancode(long long scancode);

  // path: the controls file; empty means controls.cfg in the user data folder. The input map
  // is eng::Input::current() unless one is given.
  explicit InputDevices(std::string path = {}, eng::Input* input = nullptr);
  ~InputDevices() override;

  // Key names for on-screen hints, from the keys bound now (the running "InputDevices" service,
  // else the tree's input map), named as the options screen names them; an arrow key is its
  // arrow ("↑"). "—" when nothing is bound.
  static std::string hint_key(int p, std::string_view action);
  // Player p's keys of `actions`, one after the other ("U I", "pavé num. 4 5 6").
  static std::string hint_keys(int p, std::initializer_list<std::string_view> actions);
  // Player p's four direction keys: "flèches" for the arrow keys, else their names in the order
  // up, left, down, right ("ZQSD" on an AZERTY keyboard, "WASD" on a QWERTY one).
  static std::string hint_directions(int p);

  void rebind(int p, std::string_view action, int scancode);
  void reset_keys(int p = -1);
  std::string key_label(int p, std::string_view action) const;
  std::string device_label(int p) const;

  int owner_pad(int p) const { return slots_.owner(p); }
  const std::string& file_path() const { return path_; }
  TouchControls* touch_controls() const { return touch_; }

  // Claim and release, from every event the tree sees (not consumed).
  void observe(const eng::InputEvent& event);

  void enter_tree() override;
  void exit_tree() override;
  void process(double delta) override;

 private:
  using KeyLists = std::array<std::vector<eng::InputBinding>, 10>;

  void load_file();
  void write_file() const;
  void rebuild();

  std::string path_;
  eng::Input* input_ = nullptr;
  std::array<KeyLists, 2> keys_;
  std::array<KeyLists, 2> default_keys_;
  KeyLists pad_templates_;
  PadSlots slots_;
  eng::Connection observe_conn_ = 0;
  TouchControls* touch_ = nullptr;
  double perf_clock_ = 0;
  int perf_frames_ = 0;
};

}  // namespace game
