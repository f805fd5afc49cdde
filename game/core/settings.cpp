/*
 * Keeps one typed value per preference, loads them from the settings file, pushes them to the
 * audio buses, the window and the FPS counter, and writes them back. Most changes go through
 * store(), which converts, stores, marks as unwritten, applies and then announces. set_value()
 * flushes straight after it, while edit() leaves the write to process(), a later flush() or the
 * end of the node's life. values_ follows the order of Pref::DEFAULTS throughout. The constructor
 * applies every key before a window or counter exists, so attach_window() and enter_tree() apply
 * their own keys again.
 */
#include "game/core/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/config_file.h"
#include "engine/io/file_util.h"
#include "engine/io/user_data.h"
#include "engine/os/os.h"
#include "engine/platform/window.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/fps_counter.h"

namespace game {

namespace {

// A stored entry as the key's type, or nothing when its type differs from the default's. An
// integer is taken for a real key; non-finite reals and integers past 64 bits are refused.
std::optional<PrefValue> stored_value(const nlohmann::json& j, const PrefValue& like) {
  if (std::holds_alternative<bool>(like)) {
    if (j.is_boolean()) return PrefValue(j.get<bool>());
  } else if (std::holds_alternative<std::int64_t>(like)) {
    // Asked before is_number_integer(), which is also true for unsigned numbers. Without this
    // order 9223372036854775808 would reach the signed read and turn negative instead of being
    // refused.
    if (j.is_number_unsigned()) {
      const auto u = j.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(INT64_MAX)) return PrefValue(static_cast<std::int64_t>(u));
    } else if (j.is_number_integer()) {
      return PrefValue(j.get<std::int64_t>());
    }
  } else if (std::holds_alternative<double>(like)) {
    if (j.is_number_float()) {
      const double d = j.get<double>();
      if (std::isfinite(d)) return PrefValue(d);
    } else if (j.is_number_integer()) {
      return PrefValue(j.get<double>());
    }
  }
  // Strings, null and mismatched types end here, and load_file() then keeps the default.
  return std::nullopt;
}

nlohmann::json to_json(const PrefValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const double* d = std::get_if<double>(&v)) return *d;
  return nullptr;
}

}  // namespace

// The floor keeps log10 away from zero, where it would give minus infinity. A setting of 1 gives 0
// dB, 0.5 about -6 dB.
double Settings::volume_db(double linear) { return 20.0 * std::log10(std::max(linear, 0.0001)); }

bool Settings::bus_muted_by_volume(std::string_view bus, double linear) {
  return bus != "Master" && linear <= 0.001;
}

Settings::Settings(std::string path) : eng::Node("Settings"), path_(std::move(path)) {
  if (path_.empty()) path_ = eng::user_data::path(FILE_NAME);
  // The order matters: defaults first, so that keys absent from the file have a value; buses and
  // file next, since apply() skips a bus that does not exist and reads the loaded values.
  for (std::size_t i = 0; i < Pref::COUNT; ++i) values_[i] = Pref::DEFAULTS[i].value;
  ensure_buses();
  load_file();
  for (std::size_t i = 0; i < Pref::COUNT; ++i) apply(i);
}


// An unknown key gives a default-constructed PrefValue, not an error.
PrefValue Settings::get_value(std::string_view key) const {
  const int i = Pref::index_of(key);
  return i < 0 ? PrefValue{} : values_[static_cast<std::size_t>(i)];
}

bool Settings::store(std::string_view key, const PrefValue& value) {
  const int i = Pref::index_of(key);
  if (i < 0) return false;
  const auto idx = static_cast<std::size_t>(i);
  auto converted = Pref::convert_like(value, Pref::DEFAULTS[idx].value);
  // Compared after conversion, so the same value in another accepted type counts as unchanged. The
  // value is in place before changed is emitted, so a listener that calls get_value() reads the
  // new one.
  if (!converted || *converted == values_[idx]) return false;
  values_[idx] = *converted;
  unwritten_ = true;
  apply(idx);
  changed.emit(std::string(key));
  return true;
}

bool Settings::set_value(std::string_view key, const PrefValue& value) {
  // A refused or unchanged value returns before the flush, so edits still waiting stay waiting. An
  // accepted one writes every key, those edits included.
  if (!store(key, value)) return true;
  return flush();
}

void Settings::edit(std::string_view key, const PrefValue& value) {
  if (!store(key, value)) return;
  // Each accepted edit restarts the wait: edits at 1000 and 1400 ms are written on the first frame
  // at 2000 ms or later.
  last_edit_ms_ = tree() ? tree()->ticks_msec() : 0;
}

// Bypasses store(), so each known key is applied and announced even if it already had its default.
bool Settings::reset(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    const int i = Pref::index_of(key);
    if (i < 0) continue;
    const auto idx = static_cast<std::size_t>(i);
    values_[idx] = Pref::DEFAULTS[idx].value;
    apply(idx);
    changed.emit(key);
  }
  // Written even when nothing moved: a reset makes the defaults the file's own.
  unwritten_ = true;
  return flush();
}

bool Settings::flush() {
  if (!unwritten_) return true;
  if (!write_file()) return false;
  // Cleared only after a successful write, so a later flush() tries again.
  unwritten_ = false;
  return true;
}

void Settings::process(double) {
  if (unwritten_ && tree() && tree()->ticks_msec() - last_edit_ms_ >= QUIET_MS) flush();
}

void Settings::buzz(int ms) {
  if (!Pref::as_bool(get_value("vibration")).value_or(true)) return;
  if (!Pref::mobile() || eng::os::has_feature("web")) return;
  if (vibrate_device) vibrate_device(ms);
}

std::string_view Settings::bus_of(std::string_view key) {
  for (const auto& [k, bus] : BUS_KEYS)
    if (k == key) return bus;
  return {};
}

// Muting depends on the preference, unmuting does not: switching the preference off while the
// window is in the background cannot leave the master bus muted.
void Settings::focus_changed(bool focused) {
  if (eng::os::has_feature("web") || Pref::mobile()) return;
  eng::Audio* audio = eng::Audio::current();
  const int master = audio ? audio->bus_index("Master") : -1;
  if (master < 0) return;
  if (!focused && Pref::as_bool(get_value("mute_unfocused")).value_or(true))
    audio->set_bus_mute(master, true);
  else if (focused)
    audio->set_bus_mute(master, false);
}

void Settings::enter_tree() {
  // Keeps process() running while the tree is paused, so edits made in a pause menu still reach
  // the file.
  set_process_mode(ProcessMode::ALWAYS);
  if (!Pref::tree()) Pref::attach(tree());
  entered_ = tree();
  if (eng::Audio* audio = eng::Audio::current()) {
    const int master = audio->bus_index("Master");
    if (master >= 0) audio->set_bus_mute(master, false);
  }
  // Built once; entering the tree again reuses the same counter.
  if (!fps_) {
    auto* layer = add<eng::CanvasLayer>(100, "FpsLayer");
    fps_ = layer->add<eng::FpsCounter>("Fps");
    fps_->set_position({14, 8});
    fps_->style.size = 22;
    fps_->style.color = {0.4f, 1.0f, 0.5f, 1.0f};
    fps_->style.outline = 6;
    fps_->style.outline_color = {0, 0, 0, 0.9f};
  }
  // The constructor's pass found no counter to show or hide, so the key is applied here.
  apply(static_cast<std::size_t>(Pref::index_of("show_fps")));
}

void Settings::exit_tree() {
  flush();
  Pref::detach(entered_);
  entered_ = nullptr;
}

Settings::~Settings() {
  // A game that quits keeps what was edited last.
  flush();
  // Drops the focus connection, whose lambda holds this object. An attached window must therefore
  // still exist at this point, or have been detached before.
  attach_window(nullptr);
  // Pref never keeps a tree that is going away with its settings.
  Pref::detach(entered_);
}


void Settings::load_file() {
  eng::ConfigFile cf;
  const bool present = !path_.empty() && eng::fs::is_file(path_);
  const bool ok = present && cf.load(path_);
  if (!present || (!ok && !cf.has_section(SECTION))) {
    // First run (or nothing readable): phones start at medium effect quality, in memory only.
    if (Pref::mobile()) values_[static_cast<std::size_t>(Pref::index_of("quality"))] = PrefValue(std::int64_t{1});
    // unwritten_ stays false, so this choice creates no file by itself; the next change writes it
    // along with the rest.
    return;
  }
  // A damaged file still gives the entries that could be read.
  for (std::size_t i = 0; i < Pref::COUNT; ++i) {
    const char* key = Pref::DEFAULTS[i].key;
    if (!cf.has_section_key(SECTION, key)) continue;
    if (auto v = stored_value(cf.get_value(SECTION, key), Pref::DEFAULTS[i].value)) values_[i] = *v;
  }
}

bool Settings::write_file() {
  // An empty path means memory only, and counts as success.
  if (path_.empty()) return true;
  ++writes_;
  // Starts empty, so entries of the old file under other keys are not carried over.
  eng::ConfigFile cf;
  for (std::size_t i = 0; i < Pref::COUNT; ++i) cf.set_value(SECTION, Pref::DEFAULTS[i].key, to_json(values_[i]));
  // Written whole and atomically: a crash mid-write leaves the previous file.
  if (cf.save(path_)) return true;
  // The value stays in force for this session only; the caller hears it.
  eng::log_error("settings", "réglages non enregistrés dans " + path_);
  return false;
}

// A key whose target is absent is skipped without an error, and a key with no branch here has no
// direct effect on the platform.
void Settings::apply(std::size_t index) {
  const std::string_view key = Pref::DEFAULTS[index].key;
  const PrefValue& v = values_[index];
  if (const std::string_view name = bus_of(key); !name.empty()) {
    eng::Audio* audio = eng::Audio::current();
    const int bus = audio ? audio->bus_index(name) : -1;
    if (bus < 0) return;
    const double linear = Pref::as_real(v).value_or(1.0);
    audio->set_bus_volume_db(bus, static_cast<float>(volume_db(linear)));
    // The master bus's mute belongs to focus handling.
    if (name != "Master") audio->set_bus_mute(bus, bus_muted_by_volume(name, linear));
    return;
  }
  if (key == "show_fps") {
    if (fps_) fps_->set_visible(Pref::as_bool(v).value_or(false));
    return;
  }
  if (!window_) return;
  if (key == "fullscreen") {
    if (!Pref::mobile() && !eng::os::has_feature("web") && has_display())
      window_->set_fullscreen(Pref::as_bool(v).value_or(false));
  } else if (key == "vsync") {
    window_->set_vsync(Pref::as_bool(v).value_or(true));
  } else if (key == "fps_cap") {
    // Clamped before narrowing to int: -5 becomes 0 and 5000 becomes 1000. The stored value is
    // left as it was.
    const std::int64_t cap = std::clamp<std::int64_t>(Pref::as_int(v).value_or(60), 0, 1000);
    window_->set_max_fps(eng::os::has_feature("web") ? 0 : static_cast<int>(cap));
  }
}

bool Settings::has_display() const {
  if (!window_ || eng::os::has_arg("--headless")) return false;
  return eng::Window::driver_has_display();
}

void Settings::attach_window(eng::Window* window) {
  // The old connection goes first, so attaching the same window twice does not make
  // focus_changed() run twice.
  if (window_ && focus_conn_) window_->focus_changed.disconnect(focus_conn_);
  focus_conn_ = 0;
  window_ = window;
  if (!window_) return;
  focus_conn_ = window_->focus_changed.connect(this, [this](bool focused) { focus_changed(focused); });
  for (const char* key : {"fullscreen", "vsync", "fps_cap"}) apply(static_cast<std::size_t>(Pref::index_of(key)));
}

void Settings::ensure_buses() {
  eng::Audio* audio = eng::Audio::current();
  if (!audio) return;
  for (const auto& [key, bus] : BUS_KEYS)
    if (audio->bus_index(bus) < 0) audio->add_bus(std::string(bus));
}

}  // namespace game
