#pragma once
// Toggle buttons of one group: at most one shows pressed; pressing another releases the first.
#include <memory>
#include <vector>

#include "engine/core/signal.h"
#include "engine/gui/control.h"

namespace eng {

class Button;

class ButtonGroup {
 public:
  // The button that shows pressed, or nullptr.
  Button* pressed_button() const;
  std::vector<Button*> buttons() const;
  // Emitted with the button that became pressed.
  Signal<Button*> pressed;

 private:
  friend class Button;
  void add(Button* b);
  void remove(Button* b);
  std::vector<ControlRef> members_;
};

}  // namespace eng
