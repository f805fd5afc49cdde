#pragma once
// A chooser over [value, label] pairs, stepped left and right with wrap-around by the pointer
// (left half back, right half forward) or the interface actions; it takes the focus.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/signal.h"
#include "engine/gui/control.h"
#include "game/core/pref.h"

namespace game {

class ChoiceRow : public eng::Control {
 public:
  using Option = std::pair<PrefValue, std::string>;

  ChoiceRow();

  // The option whose value equals `current` (the last one when several do); the first one,
  // with nothing written, when none does.
  void setup(std::vector<Option> options, const PrefValue& current);
  void step(int d);

  int index() const { return index_; }
  const std::vector<Option>& options() const { return options_; }
  std::string current_label() const;

  eng::Signal<const PrefValue&> changed;

  void gui_input(eng::InputEvent& e) override;

  // Numbers compare by value (60 equals 60.0); booleans only with booleans.
  static bool same_value(const PrefValue& a, const PrefValue& b);

 protected:
  eng::Vec2 minimum_size() const override { return {520, 76}; }
  void paint(eng::GuiPainter& painter) override;

 private:
  std::vector<Option> options_;
  int index_ = 0;
};

}  // namespace game
