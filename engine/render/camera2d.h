#pragma once
// The view of the default layer: the camera's global position is shown at the centre of the
// design canvas; zoom 1 shows 1920 x 1080 world units, a larger zoom shows less.
#include "engine/render/node2d.h"

namespace eng {

class Camera2D : public Node2D {
 public:
  explicit Camera2D(std::string name = {}) : Node2D(std::move(name)) {}

  // The first enabled camera marked current wins, else the first enabled one.
  bool enabled() const { return enabled_; }
  void set_enabled(bool e) { enabled_ = e; }
  bool is_current() const { return current_; }
  void make_current() { current_ = true; }

  Vec2 zoom() const { return zoom_; }
  void set_zoom(Vec2 z) { zoom_ = z; }
  void set_zoom(float z) { zoom_ = {z, z}; }
  // Shifts the view in screen units (shake, kicks).
  Vec2 offset() const { return offset_; }
  void set_offset(Vec2 o) { offset_ = o; }

  // World to design-canvas transform.
  Transform2D view_transform() const;
  Vec2 world_to_screen(Vec2 world) const { return view_transform().xform(world); }
  Vec2 screen_to_world(Vec2 screen) const { return view_transform().inverse().xform(screen); }
  // The world rectangle on screen (the visible design rectangle seen through the camera).
  Rect2 view_rect() const;

 private:
  bool enabled_ = true;
  bool current_ = false;
  Vec2 zoom_{1, 1};
  Vec2 offset_;
};

}  // namespace eng
