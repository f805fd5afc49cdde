/*
 * Lays out and draws the top-level controls and turns input events into calls on them. Layout runs
 * as a frame starts, before that frame's events come in through the tree's gui_input hook. Pointer
 * events are hit-tested and offered up the parent chain, and a press that a control takes records
 * a capture that steers the later motion and release of that pointer. Key, pad and text events go
 * to the focus owner first, and what it leaves unused can move the focus. Focus, hover and
 * captures are ControlRefs that may read as null, so they are tested before use.
 */
#include "engine/gui/gui.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/gui/canvas_painter.h"
#include "engine/gui/modal_overlay.h"
#include "engine/input/sdl_input.h"
#include "engine/render/renderer.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/text_measure.h"

namespace eng {

namespace {

bool sdl_video() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

Gui::Gui() : Node(NAME) {
  // Menus over a paused fight still need their dispatcher.
  set_process_mode(ProcessMode::ALWAYS);
  tooltip_style = StyleBox::flat({0.03f, 0.025f, 0.08f, 0.95f}, {1, 0.82f, 0.32f, 0.6f}, 2, 10, 12);
  tooltip_style.set_margins(18, 10);
  // Until a layer lookup is set, every control sorts at 0 and plain tree order decides what is on
  // top.
  layer_of = [](const Node*) { return 0; };
  text_input_hook = [](bool active, const Rect2& r) {
    if (!sdl_video()) return;
    if (active) {
      // The IME wants window coordinates; controls live in design units.
      Rect2 w = r;
      if (Renderer* ren = Renderer::current()) {
        // Both corners are mapped rather than the size, so the view's scale reaches the width and
        // height. Without a renderer the rectangle passes through unchanged.
        Vec2 a = ren->view().to_window({r.x, r.y});
        Vec2 b = ren->view().to_window({r.x + r.w, r.y + r.h});
        w = Rect2(a.x, a.y, b.x - a.x, b.y - a.y);
      }
      SdlInput::set_text_input_rect(static_cast<int>(w.x), static_cast<int>(w.y), static_cast<int>(w.w),
                                    static_cast<int>(w.h));
      SdlInput::start_text_input();
    } else {
      SdlInput::stop_text_input();
    }
  };
  clipboard_get = [] { return SdlInput::clipboard_text(); };
  clipboard_set = [](const std::string& s) { SdlInput::set_clipboard_text(s); };
}

Gui::~Gui() = default;

Gui* Gui::of(const SceneTree* tree) { return tree ? tree->service<Gui>(NAME) : nullptr; }

Gui* Gui::install(SceneTree& tree) {
  // Calling this again returns the service already there; a new one is handed over to the tree.
  if (Gui* g = of(&tree)) return g;
  return static_cast<Gui*>(tree.add_service(std::make_unique<Gui>()));
}

void Gui::enter_tree() {
  SceneTree* t = tree();
  t->gui_input = [this](InputEvent& e) { handle_input(e); };
  // Lay out before the frame's input, so the pointer meets the controls where they are drawn.
  tree_connections_.push_back(t->frame_started.connect(this, [this](double) { layout(); }));
}

void Gui::exit_tree() {
  SceneTree* t = tree();
  // The hook captures `this`, so it must not outlive the node's stay in the tree.
  t->gui_input = nullptr;
  for (Connection c : tree_connections_) t->frame_started.disconnect(c);
  tree_connections_.clear();
}

// --- collection ---

void Gui::collect_top_levels(Node* n, std::vector<std::pair<int, Control*>>& out) const {
  // Plain nodes are walked through, and each branch ends at its first control, so a control nested
  // in another is not listed here.
  for (auto& ch : n->children()) {
    Node* c = ch.get();
    if (c->is_queued_for_deletion()) continue;
    if (auto* ctl = dynamic_cast<Control*>(c)) {
      out.emplace_back(layer_of ? layer_of(ctl) : 0, ctl);
      continue;  // its children are its own business
    }
    if (hides_subtree && hides_subtree(c)) continue;
    collect_top_levels(c, out);
  }
}

std::vector<Control*> Gui::top_level_controls() const {
  std::vector<std::pair<int, Control*>> found;
  if (tree()) collect_top_levels(tree()->root(), found);
  // The sort must be stable: controls A, B, C on layers 1, 0, 1 come out as B, A, C, so equal
  // layers keep their tree order.
  std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<Control*> out;
  out.reserve(found.size());
  for (auto& [layer, c] : found) out.push_back(c);
  return out;
}

// --- layout and drawing ---

void Gui::layout() {
  attach_renderer(*this);
  update_renderer_items(*this);
  auto tops = top_level_controls();
  // Wrapped labels learn their height from the width they get: lay out again while that moves.
  for (int pass = 0; pass < 4; ++pass) {
    // Only a change of the counter matters, not its value. It is static, so all Gui instances
    // share it. The limit of four passes ends the loop when sizes keep moving.
    unsigned before = min_size_revision_;
    for (Control* c : tops) c->update_layout();
    if (min_size_revision_ == before) break;
  }
}

void Gui::paint(GuiPainter& painter) {
  layout();
  for (Control* c : top_level_controls()) {
    c->draw_tree(painter);
  }
  paint_tooltip(painter);
}

void Gui::paint_tooltip(GuiPainter& painter) {
  Rect2 box;
  std::string tip = current_tooltip(&box);
  if (!tip.empty()) {
    const TextMeasure& m = TextMeasure::current();
    painter.set_modulate(colors::WHITE);
    painter.style_box(box, tooltip_style);
    Rect2 c = tooltip_style.content_rect(box);
    // The painter wants a baseline, so the ascent moves the line down from the top of the content
    // area.
    painter.text({c.x, c.y + m.ascent(tooltip_font_size)}, tip, tooltip_font_size, tooltip_color);
  }
}

std::string Gui::current_tooltip(Rect2* box) const {
  Control* h = hovered_.get();
  // No tip shows while any pointer holds a capture, so a press that a control takes hides it at
  // once.
  if (!h || h->tooltip().empty() || !captures_.empty() || !tree()) return "";
  if (tree()->real_seconds() - hover_since_ < tooltip_delay) return "";
  if (box) {
    const TextMeasure& m = TextMeasure::current();
    Vec2 size = Vec2{std::ceil(m.width(h->tooltip(), tooltip_font_size)), m.line_height(tooltip_font_size)} +
                tooltip_style.margin_size();
    // Beside the pointer, pushed back inside the viewport.
    float x = std::min(pointer_pos_.x + 22, viewport_.right() - 10 - size.x);
    // With the viewport bottom at 1080, a tip 50 high and the pointer at y 1060, min(1082, 1020)
    // puts the tip at 1020. The max below is applied last, so a tip larger than the viewport keeps
    // its top left corner in view.
    float y = std::min(pointer_pos_.y + 22, viewport_.bottom() - 10 - size.y);
    *box = {std::max(viewport_.x + 10, x), std::max(viewport_.y + 10, y), size.x, size.y};
  }
  return h->tooltip();
}

// --- hit testing ---

namespace {

Control* hit(Control* c, Vec2 p) {
  if (!c->is_visible() || c->is_queued_for_deletion() || !c->can_process()) return nullptr;
  // Only a clipping control rejects the point for its whole subtree; otherwise a child that sticks
  // out of its parent can still be hit.
  if (c->clip_contents() && !c->global_rect().has_point(p)) return nullptr;
  const auto& kids = c->children();
  // Later children lie on top, so they are tried first, and all of them before the control itself.
  // An IGNORE control can therefore still have a child that takes the pointer.
  for (std::size_t i = kids.size(); i-- > 0;) {
    if (auto* k = dynamic_cast<Control*>(kids[i].get()))
      if (Control* h = hit(k, p)) return h;
  }
  if (c->mouse_filter() != Control::MouseFilter::IGNORE && c->has_point(p)) return c;
  return nullptr;
}

}  // namespace

Control* Gui::control_at(Vec2 p) const {
  auto tops = top_level_controls();
  for (std::size_t i = tops.size(); i-- > 0;)
    if (Control* h = hit(tops[i], p)) return h;
  return nullptr;
}

Control* Gui::pointer_capture(int pointer) const {
  // The result is null both when the pointer has no capture and when the captured control is gone.
  auto it = captures_.find(pointer);
  return it == captures_.end() ? nullptr : it->second.control.get();
}

// --- input ---

bool Gui::is_action(const InputEvent& e, std::string_view action, bool echo) const {
  ActionMatch m = matcher_ ? matcher_(e, action) : default_ui_action_match(e, action);
  if (!m.matches) return false;
  if (e.type == InputEvent::Type::JOY_AXIS) {
    // A press is the axis crossing into the action's half, past its dead zone.
    float s = static_cast<float>(m.axis_sign);
    // With sign 1 and a dead zone of 0.5, a move from 0.3 to 0.7 is a press, while 0.7 to 0.9 is
    // not, because the previous value was already past. Sign -1 flips both values, so one test
    // serves both halves. This relies on update_axis_edge having run for this same event.
    return m.axis_sign != 0 && e.axis_value * s > m.deadzone && axis_previous_ * s <= m.deadzone;
  }
  return e.pressed && (echo || !e.repeat);
}

void Gui::update_axis_edge(const InputEvent& e) {
  if (e.type != InputEvent::Type::JOY_AXIS) return;
  // An axis not seen before is inserted as 0, so its first push is measured from rest.
  float& last = axis_values_[{e.device, e.axis}];
  axis_previous_ = last;
  last = e.axis_value;
}

void Gui::set_hovered(Control* c) {
  Control* old = hovered_.get();
  // Moving within one control returns here and leaves hover_since_ alone, so the tooltip delay
  // keeps counting.
  if (old == c) return;
  hovered_ = c;
  hover_since_ = tree() ? tree()->real_seconds() : 0;
  if (old) {
    old->on_hover_changed(false);
    old->mouse_exited.emit();
  }
  if (c) {
    c->on_hover_changed(true);
    c->mouse_entered.emit();
  }
}

Control* Gui::deliver_chain(Control* target, InputEvent& e) {
  for (Control* c = target; c; c = c->parent_control()) {
    if (c->mouse_filter() == Control::MouseFilter::IGNORE || !c->can_process()) continue;
    // The token is taken before the call, because afterwards `c` may no longer exist to be asked.
    auto token = c->track_token();
    c->gui_input(e);
    if (!token_alive(token)) {
      e.handled = true;  // it freed itself answering: nothing further should see the event
      return nullptr;
    }
    if (e.handled) return c;
    // The wheel goes on to the scroll areas behind a control that stops the pointer.
    if (c->mouse_filter() == Control::MouseFilter::STOP && e.type != InputEvent::Type::MOUSE_WHEEL) {
      e.handled = true;
      return c;
    }
  }
  return nullptr;
}

bool Gui::try_scroll_takeover(int pointer, Capture& cap, const InputEvent& e) {
  Control* c = cap.control.get();
  if (!c || c->keeps_pointer_drag()) return false;
  // Travel is measured from the press, not from the last event, so slow drags add up. A move of
  // (5, 13) qualifies; (20, 13) does not, being more sideways than vertical.
  float dx = e.x - cap.press_pos.x, dy = e.y - cap.press_pos.y;
  if (std::abs(dy) < DRAG_THRESHOLD || std::abs(dy) < std::abs(dx)) return false;
  for (Control* p = c->parent_control(); p; p = p->parent_control()) {
    auto* s = dynamic_cast<ScrollContainer*>(p);
    // The nearest ancestor that can really scroll wins; one whose content fits is passed over in
    // favour of an outer one.
    if (!s || !s->drag_enabled() || s->max_scroll() <= 0) continue;
    c->pointer_cancelled();
    s->begin_drag(cap.press_pos);
    // From here on the pointer belongs to the scroll area, and route_pointer sends it the current
    // motion event too.
    captures_[pointer].control = s;
    if (hovered_.get() == c) set_hovered(nullptr);
    return true;
  }
  return false;
}

void Gui::route_pointer(InputEvent& e) {
  using T = InputEvent::Type;
  const int pid = pointer_id(e);
  const Vec2 pos{e.x, e.y};
  const bool touch = e.type == T::TOUCH || e.type == T::TOUCH_DRAG;
  // A finger's position is stored only when it presses, further down; its drags leave pointer_pos_
  // alone.
  if (!touch) pointer_pos_ = pos;

  if (e.type == T::MOUSE_WHEEL) {
    Control* target = control_at(pos);
    if (!target) return;
    // If a control frees itself here, the event comes back handled, and the loop below ends before
    // it reads `target`.
    deliver_chain(target, e);
    // Over a control that stops the pointer, the wheel is the interface's even when unused.
    for (Control* c = target; c && !e.handled; c = c->parent_control())
      if (c->mouse_filter() == Control::MouseFilter::STOP) e.handled = true;
    return;
  }

  auto cap_it = captures_.find(pid);
  Control* captured = cap_it != captures_.end() ? cap_it->second.control.get() : nullptr;
  // A capture whose control was freed, removed or hidden is dropped, and the event goes on as if
  // the pointer had never been captured.
  if (cap_it != captures_.end() && (!captured || !captured->is_inside_tree() || !captured->is_visible_in_tree())) {
    captures_.erase(cap_it);
    captured = nullptr;
  }

  if (is_pointer_press(e)) {
    if (captured) {  // a second press of the same pointer without a release: start afresh
      captured->pointer_cancelled();
      captures_.erase(pid);
    }
    if (touch) pointer_pos_ = pos;
    Control* target = control_at(pos);
    set_hovered(target);
    if (!target) return;
    Control* receiver = deliver_chain(target, e);
    // The capture goes to the control that used or stopped the press, which may be an ancestor of
    // the one under the pointer. It may have left the tree while answering, hence the test.
    if (receiver && receiver->is_inside_tree()) {
      captures_[pid] = Capture{receiver, pos};
      if (receiver->focus_mode() != Control::FocusMode::NONE && !receiver->is_disabled()) set_focus(receiver, false);
    }
    return;
  }

  if (is_pointer_motion(e)) {
    if (captured) {
      try_scroll_takeover(pid, captures_[pid], e);
      // Read again, since the takeover may just have given the capture to a scroll area.
      Control* c = captures_[pid].control.get();
      if (c) c->gui_input(e);
      e.handled = true;
      // During a drag only the captured control can be hovered, so others do not light up as the
      // mouse crosses them.
      if (!touch) set_hovered(control_at(pos) == c ? c : nullptr);
      return;
    }
    if (touch) return;  // a finger that went down outside the interface
    Control* target = control_at(pos);
    set_hovered(target);
    if (target) deliver_chain(target, e);
    return;
  }

  if (is_pointer_release(e)) {
    if (captured) {
      // The capture ends before the control hears the release, so a handler that asks for
      // pointer_capture() no longer finds itself. The release reaches it wherever the pointer is.
      captures_.erase(pid);
      captured->gui_input(e);
      e.handled = true;
    } else if (Control* target = control_at(pos)) {
      deliver_chain(target, e);
    }
    if (touch)
      set_hovered(nullptr);
    else
      set_hovered(control_at(pos));
    return;
  }

  // Other buttons (right, middle) go to the control under the pointer.
  if (Control* target = control_at(pos)) deliver_chain(target, e);
}

void Gui::handle_input(InputEvent& e) {
  using T = InputEvent::Type;
  if (e.type == T::PAD_CONNECTION) {
    // A pad gone, or a new one on that id: its sticks start from rest, so a first push counts.
    std::erase_if(axis_values_, [&e](const auto& kv) { return kv.first.first == e.device; });
    return;
  }
  if (e.handled) return;
  if (is_pointer_event(e)) {
    route_pointer(e);
    return;
  }
  if (e.type != T::KEY && e.type != T::JOY_BUTTON && e.type != T::JOY_AXIS && e.type != T::TEXT &&
      e.type != T::TEXT_EDITING)
    return;
  // This must come before the owner sees the event, since is_action() compares against the value
  // stored here.
  update_axis_edge(e);
  Control* owner = focus_owner();
  if (owner && owner->can_process()) {
    auto token = owner->track_token();
    // The owner goes first, so a control that uses the arrow keys itself keeps them from moving
    // the focus.
    owner->gui_input(e);
    if (e.handled || !token_alive(token)) return;
  }
  if (e.type == T::TEXT || e.type == T::TEXT_EDITING) return;

  struct Nav {
    const char* action;
    Control::Side side;
  };
  static const Nav NAVS[] = {{"ui_up", Control::Side::TOP},
                             {"ui_down", Control::Side::BOTTOM},
                             {"ui_left", Control::Side::LEFT},
                             {"ui_right", Control::Side::RIGHT}};
  for (const Nav& n : NAVS) {
    // Echo is on, so holding a direction key keeps moving the focus.
    if (is_action(e, n.action, true)) {
      if (move_focus(n.side)) e.handled = true;
      return;
    }
  }
  if (is_action(e, "ui_focus_next", true)) {
    if (focus_next((e.mods & KMOD_SHIFT) != 0)) e.handled = true;
  }
}

// --- focus ---

Control* Gui::focus_owner() const {
  Control* c = focus_.get();
  // A focused control outside this tree stays referenced but is not reported as the owner.
  if (!c || !c->is_inside_tree() || c->tree() != tree()) return nullptr;
  return c;
}

void Gui::set_focus(Control* c, bool follow) {
  if (c && (c->focus_mode() == Control::FocusMode::NONE || c->tree() != tree())) return;
  Control* old = focus_owner();
  if (old == c) return;
  // A focused control queued for freeing still hears that it lost the focus.
  if (!old) old = focus_.get_even_if_queued();
  const bool old_told = focus_told_;
  // The new state is in place before any listener runs, so a nested set_focus() call starts from
  // it.
  focus_ = c;
  focus_told_ = false;
  // Listeners below may move the focus again or free `c`: each step checks that `c` is still
  // the one, and a later call that took over has announced everything itself.
  if (old && old != c && old_told) {
    old->on_focus_changed(false);
    old->focus_exited.emit();
  }
  // A listener of the old owner moved the focus elsewhere; going on would announce an owner that
  // is already replaced.
  if (focus_.get_even_if_queued() != c) return;
  if (c && !focus_.get()) {  // freed before it was told
    focus_ = nullptr;
    focus_changed.emit(nullptr);
    return;
  }
  if (c) {
    focus_told_ = true;
    c->on_focus_changed(true);
    c->focus_entered.emit();
    if (focus_.get() != c) return;
    // Scroll areas are handled from the innermost outwards, so nested ones each get to bring the
    // control into view.
    for (Control* p = c->parent_control(); follow && p; p = p->parent_control())
      if (auto* s = dynamic_cast<ScrollContainer*>(p); s && s->follow_focus()) s->ensure_control_visible(c);
  }
  focus_changed.emit(c);
}

void Gui::forget(Control* c) {
  // The control may already be queued for deletion, when a plain get() would not find it.
  if (focus_.get_even_if_queued() == c) {
    const bool told = focus_told_;
    focus_ = nullptr;
    focus_told_ = false;
    if (told) {
      c->on_focus_changed(false);
      c->focus_exited.emit();
    }
    focus_changed.emit(nullptr);
  }
  // Hover is dropped silently, without the exit callback or signal that set_hovered() sends.
  if (hovered_.get() == c) hovered_ = nullptr;
  std::erase_if(captures_, [c](auto& kv) { return kv.second.control.get() == c || !kv.second.control; });
}

Control* Gui::modal_scope() const {
  Control* best = nullptr;
  for (Control* top : top_level_controls()) {
    // Depth-first in drawing order: the last modal found is drawn last, so it is on top.
    std::vector<Control*> stack{top};
    std::vector<Control*> order;
    while (!stack.empty()) {
      Control* c = stack.back();
      stack.pop_back();
      if (!c->is_visible() || c->is_queued_for_deletion()) continue;
      order.push_back(c);
      const auto& kids = c->children();
      // Pushing the children last to first makes the stack pop them first to last: a parent A with
      // children B and C is listed as A, B, C.
      for (std::size_t i = kids.size(); i-- > 0;)
        if (auto* k = dynamic_cast<Control*>(kids[i].get())) stack.push_back(k);
    }
    for (Control* c : order)
      if (dynamic_cast<ModalOverlay*>(c) && c->can_process()) best = c;
  }
  return best;
}

void Gui::collect_focusable(Control* c, std::vector<Control*>& out) const {
  if (!c->is_visible() || c->is_queued_for_deletion()) return;
  // The parent is listed before its children, and this order is what focus_next() steps through. A
  // control that cannot take focus still has its children searched.
  if (c->can_take_focus()) out.push_back(c);
  for (auto& ch : c->children())
    if (auto* k = dynamic_cast<Control*>(ch.get())) collect_focusable(k, out);
}

std::vector<Control*> Gui::focusable_controls() const {
  std::vector<Control*> out;
  if (Control* scope = modal_scope()) {
    collect_focusable(scope, out);
    return out;
  }
  for (Control* top : top_level_controls()) collect_focusable(top, out);
  return out;
}

Control* Gui::find_neighbor(const Control* from, Control::Side dir) const {
  if (!from) return nullptr;
  // A neighbour set by hand wins over geometry, but only while it can take the focus.
  if (Control* n = from->focus_neighbor(dir); n && n->can_take_focus()) return n;
  const Rect2 cur = from->global_rect();
  const Vec2 cc = cur.center();
  Control* best = nullptr;
  float best_score = 0;
  for (Control* c : focusable_controls()) {
    if (c == from) continue;
    Rect2 r = c->global_rect();
    Vec2 rc = r.center();
    float main_gap, perp_gap, perp_centre;
    switch (dir) {
      case Control::Side::BOTTOM:
        // The candidate's centre must lie more than half a unit further on, so controls in the
        // same row do not count as being below.
        if (rc.y <= cc.y + 0.5f) continue;
        main_gap = r.y - cur.bottom();
        // This is 0 when the two overlap horizontally, otherwise the space between them. With the
        // current control spanning 100 to 200 and another 230 to 300, max(0, 30, -200) gives 30.
        perp_gap = std::max({0.0f, r.x - cur.right(), cur.x - r.right()});
        perp_centre = std::abs(rc.x - cc.x);
        break;
      case Control::Side::TOP:
        if (rc.y >= cc.y - 0.5f) continue;
        main_gap = cur.y - r.bottom();
        perp_gap = std::max({0.0f, r.x - cur.right(), cur.x - r.right()});
        perp_centre = std::abs(rc.x - cc.x);
        break;
      case Control::Side::RIGHT:
        if (rc.x <= cc.x + 0.5f) continue;
        main_gap = r.x - cur.right();
        perp_gap = std::max({0.0f, r.y - cur.bottom(), cur.y - r.bottom()});
        perp_centre = std::abs(rc.y - cc.y);
        break;
      default:
        if (rc.x >= cc.x - 0.5f) continue;
        main_gap = cur.x - r.right();
        perp_gap = std::max({0.0f, r.y - cur.bottom(), cur.y - r.bottom()});
        perp_centre = std::abs(rc.y - cc.y);
        break;
    }
    // Nearest in the direction, strongly preferring what lines up with the current control.
    float score = std::max(0.0f, main_gap) + 4 * perp_gap + 0.05f * perp_centre;
    // A control 40 away and centred scores 40; one 10 away but 20 to the side, with centres 80
    // apart, scores 10 + 80 + 4 = 94 and loses. On a tie the earlier control in the list stays.
    if (!best || score < best_score) {
      best = c;
      best_score = score;
    }
  }
  return best;
}

bool Gui::move_focus(Control::Side dir) {
  Control* owner = focus_owner();
  auto all = focusable_controls();
  // No owner, or one behind a modal overlay: the first control in reach takes the focus.
  if (!owner || std::find(all.begin(), all.end(), owner) == all.end()) {
    if (all.empty()) return false;
    set_focus(all.front());
    return true;
  }
  if (Control* n = find_neighbor(owner, dir)) set_focus(n);
  // True even without a neighbour, so handle_input() still marks the key handled at the edge of
  // the interface.
  return true;
}

bool Gui::focus_next(bool backwards) {
  auto all = focusable_controls();
  if (all.empty()) return false;
  Control* owner = focus_owner();
  if (owner) {
    Control* explicit_next = backwards ? owner->focus_previous() : owner->focus_next();
    if (explicit_next && explicit_next->can_take_focus()) {
      set_focus(explicit_next);
      return true;
    }
  }
  // No owner, or one outside the reachable list, is not found and starts from an end of the list.
  auto it = std::find(all.begin(), all.end(), owner);
  if (it == all.end()) {
    set_focus(backwards ? all.back() : all.front());
    return true;
  }
  std::size_t i = static_cast<std::size_t>(it - all.begin());
  std::size_t n = all.size();
  // Both directions wrap. With three controls, backwards from 0 gives (0 + 3 - 1) % 3 = 2; adding
  // n first keeps the unsigned index from dropping below zero.
  set_focus(all[backwards ? (i + n - 1) % n : (i + 1) % n]);
  return true;
}

}  // namespace eng
