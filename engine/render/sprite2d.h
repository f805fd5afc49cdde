#pragma once
// One cell of a sprite sheet (hframes x vframes, frames numbered row by row), or a region of
// a picture. The offset is in the sprite's own units, so it is scaled with it.
#include "engine/render/node2d.h"

namespace eng {

class Sprite2D : public Node2D {
 public:
  explicit Sprite2D(std::string name = {}) : Node2D(std::move(name)) {}

  const TexturePtr& texture() const { return texture_; }
  void set_texture(TexturePtr t) { texture_ = std::move(t); }

  int hframes() const { return hframes_; }
  int vframes() const { return vframes_; }
  static constexpr int MAX_FRAMES_PER_SIDE = 4096;
  // 1 to MAX_FRAMES_PER_SIDE each; the frame is clamped into the new grid.
  void set_frames(int h, int v);
  void set_hframes(int h) { set_frames(h, vframes_); }
  void set_vframes(int v) { set_frames(hframes_, v); }
  int frame() const { return frame_; }
  // Clamped into 0 .. hframes * vframes - 1.
  void set_frame(int f);
  int frame_count() const { return hframes_ * vframes_; }

  Vec2 offset() const { return offset_; }
  void set_offset(Vec2 o) { offset_ = o; }
  bool centered() const { return centered_; }
  void set_centered(bool c) { centered_ = c; }
  bool flip_h() const { return flip_h_; }
  void set_flip_h(bool f) { flip_h_ = f; }
  bool flip_v() const { return flip_v_; }
  void set_flip_v(bool f) { flip_v_ = f; }

  // Draw only this part of the picture (the grid then divides the region).
  void set_region(const Rect2& r) {
    region_ = r;
    region_enabled_ = true;
  }
  void clear_region() { region_enabled_ = false; }

  // Size of one cell in texture pixels.
  Vec2 cell_size() const;
  // The drawn rectangle in the sprite's own units (before its transform).
  Rect2 rect() const;
  // The source rectangle of the current frame in texture pixels.
  Rect2 source_rect() const;

  void draw_item(Canvas& canvas, float screen_scale) override;

 private:
  TexturePtr texture_;
  int hframes_ = 1, vframes_ = 1, frame_ = 0;
  Vec2 offset_;
  bool centered_ = true;
  bool flip_h_ = false, flip_v_ = false;
  bool region_enabled_ = false;
  Rect2 region_;
};

}  // namespace eng
