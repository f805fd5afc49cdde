#include "game/fight/sim/demo_input.h"

namespace game::fight {

void DemoInput::push(const std::vector<combo_trials::DemoFrame>& frames) {
  queue.insert(queue.end(), frames.begin(), frames.end());
}

InputWord DemoInput::poll(const Fighter& fighter) {
  // Every action released.
  InputWord w = 0;
  // Input off: the queue waits.
  if (!fighter.input_enabled) return w;
  // Nothing left to play: stay crouched if the last frame ended down.
  if (queue.empty()) {
    if (_crouched) w |= 1u << input::DOWN;
    return w;
  }
  // A frame that waits for the landing is not played in the air.
  const combo_trials::DemoFrame f = queue.front();
  if (f.wait && fighter.is_airborne()) return w;
  queue.pop_front();
  // Numpad columns: 3, 6, 9 forward, 1, 4, 7 back; the screen side follows the facing.
  const int n = f.dir < 1 || f.dir > 9 ? 5 : f.dir;
  const int column = (n - 1) % 3;
  const int forward = fighter.facing == 1 ? input::RIGHT : input::LEFT;
  const int back = fighter.facing == 1 ? input::LEFT : input::RIGHT;
  if (column == 2) w |= 1u << forward;
  if (column == 0) w |= 1u << back;
  if (n <= 3) w |= 1u << input::DOWN;
  if (n >= 7) w |= 1u << input::UP;
  // A crouching button press keeps the crouch into the next frame.
  const bool has_button = f.button >= 0 && f.button < input::COUNT;
  _crouched = n == 2 && has_button;
  // The button is held and pressed this tick.
  if (has_button) w |= (1u << f.button) | (1u << (input::PRESSED_SHIFT + f.button));
  return w;
}

}  // namespace game::fight
