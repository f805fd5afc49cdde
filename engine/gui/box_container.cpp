/*
 * Sizes and places children along one axis, swapping x and y by orientation. minimum_size adds the
 * children's minimums along the axis and takes the largest across it. layout_children starts from
 * the same minimums, shares the spare room among the expanders, then walks the children in order
 * and gives each a rectangle that fills the container across the axis.
 */
#include "engine/gui/box_container.h"

#include <cmath>

namespace eng {

Vec2 BoxContainer::minimum_size() const {
  Vec2 m;
  auto kids = layout_children_list();
  for (Control* c : kids) {
    Vec2 cm = c->combined_minimum_size();
    if (vertical_) {
      m.y += cm.y;
      m.x = std::max(m.x, cm.x);
    } else {
      m.x += cm.x;
      m.y = std::max(m.y, cm.y);
    }
  }
  // The empty case is tested first because size() - 1 is unsigned and would wrap to a huge count.
  float seps = kids.empty() ? 0 : separation_ * static_cast<float>(kids.size() - 1);
  (vertical_ ? m.y : m.x) += seps;
  return m;
}

void BoxContainer::layout_children() {
  auto kids = layout_children_list();
  if (kids.empty()) return;
  const float avail = vertical_ ? size().y : size().x;
  const float cross = vertical_ ? size().x : size().y;

  struct Slot {
    float min;
    float final;
    bool expand;
    float ratio;
  };
  std::vector<Slot> slots;
  float total_min = 0;
  bool any_expand = false;
  for (Control* c : kids) {
    Vec2 cm = c->combined_minimum_size();
    float mn = vertical_ ? cm.y : cm.x;
    bool ex = ((vertical_ ? c->v_size_flags() : c->h_size_flags()) & SIZE_EXPAND) != 0;
    slots.push_back({mn, mn, ex, c->stretch_ratio()});
    total_min += mn;
    any_expand |= ex;
  }
  const float seps = separation_ * static_cast<float>(kids.size() - 1);
  float free_space = avail - total_min - seps;

  if (any_expand && free_space > 0) {
    // Share the space among expanders by ratio; one whose share is under its minimum keeps its
    // minimum and leaves the sharing, then the rest share again.
    std::vector<bool> fixed(slots.size(), false);
    for (std::size_t i = 0; i < slots.size(); ++i) fixed[i] = !slots[i].expand;
    // What the expanders share includes their own minimums; only separations and fixed children
    // are taken out.
    float space = avail - seps;
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (fixed[i]) space -= slots[i].min;
    bool again = true;
    while (again) {
      again = false;
      float ratio_sum = 0;
      for (std::size_t i = 0; i < slots.size(); ++i)
        if (!fixed[i]) ratio_sum += slots[i].ratio;
      // Reached when every slot is fixed or the remaining ratios are 0; it also keeps the division
      // below from dividing by zero.
      if (ratio_sum <= 0) break;
      for (std::size_t i = 0; i < slots.size(); ++i) {
        if (fixed[i]) continue;
        float share = space * slots[i].ratio / ratio_sum;
        // With space 300, equal ratios and minimums 200 and 50, both shares are 150. The first is
        // fixed at 200, and the next round gives the second the remaining 100. Each new round
        // fixes one more slot, so the loop ends.
        if (share < slots[i].min) {
          fixed[i] = true;
          slots[i].final = slots[i].min;
          space -= slots[i].min;
          again = true;
          break;
        }
        slots[i].final = share;
      }
    }
    free_space = 0;
  }

  // When the children need more than the available length, pos stays 0 and they run past the far
  // end, whatever the alignment.
  float pos = 0;
  if (!any_expand && free_space > 0) {
    if (alignment_ == Alignment::CENTER) pos = std::floor(free_space / 2);
    if (alignment_ == Alignment::END) pos = free_space;
  }
  // Whole units, with the rounding carried so the last child still ends where it should.
  float exact = pos;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    // Both edges are rounded from the exact position, not the length: three slots of 33.33 without
    // separation start at 0, 33 and 67 and get lengths 33, 34 and 33.
    float start = std::round(exact);
    exact += slots[i].final;
    float len = std::round(exact) - start;
    Rect2 r = vertical_ ? Rect2{0, start, cross, len} : Rect2{start, 0, len, cross};
    fit_child_in_rect(kids[i], r);
    exact += separation_;
  }
}

}  // namespace eng
