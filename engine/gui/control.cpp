/*
 * Maintains each control's rectangle, focus, visibility and tint, and walks the control tree to
 * lay it out and draw it. Layout runs from the top down: a control's own rectangle is settled
 * first, then the virtual layout_children places its children, which do the same for theirs.
 * Positions are relative to the parent control. The walks follow direct control links only, so a
 * plain node between two controls makes the lower one top-level.
 */
#include "engine/gui/control.h"

#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/gui/container.h"
#include "engine/gui/gui.h"

namespace eng {

ControlRef::ControlRef(Control* c) : ptr_(c) {
  if (c) token_ = c->track_token();
}

// The token decides whether the pointer may be handed out; the pointer itself is never
// dereferenced here, as its control may be gone.
Control* ControlRef::get() const { return ptr_ && token_alive(token_) ? ptr_ : nullptr; }

Control* ControlRef::get_even_if_queued() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }

Control::Control(std::string name) : Node(std::move(name)) {}

Control::~Control() = default;

Control* Control::parent_control() const { return dynamic_cast<Control*>(parent()); }

Vec2 Control::global_position() const {
  Vec2 p = position_;
  for (Control* c = parent_control(); c; c = c->parent_control()) p += c->position_;
  return p;
}

// Opposite offsets shift by the same amount, so the next layout keeps both the move and the size.
// Moving x from 10 to 25 adds 15 to the left and right offsets.
void Control::set_position(Vec2 p) {
  Vec2 delta = p - position_;
  offsets_[0] += delta.x;
  offsets_[2] += delta.x;
  offsets_[1] += delta.y;
  offsets_[3] += delta.y;
  position_ = p;
}

// Changes only the right and bottom offsets, which keeps the top-left corner in place.
void Control::set_size(Vec2 s) {
  Vec2 delta = s - size_;
  offsets_[2] += delta.x;
  offsets_[3] += delta.y;
  if (!(size_ == s)) {
    size_ = s;
    resized.emit();
  }
}

// Offsets count from the anchored edge, so those at the right or bottom edge are negative:
// BOTTOM_WIDE with height 40 and margin 8 gives -48 and -8. TOP_LEFT and CENTER ignore the margin.
// The position and size themselves change only at the next layout.
void Control::set_anchors_preset(Preset preset, float margin) {
  Vec2 s = size_;
  auto set = [&](float l, float t, float r, float b) {
    anchors_[0] = l;
    anchors_[1] = t;
    anchors_[2] = r;
    anchors_[3] = b;
  };
  switch (preset) {
    case Preset::TOP_LEFT:
      set(0, 0, 0, 0);
      offsets_[0] = position_.x;
      offsets_[1] = position_.y;
      offsets_[2] = position_.x + s.x;
      offsets_[3] = position_.y + s.y;
      break;
    case Preset::FULL_RECT:
      set(0, 0, 1, 1);
      offsets_[0] = offsets_[1] = margin;
      offsets_[2] = offsets_[3] = -margin;
      break;
    case Preset::CENTER:
      set(0.5f, 0.5f, 0.5f, 0.5f);
      offsets_[0] = -s.x / 2;
      offsets_[1] = -s.y / 2;
      offsets_[2] = s.x / 2;
      offsets_[3] = s.y / 2;
      break;
    case Preset::TOP_WIDE:
      set(0, 0, 1, 0);
      offsets_[0] = margin;
      offsets_[2] = -margin;
      offsets_[1] = margin;
      offsets_[3] = margin + s.y;
      break;
    case Preset::BOTTOM_WIDE:
      set(0, 1, 1, 1);
      offsets_[0] = margin;
      offsets_[2] = -margin;
      offsets_[1] = -margin - s.y;
      offsets_[3] = -margin;
      break;
    case Preset::LEFT_WIDE:
      set(0, 0, 0, 1);
      offsets_[0] = margin;
      offsets_[2] = margin + s.x;
      offsets_[1] = margin;
      offsets_[3] = -margin;
      break;
    case Preset::RIGHT_WIDE:
      set(1, 0, 1, 1);
      offsets_[0] = -margin - s.x;
      offsets_[2] = -margin;
      offsets_[1] = margin;
      offsets_[3] = -margin;
      break;
  }
}

void Control::set_visible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  if (!v) {
    if (Gui* g = gui()) {
      Control* f = g->focus_owner();
      // Focus must not stay inside a hidden subtree, and it is cleared before visibility_changed
      // is emitted.
      if (f && (f == this || is_ancestor_of(f))) g->set_focus(nullptr);
    }
  }
  visibility_changed.emit();
}

bool Control::is_visible_in_tree() const {
  for (const Control* c = this; c; c = c->parent_control())
    if (!c->visible_) return false;
  return true;
}

Color Control::effective_modulate() const {
  Color m = modulate_ * self_modulate_;
  // Ancestors add only their modulate, because a self modulate does not pass down to children.
  for (Control* c = parent_control(); c; c = c->parent_control()) m = m * c->modulate_;
  return m;
}

bool Control::is_hovered() const {
  Gui* g = gui();
  return g && g->hovered() == this;
}

void Control::set_focus_mode(FocusMode m) {
  focus_mode_ = m;
  if (m == FocusMode::NONE && has_focus()) release_focus();
}

bool Control::can_take_focus() const {
  return focus_mode_ == FocusMode::ALL && is_inside_tree() && is_visible_in_tree() && !is_disabled() &&
         can_process();
}

// Looser than can_take_focus: CLICK mode is enough, and visibility is not tested here.
void Control::grab_focus() {
  if (focus_mode_ == FocusMode::NONE || is_disabled()) return;
  if (Gui* g = gui()) g->set_focus(this);
}

void Control::release_focus() {
  if (!has_focus()) return;
  if (Gui* g = gui()) g->set_focus(nullptr);
}

bool Control::has_focus() const {
  Gui* g = gui();
  return g && g->focus_owner() == this;
}

Gui* Control::gui() const { return tree() ? Gui::of(tree()) : nullptr; }

bool Control::is_action(const InputEvent& e, std::string_view action, bool echo) const {
  if (Gui* g = gui()) return g->is_action(e, action, echo);
  // Without a Gui the default bindings decide, and axis motion never counts as a press.
  ActionMatch m = default_ui_action_match(e, action);
  return m.matches && e.type != InputEvent::Type::JOY_AXIS && e.pressed && (echo || !e.repeat);
}

void Control::exit_tree() {
  // gui() finds the Gui through the tree, so this works only while the node still reports one.
  if (Gui* g = gui()) g->forget(this);
}

std::vector<Control*> Control::layout_children_list() const {
  std::vector<Control*> out;
  for (auto& ch : children())
    if (auto* c = dynamic_cast<Control*>(ch.get()); c && c->visible_ && !c->is_queued_for_deletion()) out.push_back(c);
  return out;
}

void Control::apply_anchors(Vec2 parent_size) {
  // Each edge is its anchor times the parent's size plus its offset: anchor 1 and offset -10 in a
  // width of 200 give 190.
  float l = anchors_[0] * parent_size.x + offsets_[0];
  float t = anchors_[1] * parent_size.y + offsets_[1];
  float r = anchors_[2] * parent_size.x + offsets_[2];
  float b = anchors_[3] * parent_size.y + offsets_[3];
  Vec2 min = combined_minimum_size();
  // Too small for its content: grow toward the side its anchors leave free (centred ones both ways).
  float w = r - l, h = b - t;
  if (w < min.x) {
    // For 40 wide with a minimum of 60, a centred control moves left by 10 and a right-anchored
    // one by 20. Other anchors keep the left edge and grow rightward.
    float grow = min.x - w;
    if (anchors_[0] == anchors_[2] && anchors_[0] == 0.5f)
      l -= grow / 2;
    else if (anchors_[0] == 1 && anchors_[2] == 1)
      l -= grow;
    w = min.x;
  }
  if (h < min.y) {
    float grow = min.y - h;
    if (anchors_[1] == anchors_[3] && anchors_[1] == 0.5f)
      t -= grow / 2;
    else if (anchors_[1] == 1 && anchors_[3] == 1)
      t -= grow;
    h = min.y;
  }
  position_ = {l, t};
  Vec2 s{w, h};
  if (!(s == size_)) {
    size_ = s;
    // Handlers run before the children are laid out, so they see the new size with the old child
    // rectangles.
    resized.emit();
  }
}

void Control::layout_children() {
  for (Control* c : layout_children_list()) {
    c->apply_anchors(size_);
    c->layout_subtree();
  }
}

void Control::layout_subtree() { layout_children(); }

// Unlike set_position and set_size, leaves the offsets alone, so a rectangle assigned by layout
// does not overwrite them.
void Control::place_self(const Rect2& r) {
  position_ = r.position();
  if (!(r.size() == size_)) {
    size_ = r.size();
    resized.emit();
  }
}

void Control::set_rect_from_layout(const Rect2& r) {
  place_self(r);
  layout_subtree();
}

void Control::update_layout() {
  Control* p = parent_control();
  if (!p) {
    Rect2 vp = gui() ? gui()->viewport_rect() : Rect2{0, 0, 1920, 1080};
    apply_anchors(vp.size());
    // No parent control supplies the viewport's origin, so it is added here. It does not pile up
    // over frames, since apply_anchors sets the position afresh.
    position_ += vp.position();
  } else if (!dynamic_cast<Container*>(p)) {
    apply_anchors(p->size());
  }
  // Under a container the control keeps the rectangle it was given, and only its subtree is laid
  // out again.
  layout_subtree();
}

void Control::fit_child_in_rect(Control* child, const Rect2& r) {
  Vec2 min = child->combined_minimum_size();
  Rect2 out = r;
  // SIZE_FILL is tested first and so wins over the shrink flags, even when the span is below the
  // minimum. Otherwise a need of 30 in a span of 100 starts at 35 when centred and at 70 at the
  // end.
  auto place = [](int flags, float start, float span, float need, float& pos, float& len) {
    if (flags & SIZE_FILL) {
      pos = start;
      len = span;
      return;
    }
    len = std::min(need, span);
    if (flags & SIZE_SHRINK_CENTER)
      pos = start + std::floor((span - len) / 2);
    else if (flags & SIZE_SHRINK_END)
      pos = start + span - len;
    else
      pos = start;
  };
  place(child->h_flags_, r.x, r.w, min.x, out.x, out.w);
  place(child->v_flags_, r.y, r.h, min.y, out.y, out.h);
  child->set_rect_from_layout(out);
}

void Control::draw_tree(GuiPainter& painter) {
  if (!visible_ || is_queued_for_deletion()) return;
  Color saved = painter.modulate();
  Color inherited = saved * modulate_;
  // The self tint covers paint and paint_over only, so it is taken off for the children and put
  // back afterwards.
  painter.set_modulate(inherited * self_modulate_);
  paint(painter);
  painter.set_modulate(inherited);
  // Only the children are clipped, not the control's own painting. The flag is read again for the
  // pop, so it must not change while they draw.
  if (clip_contents_) painter.push_clip(global_rect());
  for (auto& ch : children())
    if (auto* c = dynamic_cast<Control*>(ch.get())) c->draw_tree(painter);
  if (clip_contents_) painter.pop_clip();
  painter.set_modulate(inherited * self_modulate_);
  paint_over(painter);
  painter.set_modulate(saved);
}

}  // namespace eng
