#pragma once
// One event that feeds a named action: a physical key, a pad button or axis, a mouse button or a
// touch. Pad buttons and axes use the numbering of SDL's game controller API.
#include <string>

namespace eng {

enum class PadButton {
  A = 0, B, X, Y, BACK, GUIDE, START, LEFT_STICK, RIGHT_STICK, LEFT_SHOULDER, RIGHT_SHOULDER,
  DPAD_UP, DPAD_DOWN, DPAD_LEFT, DPAD_RIGHT
};
enum class PadAxis { LEFT_X = 0, LEFT_Y, RIGHT_X, RIGHT_Y, TRIGGER_LEFT, TRIGGER_RIGHT };

// SDL's counts, with the extra buttons (paddles, touchpad) it knows past the d-pad.
constexpr int PAD_BUTTON_COUNT = 21;
constexpr int PAD_AXIS_COUNT = 6;
constexpr int ANY_DEVICE = -1;

struct InputBinding {
  enum class Kind { KEY, PAD_BUTTON, PAD_AXIS, MOUSE_BUTTON, TOUCH };
  Kind kind = Kind::KEY;
  int scancode = 0;  // KEY: physical key; 0 = match the logical keycode instead
  int keycode = 0;   // KEY: logical key, used when scancode is 0
  int device = ANY_DEVICE;  // PAD_*: pad device id or ANY_DEVICE
  int button = 0;           // PAD_BUTTON, MOUSE_BUTTON
  int axis = 0;             // PAD_AXIS
  int sign = 1;             // PAD_AXIS: +1 or -1, the half of the axis that counts
  float deadzone = 0.5f;    // PAD_AXIS: held when value * sign > deadzone
  int index = -1;           // TOUCH: finger index, -1 = any finger

  static InputBinding key(int scancode) {
    InputBinding b;
    b.scancode = scancode;
    return b;
  }
  static InputBinding logical_key(int keycode) {
    InputBinding b;
    b.keycode = keycode;
    return b;
  }
  static InputBinding pad_button(PadButton button, int device = ANY_DEVICE) {
    InputBinding b;
    b.kind = Kind::PAD_BUTTON;
    b.button = static_cast<int>(button);
    b.device = device;
    return b;
  }
  static InputBinding pad_axis(PadAxis axis, int sign, float deadzone = 0.5f, int device = ANY_DEVICE) {
    InputBinding b;
    b.kind = Kind::PAD_AXIS;
    b.axis = static_cast<int>(axis);
    b.sign = sign < 0 ? -1 : 1;
    b.deadzone = deadzone;
    b.device = device;
    return b;
  }
  static InputBinding mouse_button(int button) {
    InputBinding b;
    b.kind = Kind::MOUSE_BUTTON;
    b.button = button;
    return b;
  }
  static InputBinding touch(int index = -1) {
    InputBinding b;
    b.kind = Kind::TOUCH;
    b.index = index;
    return b;
  }
  bool is_keyboard() const { return kind == Kind::KEY; }
  bool is_pad() const { return kind == Kind::PAD_BUTTON || kind == Kind::PAD_AXIS; }
  bool operator==(const InputBinding&) const = default;
};

}  // namespace eng
