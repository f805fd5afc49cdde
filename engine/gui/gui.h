#pragma once
// The interface dispatcher of one scene tree: a service node named "Gui" under the root. It lays
// out the top-level controls, routes pointer events to the control under the pointer (topmost
// first, through the pointer filters) and key, pad and text events to the focus owner, moves the
// focus with the ui_* actions, and draws every control in layer and tree order.
//
// It sits in the tree's GUI stage: after the nodes' input() and before unhandled_input(); an
// event that a control uses is marked handled and reaches no unhandled_input().
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/gui/control.h"
#include "engine/gui/style_box.h"
#include "engine/gui/ui_actions.h"

namespace eng {

class SceneTree;

class Gui : public Node {
 public:
  static constexpr const char* NAME = "Gui";
  static constexpr float DRAG_THRESHOLD = 12.0f;  // units a press travels before a scroll area takes it

  Gui();
  ~Gui() override;

  // The tree's Gui, or nullptr.
  static Gui* of(const SceneTree* tree);
  // The tree's Gui, made and added as a service when there is none.
  static Gui* install(SceneTree& tree);

  // The part of the design canvas the window shows; top-level controls anchor to it.
  void set_viewport_rect(const Rect2& r) { viewport_ = r; }
  const Rect2& viewport_rect() const { return viewport_; }

  // Drawing layer of a node (its canvas layer); higher layers are drawn later and hit first.
  std::function<int(const Node*)> layer_of;
  // Whether a node that is not a control hides what is under it (a hidden canvas layer).
  std::function<bool(const Node*)> hides_subtree;

  // --- layout and drawing ---
  void layout();
  // Lays out, then draws every visible top-level control and the tooltip.
  void paint(GuiPainter& painter);
  // Top-level controls (controls whose parent is not a control), in drawing order.
  std::vector<Control*> top_level_controls() const;

  // --- input ---
  void handle_input(InputEvent& e);
  // The topmost control under a point that takes the pointer (filter not IGNORE).
  Control* control_at(Vec2 global) const;
  Control* hovered() const { return hovered_.get(); }
  Control* pointer_capture(int pointer = -1) const;

  // --- focus ---
  Control* focus_owner() const;
  // nullptr clears. Scroll areas around the new owner bring it into view unless `follow` is off
  // (a control pressed by the pointer is already where the player looks).
  void set_focus(Control* c, bool follow = true);
  // Moves the focus one step; with no focus owner, the first control in the scope takes it.
  // False when nothing could take the focus.
  bool move_focus(Control::Side direction);
  bool focus_next(bool backwards = false);
  // The control the focus goes to from `from` in that direction, or nullptr.
  Control* find_neighbor(const Control* from, Control::Side direction) const;
  // Controls that navigation can reach now: inside the topmost modal overlay when one is shown.
  std::vector<Control*> focusable_controls() const;
  // The topmost visible modal overlay, or nullptr.
  Control* modal_scope() const;
  Signal<Control*> focus_changed;

  // --- interface actions ---
  void set_action_matcher(UiActionMatcher m) { matcher_ = std::move(m); }
  bool is_action(const InputEvent& e, std::string_view action, bool echo = false) const;

  // --- platform hooks (text input, clipboard); defaults use SDL when its video is up ---
  std::function<void(bool active, const Rect2& caret)> text_input_hook;
  std::function<std::string()> clipboard_get;
  std::function<void(const std::string&)> clipboard_set;

  // --- tooltips ---
  double tooltip_delay = 0.6;  // real seconds of hovering
  StyleBox tooltip_style;
  int tooltip_font_size = 22;
  Color tooltip_color = colors::WHITE;
  // The tooltip text shown now ("" for none) and where.
  std::string current_tooltip(Rect2* box = nullptr) const;
  // Draws the tooltip shown now, if any (over everything else).
  void paint_tooltip(GuiPainter& painter);

  // Called by controls.
  void forget(Control* c);
  static void note_minimum_size_changed() { ++min_size_revision_; }

 protected:
  void enter_tree() override;
  void exit_tree() override;

 private:
  struct Capture {
    ControlRef control;
    Vec2 press_pos;
  };

  void collect_top_levels(Node* n, std::vector<std::pair<int, Control*>>& out) const;
  void collect_focusable(Control* c, std::vector<Control*>& out) const;
  void route_pointer(InputEvent& e);
  // Offers the event to `target`, then its control ancestors, until one uses it or stops it.
  // Returns the control that used or stopped it.
  Control* deliver_chain(Control* target, InputEvent& e);
  void set_hovered(Control* c);
  void update_axis_edge(const InputEvent& e);
  bool try_scroll_takeover(int pointer, Capture& cap, const InputEvent& e);

  Rect2 viewport_{0, 0, 1920, 1080};
  UiActionMatcher matcher_;
  ControlRef focus_;
  bool focus_told_ = false;  // the owner has heard it has the focus (so it will hear it lost it)
  ControlRef hovered_;
  double hover_since_ = 0;
  Vec2 pointer_pos_;
  std::map<int, Capture> captures_;
  // Pad axes: the last value of each (device, axis), for press edges.
  std::map<std::pair<int, int>, float> axis_values_;
  float axis_previous_ = 0;  // the value before the axis event being handled
  std::vector<Connection> tree_connections_;
  static inline unsigned min_size_revision_ = 0;
};

}  // namespace eng
