#pragma once
// Which interface action ("ui_up", "ui_accept"...) an input event belongs to. The input layer's
// action map is asked when it is present; otherwise the usual keys and pad buttons apply.
#include <functional>
#include <map>
#include <string_view>
#include <utility>

#include "engine/core/input_event.h"

namespace eng {

struct ActionMatch {
  bool matches = false;
  int axis_sign = 0;  // for a pad axis: the half of the axis the action reads (+1 or -1)
  float deadzone = 0.5f;
};

using UiActionMatcher = std::function<ActionMatch(const InputEvent&, std::string_view action)>;

// The default keys: arrows, Enter, keypad Enter, Space, Escape, Tab, Page Up/Down, Home, End; the
// pad's d-pad, left stick, A, B and shoulders.
ActionMatch default_ui_action_match(const InputEvent& e, std::string_view action);

// Pointer helpers shared by the controls. The mouse is pointer -1; touches keep their index.
bool is_pointer_press(const InputEvent& e);    // left button or a finger goes down
bool is_pointer_release(const InputEvent& e);  // and comes up
bool is_pointer_motion(const InputEvent& e);
bool is_pointer_event(const InputEvent& e);  // any of the three, or a wheel turn
int pointer_id(const InputEvent& e);

class SceneTree;

// Interface actions for screens that take input events before the Gui sees them: a key or
// button counts as it comes, a pad stick once, when it crosses its dead zone. Each axis's last
// value is kept here, since the Gui never sees those events and its own record would go stale.
class UiActionEdges {
 public:
  // Call once per event, before asking what it is.
  void take(const InputEvent& e);
  // Through the tree's Gui (the player's bindings) when there is one, else the default keys.
  bool is(const SceneTree* tree, const InputEvent& e, std::string_view action) const;

 private:
  std::map<std::pair<int, int>, float> last_;  // by (device, axis)
  float before_ = 0;
};

}  // namespace eng
