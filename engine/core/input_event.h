#pragma once
// One input event as the scene tree dispatches it. Pointer positions are in design-canvas
// units once the window layer has mapped them.
#include <cstdint>
#include <string>

namespace eng {

struct InputEvent {
  enum class Type {
    KEY,
    MOUSE_BUTTON,
    MOUSE_MOTION,
    MOUSE_WHEEL,
    TOUCH,
    TOUCH_DRAG,
    JOY_BUTTON,
    JOY_AXIS,
    TEXT,
    TEXT_EDITING,
    PAD_CONNECTION,
  };

  Type type = Type::KEY;
  bool handled = false;
  bool injected = false;  // made by the game (touch pause button, computer), not a device

  // Keys
  int scancode = 0;  // physical key (SDL scancode)
  int keycode = 0;   // logical key of the current layout
  bool pressed = false;
  bool repeat = false;
  std::uint16_t mods = 0;

  // Pointer and touch
  float x = 0, y = 0, dx = 0, dy = 0;
  int button = 0;  // mouse button, or wheel steps for MOUSE_WHEEL
  int index = 0;   // touch finger index

  // Pads
  int device = -1;  // stable pad id; for PAD_CONNECTION, pressed means connected
  int axis = -1;
  float axis_value = 0;

  // Text and composition; PAD_CONNECTION carries the pad's name in text
  std::string text;
  int cursor = 0;         // TEXT_EDITING: cursor within the composition
  int edit_length = 0;    // TEXT_EDITING: length of the selection from the cursor

  bool is_key(int sc) const { return type == Type::KEY && scancode == sc; }
  bool is_key_press(int sc) const { return is_key(sc) && pressed && !repeat; }
};

}  // namespace eng
