#pragma once
// Stand-in for the engine's OS queries until they land; forwards to eng::os afterwards.
#include <string>
#include <string_view>
#include <vector>

namespace game::shim {
bool has_arg(std::string_view name);
bool has_feature(std::string_view name);
void set_args(std::vector<std::string> args);
void set_feature(std::string_view name, bool on);
}  // namespace game::shim
