// The country outlines: the table's order and names, and the form of every ring (closed,
// within the map's bounds, two decimals, triangulable once repeated points are dropped).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/triangulate.h"
#include "game/lore/lore_data.h"
#include "game/lore/lore_map.h"

using game::LoreMap;

namespace {

const game::CountryOutline* row(const std::string& code) {
  for (const auto& c : LoreMap::COUNTRIES)
    if (code == c.code) return &c;
  return nullptr;
}

// Degrees from p to the nearest edge of the country's rings.
float edge_distance(const game::CountryOutline& c, eng::Vec2 p) {
  float best = 1e9f;
  for (const auto& ring : LoreMap::rings_of(c))
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
      const eng::Vec2 a = ring[i], b = ring[i + 1];
      const float dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
      const float t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0f, 1.0f) : 0.0f;
      best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
  return best;
}

bool inside_any(const game::CountryOutline& c, eng::Vec2 p) {
  for (const auto& ring : LoreMap::rings_of(c))
    if (eng::point_in_polygon(p, ring)) return true;
  return false;
}

}  // namespace

TEST(LoreMap, RowsInDrawingOrderWithTheirNames) {
  const char* codes[] = {"TZA", "SAH", "COD", "SOM", "KEN", "SDN", "TCD", "ZAF", "LSO", "ZWE", "BWA", "NAM", "SEN",
                         "MLI", "MRT", "BEN", "NER", "NGA", "CMR", "TGO", "GHA", "CIV", "GIN", "GNB", "LBR", "SLE",
                         "BFA", "CAF", "COG", "GAB", "GNQ", "ZMB", "MWI", "MOZ", "SWZ", "AGO", "BDI", "MDG", "GMB",
                         "TUN", "DZA", "ERI", "MAR", "EGY", "LBY", "ETH", "DJI", "SOL", "UGA", "RWA", "SDS"};
  ASSERT_EQ(std::size(codes), LoreMap::COUNTRIES.size());
  for (std::size_t i = 0; i < LoreMap::COUNTRIES.size(); ++i) EXPECT_STREQ(LoreMap::COUNTRIES[i].code, codes[i]);
  EXPECT_STREQ(row("CIV")->name, "Côte d'Ivoire");
  EXPECT_STREQ(row("SDS")->name, "Soudan du Sud");
  EXPECT_STREQ(row("ERI")->name, "Érythrée");
  // Every lore country has its outline; the figure of no country matches none.
  for (const auto& e : game::LoreData::CHARACTERS) EXPECT_EQ(row(e.iso) != nullptr, *e.iso != '\0') << e.id;
}

TEST(LoreMap, RingsAreClosedBoundedRoundedAndTriangulable) {
  std::size_t rings = 0;
  for (const auto& c : LoreMap::COUNTRIES) {
    SCOPED_TRACE(c.code);
    const auto pts = LoreMap::rings_of(c);
    EXPECT_EQ(pts.size(), std::string(c.code) == "AGO" ? 2u : 1u);
    rings += pts.size();
    for (std::size_t r = 0; r < pts.size(); ++r) {
      const auto& ring = pts[r];
      ASSERT_GE(ring.size(), 4u);
      EXPECT_EQ(ring.size() * 2, c.rings[r].size());
      EXPECT_EQ(ring.front().x, ring.back().x);
      EXPECT_EQ(ring.front().y, ring.back().y);
      for (double v : c.rings[r]) EXPECT_NEAR(v * 100, std::round(v * 100), 1e-6) << v;
      for (const auto& p : ring) {
        EXPECT_GE(p.x, -17.7f);
        EXPECT_LE(p.x, 51.5f);
        EXPECT_GE(p.y, -35.0f);
        EXPECT_LE(p.y, 37.6f);
      }
      // Open, without repeated points: a simple polygon the canvas can fill.
      std::vector<eng::Vec2> open;
      for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        if (open.empty() || open.back().x != ring[i].x || open.back().y != ring[i].y) open.push_back(ring[i]);
      if (open.size() > 1 && open.front().x == open.back().x && open.front().y == open.back().y) open.pop_back();
      std::vector<std::uint32_t> tris;
      EXPECT_TRUE(eng::triangulate_polygon(open, tris));
      // Clockwise with north up is anticlockwise on screen (y down).
      EXPECT_LT(eng::polygon_signed_area(open), 0) << "ring " << r;
    }
  }
  EXPECT_EQ(rings, 52u);
  // Angola: its exclave first, the mainland second.
  const auto ago = LoreMap::rings_of(*row("AGO"));
  EXPECT_LT(ago[0].size(), ago[1].size());
  EXPECT_GT(ago[0][0].y, -6.5f) << "Cabinda lies north of the Congo's mouth";
}

TEST(LoreMap, EnclavesLieInsideTheirNeighbours) {
  const eng::Vec2 maseru_area{28.2f, -29.5f};  // inside Lesotho
  EXPECT_TRUE(inside_any(*row("LSO"), maseru_area));
  EXPECT_TRUE(inside_any(*row("ZAF"), maseru_area));
  // The lore places fall in their own countries, or on their border at this scale (the Téké
  // plateau sits on the river between the two Congos).
  for (const auto& e : game::LoreData::CHARACTERS) {
    if (!*e.iso) continue;
    const eng::Vec2 at{static_cast<float>(e.lon), static_cast<float>(e.lat)};
    EXPECT_TRUE(inside_any(*row(e.iso), at) || edge_distance(*row(e.iso), at) < 0.5f) << e.id;
  }
}

TEST(LoreMap, RingsOfKeepsEveryPointInOrder) {
  // This edition has no repeated points; other editions do, and they stay.
  static constexpr double ring[] = {0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 7};  // a repeat, and an odd trailing number
  static constexpr std::span<const double> rings[] = {ring};
  const game::CountryOutline row{"TST", "Test", rings};
  const auto got = LoreMap::rings_of(row);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 5u);
  EXPECT_EQ(got[0][1].x, 1);
  EXPECT_EQ(got[0][2].x, 1);
  EXPECT_EQ(got[0][2].y, 0);
  EXPECT_EQ(got[0][4].x, 0);
}
