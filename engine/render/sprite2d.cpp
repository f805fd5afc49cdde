/*
 * Turns a frame number into a cell of the texture, or of its region, and draws it; rect (where it
 * goes) and source_rect (what is read) both take their size from cell_size.
 */
#include "engine/render/sprite2d.h"

#include <algorithm>

namespace eng {

void Sprite2D::set_frames(int h, int v) {
  // Bounded so that the frame count always fits an int (grids may come from outside data).
  hframes_ = std::clamp(h, 1, MAX_FRAMES_PER_SIDE);
  vframes_ = std::clamp(v, 1, MAX_FRAMES_PER_SIDE);
  set_frame(frame_);
}

void Sprite2D::set_frame(int f) { frame_ = std::clamp(f, 0, frame_count() - 1); }

Vec2 Sprite2D::cell_size() const {
  if (!texture_) return {};
  Vec2 full = region_enabled_ ? region_.size() : texture_->size();
  return {full.x / static_cast<float>(hframes_), full.y / static_cast<float>(vframes_)};
}

Rect2 Sprite2D::rect() const {
  Vec2 cs = cell_size();
  Vec2 tl = offset_;
  if (centered_) tl -= cs * 0.5f;
  return {tl, cs};
}

Rect2 Sprite2D::source_rect() const {
  Vec2 cs = cell_size();
  Vec2 base = region_enabled_ ? region_.position() : Vec2{};
  // With 4 columns, frame 6 is column 2, row 1; cells of 32 x 32 then start at (64, 32).
  int col = frame_ % hframes_, row = frame_ / hframes_;
  return {base.x + cs.x * static_cast<float>(col), base.y + cs.y * static_cast<float>(row), cs.x, cs.y};
}

void Sprite2D::draw_item(Canvas& canvas, float screen_scale) {
  // Without a texture this is skipped, but draw_custom still runs.
  if (texture_) canvas.draw_texture_region(texture_, rect(), source_rect(), colors::WHITE, flip_h_, flip_v_);
  draw_custom(canvas, screen_scale);
}

}  // namespace eng
