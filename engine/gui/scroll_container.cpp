/*
 * Scrolls one child by placing it at a negative y inside the clipped area; scroll_ is the
 * distance, from 0 to max_scroll(). Wheel, drags and set_scroll() move the child at once through
 * place_content(), while layout_children() corrects the offset after size changes and finishes a
 * pending follow. A drag measures from the offset and pointer position saved at its start, not
 * from the last motion.
 */
#include "engine/gui/scroll_container.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float BAR_GAP = 6;
constexpr float MIN_GRABBER = 40;
}  // namespace

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
  set_mouse_filter(MouseFilter::STOP);
  set_clip_contents(true);
  bar_track_ = StyleBox::flat({1, 1, 1, 0.06f}, colors::TRANSPARENT, 0, 5);
  bar_grabber_ = StyleBox::flat({1, 0.82f, 0.32f, 0.55f}, colors::TRANSPARENT, 0, 5);
}

Control* ScrollContainer::content() const {
  auto kids = layout_children_list();
  return kids.empty() ? nullptr : kids.front();
}

float ScrollContainer::content_height() const {
  Control* c = content();
  return c ? std::max(c->combined_minimum_size().y, size().y) : size().y;
}

float ScrollContainer::max_scroll() const { return std::max(0.0f, content_height() - size().y); }

bool ScrollContainer::bar_visible() const { return max_scroll() > 0; }

void ScrollContainer::set_scroll(float v) {
  // Every comparison with NaN is false, so the clamp would let it through.
  if (std::isnan(v)) return;  // no place to go to: stay (clamping would keep the NaN)
  float clamped = std::clamp(std::round(v), 0.0f, max_scroll());
  if (clamped == scroll_) return;
  scroll_ = clamped;
  place_content();
}

Vec2 ScrollContainer::minimum_size() const {
  Control* c = content();
  if (!c) return {};
  // Only the width is needed: the height scrolls.
  return {c->combined_minimum_size().x + (bar_visible() ? bar_width_ + BAR_GAP : 0), 0};
}

void ScrollContainer::place_content() {
  Control* c = content();
  if (!c) return;
  float w = size().x - (bar_visible() ? bar_width_ + BAR_GAP : 0);
  // The child moves up by the offset: at scroll 120 its top is at -120.
  c->set_rect_from_layout({0, -scroll_, std::max(0.0f, w), content_height()});
}

void ScrollContainer::layout_children() {
  // The content may have shrunk or the area grown since the last layout, so the old offset can be
  // too large.
  scroll_ = std::clamp(scroll_, 0.0f, max_scroll());
  place_content();
  if (Control* f = pending_follow_.get()) {
    // Cleared first, so the request is served by one layout only. It runs after place_content()
    // because it reads the control's global position.
    pending_follow_ = nullptr;
    if (apply_follow(f)) place_content();
  }
}

// Returns true only if the offset changed; the caller must then place the content.
bool ScrollContainer::apply_follow(Control* c) {
  if (!c || !is_ancestor_of(c)) return false;
  Rect2 view = global_rect();
  Rect2 r = c->global_rect();
  float target = scroll_;
  float m = follow_margin_;
  // A control too tall for the area with its margins is aligned by its top. Otherwise the nearer
  // edge decides: in a view from 100 to 500 with margin 8, a control ending at 560 scrolls by 560
  // - 492 = 68.
  if (r.h + 2 * m >= view.h || r.y < view.y + m)
    target = scroll_ - (view.y + m - r.y);
  else if (r.bottom() > view.bottom() - m)
    target = scroll_ + (r.bottom() - (view.bottom() - m));
  target = std::clamp(std::round(target), 0.0f, max_scroll());
  if (target == scroll_) return false;
  scroll_ = target;
  return true;
}

void ScrollContainer::ensure_control_visible(Control* c) {
  if (!c || !is_ancestor_of(c)) return;
  if (apply_follow(c)) place_content();
  pending_follow_ = c;
}

Rect2 ScrollContainer::grabber_rect() const {
  Rect2 g = global_rect();
  float total = content_height();
  // An area of 400 over content of 1000 gives a grabber of 160. Its travel is then 240, so scroll
  // 300 of 600 puts it 120 down.
  float gh = total > 0 ? std::max(MIN_GRABBER, g.h * g.h / total) : g.h;
  gh = std::min(gh, g.h);
  float ms = max_scroll();
  float gy = ms > 0 ? (g.h - gh) * scroll_ / ms : 0;
  return {g.right() - bar_width_, g.y + gy, bar_width_, gh};
}

void ScrollContainer::begin_drag(Vec2 press_pos) {
  drag_ = Drag::CONTENT;
  drag_start_y_ = press_pos.y;
  drag_start_scroll_ = scroll_;
}

void ScrollContainer::gui_input(InputEvent& e) {
  if (e.type == InputEvent::Type::MOUSE_WHEEL) {
    // `button` supplies the steps when dy is zero. Positive steps lower the offset, towards the
    // top.
    float steps = e.dy != 0 ? e.dy : static_cast<float>(e.button);
    if (steps == 0) return;
    float before = scroll_;
    set_scroll(scroll_ - steps * wheel_step_);
    // At the end of its travel the wheel goes on to an outer area.
    if (scroll_ != before) e.handled = true;
    return;
  }
  if (is_pointer_press(e)) {
    if (bar_visible() && e.x >= global_rect().right() - bar_width_ - BAR_GAP) {
      Rect2 grab = grabber_rect();
      // Only the height matters: the press may be in the gap beside the bar, so the grabber's own
      // x is used.
      if (!grab.has_point({grab.x, e.y})) {
        // A press on the track jumps there, centring the grabber.
        float track = global_rect().h - grab.h;
        if (track > 0) set_scroll((e.y - global_rect().y - grab.h / 2) / track * max_scroll());
      }
      drag_ = Drag::BAR;
      drag_start_y_ = e.y;
      // Read after the jump, so the drag goes on from the new offset.
      drag_start_scroll_ = scroll_;
      e.handled = true;
      return;
    }
    if (drag_enabled_ && max_scroll() > 0) {
      begin_drag({e.x, e.y});
      e.handled = true;
    }
    return;
  }
  if (is_pointer_motion(e) && drag_ != Drag::NONE) {
    float dy = e.y - drag_start_y_;
    if (drag_ == Drag::CONTENT) {
      // Content follows the pointer, so moving down by 30 lowers the offset by 30.
      set_scroll(drag_start_scroll_ - dy);
    } else {
      float track = global_rect().h - grabber_rect().h;
      // The grabber's travel stands for the whole range: 24 along a track of 240 with a range of
      // 600 scrolls by 60.
      if (track > 0) set_scroll(drag_start_scroll_ + dy / track * max_scroll());
    }
    e.handled = true;
    return;
  }
  if (is_pointer_release(e) && drag_ != Drag::NONE) {
    drag_ = Drag::NONE;
    e.handled = true;
  }
}

void ScrollContainer::paint_over(GuiPainter& painter) {
  if (!bar_visible()) return;
  Rect2 g = global_rect();
  painter.style_box({g.right() - bar_width_, g.y, bar_width_, g.h}, bar_track_);
  painter.style_box(grabber_rect(), bar_grabber_);
}

}  // namespace eng
