/*
 * Builds and maintains the key and pad bindings of both players in the engine's input map. The
 * constructor reads the map's bindings into per-player key lists and player 1's pad templates,
 * then overlays the keys saved in the controls file. From then on the lists are the source: a
 * change of keys or of pad ownership ends in rebuild(), which overwrites every player action in
 * the map. Pad ownership lives in slots_, which observe() updates from the tree's events. The
 * static hint functions turn the current bindings into text for the screen.
 */
#include "game/core/input_devices.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/utf8.h"
#include "engine/input/input.h"
#include "engine/input/key_names.h"
#include "engine/input/keys.h"
#include "engine/io/config_file.h"
#include "engine/io/user_data.h"
#include "engine/os/os.h"
#include "game/core/game_settings.h"
#include "game/core/pref.h"
#include "game/core/touch_controls.h"

namespace game {

namespace {

using eng::InputBinding;
using eng::PadAxis;
using eng::PadButton;

// Section names in the controls file, indexed by player number (0 or 1).
const char* SECTIONS[2] = {"p1", "p2"};

// Default physical keys per player, in ACTIONS order.
constexpr int DEFAULT_KEYS[2][10] = {
    {eng::key::A, eng::key::D, eng::key::W, eng::key::S, eng::key::U, eng::key::I, eng::key::O, eng::key::J,
     eng::key::K, eng::key::L},
    {eng::key::LEFT, eng::key::RIGHT, eng::key::UP, eng::key::DOWN, eng::key::KP_4, eng::key::KP_5, eng::key::KP_6,
     eng::key::KP_1, eng::key::KP_2, eng::key::KP_3},
};

// The case numbers are indices into ACTIONS, so reordering that array means reordering these cases
// and DEFAULT_KEYS too. The four directions answer to both the d-pad and the left stick, where -1
// is left or up. Index 9 is bound as an axis, since the trigger is analogue.
std::vector<InputBinding> default_pad_events(std::size_t a) {
  switch (a) {
    case 0: return {InputBinding::pad_button(PadButton::DPAD_LEFT), InputBinding::pad_axis(PadAxis::LEFT_X, -1)};
    case 1: return {InputBinding::pad_button(PadButton::DPAD_RIGHT), InputBinding::pad_axis(PadAxis::LEFT_X, 1)};
    case 2: return {InputBinding::pad_button(PadButton::DPAD_UP), InputBinding::pad_axis(PadAxis::LEFT_Y, -1)};
    case 3: return {InputBinding::pad_button(PadButton::DPAD_DOWN), InputBinding::pad_axis(PadAxis::LEFT_Y, 1)};
    case 4: return {InputBinding::pad_button(PadButton::X)};
    case 5: return {InputBinding::pad_button(PadButton::Y)};
    case 6: return {InputBinding::pad_button(PadButton::RIGHT_SHOULDER)};
    case 7: return {InputBinding::pad_button(PadButton::A)};
    case 8: return {InputBinding::pad_button(PadButton::B)};
    case 9: return {InputBinding::pad_axis(PadAxis::TRIGGER_RIGHT, 1)};
    default: return {};
  }
}

}  // namespace

std::string InputDevices::action_name(int p, std::string_view action) {
  return "p" + std::to_string(p + 1) + "_" + std::string(action);
}

// A linear search with an exact, case-sensitive match; -1 for an unknown action, which rebind()
// and key_label() rely on to reject it.
int InputDevices::action_index(std::string_view action) {
  for (std::size_t i = 0; i < ACTIONS.size(); ++i)
    if (action == ACTIONS[i]) return static_cast<int>(i);
  return -1;
}

bool InputDevices::is_valid_scancode(long long sc) {
  return eng::key::is_known(sc);
}

void InputDevices::install_default_actions(eng::Input& input) {
  for (int p = 0; p < 2; ++p) {
    for (std::size_t a = 0; a < ACTIONS.size(); ++a) {
      const std::string name = action_name(p, ACTIONS[a]);
      // An action already in the map keeps its bindings, so calling this again changes nothing.
      if (input.exists(name)) continue;
      std::vector<InputBinding> b{InputBinding::key(DEFAULT_KEYS[p][a])};
      // Only player 1 gets pad events here; the constructor later lifts them out as templates for
      // whichever player owns a pad.
      if (p == 0)
        for (auto& e : default_pad_events(a)) b.push_back(e);
      input.set_bindings(name, std::move(b));
    }
  }
}

// The order of steps matters. The map has to be read before rebuild() overwrites it, and
// default_keys_ has to be copied before load_file() replaces entries, or reset_keys() would return
// to the saved keys instead of the map's own. Without an input map the constructor stops early and
// the lists stay empty.
InputDevices::InputDevices(std::string path, eng::Input* input)
    : eng::Node("InputDevices"), path_(std::move(path)), input_(input ? input : eng::Input::current()) {
  if (path_.empty()) path_ = eng::user_data::path(FILE_NAME);
  if (!input_) {
    eng::log_error("input", "aucune carte des entrées : commandes des joueurs indisponibles");
    return;
  }
  install_default_actions(*input_);
  for (int p = 0; p < 2; ++p) {
    for (std::size_t a = 0; a < ACTIONS.size(); ++a) {
      for (const InputBinding& b : input_->bindings(action_name(p, ACTIONS[a]))) {
        // Keyboard bindings are kept for both players, but pad bindings only from player 1's
        // actions; those of player 2 are dropped, because both players' pads are served from the
        // same templates.
        if (b.is_keyboard())
          keys_[p][a].push_back(b);
        else if (p == 0)
          pad_templates_[a].push_back(b);
      }
    }
  }
  default_keys_ = keys_;
  load_file();
  // No pad is owned yet, so this first pass leaves the actions with keys alone. Pad events return
  // once a press claims a slot.
  rebuild();
}

InputDevices::~InputDevices() = default;

void InputDevices::enter_tree() {
  set_process_mode(ProcessMode::ALWAYS);
  observe_conn_ = tree()->input_observed.connect(this, [this](eng::InputEvent& e) { observe(e); });
  // The check on touch_ keeps a second entry into the tree from adding another set of controls.
  if (!touch_ && GameSettings::touch_ui()) touch_ = add<TouchControls>();
}

void InputDevices::exit_tree() {
  // The handler captures this, so it is disconnected on leaving the tree; enter_tree() connects it
  // again.
  if (observe_conn_) tree()->input_observed.disconnect(observe_conn_);
  observe_conn_ = 0;
}

// Does nothing when NDEBUG is defined. Otherwise it counts frames against real time and logs their
// average: 300 frames over 5.0 seconds give fps=60.
void InputDevices::process(double delta) {
#ifndef NDEBUG
  // Phone debug builds: a performance line every five seconds.
  if (!eng::os::has_feature("phone") || !tree()) return;
  perf_clock_ += tree()->last_real_delta();
  ++perf_frames_;
  if (perf_clock_ < 5.0) return;
  const double fps = perf_frames_ / perf_clock_;
  perf_clock_ = 0;
  perf_frames_ = 0;
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    // The first two numbers of statm are the total and resident sizes, counted in pages. Unless
    // both are read, the memory shows as 0.
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  const long page = ::sysconf(_SC_PAGESIZE);
  // Pages to mebibytes: 25600 resident pages of 4096 bytes give 100. The 4096 is used when sysconf
  // reports no page size.
  const long long mem = static_cast<long long>(resident) * (page > 0 ? page : 4096) / 1048576;
  char line[96];
  std::snprintf(line, sizeof line, "PERF fps=%d mem=%lld Mo vram=%d Mo", static_cast<int>(std::lround(fps)), mem, 0);
  eng::log_line("perf", line);
#endif
  (void)delta;
}

void InputDevices::observe(const eng::InputEvent& e) {
  using T = eng::InputEvent::Type;
  if (e.type == T::PAD_CONNECTION) {
    // For a connection event, pressed false means the pad was unplugged. Bindings are rebuilt only
    // if that pad owned a slot; a pad being plugged in claims nothing by itself.
    if (!e.pressed && slots_.release(e.device) >= 0) rebuild();
    return;
  }
  // Button releases are ignored, and an axis must pass CLAIM_AXIS in either direction, so a stick
  // resting at 0.1 does not take a slot.
  const bool counts = (e.type == T::JOY_BUTTON && e.pressed) ||
                      (e.type == T::JOY_AXIS && std::fabs(e.axis_value) > CLAIM_AXIS);
  if (!counts) return;
  // claim() gives -1 for a pad that already has a slot, so ordinary play does not rebuild the
  // bindings at each press.
  if (slots_.claim(e.device, GameSettings::touch_ui()) >= 0) rebuild();
}

// Recomputes every action from the key lists and slots_. With only player 1 on a pad, player 1 has
// pad events alone and player 2 gets player 1's keys. With two pads, player 1 has keys and a pad,
// player 2 a pad alone.
void InputDevices::rebuild() {
  if (!input_) return;
  for (int p = 0; p < 2; ++p) {
    const int src = slots_.key_source(p);
    const bool keys = slots_.keys_bound(p);
    for (std::size_t a = 0; a < ACTIONS.size(); ++a) {
      std::vector<InputBinding> b;
      if (keys) b = keys_[src][a];
      if (slots_.owns_pad(p)) {
        // Copied by value on purpose: the owner's device number is written into the copy, and the
        // shared template stays unchanged for the other player.
        for (InputBinding t : pad_templates_[a]) {
          t.device = slots_.owner(p);
          b.push_back(t);
        }
      }
      input_->set_bindings(action_name(p, ACTIONS[a]), std::move(b));
    }
  }
}

void InputDevices::rebind(int p, std::string_view action, int scancode) {
  const int a = action_index(action);
  if ((p != 0 && p != 1) || a < 0 || !is_valid_scancode(scancode)) return;
  // The new key replaces the action's whole list. Other actions are not checked, so one key may
  // serve several.
  keys_[p][a] = {InputBinding::key(scancode)};
  rebuild();
  write_file();
}

void InputDevices::reset_keys(int p) {
  // A negative p resets both players; 0 or 1 resets that one, and another value matches neither.
  for (int q = 0; q < 2; ++q)
    if (p < 0 || p == q) keys_[q] = default_keys_[q];
  rebuild();
  write_file();
}

std::string InputDevices::key_label(int p, std::string_view action) const {
  const int a = action_index(action);
  if ((p != 0 && p != 1) || a < 0 || keys_[p][a].empty()) return "—";
  const InputBinding& k = keys_[p][a].front();
  std::string name = eng::key_display_name(k.scancode, k.keycode);
  return name.empty() ? "—" : name;
}

namespace {

// The arrow keys, by scancode, as a hint draws them.
const char* arrow_of(int scancode) {
  switch (scancode) {
    case eng::key::UP: return "↑";
    case eng::key::DOWN: return "↓";
    case eng::key::LEFT: return "←";
    case eng::key::RIGHT: return "→";
    default: return nullptr;
  }
}

// The first key bound to player p's action: the service's own list when it runs (what the
// options screen shows), else the input map's.
std::optional<InputBinding> bound_key(int p, std::string_view action) {
  const std::string name = InputDevices::action_name(p, action);
  eng::Input* in = eng::Input::current();
  if (!in || !in->exists(name)) return std::nullopt;
  for (const InputBinding& b : in->bindings(name))
    if (b.is_keyboard()) return b;
  return std::nullopt;
}

}  // namespace

// An arrow key found in the input map wins over its name. Otherwise the running service names the
// key from its own list, and without the service the name comes from the map's binding.
std::string InputDevices::hint_key(int p, std::string_view action) {
  const auto* devices = dynamic_cast<const InputDevices*>(Pref::node("InputDevices"));
  const std::optional<InputBinding> b = bound_key(p, action);
  if (b)
    if (const char* arrow = arrow_of(b->scancode)) return arrow;
  if (devices) return devices->key_label(p, action);
  if (!b) return "—";
  const std::string name = eng::key_display_name(b->scancode, b->keycode);
  return name.empty() ? "—" : name;
}

std::string InputDevices::hint_keys(int p, std::initializer_list<std::string_view> actions) {
  static constexpr std::string_view PAD = "Pavé num. ";
  std::vector<std::string> names;
  bool all_pad = actions.size() > 0;
  for (std::string_view a : actions) {
    names.push_back(hint_key(p, a));
    // The prefix is shared only if every name carries it: "Pavé num. 4" and "Pavé num. 5" become
    // "pavé num. 4 5", while one ordinary key among them keeps all names whole. An empty list
    // gives an empty string.
    all_pad = all_pad && names.back().starts_with(PAD);
  }
  std::string out = all_pad ? "pavé num. " : "";
  for (std::size_t i = 0; i < names.size(); ++i)
    out += (i ? " " : "") + (all_pad ? names[i].substr(PAD.size()) : names[i]);
  return out;
}

std::string InputDevices::hint_directions(int p) {
  std::array<std::string, 4> k;
  const std::array<std::string_view, 4> order{"up", "left", "down", "right"};
  bool arrows = true, single = true;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::optional<InputBinding> b = bound_key(p, order[i]);
    arrows = arrows && b && arrow_of(b->scancode);
    k[i] = hint_key(p, order[i]);
    // Counts code points, not bytes, so an accented letter is still one character. Four single
    // characters are joined without spaces, as in "WASD"; one longer name puts spaces between all
    // four.
    single = single && eng::utf8::decode(k[i]).size() == 1;
  }
  if (arrows) return "flèches";
  std::string out;
  for (std::size_t i = 0; i < 4; ++i) out += (i && !single ? " " : "") + k[i];
  return out;
}

std::string InputDevices::device_label(int p) const { return slots_.owns_pad(p) ? "MANETTE" : "CLAVIER"; }

// Each entry is checked by itself: a missing, non-integer or unknown code leaves that action's
// default key and does not affect the others.
void InputDevices::load_file() {
  eng::ConfigFile cf;
  if (path_.empty() || !cf.load(path_)) {
    // A damaged file may still hold readable lines; a missing one leaves the defaults.
    if (cf.get_sections().empty()) return;
  }
  for (int p = 0; p < 2; ++p) {
    for (std::size_t a = 0; a < ACTIONS.size(); ++a) {
      if (!cf.has_section_key(SECTIONS[p], ACTIONS[a])) continue;
      const auto v = cf.get_value(SECTIONS[p], ACTIONS[a]);
      if (!v.is_number_integer()) continue;
      const long long sc = v.is_number_unsigned() ? -1 : v.get<long long>();
      if (!is_valid_scancode(sc)) continue;
      keys_[p][a] = {InputBinding::key(static_cast<int>(sc))};
    }
  }
}

// Builds the file from scratch with one key per action, so further keys in a list are not saved.
// An action without a valid physical code gets no entry and falls back to its default at the next
// load.
void InputDevices::write_file() const {
  if (path_.empty()) return;
  eng::ConfigFile cf;
  for (int p = 0; p < 2; ++p) {
    for (std::size_t a = 0; a < ACTIONS.size(); ++a) {
      // The first key with a physical code; a key known only by its logical code is not kept.
      for (const InputBinding& k : keys_[p][a]) {
        if (is_valid_scancode(k.scancode)) {
          cf.set_value(SECTIONS[p], ACTIONS[a], k.scancode);
          break;
        }
      }
    }
  }
  cf.save(path_);
}

}  // namespace game
