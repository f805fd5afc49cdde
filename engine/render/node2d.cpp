/*
 * World placement, z and visibility are worked out on each call by walking up the parents,
 * stopping at a canvas layer and passing over nodes that are not Node2D. Custom drawing is instead
 * captured once into commands_ and replayed until marked dirty.
 */
#include "engine/render/node2d.h"

#include "engine/render/canvas_layer.h"

namespace eng {

Node2D::Node2D(std::string name) : Node(std::move(name)) {}

int Node2D::absolute_z() const {
  int z = z_index_;
  if (!z_relative_) return z;
  for (Node* p = parent(); p; p = p->parent()) {
    if (dynamic_cast<CanvasLayer*>(p)) break;
    if (auto* n = dynamic_cast<Node2D*>(p)) {
      z += n->z_index_;
      // The parent's own z is added before stopping: z 2 under a non-relative parent of z 3 gives
      // 5, whatever lies above.
      if (!n->z_relative_) break;
    }
  }
  return z;
}

bool Node2D::is_visible_in_tree() const {
  if (!visible_) return false;
  for (Node* p = parent(); p; p = p->parent()) {
    if (auto* l = dynamic_cast<CanvasLayer*>(p)) return l->visible();
    if (auto* n = dynamic_cast<Node2D*>(p); n && !n->visible_) return false;
  }
  return true;
}

Transform2D Node2D::global_transform() const {
  Transform2D t = transform();
  for (Node* p = parent(); p; p = p->parent()) {
    if (dynamic_cast<CanvasLayer*>(p)) break;
    // The parent goes on the left so that it acts after the child's transform.
    if (auto* n = dynamic_cast<Node2D*>(p)) t = n->transform() * t;
  }
  return t;
}

void Node2D::set_global_position(Vec2 p) {
  Transform2D parent_t;
  for (Node* q = parent(); q; q = q->parent()) {
    if (dynamic_cast<CanvasLayer*>(q)) break;
    if (auto* n = dynamic_cast<Node2D*>(q)) parent_t = n->transform() * parent_t;
  }
  position_ = parent_t.inverse().xform(p);
}

void Node2D::draw_custom(Canvas& canvas, float screen_scale) {
  if (dirty_) {
    // Cleared before drawing, so a queue_redraw() made inside draw() survives and causes another
    // capture next time.
    dirty_ = false;
    canvas.begin_capture(&commands_, screen_scale);
    draw(canvas);
    if (on_draw) on_draw(canvas);
    canvas.end_capture();
  }
  if (!commands_.batches.empty() || !commands_.records.empty()) canvas.replay(commands_);
}

void Node2D::draw_item(Canvas& canvas, float screen_scale) { draw_custom(canvas, screen_scale); }

}  // namespace eng
