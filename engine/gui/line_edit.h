#pragma once
// A one-line text field: UTF-8 text edited in code points, a caret and a selection, IME
// composition shown at the caret, paste from the clipboard (line breaks and control characters
// are dropped), a limit in code points (what does not fit is refused), Enter submits. The
// program can set the text and the caret; that emits nothing.
#include <string>

#include "engine/gui/control.h"

namespace eng {

class LineEdit : public Control {
 public:
  explicit LineEdit(std::string name = {});

  // --- content ---
  std::string text() const;
  const std::u32string& code_points() const { return text_; }
  // Replaces the text (cleaned and cut to the limit); the caret stays where it was, or at the end.
  void set_text(std::string_view utf8);
  int length() const { return static_cast<int>(text_.size()); }
  void set_max_length(int code_points);  // 0: no limit; cuts the current text
  int max_length() const { return max_length_; }
  void set_placeholder(std::string p) { placeholder_ = std::move(p); }
  const std::string& placeholder() const { return placeholder_; }
  void set_editable(bool e) { editable_ = e; }
  bool is_editable() const { return editable_; }

  // --- caret and selection (code point positions) ---
  int caret() const { return caret_; }
  void set_caret(int pos);
  bool has_selection() const { return sel_anchor_ >= 0 && sel_anchor_ != caret_; }
  int selection_from() const;
  int selection_to() const;
  std::string selected_text() const;
  void select(int from, int to);  // the caret goes to `to`
  void select_all() { select(0, length()); }
  void deselect() { sel_anchor_ = -1; }

  // --- editing as the player does it (signals emitted) ---
  // Replaces the selection by `utf8` at the caret, as far as the limit allows. False when some
  // of it was refused (text_change_rejected then gets the part that did not fit).
  bool insert_text(std::string_view utf8);
  bool paste(std::string_view utf8) { return insert_text(utf8); }
  void backspace(bool word = false);
  void delete_forward(bool word = false);
  void submit();

  // The composition the IME shows at the caret before it commits ("" when none).
  std::string ime_text() const;
  int ime_cursor() const { return ime_cursor_; }

  // --- look ---
  void set_font_size(int s) { font_size_ = s; }
  int font_size() const { return font_size_; }
  void set_align(TextAlign a) { align_ = a; }
  void set_colors(Color font, Color placeholder, Color caret, Color selection) {
    font_color_ = font;
    placeholder_color_ = placeholder;
    caret_color_ = caret;
    selection_color_ = selection;
  }
  void set_styles(const StyleBox& normal, const StyleBox& focused) {
    style_ = normal;
    focus_style_ = focused;
  }
  const StyleBox& current_style() const { return has_focus() ? focus_style_ : style_; }
  // The caret's rectangle in global coordinates (the IME window goes under it).
  Rect2 caret_rect() const;
  // The caret position closest to a global x.
  int position_at(float global_x) const;

  Signal<const std::string&> text_changed;
  Signal<const std::string&> text_submitted;
  Signal<const std::string&> text_change_rejected;

  void gui_input(InputEvent& e) override;
  void on_focus_changed(bool focused) override;
  bool keeps_pointer_drag() const override { return selecting_; }
  void pointer_cancelled() override { selecting_ = false; }

  // Removes what a one-line field cannot hold: line breaks, tabs and other control characters.
  static std::u32string clean(std::u32string_view text);

 protected:
  Vec2 minimum_size() const override;
  void paint(GuiPainter& painter) override;

 private:
  void changed();
  void delete_range(int from, int to);
  bool delete_selection();
  int word_left(int pos) const;
  int word_right(int pos) const;
  void move_caret(int pos, bool extend);
  float x_of(int pos) const;  // global x of a caret position
  float text_origin_x() const;
  void keep_caret_visible();
  std::string clipboard_text() const;
  void set_clipboard(const std::string& s) const;

  std::u32string text_;
  std::string placeholder_;
  int max_length_ = 0;
  bool editable_ = true;
  int caret_ = 0;
  int sel_anchor_ = -1;
  std::u32string ime_;
  int ime_cursor_ = 0;
  bool selecting_ = false;
  float scroll_x_ = 0;
  double blink_start_ = 0;

  int font_size_ = 32;
  TextAlign align_ = TextAlign::LEFT;
  Color font_color_ = colors::WHITE;
  Color placeholder_color_{1, 1, 1, 0.45f};
  Color caret_color_{1, 0.82f, 0.32f};
  Color selection_color_{1, 0.82f, 0.32f, 0.35f};
  StyleBox style_ = StyleBox::flat({0.04f, 0.05f, 0.16f}, {1, 0.82f, 0.32f, 0.55f}, 2, 12, 16);
  StyleBox focus_style_ = StyleBox::flat({0.04f, 0.05f, 0.16f}, {1, 0.82f, 0.32f}, 4, 12, 16);
};

}  // namespace eng
