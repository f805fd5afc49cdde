#pragma once
// Simple drawn controls: a style box panel and a flat colour rectangle. Neither places its
// children (they use their anchors).
#include "engine/gui/control.h"

namespace eng {

class Panel : public Control {
 public:
  explicit Panel(std::string name = {}) : Control(std::move(name)) {}
  void set_style(const StyleBox& s) { style_ = s; }
  const StyleBox& style() const { return style_; }

 protected:
  void paint(GuiPainter& painter) override { painter.style_box(global_rect(), style_); }

 private:
  StyleBox style_ = StyleBox::none();
};

class ColorRect : public Control {
 public:
  explicit ColorRect(Color c = colors::WHITE, std::string name = {}) : Control(std::move(name)), color_(c) {}
  void set_color(Color c) { color_ = c; }
  Color color() const { return color_; }

 protected:
  void paint(GuiPainter& painter) override { painter.rect(global_rect(), color_); }

 private:
  Color color_;
};

}  // namespace eng
