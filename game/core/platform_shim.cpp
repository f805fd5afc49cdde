/*
 * Holds the arguments and feature names in function-local statics, built on first use, so the
 * order of static initialisation does not matter. Setting arguments replaces the whole list, while
 * features are switched one by one.
 */
#include "game/core/platform_shim.h"

#include <algorithm>
#include <set>

namespace game::shim {
namespace {
std::vector<std::string>& args() {
  static std::vector<std::string> a;
  return a;
}
std::set<std::string, std::less<>>& features() {
  static std::set<std::string, std::less<>> f;
  return f;
}
}  // namespace
bool has_arg(std::string_view name) { return std::find(args().begin(), args().end(), name) != args().end(); }
bool has_feature(std::string_view name) { return features().count(name) > 0; }
void set_args(std::vector<std::string> a) { args() = std::move(a); }
void set_feature(std::string_view name, bool on) {
  if (on)
    features().emplace(name);
  else
    features().erase(std::string(name));
}
}  // namespace game::shim
