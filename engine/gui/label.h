#pragma once
// UTF-8 text at a font size and colour, with an optional outline, aligned in its rectangle, on
// one line per line feed or wrapped at words to its width. It ignores the pointer. A wrapped
// label needs no width of its own; its height follows the width its container gives it.
#include <string>
#include <vector>

#include "engine/gui/control.h"

namespace eng {

class Label : public Control {
 public:
  explicit Label(std::string text = {}, int size = 28, Color color = colors::WHITE, std::string name = {});

  const std::string& text() const { return text_; }
  void set_text(std::string t);
  int font_size() const { return font_size_; }
  void set_font_size(int s);
  Color color() const { return color_; }
  void set_color(Color c) { color_ = c; }
  void set_outline(int size, Color color = colors::BLACK) {
    outline_size_ = size;
    outline_color_ = color;
  }
  int outline_size() const { return outline_size_; }
  Color outline_color() const { return outline_color_; }
  void set_align(TextAlign a) { align_ = a; }
  TextAlign align() const { return align_; }
  void set_valign(VAlign a) { valign_ = a; }
  void set_autowrap(bool on);
  bool autowrap() const { return autowrap_; }

  // The lines as drawn at the current width.
  const std::vector<std::string>& lines() const;

 protected:
  Vec2 minimum_size() const override;
  // Once placed, a wrapped label checks whether its new width changed its height.
  void layout_children() override;
  void paint(GuiPainter& painter) override;

 private:
  std::string text_;
  int font_size_;
  Color color_;
  int outline_size_ = 0;
  Color outline_color_ = colors::BLACK;
  TextAlign align_ = TextAlign::LEFT;
  VAlign valign_ = VAlign::TOP;
  bool autowrap_ = false;

  mutable std::vector<std::string> lines_;
  mutable float lines_width_ = -1;
  mutable bool lines_valid_ = false;
  mutable const void* lines_metrics_ = nullptr;
  mutable float last_min_height_ = -1;
};

}  // namespace eng
