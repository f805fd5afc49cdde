/*
 * Sizes and places children that share one rectangle instead of lying side by side, so the minimum
 * is the largest child minimum per axis plus any style or other margins. The panel and margin
 * containers fit children by their size flags, while the centring one ignores the flags and uses
 * the minimum size.
 */
#include "engine/gui/container.h"

#include <cmath>

namespace eng {

namespace {
Vec2 largest_child_minimum(const std::vector<Control*>& kids) {
  Vec2 m;
  for (Control* k : kids) m = max_size(m, k->combined_minimum_size());
  return m;
}
}  // namespace

Vec2 PanelContainer::minimum_size() const {
  return largest_child_minimum(layout_children_list()) + style_.margin_size();
}

void PanelContainer::layout_children() {
  Rect2 local = style_.content_rect({0, 0, size().x, size().y});
  for (Control* c : layout_children_list()) fit_child_in_rect(c, local);
}

void PanelContainer::paint(GuiPainter& painter) { painter.style_box(global_rect(), style_); }

Vec2 MarginContainer::minimum_size() const {
  return largest_child_minimum(layout_children_list()) +
         Vec2{margins_[0] + margins_[2], margins_[1] + margins_[3]};
}

void MarginContainer::layout_children() {
  // Clamped at zero: side margins of 30 each in a width of 50 would otherwise leave -10.
  Rect2 local{margins_[0], margins_[1], std::max(0.0f, size().x - margins_[0] - margins_[2]),
              std::max(0.0f, size().y - margins_[1] - margins_[3])};
  for (Control* c : layout_children_list()) fit_child_in_rect(c, local);
}

Vec2 CenterContainer::minimum_size() const { return largest_child_minimum(layout_children_list()); }

void CenterContainer::layout_children() {
  for (Control* c : layout_children_list()) {
    Vec2 m = c->combined_minimum_size();
    // A child larger than the container gets a negative position and overhangs both sides: 120 in
    // 100 starts at -10.
    c->set_rect_from_layout({std::floor((size().x - m.x) / 2), std::floor((size().y - m.y) / 2), m.x, m.y});
  }
}

}  // namespace eng
