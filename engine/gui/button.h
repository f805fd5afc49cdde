#pragma once
// A push or toggle button with a text, a style box and a font colour per state, and a focus
// frame drawn over it while it has the focus. The pointer presses it (on release inside by
// default, or at once), the focused button is pressed by ui_accept. Buttons take the keyboard
// focus unless their focus mode says otherwise (menus inside a fight keep their own cursor).
#include <memory>
#include <string>

#include "engine/gui/button_group.h"
#include "engine/gui/control.h"

namespace eng {

class Button : public Control {
 public:
  enum class State { NORMAL = 0, HOVER, PRESSED, HOVER_PRESSED, DISABLED, COUNT };
  enum class ActionMode { ON_PRESS, ON_RELEASE };

  explicit Button(std::string text = {}, std::string name = {});
  ~Button() override;

  const std::string& text() const { return text_; }
  void set_text(std::string t) { text_ = std::move(t); }
  int font_size() const { return font_size_; }
  void set_font_size(int s) { font_size_ = s; }
  void set_text_align(TextAlign a) { align_ = a; }
  TextAlign text_align() const { return align_; }

  // A missing hover-pressed style falls back to pressed, the others to normal.
  void set_style(State s, const StyleBox& style);
  const StyleBox& style(State s) const;
  void set_focus_style(const StyleBox& style) { focus_style_ = style; }
  const StyleBox& focus_style() const { return focus_style_; }
  void set_font_color(State s, Color c);
  void set_focus_font_color(Color c) {
    focus_font_color_ = c;
    has_focus_font_color_ = true;
  }
  // The same colour in every state.
  void set_all_font_colors(Color c);
  Color font_color(State s) const;

  bool is_disabled() const override { return disabled_; }
  void set_disabled(bool d);
  void set_action_mode(ActionMode m) { action_mode_ = m; }

  // Toggle buttons stay pressed until pressed again (or, in a group, until another is).
  void set_toggle_mode(bool on) { toggle_mode_ = on; }
  bool toggle_mode() const { return toggle_mode_; }
  bool is_pressed() const { return button_pressed_; }
  void set_pressed(bool p);            // emits toggled when it changes
  void set_pressed_no_signal(bool p);  // the look only
  void set_button_group(std::shared_ptr<ButtonGroup> g);
  const std::shared_ptr<ButtonGroup>& button_group() const { return group_; }

  // The state drawn now, and the colour its text takes.
  State draw_state() const;
  Color current_font_color() const;
  // Presses it as the player would (signals included); nothing when disabled.
  void press();

  Signal<> pressed;
  Signal<bool> toggled;
  Signal<> button_down;
  Signal<> button_up;

  void gui_input(InputEvent& e) override;
  void pointer_cancelled() override;

 protected:
  Vec2 minimum_size() const override;
  void paint(GuiPainter& painter) override;
  void paint_over(GuiPainter& painter) override;
  // Where the text goes: the current style's content rectangle.
  Rect2 content_rect() const;
  // The two halves of draw(): subclasses that draw their own content keep the background.
  void draw_background(GuiPainter& painter) const;
  void draw_text(GuiPainter& painter) const;

 private:
  friend class ButtonGroup;
  void set_pressed_internal(bool p, bool emit);

  std::string text_;
  int font_size_ = 36;
  TextAlign align_ = TextAlign::CENTER;
  StyleBox styles_[static_cast<int>(State::COUNT)];
  bool has_style_[static_cast<int>(State::COUNT)] = {};
  StyleBox focus_style_ = StyleBox::none();
  Color font_colors_[static_cast<int>(State::COUNT)];
  bool has_font_color_[static_cast<int>(State::COUNT)] = {};
  Color focus_font_color_ = colors::WHITE;
  bool has_focus_font_color_ = false;
  bool disabled_ = false;
  ActionMode action_mode_ = ActionMode::ON_RELEASE;
  bool toggle_mode_ = false;
  bool button_pressed_ = false;
  bool pressing_ = false;  // the pointer holds it down
  bool pressing_inside_ = false;
  std::shared_ptr<ButtonGroup> group_;
};

}  // namespace eng
