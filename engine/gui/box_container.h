#pragma once
// Stacks its visible children along one axis with a fixed separation. Children with the expand
// flag on that axis share the free space by their stretch ratios (never below their minimum);
// without any, the alignment places the block at the start, centre or end.
#include "engine/gui/container.h"

namespace eng {

class BoxContainer : public Container {
 public:
  enum class Alignment { BEGIN, CENTER, END };

  explicit BoxContainer(bool vertical, std::string name = {}) : Container(std::move(name)), vertical_(vertical) {}
  bool is_vertical() const { return vertical_; }
  void set_separation(float s) { separation_ = s; }
  float separation() const { return separation_; }
  void set_alignment(Alignment a) { alignment_ = a; }
  Alignment alignment() const { return alignment_; }

 protected:
  Vec2 minimum_size() const override;
  void layout_children() override;

 private:
  bool vertical_;
  float separation_ = 4;
  Alignment alignment_ = Alignment::BEGIN;
};

class VBoxContainer : public BoxContainer {
 public:
  explicit VBoxContainer(std::string name = {}) : BoxContainer(true, std::move(name)) {}
};

class HBoxContainer : public BoxContainer {
 public:
  explicit HBoxContainer(std::string name = {}) : BoxContainer(false, std::move(name)) {}
};

}  // namespace eng
