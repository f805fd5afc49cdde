#pragma once
// Children in rows of `columns`, left to right then top to bottom. A column is as wide as its
// widest child and a row as tall as its tallest; columns (rows) holding a child that expands
// horizontally (vertically) share the free space equally.
#include "engine/gui/container.h"

namespace eng {

class GridContainer : public Container {
 public:
  explicit GridContainer(int columns = 1, std::string name = {})
      : Container(std::move(name)), columns_(columns < 1 ? 1 : columns) {}
  void set_columns(int c) { columns_ = c < 1 ? 1 : c; }
  int columns() const { return columns_; }
  void set_separation(float h, float v) {
    h_separation_ = h;
    v_separation_ = v;
  }

 protected:
  Vec2 minimum_size() const override;
  void layout_children() override;

 private:
  struct Tracks {
    std::vector<float> col_w, row_h;
    std::vector<bool> col_expand, row_expand;
  };
  Tracks measure(const std::vector<Control*>& kids) const;

  int columns_;
  float h_separation_ = 4, v_separation_ = 4;
};

}  // namespace eng
