#pragma once
// A horizontal slider over [min, max] in steps: a styled track, the filled part up to the
// grabber, and a round grabber (a disc, or an image) with highlighted and disabled looks. The
// pointer sets the value where it presses and drags; with the focus, ui_left and ui_right move
// it by one step (ui_home and ui_end to the ends).
#include "engine/gui/control.h"

namespace eng {

class Slider : public Control {
 public:
  struct Grabber {
    float diameter = 32;
    Color color = colors::WHITE;
    GuiImage image;  // drawn instead of the disc when valid
  };

  explicit Slider(std::string name = {});

  double min_value() const { return min_; }
  double max_value() const { return max_; }
  double step() const { return step_; }
  double value() const { return value_; }
  void set_range(double lo, double hi, double step);
  // Snapped to the step and clamped; emits value_changed when it changes.
  void set_value(double v);
  void set_value_no_signal(double v);
  double ratio() const;

  bool is_disabled() const override { return disabled_; }
  void set_disabled(bool d);
  // Highlighted while hovered, focused or dragged.
  bool highlighted() const;

  void set_track_style(const StyleBox& s) { track_ = s; }
  void set_fill_style(const StyleBox& normal, const StyleBox& highlighted) {
    fill_ = normal;
    fill_highlight_ = highlighted;
  }
  void set_grabbers(const Grabber& normal, const Grabber& highlighted, const Grabber& disabled) {
    grabber_ = normal;
    grabber_highlight_ = highlighted;
    grabber_disabled_ = disabled;
  }
  void set_focus_style(const StyleBox& s) { focus_style_ = s; }
  void set_track_height(float h) { track_height_ = h; }
  const Grabber& current_grabber() const;
  // The grabber's centre for a value, in global coordinates.
  Vec2 grabber_center() const;

  Signal<double> value_changed;
  Signal<> drag_started;
  Signal<> drag_ended;

  void gui_input(InputEvent& e) override;
  bool keeps_pointer_drag() const override { return true; }
  void pointer_cancelled() override { dragging_ = false; }

 protected:
  Vec2 minimum_size() const override;
  void paint(GuiPainter& painter) override;
  void paint_over(GuiPainter& painter) override;

 private:
  double snap(double v) const;
  double value_at(float global_x) const;
  float travel_radius() const;

  double min_ = 0, max_ = 1, step_ = 0.05, value_ = 0;
  bool disabled_ = false;
  bool dragging_ = false;
  float track_height_ = 16;
  StyleBox track_ = StyleBox::flat({0.12f, 0.1f, 0.24f}, {1, 1, 1, 0.3f}, 2, 8);
  StyleBox fill_ = StyleBox::flat({1, 0.82f, 0.32f}, colors::TRANSPARENT, 0, 8);
  StyleBox fill_highlight_ = StyleBox::flat({1, 0.95f, 0.7f}, colors::TRANSPARENT, 0, 8);
  StyleBox focus_style_ = StyleBox::none();
  Grabber grabber_{32, {1, 0.95f, 0.7f}, {}}, grabber_highlight_{36, colors::WHITE, {}},
      grabber_disabled_{32, {0.5f, 0.5f, 0.5f}, {}};
};

// A bar filled in proportion of a value in [min, max], optionally with "%d %" over it.
class ProgressBar : public Control {
 public:
  explicit ProgressBar(std::string name = {});
  void set_range(double lo, double hi) {
    min_ = lo;
    max_ = hi;
  }
  void set_value(double v) { value_ = v; }
  double value() const { return value_; }
  // 0 to 1, clamped.
  double ratio() const;
  void set_styles(const StyleBox& background, const StyleBox& fill) {
    bg_ = background;
    fill_ = fill;
  }
  void set_show_percentage(bool on, int size = 24, Color color = colors::WHITE) {
    show_percentage_ = on;
    font_size_ = size;
    font_color_ = color;
  }
  std::string percentage_text() const;

 protected:
  Vec2 minimum_size() const override;
  void paint(GuiPainter& painter) override;

 private:
  double min_ = 0, max_ = 100, value_ = 0;
  StyleBox bg_ = StyleBox::flat({0.05f, 0.05f, 0.1f, 0.8f}, {1, 1, 1, 0.2f}, 2, 8);
  StyleBox fill_ = StyleBox::flat({1, 0.82f, 0.32f}, colors::TRANSPARENT, 0, 8);
  bool show_percentage_ = false;
  int font_size_ = 24;
  Color font_color_ = colors::WHITE;
};

}  // namespace eng
