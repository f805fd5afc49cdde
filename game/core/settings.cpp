#include "game/core/settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "game/core/platform_shim.h"

namespace game {

Settings::Settings(std::string path) : eng::Node("Settings"), path_(std::move(path)) {
  for (std::size_t i = 0; i < Pref::COUNT; ++i) values_[i] = Pref::DEFAULTS[i].value;
  ensure_buses();
  load_file();
  for (std::size_t i = 0; i < Pref::COUNT; ++i) apply(i);
}

Settings::~Settings() = default;

PrefValue Settings::get_value(std::string_view key) const {
  const int i = Pref::index_of(key);
  return i < 0 ? PrefValue{} : values_[static_cast<std::size_t>(i)];
}

void Settings::set_value(std::string_view key, const PrefValue& value) {
  const int i = Pref::index_of(key);
  if (i < 0) return;
  const auto idx = static_cast<std::size_t>(i);
  auto converted = Pref::convert_like(value, Pref::DEFAULTS[idx].value);
  if (!converted || *converted == values_[idx]) return;
  values_[idx] = *converted;
  apply(idx);
  write_file();
  changed.emit(std::string(key));
}

void Settings::reset(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    const int i = Pref::index_of(key);
    if (i < 0) continue;
    const auto idx = static_cast<std::size_t>(i);
    values_[idx] = Pref::DEFAULTS[idx].value;
    apply(idx);
    changed.emit(key);
  }
  write_file();
}

void Settings::buzz(int ms) {
  if (!Pref::get_bool("vibration")) return;
  if (!Pref::mobile() || shim::has_feature("web")) return;
  if (vibrate_device) vibrate_device(ms);
}

void Settings::focus_changed(bool) {}

void Settings::enter_tree() {
  set_process_mode(ProcessMode::ALWAYS);
  if (!Pref::tree()) Pref::attach(tree());
}

void Settings::exit_tree() { Pref::detach(tree()); }

void Settings::process(double) {}

void Settings::load_file() {}

void Settings::write_file() const {}

void Settings::apply(std::size_t) {}

void Settings::ensure_buses() {}

}  // namespace game
