#pragma once
// A flat panel style: fill, border, rounded corners, content margins and an optional shadow.
// Plain data; controls draw it through the painter.
#include "engine/gui/gui_types.h"

namespace eng {

struct StyleBox {
  Color bg = colors::TRANSPARENT;
  Color border = colors::TRANSPARENT;
  int border_width = 0;   // on all four sides
  int corner_radius = 0;  // on all four corners
  // Space between the edge and the content; below 0 means the default: the border width.
  float margin_left = -1, margin_top = -1, margin_right = -1, margin_bottom = -1;
  Color shadow = colors::TRANSPARENT;
  int shadow_size = 0;  // how far the soft shadow spreads around the box
  Vec2 shadow_offset;

  // The kit's flat box: margin above 0 sets all four margins, otherwise the defaults stay.
  static StyleBox flat(Color bg, Color border, int width = 2, int radius = 12, float margin = 0);
  // Draws nothing and adds no margin.
  static StyleBox none() {
    StyleBox s;
    s.set_margins(0);
    return s;
  }

  void set_margins(float m) { margin_left = margin_top = margin_right = margin_bottom = m; }
  void set_margins(float horizontal, float vertical) {
    margin_left = margin_right = horizontal;
    margin_top = margin_bottom = vertical;
  }
  float left() const { return margin_left >= 0 ? margin_left : static_cast<float>(border_width); }
  float top() const { return margin_top >= 0 ? margin_top : static_cast<float>(border_width); }
  float right() const { return margin_right >= 0 ? margin_right : static_cast<float>(border_width); }
  float bottom() const { return margin_bottom >= 0 ? margin_bottom : static_cast<float>(border_width); }
  Vec2 margin_size() const { return {left() + right(), top() + bottom()}; }
  Rect2 content_rect(const Rect2& r) const {
    return {r.x + left(), r.y + top(), std::max(0.0f, r.w - left() - right()), std::max(0.0f, r.h - top() - bottom())};
  }
  bool draws_anything() const {
    return bg.a > 0 || (border_width > 0 && border.a > 0) || (shadow_size > 0 && shadow.a > 0);
  }
  bool operator==(const StyleBox&) const = default;
};

inline StyleBox StyleBox::flat(Color bg, Color border, int width, int radius, float margin) {
  StyleBox s;
  s.bg = bg;
  s.border = border;
  s.border_width = width;
  s.corner_radius = radius;
  if (margin > 0) s.set_margins(margin);
  return s;
}

}  // namespace eng
