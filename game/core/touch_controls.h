#pragma once
// The on-screen touch controls of player 1: a directional pad on one side, four attack
// buttons, a grab button and a pause button on the other. Fingers become player 1's named
// actions, pressed and released by name (so key rebinding never affects them), and the pause
// button stands for the Escape key. Shown only while the fight scene runs unpaused with no
// touch menu open.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/canvas_layer.h"
#include "engine/render/node2d.h"
#include "game/core/scene_paths.h"
#include "game/core/touch_layout.h"

namespace eng {
class Input;
}

namespace game {

class TouchControls : public eng::CanvasLayer {
 public:
  static constexpr int LAYER = 50;
  static constexpr const char* FIGHT_SCENE = scene_path::FIGHT;
  static constexpr const char* MENU_GROUP = "touch_menu";
  static constexpr int HAPTIC_MS = 12;

  explicit TouchControls(eng::Input* input = nullptr);

  const TouchLayout& layout() const { return layout_; }
  bool shown() const { return shown_; }
  PadDirection direction() const;
  const std::set<std::string>& held() const { return held_; }
  bool pause_down() const { return pause_down_; }
  // The target of a recorded finger ("pad", a button id), or "".
  std::string finger_target(int index) const;

  // Developer pages show the controls outside the fight.
  void set_preview(bool on) { preview_ = on; }

  // Refreshes the geometry and the visibility; process() calls it every frame.
  void refresh();

  void enter_tree() override;
  void process(double delta) override;
  void input(eng::InputEvent& event) override;

  void draw_controls(eng::Canvas& canvas);

 private:
  bool on_touch(const eng::InputEvent& e);
  void sync();
  void forget_all();
  bool finger_on(const std::string& target) const;
  eng::Input* live_input() const;

  eng::Input* input_ = nullptr;
  eng::Node2D* surface_ = nullptr;
  TouchLayout layout_;
  std::map<int, std::string> fingers_;
  TouchVec pad_offset_;
  std::set<std::string> held_;
  bool pause_down_ = false;
  bool shown_ = false;
  bool preview_ = false;
};

}  // namespace game
