/*
 * Wraps, measures and draws text from a cached list of lines that is rebuilt on demand. Setters
 * only mark the cache stale, and a changed height of a wrapped label is reported to Gui, whose
 * layout loop then runs again.
 */
#include "engine/gui/label.h"

#include <cmath>

#include "engine/gui/gui.h"
#include "engine/gui/text_measure.h"
#include "engine/gui/text_wrap.h"

namespace eng {

Label::Label(std::string text, int size, Color color, std::string name)
    : Control(std::move(name)), text_(std::move(text)), font_size_(size), color_(color) {
  set_mouse_filter(MouseFilter::IGNORE);
}

void Label::set_text(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  lines_valid_ = false;
}

void Label::set_font_size(int s) {
  if (s == font_size_) return;
  font_size_ = s;
  lines_valid_ = false;
}

void Label::set_autowrap(bool on) {
  autowrap_ = on;
  lines_valid_ = false;
}

const std::vector<std::string>& Label::lines() const {
  const TextMeasure& m = TextMeasure::current();
  // Without wrapping the key stays 0, so resizing the label does not rebuild the lines.
  float width = autowrap_ ? size().x : 0;
  if (!lines_valid_ || width != lines_width_ || lines_metrics_ != &m) {
    // A wrapped label that has not been given a width yet stays on one line per paragraph.
    lines_ = wrap_text(text_, font_size_, autowrap_ && width > 0 ? width : 0, m);
    lines_width_ = width;
    lines_metrics_ = &m;
    lines_valid_ = true;
  }
  return lines_;
}

Vec2 Label::minimum_size() const {
  const TextMeasure& m = TextMeasure::current();
  const auto& ls = lines();
  float h = m.line_height(font_size_) * static_cast<float>(ls.size());
  // The starting value of -1 marks a label never measured, so its first height is not reported as
  // a change.
  if (h != last_min_height_) {
    // The height of a wrapped label follows its width: the layout needs another pass.
    if (last_min_height_ >= 0 && autowrap_) Gui::note_minimum_size_changed();
    last_min_height_ = h;
  }
  if (autowrap_) return {0, h};
  float w = 0;
  for (const auto& l : ls) w = std::max(w, m.width(l, font_size_));
  return {std::ceil(w), h};
}

void Label::layout_children() {
  // Called for its side effect: it wraps at the width just given and reports a new height.
  if (autowrap_) minimum_size();
  Control::layout_children();
}

void Label::paint(GuiPainter& painter) {
  if (text_.empty()) return;
  const TextMeasure& m = TextMeasure::current();
  const auto& ls = lines();
  float lh = m.line_height(font_size_);
  float block = lh * static_cast<float>(ls.size());
  Rect2 r = global_rect();
  float y = r.y;
  // Text taller than the box sticks out on both sides: a height of 30 and a block of 56 shift it
  // by -13.
  if (valign_ == VAlign::CENTER) y += std::floor((r.h - block) / 2);
  if (valign_ == VAlign::BOTTOM) y += r.h - block;
  float ascent = m.ascent(font_size_);
  for (std::size_t i = 0; i < ls.size(); ++i) {
    float x = r.x;
    if (align_ != TextAlign::LEFT) {
      float w = m.width(ls[i], font_size_);
      x += align_ == TextAlign::CENTER ? std::floor((r.w - w) / 2) : r.w - w;
    }
    // With y 100, ascent 20 and line height 28, the second baseline is at 148.
    painter.text({x, y + ascent + lh * static_cast<float>(i)}, ls[i], font_size_, color_, outline_size_,
                 outline_color_);
  }
}

}  // namespace eng
