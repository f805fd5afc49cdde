/*
 * Turns pointer, key and joypad events into presses and draws the button from the resulting state.
 * gui_input follows a held pointer with two flags and calls press, which flips a toggle button and
 * then emits pressed. Toggle changes from press and from the public setters meet in
 * set_pressed_internal, which also releases the other members of the group. The look is not
 * stored: draw_state derives it from the flags whenever it is asked, and the style, font colour
 * and content rectangle follow from that.
 */
#include "engine/gui/button.h"

#include <cmath>

#include "engine/gui/gui.h"
#include "engine/gui/text_measure.h"

namespace eng {

namespace {
int idx(Button::State s) { return static_cast<int>(s); }
}  // namespace

Button::Button(std::string text, std::string name) : Control(std::move(name)), text_(std::move(text)) {
  set_focus_mode(FocusMode::ALL);
  set_mouse_filter(MouseFilter::STOP);
  styles_[idx(State::NORMAL)] = StyleBox::flat({0.1f, 0.1f, 0.15f, 0.9f}, {1, 1, 1, 0.3f}, 2, 8, 10);
  // Only NORMAL is marked as set, so the other states borrow this style until set_style gives them
  // one.
  has_style_[idx(State::NORMAL)] = true;
  for (auto& c : font_colors_) c = colors::WHITE;
}

Button::~Button() {
  // The group is shared and can outlive the button while listing it by plain pointer, so the
  // button has to leave it here.
  if (group_) group_->remove(this);
}

void Button::set_style(State s, const StyleBox& style) {
  styles_[idx(s)] = style;
  has_style_[idx(s)] = true;
}

const StyleBox& Button::style(State s) const {
  if (has_style_[idx(s)]) return styles_[idx(s)];
  if (s == State::HOVER_PRESSED && has_style_[idx(State::PRESSED)]) return styles_[idx(State::PRESSED)];
  return styles_[idx(State::NORMAL)];
}

void Button::set_font_color(State s, Color c) {
  font_colors_[idx(s)] = c;
  has_font_color_[idx(s)] = true;
}

void Button::set_all_font_colors(Color c) {
  for (int i = 0; i < idx(State::COUNT); ++i) set_font_color(static_cast<State>(i), c);
  set_focus_font_color(c);
}

Color Button::font_color(State s) const {
  if (has_font_color_[idx(s)]) return font_colors_[idx(s)];
  if (s == State::HOVER_PRESSED && has_font_color_[idx(State::PRESSED)]) return font_colors_[idx(State::PRESSED)];
  return font_colors_[idx(State::NORMAL)];
}

void Button::set_disabled(bool d) {
  if (d == disabled_) return;
  disabled_ = d;
  if (d) {
    // Drops a press under way: the release that follows finds pressing_ false and emits neither
    // button_up nor pressed.
    pressing_ = false;
    release_focus();
  }
}

void Button::set_button_group(std::shared_ptr<ButtonGroup> g) {
  if (group_) group_->remove(this);
  group_ = std::move(g);
  if (group_) {
    group_->add(this);
    // Leaving a group with a null pointer does not undo this; the button remains a toggle.
    toggle_mode_ = true;
  }
}

void Button::set_pressed_internal(bool p, bool emit) {
  if (p == button_pressed_) return;
  // Stored before any signal goes out, so a handler that sets the same value again returns at the
  // test above instead of recursing.
  button_pressed_ = p;
  if (p && group_) {
    // Release the others first, so the group never shows two pressed.
    for (Button* other : group_->buttons())
      if (other != this && other->is_pressed()) other->set_pressed_internal(false, emit);
  }
  // The order seen by listeners is toggled(false) from the released buttons, toggled(true) from
  // this one, then the group's pressed.
  if (emit) toggled.emit(p);
  if (p && group_ && emit) group_->pressed.emit(this);
}

void Button::set_pressed(bool p) {
  if (!toggle_mode_) return;
  set_pressed_internal(p, true);
}

void Button::set_pressed_no_signal(bool p) {
  if (!toggle_mode_) return;
  set_pressed_internal(p, false);
}

Button::State Button::draw_state() const {
  if (disabled_) return State::DISABLED;
  // A held button looks pressed only while the pointer is over it; a toggled one looks pressed
  // regardless.
  bool down = (pressing_ && pressing_inside_) || (toggle_mode_ && button_pressed_);
  bool hover = is_hovered();
  if (down) return hover ? State::HOVER_PRESSED : State::PRESSED;
  return hover ? State::HOVER : State::NORMAL;
}

Color Button::current_font_color() const {
  State s = draw_state();
  // The focus colour replaces the normal one only; hovered, pressed and disabled states keep their
  // own.
  if (s == State::NORMAL && has_focus() && has_focus_font_color_) return focus_font_color_;
  return font_color(s);
}

void Button::press() {
  if (disabled_) return;
  if (toggle_mode_) {
    // In a group the pressed one stays pressed; pressing it again still reports the press.
    if (!(group_ && button_pressed_)) set_pressed_internal(!button_pressed_, true);
  }
  // Comes after the toggle change, so handlers that read is_pressed() see the new value.
  pressed.emit();
}

void Button::pointer_cancelled() {
  // Ends the hold silently, without button_up or a press.
  pressing_ = false;
  pressing_inside_ = false;
}

void Button::gui_input(InputEvent& e) {
  if (is_pointer_press(e)) {
    // Set before the disabled test, so a disabled button still consumes the press.
    e.handled = true;
    if (disabled_) return;
    pressing_ = true;
    pressing_inside_ = true;
    button_down.emit();
    if (action_mode_ == ActionMode::ON_PRESS) press();
    return;
  }
  if (is_pointer_motion(e)) {
    if (pressing_) {
      // Dragging out and back in restores the pressed look, since the hold itself lasts until the
      // release.
      pressing_inside_ = has_point({e.x, e.y});
      e.handled = true;
    }
    return;
  }
  if (is_pointer_release(e)) {
    e.handled = true;
    if (!pressing_) return;
    bool inside = has_point({e.x, e.y});
    pressing_ = false;
    pressing_inside_ = false;
    button_up.emit();
    // disabled_ is read after button_up, whose handlers may have just disabled the button.
    if (action_mode_ == ActionMode::ON_RELEASE && inside && !disabled_) press();
    return;
  }
  if (e.type == InputEvent::Type::KEY || e.type == InputEvent::Type::JOY_BUTTON) {
    if (has_focus() && !disabled_ && is_action(e, "ui_accept")) {
      e.handled = true;
      press();
    }
  }
}

Vec2 Button::minimum_size() const {
  const TextMeasure& m = TextMeasure::current();
  // Measured with the normal style whatever the state, so hovering or pressing does not change the
  // minimum size. Larger margins in another state's style are not counted.
  const StyleBox& s = style(State::NORMAL);
  Vec2 text_size = text_.empty() ? Vec2{} : Vec2{std::ceil(m.width(text_, font_size_)), m.line_height(font_size_)};
  return text_size + s.margin_size();
}

Rect2 Button::content_rect() const { return style(draw_state()).content_rect(global_rect()); }

void Button::draw_text(GuiPainter& painter) const {
  if (text_.empty()) return;
  const TextMeasure& m = TextMeasure::current();
  Rect2 c = content_rect();
  float lh = m.line_height(font_size_);
  // Centres the line in the content rectangle on a whole offset: height 50 and line height 41 give
  // 4, not 4.5.
  float top = c.y + std::floor((c.h - lh) / 2);
  float x = c.x;
  if (align_ != TextAlign::LEFT) {
    float w = m.width(text_, font_size_);
    x += align_ == TextAlign::CENTER ? std::floor((c.w - w) / 2) : c.w - w;
  }
  // The vertical position passed is the baseline, hence the ascent added to the top of the line.
  painter.text({x, top + m.ascent(font_size_)}, text_, font_size_, current_font_color());
}

void Button::draw_background(GuiPainter& painter) const { painter.style_box(global_rect(), style(draw_state())); }

void Button::paint(GuiPainter& painter) {
  draw_background(painter);
  draw_text(painter);
}

void Button::paint_over(GuiPainter& painter) {
  if (has_focus() && focus_style_.draws_anything()) painter.style_box(global_rect(), focus_style_);
}

}  // namespace eng
