/*
 * Turns the flat lon, lat arrays of a country into point lists, which the lore screen triangulates
 * and tests the pointer against, still in degrees.
 */
#include "game/lore/lore_map.h"

namespace game {

std::vector<std::vector<eng::Vec2>> LoreMap::rings_of(const CountryOutline& entry) {
  std::vector<std::vector<eng::Vec2>> out;
  out.reserve(entry.rings.size());
  for (const auto& flat : entry.rings) {
    auto& ring = out.emplace_back();
    ring.reserve(flat.size() / 2);
    for (std::size_t i = 0; i + 1 < flat.size(); i += 2)
      ring.push_back({static_cast<float>(flat[i]), static_cast<float>(flat[i + 1])});
  }
  return out;
}

}  // namespace game
