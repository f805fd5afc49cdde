/*
 * Keeps a list of options and the index of the chosen one, and turns pointer presses and interface
 * actions into steps through that list. Input ends in step(), which moves the index and emits the
 * new value; setup() only places the index and emits nothing. Painting reads the current label
 * back, so the row shows whatever the index points at.
 */
#include "game/core/choice_row.h"

#include <cmath>

#include "engine/gui/text_measure.h"
#include "engine/gui/ui_actions.h"
#include "game/core/ui_kit.h"

namespace game {

ChoiceRow::ChoiceRow() : eng::Control("ChoiceRow") {
  set_focus_mode(FocusMode::ALL);
  set_mouse_filter(MouseFilter::STOP);
}

bool ChoiceRow::same_value(const PrefValue& a, const PrefValue& b) {
  const bool ab = std::holds_alternative<bool>(a), bb = std::holds_alternative<bool>(b);
  // If either side is a boolean the variants are compared as they are, so true never equals 1 by
  // way of the numeric comparison below.
  if (ab || bb) return a == b;
  const auto ra = Pref::as_real(a), rb = Pref::as_real(b);
  if (ra && rb) return *ra == *rb;
  return a == b;
}

void ChoiceRow::setup(std::vector<Option> options, const PrefValue& current) {
  options_ = std::move(options);
  index_ = 0;
  for (std::size_t i = 0; i < options_.size(); ++i)
    if (same_value(options_[i].first, current)) index_ = static_cast<int>(i);
}

void ChoiceRow::step(int d) {
  if (options_.empty()) return;
  const int n = static_cast<int>(options_.size());
  // The double remainder wraps in both directions: with three options, stepping -1 from index 0
  // gives (-1 + 3) % 3 = 2, and +1 from 2 gives 0. A list of one emits its value again.
  index_ = ((index_ + d) % n + n) % n;
  changed.emit(options_[static_cast<std::size_t>(index_)].first);
}

std::string ChoiceRow::current_label() const {
  return options_.empty() ? std::string() : options_[static_cast<std::size_t>(index_)].second;
}

void ChoiceRow::gui_input(eng::InputEvent& e) {
  if (eng::is_pointer_press(e)) {
    e.handled = true;
    grab_focus();
    // A press exactly on the middle line counts as the right half and steps forward.
    step(e.x < global_rect().x + size().x / 2 ? -1 : 1);
    return;
  }
  if (is_action(e, "ui_left", true)) {
    e.handled = true;
    step(-1);
  } else if (is_action(e, "ui_right", true) || is_action(e, "ui_accept")) {
    e.handled = true;
    step(1);
  }
}

void ChoiceRow::paint(eng::GuiPainter& p) {
  const eng::Rect2 r = global_rect();
  const bool focused = has_focus();
  p.style_box(r, UiKit::box({0.06f, 0.05f, 0.14f, 0.9f}, focused ? UiKit::GOLD_HI : UiKit::GOLD, focused ? 5 : 3, 10));
  const eng::TextMeasure& m = eng::TextMeasure::current();
  const std::string label = current_label();
  const float w = m.width(label, 34);
  p.text({r.x + (r.w - w) / 2, r.y + r.h / 2 + 34 * 0.35f}, label, 34, UiKit::GOLD_HI);
  const float arrow_y = r.y + r.h / 2 + 34 * 0.4f;
  p.text({r.x + 22, arrow_y}, "◀", 34, UiKit::GOLD);
  p.text({r.x + r.w - 22 - 28, arrow_y}, "▶", 34, UiKit::GOLD);
}

}  // namespace game
