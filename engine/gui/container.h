#pragma once
// A control that places its children itself (their anchors are not used). The pointer passes
// through a container to what is behind unless a child takes it.
#include "engine/gui/control.h"

namespace eng {

class Container : public Control {
 public:
  explicit Container(std::string name = {}) : Control(std::move(name)) { set_mouse_filter(MouseFilter::PASS); }
};

// Shows nothing: the background of a panel style under fitted children (a settings row).
class PanelContainer : public Container {
 public:
  explicit PanelContainer(std::string name = {}) : Container(std::move(name)) { set_mouse_filter(MouseFilter::STOP); }
  void set_style(const StyleBox& s) { style_ = s; }
  const StyleBox& style() const { return style_; }

 protected:
  Vec2 minimum_size() const override;
  void layout_children() override;
  void paint(GuiPainter& painter) override;

 private:
  StyleBox style_ = StyleBox::none();
};

// Children fill the rectangle less the margins.
class MarginContainer : public Container {
 public:
  explicit MarginContainer(std::string name = {}) : Container(std::move(name)) {}
  void set_margins(float l, float t, float r, float b) {
    margins_[0] = l;
    margins_[1] = t;
    margins_[2] = r;
    margins_[3] = b;
  }
  void set_margins(float all) { set_margins(all, all, all, all); }
  float margin(Side s) const { return margins_[static_cast<int>(s)]; }

 protected:
  Vec2 minimum_size() const override;
  void layout_children() override;

 private:
  float margins_[4] = {0, 0, 0, 0};
};

// Children at their minimum size, centred.
class CenterContainer : public Container {
 public:
  explicit CenterContainer(std::string name = {}) : Container(std::move(name)) {}

 protected:
  Vec2 minimum_size() const override;
  void layout_children() override;
};

}  // namespace eng
