/*
 * Gives static access to the settings through the Settings node, looked up afresh on each call.
 * Raw reads and writes are forwarded to it; without it, reads give the table's defaults and writes
 * are dropped. The typed readers add conversion, a fallback to the default and a clamp to the
 * table's range, so they return a usable value whatever is stored.
 */
#include "game/core/pref.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_tree.h"
#include "engine/os/os.h"
#include "game/core/settings.h"
#include "game/core/web_bridge.h"

namespace game {

namespace {
// These helpers fix which variant alternative a default holds, the type that convert_like() goes
// by when the default is its model.
PrefValue real(double v) { return PrefValue(v); }
PrefValue integer(std::int64_t v) { return PrefValue(v); }
PrefValue flag(bool v) { return PrefValue(v); }
}  // namespace

// Rows without a range keep lo and hi at 0, which the readers take as no clamping.
const std::array<PrefDefault, Pref::COUNT> Pref::DEFAULTS = {{
    {"master", real(1.0), 0.0, 1.0},
    {"music", real(0.8), 0.0, 1.0},
    {"sfx", real(1.0), 0.0, 1.0},
    {"voice", real(1.0), 0.0, 1.0},
    {"mute_unfocused", flag(true)},
    {"fullscreen", flag(false)},
    {"vsync", flag(true)},
    {"fps_cap", integer(60), 0.0, 1000.0},
    {"hud_scale", real(1.0), 0.8, 1.25},
    {"show_fps", flag(false)},
    {"quality", integer(2), 0.0, 2.0},
    {"shake", real(1.0), 0.0, 1.0},
    {"hit_flash", flag(true)},
    {"damage_numbers", flag(true)},
    {"input_display", flag(false)},
    {"vibration", flag(true)},
    {"touch_opacity", real(0.75), 0.2, 1.0},
    {"touch_scale", real(1.0), 0.7, 1.4},
    {"touch_left", flag(false)},
    {"touch_haptic", flag(true)},
    {"announcer", flag(true)},
    {"combo_counter", flag(true)},
}};

int Pref::index_of(std::string_view key) {
  for (std::size_t i = 0; i < DEFAULTS.size(); ++i)
    if (key == DEFAULTS[i].key) return static_cast<int>(i);
  return -1;
}

PrefValue Pref::default_of(std::string_view key) {
  const int i = index_of(key);
  return i < 0 ? PrefValue{} : DEFAULTS[static_cast<std::size_t>(i)].value;
}

// Booleans become 1.0 or 0.0. An infinite or NaN real gives nothing, so the caller's fallback
// applies.
std::optional<double> Pref::as_real(const PrefValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (const double* d = std::get_if<double>(&v)) {
    if (!std::isfinite(*d)) return std::nullopt;
    return *d;
  }
  return std::nullopt;
}

std::optional<std::int64_t> Pref::as_int(const PrefValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const double* d = std::get_if<double>(&v)) {
    if (!std::isfinite(*d)) return std::nullopt;
    // Truncates toward zero; huge values are held at the ends instead of overflowing.
    constexpr double LIMIT = 9.0e18;
    // 2.9 gives 2 and -2.9 gives -2. The limit sits just inside the 64-bit range, because
    // converting a double beyond that range is undefined.
    return static_cast<std::int64_t>(std::clamp(std::trunc(*d), -LIMIT, LIMIT));
  }
  return std::nullopt;
}

// Unlike the numeric conversions this accepts infinities, which count as true; only NaN and an
// empty value are refused.
std::optional<bool> Pref::as_bool(const PrefValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i != 0;
  if (const double* d = std::get_if<double>(&v)) {
    if (std::isnan(*d)) return std::nullopt;
    return *d != 0.0;
  }
  return std::nullopt;
}

// The result has the type held by like: the integer 1 becomes true for a boolean model and 1.0 for
// a real one. An empty model gives nothing.
std::optional<PrefValue> Pref::convert_like(const PrefValue& value, const PrefValue& like) {
  if (std::holds_alternative<double>(like)) {
    if (auto r = as_real(value)) return PrefValue(*r);
  } else if (std::holds_alternative<std::int64_t>(like)) {
    if (auto r = as_int(value)) return PrefValue(*r);
  } else if (std::holds_alternative<bool>(like)) {
    if (auto r = as_bool(value)) return PrefValue(*r);
  }
  return std::nullopt;
}

namespace {
// Null without a tree, without a node of that name, or when the node is not a Settings; callers
// have to test it.
Settings* settings() { return dynamic_cast<Settings*>(Pref::node("Settings")); }
}  // namespace

PrefValue Pref::get_value(std::string_view key) {
  if (Settings* s = settings()) return s->get_value(key);
  return default_of(key);
}

bool Pref::set_value(std::string_view key, const PrefValue& value) {
  Settings* s = settings();
  // Without Settings there is no file to fail on, so this reports success although nothing is
  // stored.
  return !s || s->set_value(key, value);
}

void Pref::edit(std::string_view key, const PrefValue& value) {
  if (Settings* s = settings()) s->edit(key, value);
}

bool Pref::flush() {
  Settings* s = settings();
  return !s || s->flush();
}

bool Pref::reset(const std::vector<std::string>& keys) {
  Settings* s = settings();
  return !s || s->reset(keys);
}

void Pref::reset_all() {
  std::vector<std::string> keys;
  for (const auto& d : DEFAULTS) keys.emplace_back(d.key);
  reset(keys);
}

void Pref::buzz(int ms) {
  if (Settings* s = settings()) s->buzz(ms);
}

// An unknown key reads as 0.0 without asking Settings. Otherwise the order is convert, fall back,
// then clamp: a stored "hud_scale" of 3.0 reads as 1.25.
double Pref::get_real(std::string_view key) {
  const int i = index_of(key);
  if (i < 0) return 0.0;
  const PrefDefault& d = DEFAULTS[static_cast<std::size_t>(i)];
  const double fallback = as_real(d.value).value_or(0.0);
  double v = as_real(get_value(key)).value_or(fallback);
  if (d.hi > d.lo) v = std::clamp(v, d.lo, d.hi);
  return v;
}

std::int64_t Pref::get_int(std::string_view key) {
  const int i = index_of(key);
  if (i < 0) return 0;
  const PrefDefault& d = DEFAULTS[static_cast<std::size_t>(i)];
  const std::int64_t fallback = as_int(d.value).value_or(0);
  std::int64_t v = as_int(get_value(key)).value_or(fallback);
  // The bounds are stored as doubles and cast here; a stored "quality" of 7 reads as 2.
  if (d.hi > d.lo) v = std::clamp(v, static_cast<std::int64_t>(d.lo), static_cast<std::int64_t>(d.hi));
  return v;
}

bool Pref::get_bool(std::string_view key) {
  const int i = index_of(key);
  if (i < 0) return false;
  const bool fallback = as_bool(DEFAULTS[static_cast<std::size_t>(i)].value).value_or(false);
  return as_bool(get_value(key)).value_or(fallback);
}

bool Pref::mobile() {
  // -1 means not computed yet. The browser is asked only on the web and only when the phone
  // feature is absent.
  if (mobile_cache_ < 0) {
    bool m = eng::os::has_feature("phone");
    if (!m && eng::os::has_feature("web")) {
      const std::string answer = WebBridge::eval(
          "(navigator.maxTouchPoints > 0 && window.matchMedia('(pointer: coarse)').matches) ? 1 : 0");
      // Any answer other than "1" counts as not mobile, and that result is cached until
      // forget_mobile() is called.
      m = answer == "1";
    }
    mobile_cache_ = m ? 1 : 0;
  }
  return mobile_cache_ == 1;
}

void Pref::forget_mobile() { mobile_cache_ = -1; }

eng::Node* Pref::node(const std::string& name) {
  if (!tree_) return nullptr;
  return tree_->service(name);
}

}  // namespace game
