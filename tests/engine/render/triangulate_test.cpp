#include "engine/render/triangulate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using eng::Vec2;

struct PolyCase {
  const char* name;
  std::vector<Vec2> points;
  bool ok;
};

float tri_area(Vec2 a, Vec2 b, Vec2 c) { return std::fabs((b - a).cross(c - a)) * 0.5f; }

class Triangulation : public ::testing::TestWithParam<PolyCase> {};

// A good triangulation covers the polygon exactly: the triangles' areas add up to the
// polygon's, and every triangle lies inside it.
TEST_P(Triangulation, CoversThePolygonOrReportsFailure) {
  const auto& c = GetParam();
  std::vector<std::uint32_t> idx{99};  // something already there must survive a failure
  bool ok = eng::triangulate_polygon(c.points, idx);
  ASSERT_EQ(ok, c.ok) << c.name;
  if (!ok) {
    EXPECT_EQ(idx.size(), 1u) << "nothing appended on failure";
    return;
  }
  ASSERT_EQ((idx.size() - 1) % 3, 0u);
  float sum = 0;
  for (std::size_t i = 1; i < idx.size(); i += 3) {
    ASSERT_LT(idx[i], c.points.size());
    Vec2 a = c.points[idx[i]], b = c.points[idx[i + 1]], d = c.points[idx[i + 2]];
    sum += tri_area(a, b, d);
    Vec2 centroid = (a + b + d) / 3.0f;
    EXPECT_TRUE(eng::point_in_polygon(centroid, c.points)) << c.name << " triangle " << i / 3;
  }
  EXPECT_NEAR(sum, std::fabs(eng::polygon_signed_area(c.points)), 1e-3f) << c.name;
}

const float NaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Polygons, Triangulation,
    ::testing::Values(
        PolyCase{"triangle", {{0, 0}, {10, 0}, {0, 10}}, true},
        PolyCase{"square clockwise", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
        PolyCase{"square counter-clockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true},
        PolyCase{"L shape", {{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}}, true},
        PolyCase{"comb", {{0, 0}, {50, 0}, {50, 30}, {40, 30}, {40, 10}, {30, 10}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}, true},
        PolyCase{"star", {{0, -50}, {11, -15}, {48, -15}, {18, 6}, {29, 40}, {0, 19}, {-29, 40}, {-18, 6}, {-48, -15}, {-11, -15}}, true},
        PolyCase{"closing point repeated", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, true},
        PolyCase{"repeated and collinear points", {{0, 0}, {5, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
        // Two squares that touch at one corner, walked as one outline.
        PolyCase{"self-touching at a vertex", {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}}, true},
        PolyCase{"deep notch", {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {15, 10}, {10, 30}, {0, 30}}, true},
        PolyCase{"bow tie (crossing)", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false},
        PolyCase{"crossing star drawn in one stroke", {{0, -10}, {6, 8}, {-9, -3}, {9, -3}, {-6, 8}}, false},
        PolyCase{"edges running back over each other", {{0, 0}, {10, 0}, {10, 10}, {10, 5}, {10, 2}, {0, 10}}, false},
        PolyCase{"all on a line", {{0, 0}, {5, 5}, {10, 10}}, false},
        PolyCase{"two points", {{0, 0}, {5, 5}}, false},
        PolyCase{"empty", {}, false},
        PolyCase{"the same point three times", {{3, 3}, {3, 3}, {3, 3}}, false},
        PolyCase{"not a number", {{0, 0}, {10, 0}, {NaN, 10}}, false}),
    [](const auto& test) {
      std::string n = test.param.name;
      for (auto& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(Triangulation, BigRoundPolygonGivesNMinusTwoTriangles) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 48; ++i) pts.push_back(eng::Vec2::from_angle(eng::TAU_F * static_cast<float>(i) / 48) * 100.0f);
  std::vector<std::uint32_t> idx;
  ASSERT_TRUE(eng::triangulate_polygon(pts, idx));
  EXPECT_EQ(idx.size(), 46u * 3);
}

TEST(PointInPolygon, ConcaveShapeAndOutside) {
  const std::vector<Vec2> ell{{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}};
  struct Case {
    Vec2 p;
    bool inside;
  } cases[] = {
      {{5, 5}, true},     {{35, 5}, true},   {{5, 35}, true},  {{25, 25}, false},  // the notch
      {{-1, 5}, false},   {{41, 5}, false},  {{5, 41}, false}, {{20, -0.5f}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::point_in_polygon(c.p, ell), c.inside) << c.p.x << "," << c.p.y;
  EXPECT_FALSE(eng::point_in_polygon({0, 0}, std::vector<Vec2>{{0, 0}, {1, 1}}));
}

TEST(PolygonConvexity, TellsConvexFromConcave) {
  EXPECT_TRUE(eng::polygon_is_convex(std::vector<Vec2>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  EXPECT_FALSE(eng::polygon_is_convex(std::vector<Vec2>{{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}}));
}

}  // namespace
