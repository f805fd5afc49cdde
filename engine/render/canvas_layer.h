#pragma once
// A numbered drawing layer: its subtree is drawn in design-canvas space with the layer's own
// transform (the camera does not move it), lowest layer first. The tree's default layer,
// where the camera applies, is 0.
#include "engine/core/node.h"
#include "engine/render/math2d.h"

namespace eng {

class CanvasLayer : public Node {
 public:
  explicit CanvasLayer(int layer = 1, std::string name = {}) : Node(std::move(name)), layer_(layer) {}

  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l; }
  bool visible() const { return visible_; }
  void set_visible(bool v) { visible_ = v; }

  Vec2 offset() const { return offset_; }
  void set_offset(Vec2 o) { offset_ = o; }
  float rotation() const { return rotation_; }
  void set_rotation(float r) { rotation_ = r; }
  Vec2 scale() const { return scale_; }
  void set_scale(Vec2 s) { scale_ = s; }
  Transform2D transform() const { return Transform2D::make(offset_, rotation_, scale_); }

 private:
  int layer_;
  bool visible_ = true;
  Vec2 offset_;
  float rotation_ = 0;
  Vec2 scale_{1, 1};
};

}  // namespace eng
