/*
 * Checks the geometry behind the touch controls as plain numbers, with no tree, input or drawing.
 * update() turns a scale and a hand into centres, radii and the pad zone; hit_test() names the
 * control under a point, and direction() turns an offset from the pad centre into a step on each
 * axis. Points lie on a 1920 x 1080 surface with y growing downward.
 */
#include "game/core/touch_layout.h"

#include <gtest/gtest.h>

#include <cmath>

using game::PadDirection;
using game::TouchLayout;
using game::TouchVec;

namespace {
// Position of light punch in the button table. Being first, it also wins ties.
constexpr std::size_t LP = 0;
constexpr double EPS = 1e-9;
}  // namespace

TEST(TouchLayout, GeometryForScaleAndHand) {
  struct Case {
    double scale;
    bool left;
    TouchVec pad;
    double pad_radius;
    TouchVec lp;
    double lp_radius;
    double zone_x;
  };
  // Sizes and distances to the nearer bottom corner grow with the scale. At 1.4 the pad is 270 *
  // 1.4 = 378 from the left and 290 * 1.4 = 406 from the bottom, so y is 674. The left hand
  // mirrors x: 1920 - 270 = 1650.
  const Case cases[] = {
      {1.0, false, {270, 790}, 170, {1455, 755}, 96, 0},
      {1.0, true, {1650, 790}, 170, {465, 755}, 96, 1140},
      {1.4, false, {378, 674}, 238, {1269, 625}, 134.4, 0},
      {0.7, false, {189, 877}, 119, {1594.5, 852.5}, 67.2, 0},
  };
  for (const auto& c : cases) {
    TouchLayout g;
    g.update(c.scale, c.left);
    EXPECT_NEAR(g.pad_center().x, c.pad.x, 1e-6) << c.scale << c.left;
    EXPECT_NEAR(g.pad_center().y, c.pad.y, 1e-6) << c.scale << c.left;
    EXPECT_NEAR(g.pad_radius(), c.pad_radius, 1e-6);
    EXPECT_NEAR(g.button_center(LP).x, c.lp.x, 1e-6);
    EXPECT_NEAR(g.button_center(LP).y, c.lp.y, 1e-6);
    EXPECT_NEAR(g.button_radius(LP), c.lp_radius, 1e-6);
    EXPECT_DOUBLE_EQ(g.pad_zone_x(), c.zone_x);
    // The pause button never moves nor scales.
    EXPECT_EQ(g.button_center(TouchLayout::PAUSE), (TouchVec{960, 1030}));
    EXPECT_DOUBLE_EQ(g.button_radius(TouchLayout::PAUSE), 40);
  }
}

TEST(TouchLayout, RecomputesOnlyOnChangeAndRefusesBadScale) {
  TouchLayout g;
  // A new layout is already computed for scale 1.0 and the right hand, so asking for the same
  // again reports no change.
  EXPECT_FALSE(g.update(1.0, false));
  EXPECT_TRUE(g.update(1.2, false));
  EXPECT_FALSE(g.update(1.2, false));
  EXPECT_TRUE(g.update(1.2, true));
  for (double bad : {0.0, -1.0, double(NAN), double(INFINITY)}) {
    g.update(bad, false);
    // A bad scale falls back to 1.0. Letting NaN through would spoil every scaled centre and
    // radius, and zero would leave buttons that cannot be hit.
    EXPECT_DOUBLE_EQ(g.scale(), 1.0) << bad;
    EXPECT_TRUE(std::isfinite(g.button_radius(LP)));
    EXPECT_GT(g.button_radius(LP), 0);
  }
}

TEST(TouchLayout, HitTest) {
  TouchLayout g;
  struct Case {
    TouchVec p;
    bool online;
    const char* expected;
  };
  // The pad answers in a whole zone, not just on its disc: (779, 1079) is far outside the 170
  // radius and still counts. The zone ends before x = 780, and y = 329 is above it.
  const Case cases[] = {
      {{1455 - 119, 755}, false, "lp"},  // within 1.25 radii
      {{1455 - 121, 755}, false, ""},    // just outside
      {{1690, 715}, false, "mp"},
      {{1255, 985}, false, "grab"},
      {{960, 1030}, false, "pause"},
      {{960, 1030}, true, ""},           // online: no pause, outside the pad zone
      {{300, 700}, false, "pad"},
      {{779, 1079}, false, "pad"},
      {{780, 700}, false, ""},
      {{300, 329}, false, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(g.hit_test(c.p, c.online), c.expected) << c.p.x << "," << c.p.y << " online " << c.online;

  // Left-handed: the pad zone moves right, and the online pause spot can fall in it.
  g.update(1.0, true);
  EXPECT_EQ(g.hit_test({1650, 790}, false), "pad");
  // In the pad's zone for the right hand, but the mirrored zone starts at 1920 - 780 = 1140, so
  // nothing is hit.
  EXPECT_EQ(g.hit_test({600, 400}, false), "");
  EXPECT_EQ(g.hit_test({230, 715}, false), "mp");
  EXPECT_EQ(g.hit_test({465, 755}, false), "lp");
}

TEST(TouchLayout, NearestButtonWinsAndTiesKeepTableOrder) {
  TouchLayout g;
  // Midway between lp (1455,755) and lk (1495,965), a little nearer lk.
  EXPECT_EQ(g.hit_test({1475, 861}, false), "lk");
  // One unit above the midpoint. Both buttons are within reach here, so distance relative to
  // radius decides between them.
  EXPECT_EQ(g.hit_test({1475, 859}, false), "lp");
  // Exactly equal ratio: the earlier button.
  const double mx = (1455 + 1495) / 2.0, my = (755 + 965) / 2.0;
  // The midpoint (1475, 860) is about 106.9 from both centres.
  EXPECT_EQ(g.hit_test({mx, my}, false), "lp");
}

TEST(TouchLayout, DirectionSectors) {
  const double d45 = 40 / std::sqrt(2.0);
  // With y pointing down, negative angles lead upward, so -23 degrees is slightly above right.
  auto at = [](double angle_deg, double len) {
    const double a = angle_deg * 3.14159265358979323846 / 180;
    return TouchVec{std::cos(a) * len, std::sin(a) * len};
  };
  struct Case {
    TouchVec offset;
    PadDirection expected;
  };
  // Eight equal sectors put the borders at 22.5 and 67.5 degrees. The pairs -22, -23 and -67, -68
  // test both sides of each, and 29 against 40 units tests the dead zone.
  const Case cases[] = {
      {{29, 0}, {0, 0}},         // dead zone
      {{0, 0}, {0, 0}},
      {{40, 0}, {1, 0}},         // right
      {{-40, 0}, {-1, 0}},
      {{0, 40}, {0, 1}},         // down
      {{0, -40}, {0, -1}},       // up
      {{d45, -d45}, {1, -1}},    // up-right
      {{-d45, d45}, {-1, 1}},    // down-left
      {at(-22.0, 100), {1, 0}},  // inside the pure sector
      {at(-23.0, 100), {1, -1}}, // just into the diagonal
      {at(-67.0, 100), {1, -1}},
      {at(-68.0, 100), {0, -1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TouchLayout::direction(c.offset), c.expected) << c.offset.x << "," << c.offset.y;
}
