/*
 * Adapts SDL events to the engine's: handle() translates one SDL event into at most one InputEvent
 * and feeds it to Input. Along the way it keeps two maps that turn SDL's ids into small reusable
 * numbers, one for fingers and one for open pads. Touch mode makes the left mouse button act as
 * finger 0, so the mouse and real fingers compete for that index. The same object is Input's
 * vibration backend, finding the controller by the device number it handed out. Pads are opened as
 * their SDL "added" events arrive, so open_pads() has to run before they can appear.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <type_traits>

#include "engine/core/log.h"

// The method definitions below use SDL's names for these ids, so they match the class declaration
// only while the types are identical.
static_assert(std::is_same_v<SDL_FingerID, std::int64_t> && std::is_same_v<SDL_JoystickID, std::int32_t>,
              "the header's id types are SDL's");

namespace eng {
namespace {
// The finger the mouse stands for in touch mode.
constexpr int MOUSE_FINGER = 0;

// Sint16 is lopsided: 32767 gives 1.0, but -32768 would give slightly less than -1, hence the
// clamp.
float axis_unit(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }
}  // namespace

// Input keeps a raw pointer to this object, and the destructor calls back into Input, so the Input
// must outlive it.
SdlInput::SdlInput(Input& input) : input_(input) { input_.set_pad_backend(this); }

SdlInput::~SdlInput() {
  close_pads();
  input_.set_pad_backend(nullptr);
}

void SdlInput::set_hints() {
  // Stops SDL from making touches out of the mouse; translate() does that itself in touch mode.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Pads keep reporting while the window has no focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
}

bool SdlInput::open_pads(const std::string& extra_mappings) {
  // A second call does nothing, so its extra_mappings are not read.
  if (pads_open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log_error("input", std::string("manettes indisponibles : ") + SDL_GetError());
    return false;
  }
  pads_open_ = true;
  std::error_code ec;
  // The error_code overload makes a failed file lookup count as "no file" instead of throwing. A
  // missing or unreadable mapping file still leaves pads usable, and the result stays true.
  if (!extra_mappings.empty() && std::filesystem::is_regular_file(extra_mappings, ec)) {
    const int added = SDL_GameControllerAddMappingsFromFile(extra_mappings.c_str());
    if (added < 0) {
      log_error("input", "correspondances de manettes illisibles : " + extra_mappings);
    } else {
      log_line("input", "correspondances de manettes ajoutées : " + std::to_string(added));
    }
  }
  return true;
}

void SdlInput::close_pads() {
  // Controllers are closed while their subsystem is still running. pads_open_ then pairs the
  // single successful init with a single quit.
  for (auto& [instance, pad] : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  if (pads_open_) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    pads_open_ = false;
  }
}

void SdlInput::set_touch_mode(bool on) {
  if (touch_mode_ == on) return;
  touch_mode_ = on;
  // Once touch mode is on, translate() compares the coming release with mouse_touch_down_, finds
  // both false and drops it. Without this event the button would stay held.
  if (on && input_.is_mouse_button_pressed(SDL_BUTTON_LEFT)) {
    // Its release will come as the finger's, which is not down: let the button go now.
    InputEvent up;
    up.type = InputEvent::Type::MOUSE_BUTTON;
    up.button = SDL_BUTTON_LEFT;
    up.x = input_.mouse_x();
    up.y = input_.mouse_y();
    input_.feed(up);
  }
  if (!on && mouse_touch_down_) {
    // Lift the emulated finger so nothing stays held.
    mouse_touch_down_ = false;
    InputEvent up;
    up.type = InputEvent::Type::TOUCH;
    up.index = MOUSE_FINGER;
    up.x = input_.mouse_x();
    up.y = input_.mouse_y();
    input_.feed(up);
  }
}

void SdlInput::set_window_size(int width, int height) {
  // Finger positions are multiplied by this size, so it is kept at 1 or more, even for a minimised
  // window.
  window_w_ = std::max(1, width);
  window_h_ = std::max(1, height);
}

void SdlInput::set_pointer_transform(std::function<void(float& x, float& y)> transform) {
  transform_ = std::move(transform);
}

void SdlInput::pointer(float& x, float& y) const {
  // Changes the coordinates in place; without a transform they stay in window pixels.
  if (transform_) transform_(x, y);
}

// Gives the finger's index, or -1 when it is unknown and create is false. With fingers 0 and 1
// down, lifting 0 frees that index for the next finger while the other remains 1.
int SdlInput::finger_index(SDL_FingerID finger, bool create) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // Smallest index not in use; in touch mode 0 is the mouse's while its button is down.
  int index = 0;
  for (;;) {
    bool used = touch_mode_ && mouse_touch_down_ && index == MOUSE_FINGER;
    for (const auto& [id, i] : fingers_) used = used || i == index;
    if (!used) break;
    ++index;
  }
  fingers_[finger] = index;
  return index;
}

int SdlInput::pad_device(SDL_JoystickID instance) const {
  auto it = pads_.find(instance);
  return it == pads_.end() ? -1 : it->second.device;
}

void SdlInput::pad_added(int joystick_index, std::vector<InputEvent>& out) {
  // Takes a joystick index, which shifts as pads come and go; the instance id read next is the
  // stable key for pads_.
  SDL_GameController* gc = SDL_GameControllerOpen(joystick_index);
  if (!gc) {
    log_error("input", std::string("manette inutilisable : ") + SDL_GetError());
    return;
  }
  const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
  if (pads_.count(instance)) {  // already known (SDL may report a pad twice at start-up)
    // SDL counts opens of the same controller, so this close gives back the extra one and the
    // stored handle stays open.
    SDL_GameControllerClose(gc);
    return;
  }
  // Smallest free id: stays the pad's own while it is plugged in.
  int device = 0;
  // Rescans the pads for each candidate until one is free. With 0 and 1 in use and 0 unplugged,
  // the next pad becomes 0.
  for (bool used = true; used; ) {
    used = false;
    for (const auto& [id, pad] : pads_) used = used || pad.device == device;
    if (used) ++device;
  }
  pads_[instance] = OpenPad{gc, device};
  const char* name = SDL_GameControllerName(gc);
  InputEvent e;
  e.type = InputEvent::Type::PAD_CONNECTION;
  e.device = device;
  e.pressed = true;
  e.text = name ? name : "Manette";
  log_line("input", "manette " + std::to_string(device) + " branchée : " + e.text);
  out.push_back(std::move(e));
}

void SdlInput::pad_removed(SDL_JoystickID instance, std::vector<InputEvent>& out) {
  auto it = pads_.find(instance);
  if (it == pads_.end()) return;
  InputEvent e;
  e.type = InputEvent::Type::PAD_CONNECTION;
  // The device number is copied out before the entry is erased. Later events from this instance
  // then get -1 from pad_device() and are dropped.
  e.device = it->second.device;
  e.pressed = false;
  SDL_GameControllerClose(it->second.controller);
  pads_.erase(it);
  log_line("input", "manette " + std::to_string(e.device) + " débranchée");
  out.push_back(std::move(e));
}

void SdlInput::translate(const SDL_Event& ev, std::vector<InputEvent>& out) {
  using T = InputEvent::Type;
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      InputEvent e;
      e.type = T::KEY;
      e.scancode = ev.key.keysym.scancode;
      e.keycode = ev.key.keysym.sym;
      e.mods = ev.key.keysym.mod;
      e.pressed = ev.type == SDL_KEYDOWN;
      e.repeat = ev.key.repeat != 0;
      out.push_back(std::move(e));
      break;
    }
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;  // SDL's copy of a finger
      InputEvent e;
      e.x = static_cast<float>(ev.motion.x);
      e.y = static_cast<float>(ev.motion.y);
      pointer(e.x, e.y);
      e.dx = static_cast<float>(ev.motion.xrel);
      e.dy = static_cast<float>(ev.motion.yrel);
      if (touch_mode_ && mouse_touch_down_) {
        e.type = T::TOUCH_DRAG;
        e.index = MOUSE_FINGER;
      } else {
        e.type = T::MOUSE_MOTION;
        // For motion, button holds SDL's mask of held buttons, not a button number.
        e.button = static_cast<int>(ev.motion.state);
      }
      out.push_back(std::move(e));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      InputEvent e;
      e.x = static_cast<float>(ev.button.x);
      e.y = static_cast<float>(ev.button.y);
      pointer(e.x, e.y);
      e.pressed = down;
      if (touch_mode_) {
        // The left button is the one finger; the others mean nothing on a touch screen.
        if (ev.button.button != SDL_BUTTON_LEFT) break;
        // Drops changes that change nothing, including the release of a press refused below
        // because a real finger held index 0.
        if (down == mouse_touch_down_) break;
        bool finger0_taken = false;  // a real finger already holds index 0
        for (const auto& [id, i] : fingers_) finger0_taken = finger0_taken || i == MOUSE_FINGER;
        if (down && finger0_taken) break;
        mouse_touch_down_ = down;
        e.type = T::TOUCH;
        e.index = MOUSE_FINGER;
      } else {
        e.type = T::MOUSE_BUTTON;
        e.button = ev.button.button;
      }
      out.push_back(std::move(e));
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
      InputEvent e;
      e.type = T::MOUSE_WHEEL;
      // Undoes "natural" scrolling, so the sign means the same on either setting: a flipped y of 2
      // is reported as -2.
      const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      e.dx = ev.wheel.preciseX * flip;
      e.dy = ev.wheel.preciseY * flip;
      e.button = static_cast<int>(ev.wheel.y * (flip < 0 ? -1 : 1));  // whole steps
      // The position is the mouse position Input last recorded, so it is not transformed again.
      e.x = input_.mouse_x();
      e.y = input_.mouse_y();
      out.push_back(std::move(e));
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // SDL's copy of the mouse
      const bool down = ev.type == SDL_FINGERDOWN;
      // Just a finger going down may create an entry; a motion or release of an unknown finger
      // yields -1.
      const int index = finger_index(ev.tfinger.fingerId, down);
      if (index < 0) break;  // a finger we never saw go down
      InputEvent e;
      e.index = index;
      // SDL gives finger positions as fractions of the window: 0.5 in a 1280-wide window is 640.
      e.x = ev.tfinger.x * static_cast<float>(window_w_);
      e.y = ev.tfinger.y * static_cast<float>(window_h_);
      pointer(e.x, e.y);
      if (ev.type == SDL_FINGERMOTION) {
        e.type = T::TOUCH_DRAG;
        e.dx = ev.tfinger.dx * static_cast<float>(window_w_);
        e.dy = ev.tfinger.dy * static_cast<float>(window_h_);
      } else {
        e.type = T::TOUCH;
        e.pressed = down;
        // Erased after the index was read, so the release still carries it while the next finger
        // may reuse it.
        if (!down) fingers_.erase(ev.tfinger.fingerId);
      }
      out.push_back(std::move(e));
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // For "added", which is a joystick index; for "removed" it is an instance id. The two must
      // not be swapped.
      pad_added(ev.cdevice.which, out);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      pad_removed(ev.cdevice.which, out);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const int device = pad_device(ev.cbutton.which);
      if (device < 0) break;
      InputEvent e;
      e.type = T::JOY_BUTTON;
      e.device = device;
      e.button = ev.cbutton.button;
      e.pressed = ev.type == SDL_CONTROLLERBUTTONDOWN;
      out.push_back(std::move(e));
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const int device = pad_device(ev.caxis.which);
      if (device < 0) break;
      InputEvent e;
      e.type = T::JOY_AXIS;
      e.device = device;
      e.axis = ev.caxis.axis;
      e.axis_value = axis_unit(ev.caxis.value);
      out.push_back(std::move(e));
      break;
    }
    case SDL_TEXTINPUT: {
      InputEvent e;
      e.type = T::TEXT;
      e.text = ev.text.text;
      out.push_back(std::move(e));
      break;
    }
    case SDL_TEXTEDITING: {
      InputEvent e;
      e.type = T::TEXT_EDITING;
      e.text = ev.edit.text;
      e.cursor = ev.edit.start;
      e.edit_length = ev.edit.length;
      out.push_back(std::move(e));
      break;
    }
    case SDL_WINDOWEVENT:
      // SIZE_CHANGED also covers sizes set by the program, which SDL's RESIZED event leaves out.
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) set_window_size(ev.window.data1, ev.window.data2);
      break;
    default:
      break;
  }
}

void SdlInput::handle(const SDL_Event& event) {
  std::vector<InputEvent> events;
  translate(event, events);
  // Feeding starts after translate() has updated the maps, so whoever receives a connection event
  // can already make that pad vibrate.
  for (InputEvent& e : events) input_.feed(e);
}

bool SdlInput::has_vibration(int device) const {
  // pads_ is keyed by SDL's instance id while callers know the device number, hence the search.
  for (const auto& [instance, pad] : pads_) {
    if (pad.device == device) return SDL_GameControllerHasRumble(pad.controller) == SDL_TRUE;
  }
  return false;
}

bool SdlInput::vibrate(int device, float weak, float strong, int duration_ms) {
  for (const auto& [instance, pad] : pads_) {
    if (pad.device != device) continue;
    // SDL's low-frequency motor is the strong one.
    const auto level = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
    // SDL takes the low-frequency motor first, so strong goes before weak. A negative duration
    // counts as 0.
    return SDL_GameControllerRumble(pad.controller, level(strong), level(weak),
                                    static_cast<Uint32>(std::max(0, duration_ms))) == 0;
  }
  return false;
}

void SdlInput::start_text_input() { SDL_StartTextInput(); }

void SdlInput::stop_text_input() { SDL_StopTextInput(); }

void SdlInput::set_text_input_rect(int x, int y, int w, int h) {
  // Tells the system's input method where the text is being edited, so it can place its candidate
  // window nearby.
  SDL_Rect r{x, y, w, h};
  SDL_SetTextInputRect(&r);
}

std::string SdlInput::clipboard_text() {
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return "";
  char* text = SDL_GetClipboardText();
  if (!text) return "";
  // SDL allocates the text and the caller must release it with SDL_free, so it is copied first.
  std::string out(text);
  SDL_free(text);
  return out;
}

bool SdlInput::set_clipboard_text(const std::string& text) {
  // Without the video subsystem the clipboard is not touched and the result is false.
  return SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace eng
