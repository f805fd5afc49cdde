#pragma once
// A node that draws on the canvas: position, rotation, scale (negative mirrors), z order
// relative to its parent, visibility, a colour multiply inherited by its children (and one
// of its own), an optional material and blend mode, and custom drawing that is kept and
// replayed until queue_redraw() asks for it again.
#include <functional>

#include "engine/core/node.h"
#include "engine/render/canvas.h"

namespace eng {

class Node2D : public Node {
 public:
  explicit Node2D(std::string name = {});

  Vec2 position() const { return position_; }
  void set_position(Vec2 p) { position_ = p; }
  float rotation() const { return rotation_; }
  void set_rotation(float radians) { rotation_ = radians; }
  Vec2 scale() const { return scale_; }
  void set_scale(Vec2 s) { scale_ = s; }
  void set_scale(float s) { scale_ = {s, s}; }

  int z_index() const { return z_index_; }
  void set_z_index(int z) { z_index_ = z; }
  bool z_as_relative() const { return z_relative_; }
  void set_z_as_relative(bool r) { z_relative_ = r; }
  // z as drawn: the parents' z added while relative.
  int absolute_z() const;

  bool visible() const { return visible_; }
  void set_visible(bool v) { visible_ = v; }
  void show() { visible_ = true; }
  void hide() { visible_ = false; }
  bool is_visible_in_tree() const;

  // Inherited by children; self_modulate only tints this node's own drawing.
  const Color& modulate() const { return modulate_; }
  void set_modulate(const Color& c) { modulate_ = c; }
  const Color& self_modulate() const { return self_modulate_; }
  void set_self_modulate(const Color& c) { self_modulate_ = c; }

  const MaterialPtr& material() const { return material_; }
  void set_material(MaterialPtr m) { material_ = std::move(m); }
  BlendMode blend_mode() const { return blend_; }
  void set_blend_mode(BlendMode b) { blend_ = b; }

  Transform2D transform() const { return Transform2D::make(position_, rotation_, scale_); }
  // Up to the canvas layer (or the root): world units for the default layer.
  Transform2D global_transform() const;
  Vec2 global_position() const { return global_transform().origin; }
  void set_global_position(Vec2 p);
  Vec2 to_global(Vec2 local) const { return global_transform().xform(local); }
  Vec2 to_local(Vec2 global) const { return global_transform().inverse().xform(global); }

  // Custom drawing, in the node's own units: override draw() or set on_draw.
  virtual void draw(Canvas& /*canvas*/) {}
  std::function<void(Canvas&)> on_draw;
  void queue_redraw() { dirty_ = true; }
  bool redraw_pending() const { return dirty_; }

  // Called by the renderer with the canvas already set to this node's transform,
  // modulate and material. The default replays the custom drawing.
  virtual void draw_item(Canvas& canvas, float screen_scale);

 protected:
  void draw_custom(Canvas& canvas, float screen_scale);

 private:
  Vec2 position_;
  float rotation_ = 0;
  Vec2 scale_{1, 1};
  int z_index_ = 0;
  bool z_relative_ = true;
  bool visible_ = true;
  Color modulate_ = colors::WHITE;
  Color self_modulate_ = colors::WHITE;
  MaterialPtr material_;
  BlendMode blend_ = BlendMode::MIX;
  bool dirty_ = true;
  CanvasCommands commands_;
};

}  // namespace eng
