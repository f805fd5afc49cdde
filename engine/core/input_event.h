#pragma once
// One input event as the engine sees it, translated from the platform's events or injected by
// code (the touch pause button sends a synthetic Escape).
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
  int scancode = 0;      // physical key position (SDL scancode)
  int keycode = 0;       // logical key of the current layout (SDL keycode)
  bool pressed = false;  // key/button/touch down; for PAD_CONNECTION: connected
  bool repeat = false;   // key auto-repeat
  int mods = 0;
  float x = 0, y = 0;    // pointer or touch position
  float dx = 0, dy = 0;  // motion or wheel
  int button = 0;        // mouse or pad button
  int index = 0;         // touch finger index
  int device = 0;        // pad device id
  int axis = 0;
  float axis_value = 0;  // -1..1
  std::string text;      // TEXT, TEXT_EDITING; PAD_CONNECTION: the pad's name
  int edit_start = 0;    // TEXT_EDITING: cursor within the composition
  int edit_length = 0;   // TEXT_EDITING: length of the selection within it
  bool handled = false;
  bool injected = false;
};

}  // namespace eng
