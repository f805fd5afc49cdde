#pragma once
// The fighter's input word from an input source: the string-keyed actions stay outside the
// simulation, which sees one integer per side per tick.
#include "game/fight/fighter_input.h"

namespace game::fight {

inline InputWord input_word(const FighterInput& in) {
  InputWord w = 0;
  for (int i = 0; i < FighterInput::ACTION_COUNT; ++i) {
    std::string_view a = FighterInput::ACTIONS[static_cast<std::size_t>(i)];
    if (in.held(a)) w |= 1u << i;
    if (in.pressed(a)) w |= 1u << (input::PRESSED_SHIFT + i);
  }
  return w;
}

}  // namespace game::fight
