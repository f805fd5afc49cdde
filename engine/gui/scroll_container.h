#pragma once
// A vertical scroll area around one content child (usually a box). The content is as wide as the
// area (less the bar when it shows) and at least as tall. It scrolls with the wheel, by dragging
// the content or the bar with the mouse or a finger, and by following the keyboard focus: a
// control inside that takes the focus is scrolled into view. The offset is always clamped.
#include "engine/gui/container.h"

namespace eng {

class ScrollContainer : public Container {
 public:
  explicit ScrollContainer(std::string name = {});

  float scroll() const { return scroll_; }
  void set_scroll(float v);
  float max_scroll() const;
  // Scrolls the least amount that shows `c` (a descendant) whole, or its top when it is taller
  // than the area; also applied again after the next layout, for controls not yet placed.
  void ensure_control_visible(Control* c);
  Control* content() const;

  void set_follow_focus(bool on) { follow_focus_ = on; }
  bool follow_focus() const { return follow_focus_; }
  void set_wheel_step(float units) { wheel_step_ = units; }
  void set_drag_enabled(bool on) { drag_enabled_ = on; }
  bool drag_enabled() const { return drag_enabled_; }
  void set_bar_styles(const StyleBox& track, const StyleBox& grabber) {
    bar_track_ = track;
    bar_grabber_ = grabber;
  }
  void set_bar_width(float w) { bar_width_ = w; }
  bool bar_visible() const;
  // Space kept between the focused control and the area's edges when following the focus.
  void set_follow_margin(float m) { follow_margin_ = m; }

  // A press at `press_pos` that moved too far for its control becomes a drag of the content.
  void begin_drag(Vec2 press_pos);
  bool dragging() const { return drag_ != Drag::NONE; }

  void gui_input(InputEvent& e) override;
  void pointer_cancelled() override { drag_ = Drag::NONE; }

 protected:
  Vec2 minimum_size() const override;
  void layout_children() override;
  void paint_over(GuiPainter& painter) override;

 private:
  enum class Drag { NONE, CONTENT, BAR };
  float content_height() const;
  Rect2 grabber_rect() const;  // global
  void place_content();
  bool apply_follow(Control* c);

  float scroll_ = 0;
  bool follow_focus_ = true;
  bool drag_enabled_ = true;
  float wheel_step_ = 90;
  float bar_width_ = 10;
  float follow_margin_ = 8;
  StyleBox bar_track_, bar_grabber_;
  Drag drag_ = Drag::NONE;
  float drag_start_y_ = 0, drag_start_scroll_ = 0;
  ControlRef pending_follow_;
};

}  // namespace eng
