#pragma once
// The base interface control: a rectangle in its parent control's space (or in the design canvas
// for a control whose parent is not a control), a minimum size, size flags for containers,
// anchors and offsets for the other parents, a pointer filter, focus, visibility and a tint.
// Controls receive pointer and focused-key events from the Gui dispatcher (gui.h) through
// gui_input(); an event a control uses is marked handled and goes no further.
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/gui/gui_painter.h"
#include "engine/gui/gui_types.h"
#include "engine/gui/ui_actions.h"

namespace eng {

class Gui;

// A control reference that turns null when the control is freed.
class ControlRef {
 public:
  ControlRef() = default;
  ControlRef(class Control* c);  // NOLINT(google-explicit-constructor)
  class Control* get() const;
  // Also a control queued for freeing (alive until the end of the frame).
  class Control* get_even_if_queued() const;
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ControlRef& o) const { return get() == o.get(); }

 private:
  class Control* ptr_ = nullptr;
  std::weak_ptr<TrackState> token_;
};

class Control : public Node {
 public:
  enum class MouseFilter { STOP, PASS, IGNORE };
  enum class FocusMode { NONE, CLICK, ALL };
  enum class Side { LEFT = 0, TOP = 1, RIGHT = 2, BOTTOM = 3 };
  enum class Preset { TOP_LEFT, FULL_RECT, CENTER, TOP_WIDE, BOTTOM_WIDE, LEFT_WIDE, RIGHT_WIDE };
  // Size flags, per axis, read by containers.
  static constexpr int SIZE_SHRINK_BEGIN = 0;
  static constexpr int SIZE_FILL = 1;
  static constexpr int SIZE_EXPAND = 2;
  static constexpr int SIZE_EXPAND_FILL = SIZE_FILL | SIZE_EXPAND;
  static constexpr int SIZE_SHRINK_CENTER = 4;
  static constexpr int SIZE_SHRINK_END = 8;

  explicit Control(std::string name = {});
  ~Control() override;

  // --- rectangle ---
  Vec2 position() const { return position_; }  // in the parent control's space
  Vec2 size() const { return size_; }
  Rect2 rect() const { return {position_, size_}; }
  Vec2 global_position() const;
  Rect2 global_rect() const { return {global_position(), size_}; }
  // Moves and resizes by rewriting the offsets against the current anchors.
  void set_position(Vec2 p);
  void set_size(Vec2 s);
  void set_rect(const Rect2& r) {
    set_position(r.position());
    set_size(r.size());
  }
  // Anchors (fractions of the parent's size) and offsets (units) per side.
  void set_anchor(Side side, float anchor) { anchors_[static_cast<int>(side)] = anchor; }
  void set_offset(Side side, float offset) { offsets_[static_cast<int>(side)] = offset; }
  float anchor(Side side) const { return anchors_[static_cast<int>(side)]; }
  float offset(Side side) const { return offsets_[static_cast<int>(side)]; }
  // Anchors of the preset; offsets chosen to keep the current size (FULL_RECT: margin on all sides).
  void set_anchors_preset(Preset preset, float margin = 0);

  // --- sizes ---
  void set_custom_minimum_size(Vec2 s) { custom_minimum_size_ = s; }
  Vec2 custom_minimum_size() const { return custom_minimum_size_; }
  // The larger of the custom minimum and what the content needs.
  Vec2 combined_minimum_size() const { return max_size(custom_minimum_size_, minimum_size()); }
  int h_size_flags() const { return h_flags_; }
  int v_size_flags() const { return v_flags_; }
  void set_h_size_flags(int f) { h_flags_ = f; }
  void set_v_size_flags(int f) { v_flags_ = f; }
  float stretch_ratio() const { return stretch_ratio_; }
  void set_stretch_ratio(float r) { stretch_ratio_ = r > 0 ? r : 1; }
  // Children outside the rectangle are neither drawn nor hit.
  void set_clip_contents(bool on) { clip_contents_ = on; }
  bool clip_contents() const { return clip_contents_; }

  // --- look ---
  bool is_visible() const { return visible_; }
  void set_visible(bool v);
  void show() { set_visible(true); }
  void hide() { set_visible(false); }
  // Visible, and so are all its control ancestors.
  bool is_visible_in_tree() const;
  Color modulate() const { return modulate_; }
  void set_modulate(Color c) { modulate_ = c; }  // this control and its children
  Color self_modulate() const { return self_modulate_; }
  void set_self_modulate(Color c) { self_modulate_ = c; }  // this control only
  // The tint it draws with: every control ancestor's modulate, its own, and its self modulate.
  Color effective_modulate() const;
  const std::string& tooltip() const { return tooltip_; }
  void set_tooltip(std::string text) { tooltip_ = std::move(text); }

  // --- pointer ---
  MouseFilter mouse_filter() const { return mouse_filter_; }
  void set_mouse_filter(MouseFilter f) { mouse_filter_ = f; }
  // In global coordinates; the default is the rectangle.
  virtual bool has_point(Vec2 global) const { return global_rect().has_point(global); }
  bool is_hovered() const;
  // A drag that starts on this control stays with it (a scroll area must not take it over).
  virtual bool keeps_pointer_drag() const { return false; }
  // The Gui took the pointer away mid-press (a scroll area started dragging): forget the press.
  virtual void pointer_cancelled() {}

  // --- focus ---
  FocusMode focus_mode() const { return focus_mode_; }
  void set_focus_mode(FocusMode m);
  // Can be reached by focus navigation now: ALL, visible in the tree, enabled, processing.
  bool can_take_focus() const;
  void grab_focus();
  void release_focus();
  bool has_focus() const;
  // Explicit neighbours override the geometric search.
  void set_focus_neighbor(Side side, Control* c) { neighbors_[static_cast<int>(side)] = c; }
  Control* focus_neighbor(Side side) const { return neighbors_[static_cast<int>(side)].get(); }
  void set_focus_next(Control* c) { focus_next_ = c; }
  void set_focus_previous(Control* c) { focus_prev_ = c; }
  Control* focus_next() const { return focus_next_.get(); }
  Control* focus_previous() const { return focus_prev_.get(); }
  // A disabled control takes no focus and no pointer press; subclasses decide what else.
  virtual bool is_disabled() const { return false; }

  // --- layout ---
  Control* parent_control() const;
  // Lays out this control (from its anchors, when its parent is not a container) and everything
  // under it. The Gui does this for every top-level control each frame.
  void update_layout();
  // For containers: places a child and lays out its subtree.
  void set_rect_from_layout(const Rect2& r);
  // The nearest Gui of the tree, or nullptr.
  Gui* gui() const;

  // --- drawing ---
  // Draws this control and its visible children (the Gui calls it on each top-level control).
  void draw_tree(GuiPainter& painter);

  Signal<> mouse_entered;
  Signal<> mouse_exited;
  Signal<> focus_entered;
  Signal<> focus_exited;
  Signal<> resized;
  Signal<> visibility_changed;

  // Called by the Gui.
  virtual void gui_input(InputEvent& /*event*/) {}
  virtual void on_hover_changed(bool /*hovered*/) {}
  virtual void on_focus_changed(bool /*focused*/) {}
  // Whether the event is a press of the interface action (echo: also key repeats).
  bool is_action(const InputEvent& e, std::string_view action, bool echo = false) const;

 protected:
  // What the content needs; containers sum their children.
  virtual Vec2 minimum_size() const { return {}; }
  // Places the children; the default applies each child's anchors and offsets.
  virtual void layout_children();
  // Draws the control itself, before its children, in global coordinates.
  virtual void paint(GuiPainter& /*painter*/) {}
  // Draws over the children (focus frames).
  virtual void paint_over(GuiPainter& /*painter*/) {}
  void exit_tree() override;

  // Places a child inside `r` by its size flags: fill takes the whole span, otherwise the child
  // gets its minimum at the start, centre or end.
  static void fit_child_in_rect(Control* child, const Rect2& r);
  // Sets the rectangle without laying out the children (for controls that place themselves).
  void place_self(const Rect2& r);
  // Visible control children, in order.
  std::vector<Control*> layout_children_list() const;

 private:
  friend class Gui;
  void apply_anchors(Vec2 parent_size);
  void layout_subtree();

  Vec2 position_, size_;
  float anchors_[4] = {0, 0, 0, 0};
  float offsets_[4] = {0, 0, 0, 0};
  Vec2 custom_minimum_size_;
  int h_flags_ = SIZE_FILL, v_flags_ = SIZE_FILL;
  float stretch_ratio_ = 1;
  bool clip_contents_ = false;
  bool visible_ = true;
  Color modulate_ = colors::WHITE, self_modulate_ = colors::WHITE;
  std::string tooltip_;
  MouseFilter mouse_filter_ = MouseFilter::STOP;
  FocusMode focus_mode_ = FocusMode::NONE;
  ControlRef neighbors_[4];
  ControlRef focus_next_, focus_prev_;
};

}  // namespace eng
