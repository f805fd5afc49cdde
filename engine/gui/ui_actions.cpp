/*
 * Decides which interface action an input event belongs to, and sorts pointer events by kind.
 * default_ui_action_match() asks the current Input's bindings first and uses the built-in table
 * only for actions that Input does not know. For a pad axis it reports just the half and the dead
 * zone, not whether the stick is pushed. UiActionEdges adds that test by comparing each axis's
 * previous and new value, so take() has to see every event before is() is asked about it.
 */
#include "engine/gui/ui_actions.h"

#include <SDL.h>

#include <string>

#include "engine/gui/gui.h"
#include "engine/input/input.h"

namespace eng {

namespace {

// SDL game controller numbering.
constexpr int PAD_A = 0, PAD_B = 1, PAD_LEFT_SHOULDER = 9, PAD_RIGHT_SHOULDER = 10;
constexpr int PAD_DPAD_UP = 11, PAD_DPAD_DOWN = 12, PAD_DPAD_LEFT = 13, PAD_DPAD_RIGHT = 14;
constexpr int AXIS_LEFT_X = 0, AXIS_LEFT_Y = 1;

// One action's built-in bindings: 0 marks an unused key slot, -1 a missing pad button or axis, and
// sign is the half of the axis.
struct Default {
  std::string_view action;
  int key1, key2, key3;
  int pad_button;
  int axis, sign;
};

constexpr Default DEFAULTS[] = {
    {"ui_up", SDL_SCANCODE_UP, 0, 0, PAD_DPAD_UP, AXIS_LEFT_Y, -1},
    {"ui_down", SDL_SCANCODE_DOWN, 0, 0, PAD_DPAD_DOWN, AXIS_LEFT_Y, 1},
    {"ui_left", SDL_SCANCODE_LEFT, 0, 0, PAD_DPAD_LEFT, AXIS_LEFT_X, -1},
    {"ui_right", SDL_SCANCODE_RIGHT, 0, 0, PAD_DPAD_RIGHT, AXIS_LEFT_X, 1},
    {"ui_accept", SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_SPACE, PAD_A, -1, 0},
    {"ui_cancel", SDL_SCANCODE_ESCAPE, 0, 0, PAD_B, -1, 0},
    {"ui_focus_next", SDL_SCANCODE_TAB, 0, 0, -1, -1, 0},
    {"ui_page_up", SDL_SCANCODE_PAGEUP, 0, 0, PAD_LEFT_SHOULDER, -1, 0},
    {"ui_page_down", SDL_SCANCODE_PAGEDOWN, 0, 0, PAD_RIGHT_SHOULDER, -1, 0},
    {"ui_home", SDL_SCANCODE_HOME, 0, 0, -1, -1, 0},
    {"ui_end", SDL_SCANCODE_END, 0, 0, -1, -1, 0},
};

}  // namespace

// Does not look at e.pressed: a key or button going up matches as well as one going down.
ActionMatch default_ui_action_match(const InputEvent& e, std::string_view action) {
  // The player's action map when there is one and it knows the action.
  if (Input* in = Input::current(); in && in->exists(action)) {
    for (const InputBinding& b : in->bindings(action)) {
      switch (b.kind) {
        case InputBinding::Kind::KEY:
          // A binding with a scancode is compared by scancode alone; the keycode counts only when
          // the scancode is 0.
          if (e.type == InputEvent::Type::KEY &&
              (b.scancode != 0 ? e.scancode == b.scancode : (b.keycode != 0 && e.keycode == b.keycode)))
            return {true, 0};
          break;
        case InputBinding::Kind::PAD_BUTTON:
          if (e.type == InputEvent::Type::JOY_BUTTON && e.button == b.button &&
              (b.device == ANY_DEVICE || b.device == e.device))
            return {true, 0};
          break;
        case InputBinding::Kind::PAD_AXIS:
          if (e.type == InputEvent::Type::JOY_AXIS && e.axis == b.axis &&
              (b.device == ANY_DEVICE || b.device == e.device))
            return {true, b.sign, b.deadzone};  // the Gui finds the press edge on that half
          break;
        default:
          break;
      }
    }
    // A known action that did not match stops here, so a key the player has unbound does not come
    // back through the defaults.
    return {};
  }
  for (const Default& d : DEFAULTS) {
    if (d.action != action) continue;
    switch (e.type) {
      case InputEvent::Type::KEY:
        // An event without a scancode must not match the zeros in the unused slots.
        if (e.scancode != 0 && (e.scancode == d.key1 || e.scancode == d.key2 || e.scancode == d.key3))
          return {true, 0};
        return {};
      case InputEvent::Type::JOY_BUTTON:
        if (d.pad_button >= 0 && e.button == d.pad_button) return {true, 0};
        return {};
      case InputEvent::Type::JOY_AXIS:
        if (d.axis >= 0 && e.axis == d.axis) return {true, d.sign, 0.5f};
        return {};
      default:
        return {};
    }
  }
  return {};
}

bool is_pointer_press(const InputEvent& e) {
  return e.pressed && ((e.type == InputEvent::Type::MOUSE_BUTTON && e.button == SDL_BUTTON_LEFT) ||
                       e.type == InputEvent::Type::TOUCH);
}

bool is_pointer_release(const InputEvent& e) {
  return !e.pressed && ((e.type == InputEvent::Type::MOUSE_BUTTON && e.button == SDL_BUTTON_LEFT) ||
                        e.type == InputEvent::Type::TOUCH);
}

bool is_pointer_motion(const InputEvent& e) {
  return e.type == InputEvent::Type::MOUSE_MOTION || e.type == InputEvent::Type::TOUCH_DRAG;
}

bool is_pointer_event(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::MOUSE_BUTTON:
    case InputEvent::Type::MOUSE_MOTION:
    case InputEvent::Type::MOUSE_WHEEL:
    case InputEvent::Type::TOUCH:
    case InputEvent::Type::TOUCH_DRAG:
      return true;
    default:
      return false;
  }
}

int pointer_id(const InputEvent& e) {
  // Mouse events give -1, which keeps them apart from the touch indices.
  return (e.type == InputEvent::Type::TOUCH || e.type == InputEvent::Type::TOUCH_DRAG) ? e.index : -1;
}

void UiActionEdges::take(const InputEvent& e) {
  before_ = 0;
  if (e.type != InputEvent::Type::JOY_AXIS) return;
  // An axis seen for the first time starts at 0, the stick at rest.
  float& last = last_[{e.device, e.axis}];
  // Saved before the overwrite below; is() needs the value from before this event.
  before_ = last;
  last = e.axis_value;
}

bool UiActionEdges::is(const SceneTree* tree, const InputEvent& e, std::string_view action) const {
  if (e.type == InputEvent::Type::JOY_AXIS) {
    const ActionMatch m = default_ui_action_match(e, action);
    const float s = static_cast<float>(m.axis_sign);
    // Multiplying by the sign turns the wanted half positive. For ui_up (sign -1, dead zone 0.5) a
    // move from -0.3 to -0.7 compares 0.7 and 0.3 and counts; going on to -0.9 does not, as 0.7
    // was already past the dead zone.
    return m.matches && m.axis_sign != 0 && e.axis_value * s > m.deadzone && before_ * s <= m.deadzone;
  }
  if (const Gui* g = tree ? Gui::of(tree) : nullptr) return g->is_action(e, action);
  return default_ui_action_match(e, action).matches;
}

}  // namespace eng
