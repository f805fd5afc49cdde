#pragma once
// SDL's side of input: turns SDL events into InputEvents for an Input, owns the opened game
// controllers (stable small device ids, vibration), and wraps text input and the clipboard.
// translate() needs no device, so tests feed it synthetic SDL events.
//
// The app's wiring: SdlInput::set_hints() before SDL_Init; an Input attached to the tree
// (input.attach(tree)) with input.add_ui_actions(); an SdlInput on it with open_pads(); each
// frame, every SDL event goes through handle() before tree.frame().
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/input/input.h"

// SDL stays out of this header: users of the engine do not see SDL's headers.
union SDL_Event;
struct _SDL_GameController;

namespace eng {

class SdlInput : public PadBackend {
 public:
  explicit SdlInput(Input& input);
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Hints to set before SDL_Init: no touch events made from the mouse (we make our own), pad
  // events also while the window is in the background.
  static void set_hints();

  // Starts SDL's game controller subsystem with its mapping database, plus the mappings of
  // `extra_mappings` (a gamecontrollerdb.txt) when that file exists. Pads already plugged in
  // arrive as connection events. False, with a log line, when the subsystem cannot start.
  bool open_pads(const std::string& extra_mappings = "");
  void close_pads();

  // With the touch interface on, the left mouse button acts as finger 0.
  void set_touch_mode(bool on);
  bool touch_mode() const { return touch_mode_; }
  // Touch positions arrive as fractions of the window; they are scaled to this size.
  void set_window_size(int width, int height);
  // Maps window pixels to the coordinates the game wants (the design canvas), for mouse and
  // touch positions alike. Identity when unset.
  void set_pointer_transform(std::function<void(float& x, float& y)> transform);

  // Appends the InputEvents an SDL event stands for (often one, sometimes none).
  void translate(const SDL_Event& event, std::vector<InputEvent>& out);
  // translate(), then feeds each event to the Input.
  void handle(const SDL_Event& event);

  // PadBackend
  bool has_vibration(int device) const override;
  bool vibrate(int device, float weak, float strong, int duration_ms) override;

  // Text fields.
  static void start_text_input();
  static void stop_text_input();
  static void set_text_input_rect(int x, int y, int w, int h);
  static std::string clipboard_text();  // "" when empty or unavailable
  static bool set_clipboard_text(const std::string& text);

 private:
  // SDL_FingerID and SDL_JoystickID.
  using FingerId = std::int64_t;
  using JoystickId = std::int32_t;
  struct OpenPad {
    _SDL_GameController* controller = nullptr;
    int device = 0;
  };

  void pointer(float& x, float& y) const;
  int finger_index(FingerId finger, bool create);
  int pad_device(JoystickId instance) const;
  void pad_added(int joystick_index, std::vector<InputEvent>& out);
  void pad_removed(JoystickId instance, std::vector<InputEvent>& out);

  Input& input_;
  bool touch_mode_ = false;
  bool mouse_touch_down_ = false;  // the emulated finger is down
  int window_w_ = 1920, window_h_ = 1080;
  std::function<void(float&, float&)> transform_;
  std::map<FingerId, int> fingers_;
  std::map<JoystickId, OpenPad> pads_;
  bool pads_open_ = false;
};

}  // namespace eng
