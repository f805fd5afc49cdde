#pragma once
// A scene tree with a Gui, and makers for the events a player produces.
#include <SDL.h>

#include "engine/core/scene_tree.h"
#include "engine/gui/control.h"
#include "engine/gui/gui.h"

namespace gui_test {

using namespace eng;

// The logical key of a physical one on a US layout (tests run without a keyboard).
inline int us_keycode(int sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'a' + (sc - SDL_SCANCODE_A);
  if (sc == SDL_SCANCODE_SPACE) return SDLK_SPACE;
  return SDL_SCANCODE_TO_KEYCODE(sc);
}

inline InputEvent key(int scancode, bool pressed = true, std::uint16_t mods = 0) {
  InputEvent e;
  e.type = InputEvent::Type::KEY;
  e.scancode = scancode;
  e.keycode = us_keycode(scancode);
  e.pressed = pressed;
  e.mods = mods;
  return e;
}

inline InputEvent mouse_button(float x, float y, bool pressed, int button = SDL_BUTTON_LEFT) {
  InputEvent e;
  e.type = InputEvent::Type::MOUSE_BUTTON;
  e.x = x;
  e.y = y;
  e.button = button;
  e.pressed = pressed;
  return e;
}

inline InputEvent mouse_motion(float x, float y) {
  InputEvent e;
  e.type = InputEvent::Type::MOUSE_MOTION;
  e.x = x;
  e.y = y;
  return e;
}

inline InputEvent wheel(float x, float y, float steps) {
  InputEvent e;
  e.type = InputEvent::Type::MOUSE_WHEEL;
  e.x = x;
  e.y = y;
  e.dy = steps;
  return e;
}

inline InputEvent touch(float x, float y, bool pressed, int index = 0) {
  InputEvent e;
  e.type = InputEvent::Type::TOUCH;
  e.x = x;
  e.y = y;
  e.index = index;
  e.pressed = pressed;
  return e;
}

inline InputEvent touch_drag(float x, float y, int index = 0) {
  InputEvent e;
  e.type = InputEvent::Type::TOUCH_DRAG;
  e.x = x;
  e.y = y;
  e.index = index;
  return e;
}

inline InputEvent text(const std::string& t) {
  InputEvent e;
  e.type = InputEvent::Type::TEXT;
  e.text = t;
  return e;
}

struct GuiTree {
  SceneTree tree;
  Gui* gui;
  GuiTree() : gui(Gui::install(tree)) {}
  // Dispatches one event as a frame would and reports whether a stage used it.
  bool send(InputEvent e) {
    gui->layout();
    tree.dispatch_input(e);
    return e.handled;
  }
  void click(float x, float y) {
    send(mouse_button(x, y, true));
    send(mouse_button(x, y, false));
  }
  void press_key(int scancode, std::uint16_t mods = 0) {
    send(key(scancode, true, mods));
    send(key(scancode, false, mods));
  }
  template <class T, class... A>
  T* add(A&&... args) {
    return tree.root()->add<T>(std::forward<A>(args)...);
  }
};

}  // namespace gui_test
