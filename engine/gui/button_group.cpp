/*
 * Keeps a group's buttons as weak references and finds the pressed one by asking each member that
 * still resolves, so no pressed state is stored here.
 */
#include "engine/gui/button_group.h"

#include <algorithm>

#include "engine/gui/button.h"

namespace eng {

std::vector<Button*> ButtonGroup::buttons() const {
  std::vector<Button*> out;
  for (const ControlRef& r : members_)
    if (auto* b = static_cast<Button*>(r.get())) out.push_back(b);
  return out;
}

Button* ButtonGroup::pressed_button() const {
  for (Button* b : buttons())
    if (b->is_pressed()) return b;
  return nullptr;
}

void ButtonGroup::add(Button* b) {
  if (std::find(members_.begin(), members_.end(), ControlRef(b)) == members_.end()) members_.emplace_back(b);
}

void ButtonGroup::remove(Button* b) {
  // Also sweeps out references that no longer resolve.
  std::erase_if(members_, [b](const ControlRef& r) { return r.get() == b || !r; });
}

}  // namespace eng
