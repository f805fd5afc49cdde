#pragma once
// French wording rules shared by the screens.
#include <string>
#include <string_view>

namespace game {

// "0 défi réussi", "1 coup", "2 coups": French keeps the singular below two.
inline std::string count_text(long long n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n >= -1 && n <= 1 ? one : many);
}

}  // namespace game
