/*
 * Maps between window points, window pixels and design units. Both modes scale by the smaller axis
 * ratio, so the whole design rectangle fits; KEEP then shrinks the viewport while EXPAND enlarges
 * the visible rectangle. Pointer conversion and pixel scale both derive from that same pair of
 * rectangles, so the two must change together.
 */
#include "engine/render/design_view.h"

#include <algorithm>

namespace eng {

// The minimum of 1 keeps later divisions away from zero. Without a pixel size, one point counts as
// one pixel.
void DesignView::set_window(int width, int height, int pixel_width, int pixel_height) {
  w_ = std::max(1, width);
  h_ = std::max(1, height);
  pw_ = pixel_width > 0 ? pixel_width : w_;
  ph_ = pixel_height > 0 ? pixel_height : h_;
}

Rect2 DesignView::visible_rect() const {
  if (mode_ == Mode::KEEP) return {0, 0, WIDTH, HEIGHT};
  // A 2400 x 1080 window gives s = min(1.25, 1) = 1, so 2400 units are visible, starting at x =
  // -240.
  float s = std::min(static_cast<float>(w_) / WIDTH, static_cast<float>(h_) / HEIGHT);
  float vw = static_cast<float>(w_) / s, vh = static_cast<float>(h_) / s;
  return {(WIDTH - vw) * 0.5f, (HEIGHT - vh) * 0.5f, vw, vh};
}

Rect2 DesignView::viewport_points() const {
  if (mode_ == Mode::EXPAND) return {0, 0, static_cast<float>(w_), static_cast<float>(h_)};
  float s = std::min(static_cast<float>(w_) / WIDTH, static_cast<float>(h_) / HEIGHT);
  float vw = WIDTH * s, vh = HEIGHT * s;
  return {(static_cast<float>(w_) - vw) * 0.5f, (static_cast<float>(h_) - vh) * 0.5f, vw, vh};
}

Rect2 DesignView::viewport_pixels() const {
  Rect2 p = viewport_points();
  float kx = static_cast<float>(pw_) / static_cast<float>(w_), ky = static_cast<float>(ph_) / static_cast<float>(h_);
  // Whole pixels, so the letterbox bars stay crisp.
  float x = static_cast<float>(static_cast<int>(p.x * kx + 0.5f)), y = static_cast<float>(static_cast<int>(p.y * ky + 0.5f));
  // Edges are rounded, not sizes, so the far edge carries no error from rounding x.
  float r = static_cast<float>(static_cast<int>(p.right() * kx + 0.5f)),
        b = static_cast<float>(static_cast<int>(p.bottom() * ky + 0.5f));
  return {x, y, r - x, b - y};
}

float DesignView::pixel_scale() const {
  Rect2 vp = viewport_pixels();
  return vp.w / visible_rect().w;
}

Vec2 DesignView::to_design(Vec2 p) const {
  Rect2 vp = viewport_points(), vis = visible_rect();
  return {vis.x + (p.x - vp.x) * vis.w / vp.w, vis.y + (p.y - vp.y) * vis.h / vp.h};
}

Vec2 DesignView::to_window(Vec2 d) const {
  Rect2 vp = viewport_points(), vis = visible_rect();
  return {vp.x + (d.x - vis.x) * vp.w / vis.w, vp.y + (d.y - vis.y) * vp.h / vis.h};
}

}  // namespace eng
