#pragma once
// The 1920 x 1080 design canvas on a window of any size: letterboxed ("keep"), or widened
// or heightened to the window's shape ("expand", the extra shared on both sides so the
// design rectangle stays centred).
#include "engine/render/math2d.h"

namespace eng {

class DesignView {
 public:
  enum class Mode { KEEP, EXPAND };
  static constexpr float WIDTH = 1920, HEIGHT = 1080;

  // Window size in points (pointer coordinates) and in pixels (the drawable).
  void set_window(int width, int height, int pixel_width = 0, int pixel_height = 0);
  void set_mode(Mode m) { mode_ = m; }
  Mode mode() const { return mode_; }

  // The design rectangle that is visible: (0, 0, 1920, 1080) when keeping, larger when
  // expanding (its origin may be negative).
  Rect2 visible_rect() const;
  // The part of the window that shows it, in pixels from the top-left.
  Rect2 viewport_pixels() const;
  // Window pixels per design unit.
  float pixel_scale() const;

  // Pointer position in window points to design units, and back.
  Vec2 to_design(Vec2 window_point) const;
  Vec2 to_window(Vec2 design_point) const;

  int window_width() const { return w_; }
  int window_height() const { return h_; }
  int pixel_width() const { return pw_; }
  int pixel_height() const { return ph_; }

 private:
  Rect2 viewport_points() const;
  Mode mode_ = Mode::KEEP;
  int w_ = 1920, h_ = 1080, pw_ = 1920, ph_ = 1080;
};

}  // namespace eng
