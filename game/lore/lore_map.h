#pragma once
// The outlines of the African countries for the lore map: one row per country, in drawing order
// (a later country is painted over an earlier one, and the first whose ring holds a point wins).
// Rings are outer boundaries only, closed (the last pair repeats the first), as flat arrays of
// lon, lat pairs in degrees; a ring may repeat a point, and readers tolerate it.
#include <array>
#include <span>
#include <vector>

#include "engine/render/math2d.h"

namespace game {

struct CountryOutline {
  const char* code;  // ISO 3166-1 alpha-3, or the outline set's own SAH, SDS, SOL
  const char* name;  // French display name
  std::span<const std::span<const double>> rings;
};

class LoreMap {
 public:
  static const std::array<CountryOutline, 51> COUNTRIES;

  // The rings as points (x longitude, y latitude), closing point kept; an odd trailing number
  // is ignored.
  static std::vector<std::vector<eng::Vec2>> rings_of(const CountryOutline& entry);
};

}  // namespace game
