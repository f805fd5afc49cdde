/*
 * Turns input events into device state, and that into the held, just pressed and just released
 * state of named actions. When attached, feed() pushes into the tree and take() runs from its
 * input_observed signal; otherwise feed() calls take() itself. take() tells the observers, then
 * apply_state() updates the devices and refreshes the actions. Presses and releases are stamped
 * with frame_, so begin_frame() has to run once per frame for the "just" queries to expire.
 * Consumers compare running press counts instead, so they can poll at their own pace without
 * missing a press.
 */
#include "engine/input/input.h"

#include "engine/core/scene_tree.h"

#include <SDL_scancode.h>

#include <algorithm>

namespace eng {
namespace {
// Live instances, newest last: the current one is the newest still alive, whatever order they go in.
std::vector<Input*> g_live;
// Gives bindings() something to refer to when the action is unknown.
const std::vector<InputBinding> NO_BINDINGS;
}  // namespace

Input::Input() { g_live.push_back(this); }

Input::~Input() {
  // The tree's connections die with this object (it is their tracked listener), and the tree
  // itself may already be gone, so nothing is disconnected here.
  std::erase(g_live, this);
}

Input* Input::current() { return g_live.empty() ? nullptr : g_live.back(); }

// --- action map ---

Input::Action* Input::find(std::string_view action) {
  auto it = actions_.find(action);
  return it == actions_.end() ? nullptr : &it->second;
}

const Input::Action* Input::find(std::string_view action) const {
  auto it = actions_.find(action);
  return it == actions_.end() ? nullptr : &it->second;
}

// An action that already exists keeps its bindings and state.
void Input::add_action(const std::string& action) { actions_.try_emplace(action); }

// The entry in press_counts_ stays, so an action added again under this name goes on from its old
// count.
void Input::erase_action(const std::string& action) { actions_.erase(action); }

bool Input::exists(std::string_view action) const { return find(action) != nullptr; }

std::vector<std::string> Input::actions() const {
  std::vector<std::string> names;
  names.reserve(actions_.size());
  for (const auto& [name, action] : actions_) names.push_back(name);
  return names;
}

const std::vector<InputBinding>& Input::bindings(std::string_view action) const {
  const Action* a = find(action);
  return a ? a->bindings : NO_BINDINGS;
}

void Input::add_binding(const std::string& action, const InputBinding& binding) {
  auto [it, added] = actions_.try_emplace(action);
  it->second.bindings.push_back(binding);
  // With false, binding a key that is already down makes the action held without counting a press.
  refresh(it->first, it->second, false);
}

void Input::set_bindings(const std::string& action, std::vector<InputBinding> bindings) {
  auto [it, added] = actions_.try_emplace(action);
  it->second.bindings = std::move(bindings);
  // If the new bindings no longer hold the action, this stamps a release; a hold they start is not
  // counted as a press.
  refresh(it->first, it->second, false);
}

// The action itself remains, so exists() still answers true, and a hold set by action_press() goes
// on.
void Input::clear_bindings(const std::string& action) { set_bindings(action, {}); }

// Replaces the whole list of each action, so a player's own bindings for these names have to be
// set after this call.
void Input::add_ui_actions() {
  using B = InputBinding;
  set_bindings("ui_up", {B::key(SDL_SCANCODE_UP), B::pad_button(PadButton::DPAD_UP),
                         B::pad_axis(PadAxis::LEFT_Y, -1)});
  set_bindings("ui_down", {B::key(SDL_SCANCODE_DOWN), B::pad_button(PadButton::DPAD_DOWN),
                           B::pad_axis(PadAxis::LEFT_Y, 1)});
  set_bindings("ui_left", {B::key(SDL_SCANCODE_LEFT), B::pad_button(PadButton::DPAD_LEFT),
                           B::pad_axis(PadAxis::LEFT_X, -1)});
  set_bindings("ui_right", {B::key(SDL_SCANCODE_RIGHT), B::pad_button(PadButton::DPAD_RIGHT),
                            B::pad_axis(PadAxis::LEFT_X, 1)});
  set_bindings("ui_accept", {B::key(SDL_SCANCODE_RETURN), B::key(SDL_SCANCODE_KP_ENTER),
                             B::key(SDL_SCANCODE_SPACE), B::pad_button(PadButton::A)});
  set_bindings("ui_cancel", {B::key(SDL_SCANCODE_ESCAPE), B::pad_button(PadButton::B)});
  set_bindings("ui_focus_next", {B::key(SDL_SCANCODE_TAB)});
  set_bindings("ui_page_up", {B::key(SDL_SCANCODE_PAGEUP), B::pad_button(PadButton::LEFT_SHOULDER)});
  set_bindings("ui_page_down", {B::key(SDL_SCANCODE_PAGEDOWN), B::pad_button(PadButton::RIGHT_SHOULDER)});
  set_bindings("ui_home", {B::key(SDL_SCANCODE_HOME)});
  set_bindings("ui_end", {B::key(SDL_SCANCODE_END)});
}

// --- events ---

void Input::begin_frame() { ++frame_; }

void Input::attach(SceneTree& tree) {
  // Drops the old connections first; attaching twice to one tree would otherwise apply each event
  // twice.
  detach();
  tree_ = &tree;
  frame_conn_ = tree.frame_started.connect(this, [this](double) { begin_frame(); });
  input_conn_ = tree.input_observed.connect(this, [this](InputEvent& e) { take(e); });
}

// Does nothing when unattached. Otherwise the tree is used here, so it must still be alive.
void Input::detach() {
  if (!tree_) return;
  tree_->frame_started.disconnect(frame_conn_);
  tree_->input_observed.disconnect(input_conn_);
  tree_ = nullptr;
}

void Input::feed(const InputEvent& event) {
  // Returns early because the connection made in attach() leads to take(); falling through would
  // apply the event a second time.
  if (tree_) {
    tree_->push_input(event);
    return;
  }
  take(event);
  if (forward_) forward_(event);
}

void Input::take(const InputEvent& event) {
  // Observers run before the state changes: one that asks is_key_pressed() about this event's key
  // still gets the earlier answer.
  observed.emit(event);
  apply_state(event);
}

// Works on its own copy, so the caller's event is not marked.
void Input::inject(InputEvent event) {
  event.injected = true;
  feed(event);
}

void Input::apply_state(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::KEY: {
      if (e.repeat) return;  // auto-repeat never makes a new press
      if (e.pressed) {
        // insert() reports true only for a key that was up, so a second down event without a
        // release does not renew the stamp.
        if (e.scancode && keys_.insert(e.scancode).second) key_press_frame_[e.scancode] = frame_;
        if (e.keycode) keycodes_.insert(e.keycode);
      } else {
        // Likewise, only a key that was down gets a release stamp.
        if (e.scancode && keys_.erase(e.scancode)) key_release_frame_[e.scancode] = frame_;
        if (e.keycode) keycodes_.erase(e.keycode);
      }
      break;
    }
    case T::MOUSE_BUTTON:
      mouse_x_ = e.x;
      mouse_y_ = e.y;
      // The mask has 32 bits, and shifting by a negative count or by 32 and more is undefined.
      if (e.button >= 0 && e.button < 32) {
        const std::uint32_t bit = 1u << e.button;
        mouse_buttons_ = e.pressed ? (mouse_buttons_ | bit) : (mouse_buttons_ & ~bit);
      }
      break;
    case T::MOUSE_MOTION:
      mouse_x_ = e.x;
      mouse_y_ = e.y;
      // Pointer positions take part in no binding, so the actions need no refresh.
      return;
    case T::TOUCH:
      if (e.pressed) {
        touches_[e.index] = TouchPoint{e.index, e.x, e.y};
      } else {
        touches_.erase(e.index);
      }
      break;
    case T::TOUCH_DRAG: {
      auto it = touches_.find(e.index);
      // A drag of a finger that never went down is ignored rather than starting a touch.
      if (it != touches_.end()) {
        it->second.x = e.x;
        it->second.y = e.y;
      }
      return;
    }
    case T::JOY_BUTTON:
      // The unplugged_ check keeps a late event from bringing a removed pad back through pads_[].
      // A device never announced is accepted and gets its entry here.
      if (e.button < 0 || e.button >= PAD_BUTTON_COUNT || unplugged_.count(e.device)) return;
      pads_[e.device].buttons[e.button] = e.pressed;
      break;
    case T::JOY_AXIS:
      if (e.axis < 0 || e.axis >= PAD_AXIS_COUNT || unplugged_.count(e.device)) return;
      pads_[e.device].axes[e.axis] = std::clamp(e.axis_value, -1.0f, 1.0f);
      break;
    case T::PAD_CONNECTION:
      if (e.pressed) {
        pads_[e.device].name = e.text;
        // Its events count again from here on.
        unplugged_.erase(e.device);
      } else {
        // Whatever the pad held goes up with it.
        pads_.erase(e.device);
        unplugged_.insert(e.device);
      }
      break;
    case T::MOUSE_WHEEL:
    case T::TEXT:
    case T::TEXT_EDITING:
      return;
  }
  // Reached only by events that may change an action; going from up to held now counts as a press.
  refresh_all(true);
}

// --- action state ---

bool Input::binding_active(const InputBinding& b) const {
  using K = InputBinding::Kind;
  switch (b.kind) {
    case K::KEY:
      // A scancode, when set, decides alone; the keycode is tried only without one.
      if (b.scancode) return keys_.count(b.scancode) > 0;
      return b.keycode && keycodes_.count(b.keycode) > 0;
    case K::PAD_BUTTON: {
      if (b.button < 0 || b.button >= PAD_BUTTON_COUNT) return false;
      // With ANY_DEVICE one pad holding the button is enough.
      for (const auto& [device, pad] : pads_) {
        if ((b.device == ANY_DEVICE || b.device == device) && pad.buttons[b.button]) return true;
      }
      return false;
    }
    case K::PAD_AXIS: {
      if (b.axis < 0 || b.axis >= PAD_AXIS_COUNT) return false;
      for (const auto& [device, pad] : pads_) {
        // The sign picks the half: with sign -1 and dead zone 0.5, an axis at -0.7 gives 0.7 and
        // is active, while +0.7 gives -0.7 and is not.
        if ((b.device == ANY_DEVICE || b.device == device) && pad.axes[b.axis] * static_cast<float>(b.sign) > b.deadzone) return true;
      }
      return false;
    }
    case K::MOUSE_BUTTON:
      return b.button >= 0 && b.button < 32 && (mouse_buttons_ & (1u << b.button)) != 0;
    case K::TOUCH:
      // A negative index means any finger.
      if (b.index < 0) return !touches_.empty();
      return touches_.count(b.index) > 0;
  }
  return false;
}

// Records a press both ways: the stamp serves is_action_just_pressed(), the running count serves
// presses_since().
void Input::on_press(const std::string& name, Action& action) {
  action.press_frame = frame_;
  ++press_counts_[name];
}

// Recomputes one action from its bindings and the hold set by code, then compares with the
// previous state to find edges. With Enter and Space both bound, letting go of Enter while Space
// is down changes nothing: no release is stamped, and pressing Enter again is no new press.
void Input::refresh(const std::string& name, Action& action, bool count_press) {
  bool device = false;
  for (const InputBinding& b : action.bindings) {
    if (binding_active(b)) {
      device = true;
      break;
    }
  }
  action.device_held = device;
  const bool now = device || action.code_held;
  if (now && !action.held && count_press) on_press(name, action);
  if (!now && action.held) action.release_frame = frame_;
  // Stored last, as both tests above need the previous state.
  action.held = now;
}

void Input::refresh_all(bool count_press) {
  for (auto& [name, action] : actions_) refresh(name, action, count_press);
}

bool Input::is_action_pressed(std::string_view action) const {
  const Action* a = find(action);
  return a && a->held;
}

bool Input::is_action_just_pressed(std::string_view action) const {
  const Action* a = find(action);
  // Does not ask whether the action is still held: a tap that goes down and up within one frame is
  // both just pressed and just released.
  return a && a->press_frame == frame_;
}

bool Input::is_action_just_released(std::string_view action) const {
  const Action* a = find(action);
  return a && a->release_frame == frame_;
}

Input::ConsumerId Input::new_consumer() {
  ConsumerId id = next_consumer_++;
  auto& seen = consumers_[id];
  // Starts from the present counts, so presses made before the consumer existed are not reported
  // to it.
  for (const auto& [name, count] : press_counts_) seen[name] = count;
  return id;
}

void Input::drop_consumer(ConsumerId consumer) { consumers_.erase(consumer); }

int Input::presses_since(std::string_view action, ConsumerId consumer) {
  auto c = consumers_.find(consumer);
  // An unknown or dropped consumer gets 0.
  if (c == consumers_.end()) return 0;
  std::string name(action);
  auto p = press_counts_.find(name);
  const std::uint64_t count = p == press_counts_.end() ? 0 : p->second;
  // An action first pressed after new_consumer() has no entry yet and starts at 0, so all its
  // presses are fresh. With a count of 5 and 3 seen, this call returns 2 and the next one 0.
  std::uint64_t& seen = c->second[name];
  const std::uint64_t fresh = count - seen;
  seen = count;
  // The cap of 1048576 keeps the result within int; presses above it are dropped, since seen has
  // already moved on.
  return static_cast<int>(std::min<std::uint64_t>(fresh, 1u << 20));
}

void Input::action_press(std::string_view action) {
  auto it = actions_.find(action);
  if (it == actions_.end()) return;
  // Stays set until action_release(), whatever the devices do. If a key already holds the action,
  // no new press is counted.
  it->second.code_held = true;
  refresh(it->first, it->second, true);
}

void Input::action_release(std::string_view action) {
  auto it = actions_.find(action);
  if (it == actions_.end()) return;
  // A bound key or button that is still down keeps the action held, and then no release is
  // stamped.
  it->second.code_held = false;
  refresh(it->first, it->second, true);
}

// --- devices ---

bool Input::is_key_pressed(int scancode) const { return keys_.count(scancode) > 0; }

bool Input::is_key_just_pressed(int scancode) const {
  auto it = key_press_frame_.find(scancode);
  // Stamps are kept after their frame has passed, so an entry alone proves nothing; its frame must
  // be the current one.
  return it != key_press_frame_.end() && it->second == frame_;
}

bool Input::is_key_just_released(int scancode) const {
  auto it = key_release_frame_.find(scancode);
  return it != key_release_frame_.end() && it->second == frame_;
}

bool Input::is_keycode_pressed(int keycode) const { return keycodes_.count(keycode) > 0; }

bool Input::is_mouse_button_pressed(int button) const {
  return button >= 0 && button < 32 && (mouse_buttons_ & (1u << button)) != 0;
}

std::vector<Input::TouchPoint> Input::touches() const {
  std::vector<TouchPoint> out;
  for (const auto& [index, point] : touches_) out.push_back(point);
  return out;
}

bool Input::is_touch_down(int index) const { return touches_.count(index) > 0; }

std::vector<int> Input::connected_pads() const {
  std::vector<int> ids;
  // Includes pads known only from a button or axis event, whose name is empty until a connection
  // event sets it.
  for (const auto& [device, pad] : pads_) ids.push_back(device);
  return ids;
}

bool Input::is_pad_connected(int device) const { return pads_.count(device) > 0; }

std::string Input::pad_name(int device) const {
  auto it = pads_.find(device);
  return it == pads_.end() ? std::string() : it->second.name;
}

bool Input::is_pad_button_pressed(int device, int button) const {
  auto it = pads_.find(device);
  return it != pads_.end() && button >= 0 && button < PAD_BUTTON_COUNT && it->second.buttons[button];
}

float Input::pad_axis(int device, int axis) const {
  auto it = pads_.find(device);
  // An unknown pad or axis reads as a stick at rest.
  if (it == pads_.end() || axis < 0 || axis >= PAD_AXIS_COUNT) return 0.0f;
  return it->second.axes[axis];
}

bool Input::has_vibration(int device) const {
  // The order matters: the backend pointer is tested before it is used.
  return pad_backend_ && is_pad_connected(device) && pad_backend_->has_vibration(device);
}

bool Input::vibrate(int device, float weak, float strong, int duration_ms) {
  // False here means the backend was not asked at all.
  if (!has_vibration(device) || duration_ms <= 0) return false;
  return pad_backend_->vibrate(device, std::clamp(weak, 0.0f, 1.0f), std::clamp(strong, 0.0f, 1.0f), duration_ms);
}

// Lets go of every key, button and touch at once. A key that is physically still down then counts
// as up until its next non-repeat press, because apply_state() skips repeats.
void Input::release_devices() {
  // The stamps come before clear(), which would leave no keys to go through.
  for (int sc : keys_) key_release_frame_[sc] = frame_;
  keys_.clear();
  keycodes_.clear();
  mouse_buttons_ = 0;
  touches_.clear();
  // Pads stay connected and keep their names; only their buttons and axes return to rest.
  for (auto& [device, pad] : pads_) {
    for (bool& b : pad.buttons) b = false;
    for (float& a : pad.axes) a = 0.0f;
  }
  // Stamps the release of actions that devices held; those held by action_press() stay held.
  refresh_all(true);
}

}  // namespace eng
