/*
 * Fits itself to the viewport at each layout, paints its colour unless that is fully transparent,
 * and reports presses that reach it.
 */
#include "engine/gui/modal_overlay.h"

#include "engine/gui/gui.h"

namespace eng {

ModalOverlay::ModalOverlay(Color dim, std::string name) : Control(std::move(name)), color_(dim) {
  set_mouse_filter(MouseFilter::STOP);
  add_to_group(GROUP);
}

void ModalOverlay::layout_children() {
  // The whole viewport, in the parent's space.
  Rect2 vp = gui() ? gui()->viewport_rect() : Rect2{0, 0, 1920, 1080};
  Vec2 parent_origin = parent_control() ? parent_control()->global_position() : Vec2{};
  // Positions are relative to the parent, so its origin is subtracted: under a parent at (100,
  // 50), a viewport at (0, 0) needs (-100, -50).
  place_self({vp.position() - parent_origin, vp.size()});
  Control::layout_children();
}

void ModalOverlay::paint(GuiPainter& painter) {
  if (color_.a > 0) painter.rect(global_rect(), color_);
}

void ModalOverlay::gui_input(InputEvent& e) {
  if (is_pointer_press(e)) {
    e.handled = true;
    pressed_outside.emit();
  }
}

}  // namespace eng
