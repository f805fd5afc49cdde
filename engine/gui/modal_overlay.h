#pragma once
// Covers the whole viewport, whatever its parent, and takes every pointer event over it: nothing
// behind it can be pressed or hovered, and focus navigation stays inside it while it shows. A
// press on the overlay itself (not on a child) emits pressed_outside, so a picker can close.
#include "engine/gui/control.h"

namespace eng {

class ModalOverlay : public Control {
 public:
  static constexpr const char* GROUP = "gui_modal";

  explicit ModalOverlay(Color dim = colors::TRANSPARENT, std::string name = {});
  void set_color(Color c) { color_ = c; }
  Color color() const { return color_; }

  Signal<> pressed_outside;

  void gui_input(InputEvent& e) override;
  bool has_point(Vec2) const override { return true; }

 protected:
  void layout_children() override;
  void paint(GuiPainter& painter) override;

 private:
  Color color_;
};

}  // namespace eng
