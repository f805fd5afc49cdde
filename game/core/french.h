#pragma once
// French wording rules shared by the screens.
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace game {

// "0 défi réussi", "1 coup", "2 coups": French keeps the singular below two.
inline std::string count_text(long long n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n >= -1 && n <= 1 ? one : many);
}

// The attack buttons' names, by the action they are bound to.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 6> BUTTON_NAMES = {{
    {"lp", "Poing léger"},
    {"mp", "Poing moyen"},
    {"hp", "Poing fort"},
    {"lk", "Pied léger"},
    {"mk", "Pied moyen"},
    {"hk", "Pied fort"},
}};

// "lp" -> "Poing léger"; any other action comes back as it is.
inline std::string button_name(std::string_view action) {
  for (const auto& [key, name] : BUTTON_NAMES)
    if (action == key) return std::string(name);
  return std::string(action);
}

}  // namespace game
