#pragma once
// The input state of the process: named actions fed by keys, pads, mouse buttons, touches and
// code; the raw state of every device; per-frame edges for menus and per-consumer press counts
// for the fight, which reads once per tick and must not lose a tap shorter than a tick.
//
// Events come in through feed() (translated from SDL by SdlInput, or built by tests) and
// inject() (synthetic events from code). Attached to a scene tree, fed events are queued for the
// tree's dispatch and the state follows that dispatch, so "this frame" means the tree's frame.
// `observed` sees every event before the state changes; it cannot consume it.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/signal.h"
#include "engine/core/trackable.h"
#include "engine/input/input_binding.h"

namespace eng {

class SceneTree;

// What the pad layer offers beyond events: vibration. SdlInput implements it; tests fake it.
class PadBackend {
 public:
  virtual ~PadBackend() = default;
  virtual bool has_vibration(int device) const = 0;
  // weak and strong motor strengths 0..1; false when the device cannot vibrate.
  virtual bool vibrate(int device, float weak, float strong, int duration_ms) = 0;
};

class Input : public Trackable {
 public:
  using ConsumerId = std::uint32_t;

  struct TouchPoint {
    int index = 0;
    float x = 0, y = 0;
  };

  Input();
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The process-wide instance: the most recently created Input still alive (the app's, or a
  // test's own). nullptr when there is none.
  static Input* current();

  // --- action map ---
  void add_action(const std::string& action);
  void erase_action(const std::string& action);
  bool exists(std::string_view action) const;
  std::vector<std::string> actions() const;
  const std::vector<InputBinding>& bindings(std::string_view action) const;
  void add_binding(const std::string& action, const InputBinding& binding);
  // Replaces every binding of the action (adding the action when missing). The held state is
  // worked out again from the devices at once: an action whose held key is no longer bound is
  // released; a newly bound key that is already down holds the action without counting a press.
  void set_bindings(const std::string& action, std::vector<InputBinding> bindings);
  void clear_bindings(const std::string& action);
  // The interface actions ui_up, ui_down, ui_left, ui_right, ui_accept, ui_cancel,
  // ui_focus_next, ui_page_up, ui_page_down, ui_home, ui_end with their usual keys and pad
  // buttons; existing bindings of those actions are replaced.
  void add_ui_actions();

  // --- events ---
  // Follows the tree: each frame start begins an input frame, and events take effect as the
  // tree dispatches them. detach() needs the tree alive; destroying either side is safe.
  void attach(SceneTree& tree);
  void detach();
  // A new rendered frame begins: the "just pressed/released" edges of the previous one expire.
  // Called by the attached tree; by hand otherwise.
  void begin_frame();
  std::uint64_t frame() const { return frame_; }
  // Attached: queued for the tree's dispatch. Otherwise taken at once (observers, state, then
  // the forward target).
  void feed(const InputEvent& event);
  // A synthetic event from code: marked injected and fed like any other.
  void inject(InputEvent event);
  void set_forward(std::function<void(const InputEvent&)> forward) { forward_ = std::move(forward); }
  // Every event, before the state changes (pad claiming rebinds here, so the claiming press
  // counts as the action's press).
  Signal<const InputEvent&> observed;

  // --- actions ---
  bool is_action_pressed(std::string_view action) const;        // held now
  bool is_action_just_pressed(std::string_view action) const;   // went down in this frame
  bool is_action_just_released(std::string_view action) const;  // went up in this frame
  // A consumer counts the presses it has not seen yet; a new consumer has seen none of the
  // presses before its creation.
  ConsumerId new_consumer();
  void drop_consumer(ConsumerId consumer);
  // Presses of the action since this consumer last asked about it (0, 1 or more), and marks
  // them seen.
  int presses_since(std::string_view action, ConsumerId consumer);
  // Held from code (touch controls, scripts), combined with the devices: the action is held
  // while either holds it.
  void action_press(std::string_view action);
  void action_release(std::string_view action);

  // --- keyboard ---
  bool is_key_pressed(int scancode) const;
  bool is_key_just_pressed(int scancode) const;
  bool is_key_just_released(int scancode) const;
  bool is_keycode_pressed(int keycode) const;

  // --- mouse and touch ---
  bool is_mouse_button_pressed(int button) const;
  float mouse_x() const { return mouse_x_; }
  float mouse_y() const { return mouse_y_; }
  std::vector<TouchPoint> touches() const;
  bool is_touch_down(int index) const;

  // --- pads ---
  std::vector<int> connected_pads() const;  // ascending device ids
  bool is_pad_connected(int device) const;
  std::string pad_name(int device) const;
  bool is_pad_button_pressed(int device, int button) const;
  float pad_axis(int device, int axis) const;
  void set_pad_backend(PadBackend* backend) { pad_backend_ = backend; }
  bool has_vibration(int device) const;
  bool vibrate(int device, float weak, float strong, int duration_ms);

  // Forgets every held key, button and touch (focus loss); the actions they held are released.
  void release_devices();

 private:
  struct Action {
    std::vector<InputBinding> bindings;
    bool device_held = false;
    bool code_held = false;
    bool held = false;
    std::uint64_t press_frame = 0;
    std::uint64_t release_frame = 0;
  };
  struct Pad {
    std::string name;
    bool buttons[PAD_BUTTON_COUNT] = {};
    float axes[PAD_AXIS_COUNT] = {};
  };

  void take(const InputEvent& event);
  void apply_state(const InputEvent& event);
  bool binding_active(const InputBinding& binding) const;
  // Re-derives held from devices and code; a rise counts as a press only when `count_press`.
  void refresh(const std::string& name, Action& action, bool count_press);
  void refresh_all(bool count_press);
  void on_press(const std::string& name, Action& action);
  Action* find(std::string_view action);
  const Action* find(std::string_view action) const;

  std::map<std::string, Action, std::less<>> actions_;
  // Never reset, so a rebuilt or re-added action keeps its count for the consumers.
  std::unordered_map<std::string, std::uint64_t> press_counts_;
  std::unordered_map<ConsumerId, std::unordered_map<std::string, std::uint64_t>> consumers_;
  ConsumerId next_consumer_ = 1;

  std::uint64_t frame_ = 1;
  std::unordered_set<int> keys_;
  std::unordered_set<int> keycodes_;
  std::unordered_map<int, std::uint64_t> key_press_frame_;
  std::unordered_map<int, std::uint64_t> key_release_frame_;
  std::uint32_t mouse_buttons_ = 0;
  float mouse_x_ = 0, mouse_y_ = 0;
  std::map<int, TouchPoint> touches_;
  std::map<int, Pad> pads_;
  // Devices announced gone and not back: their late events (already queued when the pad left)
  // must not bring a phantom pad back or hold an action for ever.
  std::unordered_set<int> unplugged_;
  PadBackend* pad_backend_ = nullptr;

  std::function<void(const InputEvent&)> forward_;
  SceneTree* tree_ = nullptr;
  Connection frame_conn_ = 0, input_conn_ = 0;
};

}  // namespace eng
