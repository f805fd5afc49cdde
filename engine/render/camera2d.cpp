/*
 * Builds the matrix from world to design canvas and inverts it to find which world rectangle is
 * visible.
 */
#include "engine/render/camera2d.h"

#include "engine/render/design_view.h"
#include "engine/render/renderer.h"

namespace eng {

Transform2D Camera2D::view_transform() const {
  Vec2 centre{DesignView::WIDTH * 0.5f, DesignView::HEIGHT * 0.5f};
  // A zoom of 0 counts as 1 on that axis, because view_rect() and screen_to_world() need an
  // invertible matrix.
  Vec2 z{zoom_.x != 0 ? zoom_.x : 1.0f, zoom_.y != 0 ? zoom_.y : 1.0f};
  // screen = (world - position) * zoom + centre + offset
  return Transform2D::translation(centre + offset_) * Transform2D::scaling(z) *
         Transform2D::translation(-global_position());
}

Rect2 Camera2D::view_rect() const {
  Transform2D inv = view_transform().inverse();
  return inv.xform_rect(visible_design_rect());
}

}  // namespace eng
