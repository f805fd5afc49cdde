/*
 * Turns pointer and keyboard input into a stepped value and draws a bar from it. A pointer's x
 * goes through value_at() to a raw value, set_value() snaps it and emits on a change, and paint()
 * maps the result back to pixels through ratio() and grabber_center(). Both mappings share
 * travel_radius(), so they stay inverses apart from the snapping. ProgressBar takes no pointer
 * input: it stores its value as given and clamps it on reading.
 */
#include "engine/gui/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/gui/gui.h"
#include "engine/gui/text_measure.h"

namespace eng {

Slider::Slider(std::string name) : Control(std::move(name)) {
  set_focus_mode(FocusMode::ALL);
  set_mouse_filter(MouseFilter::STOP);
}

void Slider::set_range(double lo, double hi, double step) {
  // The negated test also catches a NaN hi; either way the range shrinks to the single value lo,
  // which keeps std::clamp's bounds in order.
  if (!(hi >= lo)) hi = lo;
  min_ = lo;
  max_ = hi;
  step_ = step > 0 ? step : 0;
  // Fits the old value to the new range silently: value_changed is not emitted here.
  value_ = snap(value_);
}

double Slider::snap(double v) const {
  if (!std::isfinite(v)) v = min_;
  v = std::clamp(v, min_, max_);
  if (step_ > 0) {
    // Steps count from min_, not from zero: with min 1 and step 2, 4.2 gives n = 2 and the value
    // 5.
    double n = std::round((v - min_) / step_);
    v = min_ + n * step_;
    // Clean the binary fraction so 0.1 × 8 reads back as 0.8.
    v = std::round(v * 1e9) / 1e9;
    // Rounding can step past the end: over 0 to 1 with step 0.6, 1 becomes 1.2 and is brought back
    // to 1.
    v = std::clamp(v, min_, max_);
  }
  return v;
}

void Slider::set_value(double v) {
  double s = snap(v);
  // Compared after snapping, so a drag within one step emits nothing.
  if (s == value_) return;
  value_ = s;
  value_changed.emit(value_);
}

void Slider::set_value_no_signal(double v) { value_ = snap(v); }

double Slider::ratio() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0; }

void Slider::set_disabled(bool d) {
  disabled_ = d;
  if (d) {
    dragging_ = false;
    release_focus();
  }
}

bool Slider::highlighted() const { return !disabled_ && (is_hovered() || has_focus() || dragging_); }

const Slider::Grabber& Slider::current_grabber() const {
  if (disabled_) return grabber_disabled_;
  return highlighted() ? grabber_highlight_ : grabber_;
}

float Slider::travel_radius() const {
  // The largest of the three looks counts, so a change of look never shifts the grabber's centre
  // or the value under the pointer.
  return std::max({grabber_.diameter, grabber_highlight_.diameter, grabber_disabled_.diameter}) / 2;
}

Vec2 Slider::grabber_center() const {
  Rect2 r = global_rect();
  float rad = travel_radius();
  float travel = std::max(0.0f, r.w - 2 * rad);
  return {r.x + rad + static_cast<float>(ratio()) * travel, r.y + r.h / 2};
}

// Inverse of grabber_center(): at width 236 and radius 18 the travel is 200, so 118 pixels from
// the left gives t = 0.5.
double Slider::value_at(float global_x) const {
  Rect2 r = global_rect();
  float rad = travel_radius();
  float travel = r.w - 2 * rad;
  if (travel <= 0) return min_;
  double t = std::clamp((global_x - r.x - rad) / travel, 0.0f, 1.0f);
  return min_ + t * (max_ - min_);
}

void Slider::gui_input(InputEvent& e) {
  if (is_pointer_press(e)) {
    e.handled = true;
    if (disabled_) return;
    // The drag is open before the first value_changed, so its listeners run after those of
    // drag_started.
    dragging_ = true;
    drag_started.emit();
    set_value(value_at(e.x));
    return;
  }
  if (is_pointer_motion(e)) {
    if (dragging_) {
      set_value(value_at(e.x));
      e.handled = true;
    }
    return;
  }
  if (is_pointer_release(e)) {
    if (dragging_) {
      dragging_ = false;
      drag_ended.emit();
    }
    e.handled = true;
    return;
  }
  if (!has_focus() || disabled_) return;
  // Without a step, a key press moves a twentieth of the range.
  double unit = step_ > 0 ? step_ : (max_ - min_) / 20;
  if (is_action(e, "ui_left", true)) {
    set_value(value_ - unit);
    e.handled = true;
  } else if (is_action(e, "ui_right", true)) {
    set_value(value_ + unit);
    e.handled = true;
  } else if (is_action(e, "ui_home")) {
    set_value(min_);
    e.handled = true;
  } else if (is_action(e, "ui_end")) {
    set_value(max_);
    e.handled = true;
  }
}

Vec2 Slider::minimum_size() const {
  float d = 2 * travel_radius();
  return {d * 2, std::max(d, track_height_)};
}

void Slider::paint(GuiPainter& painter) {
  Rect2 r = global_rect();
  float th = track_height_;
  Rect2 track{r.x, r.y + std::floor((r.h - th) / 2), r.w, th};
  painter.style_box(track, track_);
  Vec2 c = grabber_center();
  // Ends under the grabber's centre, so even at min_ it is one travel radius wide.
  Rect2 fill{track.x, track.y, c.x - track.x, th};
  if (fill.w > 0) painter.style_box(fill, highlighted() ? fill_highlight_ : fill_);
  const Grabber& g = current_grabber();
  if (g.image.valid()) {
    float d = g.diameter;
    painter.image(g.image, {c.x - d / 2, c.y - d / 2, d, d},
                  {0, 0, static_cast<float>(g.image.width), static_cast<float>(g.image.height)}, colors::WHITE);
  } else {
    painter.circle(c, g.diameter / 2, g.color);
  }
}

void Slider::paint_over(GuiPainter& painter) {
  if (has_focus() && focus_style_.draws_anything()) painter.style_box(global_rect(), focus_style_);
}

ProgressBar::ProgressBar(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::IGNORE); }

double ProgressBar::ratio() const {
  if (!(max_ > min_) || !std::isfinite(value_)) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

std::string ProgressBar::percentage_text() const {
  char buf[16];
  // Rounds down, so 100 % shows only when the bar is full; 0.999 reads 99 %.
  std::snprintf(buf, sizeof buf, "%d %%", static_cast<int>(std::floor(ratio() * 100)));
  return buf;
}

Vec2 ProgressBar::minimum_size() const {
  Vec2 m = bg_.margin_size();
  if (show_percentage_) m.y = std::max(m.y, TextMeasure::current().line_height(font_size_));
  return m;
}

void ProgressBar::paint(GuiPainter& painter) {
  Rect2 r = global_rect();
  painter.style_box(r, bg_);
  Rect2 inner = bg_.content_rect(r);
  float w = std::round(inner.w * static_cast<float>(ratio()));
  if (w > 0) painter.style_box({inner.x, inner.y, w, inner.h}, fill_);
  if (show_percentage_) {
    const TextMeasure& m = TextMeasure::current();
    std::string t = percentage_text();
    float tw = m.width(t, font_size_);
    float lh = m.line_height(font_size_);
    painter.text({r.x + std::floor((r.w - tw) / 2), r.y + std::floor((r.h - lh) / 2) + m.ascent(font_size_)}, t,
                 font_size_, font_color_);
  }
}

}  // namespace eng
