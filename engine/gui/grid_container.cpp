/*
 * Arranges children row by row in a set number of columns. measure finds the largest child minimum
 * of each column and row and whether a child there wants to expand; minimum_size adds these up,
 * and layout_children shares out spare space before fitting children into their cells. Both work
 * from the same filtered list, so a hidden child leaves no gap and later ones move up.
 */
#include "engine/gui/grid_container.h"

#include <cmath>
#include <algorithm>
#include <numeric>

namespace eng {

GridContainer::Tracks GridContainer::measure(const std::vector<Control*>& kids) const {
  Tracks t;
  std::size_t cols = static_cast<std::size_t>(columns_);
  // Rounds up: 7 children in 3 columns need 3 rows. columns_ must not be zero, as it is the
  // divisor.
  std::size_t rows = (kids.size() + cols - 1) / cols;
  // With fewer children than columns, the unused columns get no track and so add no separation.
  t.col_w.assign(std::min(cols, kids.size()), 0);
  t.col_expand.assign(t.col_w.size(), false);
  t.row_h.assign(rows, 0);
  t.row_expand.assign(rows, false);
  for (std::size_t i = 0; i < kids.size(); ++i) {
    std::size_t c = i % cols, r = i / cols;
    Vec2 m = kids[i]->combined_minimum_size();
    t.col_w[c] = std::max(t.col_w[c], m.x);
    t.row_h[r] = std::max(t.row_h[r], m.y);
    if (kids[i]->h_size_flags() & SIZE_EXPAND) t.col_expand[c] = true;
    if (kids[i]->v_size_flags() & SIZE_EXPAND) t.row_expand[r] = true;
  }
  return t;
}

Vec2 GridContainer::minimum_size() const {
  auto kids = layout_children_list();
  // With no tracks, the unsigned size() - 1 below would wrap around to a huge count.
  if (kids.empty()) return {};
  Tracks t = measure(kids);
  float w = std::accumulate(t.col_w.begin(), t.col_w.end(), 0.0f) +
            h_separation_ * static_cast<float>(t.col_w.size() - 1);
  float h = std::accumulate(t.row_h.begin(), t.row_h.end(), 0.0f) +
            v_separation_ * static_cast<float>(t.row_h.size() - 1);
  return {w, h};
}

void GridContainer::layout_children() {
  auto kids = layout_children_list();
  if (kids.empty()) return;
  Tracks t = measure(kids);
  auto share = [](std::vector<float>& tracks, const std::vector<bool>& expand, float avail, float sep) {
    float used = std::accumulate(tracks.begin(), tracks.end(), 0.0f) + sep * static_cast<float>(tracks.size() - 1);
    int n = static_cast<int>(std::count(expand.begin(), expand.end(), true));
    // Tracks of 50 and 70 with separation 10 use 130 of 200; the spare 70 goes to one expanding
    // track, or 35 to each of two. When space is short nothing shrinks, so cells can run past the
    // edge.
    if (n == 0 || avail <= used) return;
    float extra = (avail - used) / static_cast<float>(n);
    for (std::size_t i = 0; i < tracks.size(); ++i)
      if (expand[i]) tracks[i] += extra;
  };
  share(t.col_w, t.col_expand, size().x, h_separation_);
  share(t.row_h, t.row_expand, size().y, v_separation_);
  std::size_t cols = static_cast<std::size_t>(columns_);
  float y = 0;
  for (std::size_t r = 0; r < t.row_h.size(); ++r) {
    float x = 0;
    for (std::size_t c = 0; c < t.col_w.size(); ++c) {
      std::size_t i = r * cols + c;
      if (i >= kids.size()) break;
      // Only the placed rectangle is rounded; x and y keep their fractions, so rounding errors do
      // not add up across the grid.
      fit_child_in_rect(kids[i], {std::round(x), std::round(y), std::round(t.col_w[c]), std::round(t.row_h[r])});
      x += t.col_w[c] + h_separation_;
    }
    y += t.row_h[r] + v_separation_;
  }
}

}  // namespace eng
