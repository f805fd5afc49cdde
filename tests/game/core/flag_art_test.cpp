/*
 * Checks the flag drawings twice against one table of expected colours. The first pass asks the
 * list of shapes which colour lies at a point, and the second draws the flag on an offscreen GL
 * target and reads the pixels back. Both take their rows from sample_cases(), so a row added there
 * is tested both ways. The remaining tests pin the name lookup, the closing frame, exact sizes at
 * 64 x 48 and the outline of the crescent. The tests that draw are skipped when no GL context
 * opens, and they run warm_up() before any drawing whose pixels count.
 */
#include "game/core/flag_art.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/graphics.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"

using game::ArtColor;
using game::ArtPoint;
using game::ArtRect;
using game::ArtShape;
using game::FlagArt;

namespace {

// A colour sampled from the shapes of a flag, as 0xRRGGBB.
unsigned sample(const std::vector<ArtShape>& shapes, ArtPoint p) {
  const ArtColor c = game::art_shapes_color_at(shapes, p, {0, 0, 0, 1});
  // Rounds instead of truncating: a channel of 85 kept as the float 85/255 may come back a hair
  // under 85, and a plain cast would then give 84.
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(v * 255.0f)); };
  return (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

// One expected colour at one point. Fractions keep a row independent of the rectangle the flag is
// drawn in.
struct SampleCase {
  const char* code;
  double fx, fy;  // fractions of the rectangle (x right, y down)
  unsigned expected;
};

// Sampled points per flag against the recipe, for a 320 x 240 flag.
std::vector<SampleCase> sample_cases() {
  const ArtRect rc{10, 20, 320, 240};
  // cx() must convert because widths and heights differ: cx(-0.24) is 0.5 - 0.24 * 240 / 320 =
  // 0.32, which lands 57.6 units left of the centre.
  const double h = rc.h;
  // Offsets from the centre in units of h, turned into fractions.
  auto cx = [&](double dh) { return 0.5 + dh * h / rc.w; };
  // No conversion here, since fy is already a fraction of the height: cy(0.14) is 0.64.
  auto cy = [&](double dh) { return 0.5 + dh; };
  // Rows of one flag stay together because the pixel test redraws only when the code changes. Some
  // pairs straddle an edge: for US, 0.39 and 0.41 lie on either side of the canton's right edge at
  // 0.4 of the width, on the seventh stripe, so the colour goes from blue to red.
  return {

      {"SN", 0.1, 0.5, 0x00853f}, {"SN", 0.5, 0.1, 0xfdef42}, {"SN", 0.9, 0.5, 0xe31b23}, {"SN", 0.5, 0.5, 0x00853f},
      {"ML", 0.2, 0.5, 0x14b53a}, {"ML", 0.5, 0.5, 0xfcd116}, {"ML", 0.8, 0.5, 0xce1126},
      {"GN", 0.2, 0.5, 0xce1126}, {"GN", 0.5, 0.5, 0xfcd116}, {"GN", 0.8, 0.5, 0x009460},
      {"CI", 0.2, 0.5, 0xf77f00}, {"CI", 0.5, 0.5, 0xffffff}, {"CI", 0.8, 0.5, 0x009e60},
      {"NG", 0.2, 0.5, 0x008751}, {"NG", 0.5, 0.5, 0xffffff}, {"NG", 0.8, 0.5, 0x008751},
      {"CM", 0.2, 0.5, 0x007a5e}, {"CM", 0.5, 0.1, 0xce1126}, {"CM", 0.5, 0.5, 0xfcd116}, {"CM", 0.8, 0.5, 0xfcd116},
      {"FR", 0.2, 0.5, 0x0055a4}, {"FR", 0.5, 0.5, 0xffffff}, {"FR", 0.8, 0.5, 0xef4135},
      {"BE", 0.2, 0.5, 0x000000}, {"BE", 0.5, 0.5, 0xfdda24}, {"BE", 0.8, 0.5, 0xef3340},
      {"BF", 0.5, 0.1, 0xef2b2d}, {"BF", 0.5, 0.9, 0x009a45}, {"BF", 0.5, 0.5, 0xffcd00},
      {"GH", 0.5, 0.1, 0xce1126}, {"GH", 0.1, 0.5, 0xfcd116}, {"GH", 0.5, 0.9, 0x006b3f}, {"GH", 0.5, 0.5, 0x000000},
      {"NE", 0.5, 0.1, 0xe05206}, {"NE", 0.1, 0.5, 0xffffff}, {"NE", 0.5, 0.9, 0x0fb047}, {"NE", 0.5, 0.5, 0xe05206},
      {"EG", 0.5, 0.1, 0xce1126}, {"EG", 0.1, 0.5, 0xffffff}, {"EG", 0.5, 0.9, 0x000000}, {"EG", 0.5, 0.5, 0xc09336},
      {"BJ", 0.2, 0.5, 0x008751}, {"BJ", 0.7, 0.25, 0xfcd116}, {"BJ", 0.7, 0.75, 0xe8112d},
      {"TG", 0.9, 0.1, 0x006a4e}, {"TG", 0.9, 0.3, 0xffce00}, {"TG", 0.9, 0.9, 0x006a4e},
      {"TG", 0.05, 0.05, 0xd81e05}, {"TG", 0.225, 0.3, 0xffffff},
      {"CD", 0.9, 0.9, 0x007fff}, {"CD", 0.5, 0.5, 0xce1021}, {"CD", 0.5, 0.15, 0xf7d618},
      {"CD", 0.5, 0.75, 0xce1021}, {"CD", 0.2, 0.27, 0xf7d618},
      {"MA", 0.1, 0.1, 0xc1272d}, {"MA", 0.5, 0.5, 0xc1272d}, {"MA", 0.5, 0.2, 0x006233},
      {"DZ", 0.25, 0.5, 0x006233}, {"DZ", 0.75, 0.2, 0xffffff}, {"DZ", cx(-0.24), 0.5, 0xd21034},
      {"DZ", cx(0.05), 0.5, 0xd21034},
      // The hollow of the crescent shows the green half on the left and white on the right.
      {"DZ", cx(-0.03), cy(0.14), 0x006233}, {"DZ", cx(0.15), cy(0.12), 0xffffff},
      {"TN", 0.1, 0.1, 0xe70013}, {"TN", 0.5, cy(-0.25), 0xffffff}, {"TN", cx(-0.18), 0.5, 0xe70013},
      {"TN", cx(0.1), cy(0.1), 0xffffff}, {"TN", 0.5, 0.5, 0xe70013},
      {"CA", 0.1, 0.5, 0xff0000}, {"CA", 0.5, 0.1, 0xffffff}, {"CA", 0.5, 0.5, 0xff0000}, {"CA", 0.9, 0.5, 0xff0000},
      {"US", 0.9, 0.5 / 13, 0xb22234}, {"US", 0.9, 1.5 / 13, 0xffffff}, {"US", 0.9, 12.5 / 13, 0xb22234},
      {"US", 0.1, 0.1, 0x3c3b6e}, {"US", 0.39, 6.5 / 13, 0x3c3b6e}, {"US", 0.41, 6.5 / 13, 0xb22234},
      {"", 0.1, 0.1, 0x404559}, {"XX", 0.9, 0.1, 0x404559},
  };
}

}  // namespace

// The lookup is exact and case-sensitive: "sn" gets the same fallback name as the unlisted "ZZ",
// although "SN" is a flag.
TEST(FlagArt, CountryNames) {
  EXPECT_EQ(FlagArt::LIST.size(), 21u);
  EXPECT_EQ(FlagArt::country_name("CI"), "Côte d'Ivoire");
  EXPECT_EQ(FlagArt::country_name("US"), "États-Unis");
  EXPECT_EQ(FlagArt::country_name(""), "Non précisé");
  EXPECT_EQ(FlagArt::country_name("ZZ"), "Non précisé");
  EXPECT_EQ(FlagArt::country_name("sn"), "Non précisé");
}

// The rectangle starts at (10, 20) and not at the origin, so a recipe that forgot the offset would
// miss its samples. The FR row at 0.8, 0.5 is read at (266, 140). Colours must match exactly here,
// as no rasteriser is involved.
TEST(FlagArt, SampledColoursFollowRecipes) {
  const ArtRect rc{10, 20, 320, 240};
  for (const auto& c : sample_cases()) {
    const auto shapes = FlagArt::shapes(rc, c.code);
    const ArtPoint p{rc.x + c.fx * rc.w, rc.y + c.fy * rc.h};
    EXPECT_EQ(sample(shapes, p), c.expected) << std::hex << c.code << " at " << c.fx << "," << c.fy;
  }
}

// The frame has to be the last shape so that no band or emblem is painted over it.
TEST(FlagArt, EveryFlagEndsWithItsFrame) {
  const ArtRect rc{0, 0, 64, 48};
  for (const auto& e : FlagArt::LIST) {
    const auto shapes = FlagArt::shapes(rc, e.code);
    ASSERT_FALSE(shapes.empty());
    const ArtShape& f = shapes.back();
    EXPECT_EQ(f.kind, ArtShape::Kind::OUTLINE) << e.code;
    EXPECT_EQ(f.rect, rc);
    EXPECT_DOUBLE_EQ(f.width, 2);
    EXPECT_FLOAT_EQ(f.color.a, 0.6f);
    EXPECT_EQ(FlagArt::has_flag(e.code), std::string(e.code) != "") << e.code;
  }
  // The unknown code: grey box with a faint "?" of size int(0.7 h), baseline 0.75 h down.
  const auto q = FlagArt::shapes(rc, "");
  // Box, question mark, frame. The assertion stops the test before q[1] is read from a shorter
  // list.
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[1].kind, ArtShape::Kind::TEXT);
  EXPECT_EQ(q[1].text, "?");
  // 0.7 * 48 is 33.6, cut down to 33; the baseline below is 0.75 * 48 = 36.
  EXPECT_EQ(q[1].font_size, 33);
  EXPECT_DOUBLE_EQ(q[1].center.x, 32);
  EXPECT_DOUBLE_EQ(q[1].center.y, 36);
  EXPECT_FLOAT_EQ(q[1].color.a, 0.6f);
}

// Pins sizes worked out by hand for a 64 x 48 flag. Shapes are reached by index, so changing the
// order in which a recipe emits them breaks this test even if the picture stays the same.
TEST(FlagArt, ProfileSizeGeometry) {
  const ArtRect rc{0, 0, 64, 48};
  const auto tg = FlagArt::shapes(rc, "TG");
  // Five bands, then the square and its star.
  ASSERT_GE(tg.size(), 7u);
  // Three of the five bands: 48 * 3 / 5 = 28.8, for both sides of the square.
  EXPECT_NEAR(tg[5].rect.w, 28.8, 1e-9);
  EXPECT_NEAR(tg[5].rect.h, 28.8, 1e-9);
  const ArtShape& star = tg[6];
  // Five tips alternating with five inner corners; the first point is a tip.
  ASSERT_EQ(star.points.size(), 10u);
  EXPECT_NEAR(star.points[0].x, 14.4, 1e-9);
  // y grows downwards, so the tip has the smaller y. The radius is 0.3 of the square's side: 0.3 *
  // 28.8 = 8.64.
  EXPECT_NEAR(14.4 - star.points[0].y, 8.64, 1e-9);  // radius, first point straight up

  const auto us = FlagArt::shapes(rc, "US");
  // The thirteen stripes take indexes 0 to 12, which puts the canton at 13. It covers 0.4 of the
  // width and seven stripes of the height.
  const ArtShape& canton = us[13];
  EXPECT_NEAR(canton.rect.w, 25.6, 1e-9);
  EXPECT_NEAR(canton.rect.h, 48.0 * 7 / 13, 1e-9);
  EXPECT_NEAR(us[0].rect.h, 48.0 / 13 + 0.5, 1e-9);

  // Bands overlap by half a pixel so no seam shows.
  const auto fr = FlagArt::shapes(rc, "FR");
  // The first band ends at 21.83 while the second starts at 21.33.
  EXPECT_NEAR(fr[0].rect.w, 64.0 / 3 + 0.5, 1e-9);
  EXPECT_NEAR(fr[1].rect.x, 64.0 / 3, 1e-9);
}

// The crescent is a single polygon, not a disc with a second disc painted over it, so whatever
// lies behind shows through the hollow. Flags whose emblem spans two background colours depend on
// this.
TEST(FlagArt, CrescentIsOneHollowShape) {
  const ArtPoint c{100, 100};
  const auto pts = FlagArt::crescent_points(c, 50);
  ArtShape s;
  s.kind = ArtShape::Kind::POLYGON;
  s.points = pts;
  EXPECT_TRUE(game::art_shape_contains(s, {100 - 45, 100}));   // the thick back of the crescent
  EXPECT_FALSE(game::art_shape_contains(s, {100, 100}));       // the hollow
  EXPECT_FALSE(game::art_shape_contains(s, {100 + 40, 100}));  // the opening
  EXPECT_FALSE(game::art_shape_contains(s, {100 - 55, 100}));  // outside
  // No point may leave the outer circle of radius 50; the tiny margin only absorbs floating-point
  // rounding.
  for (const auto& p : pts) EXPECT_LE(std::hypot(p.x - c.x, p.y - c.y), 50 + 1e-9);
}

namespace {
// Draws one flag on a cleared target and returns its pixels. The read comes after the target and
// the frame are both ended, so the whole flag has been drawn by then.
eng::Image draw_flag(eng::Renderer& renderer, eng::RenderTarget& target, const ArtRect& rc, const char* code,
                     eng::Color background) {
  renderer.begin_frame();
  renderer.begin_target(target, true, background);
  FlagArt::draw(renderer.canvas(), rc, code);
  renderer.end_target();
  renderer.end_frame();
  return target.read_pixels();
}

// The first use of some primitives may leave a GL error that the next read reports; one pass
// over every flag gets past it.
void warm_up(eng::Renderer& renderer, eng::RenderTarget& target) {
  for (const auto& e : FlagArt::LIST) (void)draw_flag(renderer, target, {0, 0, 32, 24}, e.code, eng::colors::BLACK);
}
}  // namespace

// The same samples on real pixels: each flag drawn by the offscreen renderer and read back.
TEST(FlagArt, DrawnPixelsMatchTheRecipes) {
  std::string error;
  auto graphics = eng::Graphics::open_headless(64, 64, error);
  if (!graphics) GTEST_SKIP() << error;
  eng::Renderer& renderer = graphics->renderer();
  // Leaves a margin round the 320 x 240 flag: 10 pixels at the left and right, 20 above and below.
  eng::RenderTarget target(340, 280);
  ASSERT_TRUE(target.ok());
  warm_up(renderer, target);
  const ArtRect rc{10, 20, 320, 240};
  std::string drawn;
  eng::Image img;
  for (const auto& c : sample_cases()) {
    // Consecutive rows of the same flag reuse the image already read back.
    if (drawn != c.code) {
      img = draw_flag(renderer, target, rc, c.code, eng::colors::BLACK);
      ASSERT_FALSE(img.empty());
      drawn = c.code;
    }
    // The cast picks the pixel that contains the point: y = 250.77 for the last US stripe reads
    // row 250.
    const int x = static_cast<int>(rc.x + c.fx * rc.w), y = static_cast<int>(rc.y + c.fy * rc.h);
    const std::uint8_t* px = img.at(x, y);
    // Splits 0xRRGGBB into channels: 0xef4135 becomes 239, 65, 53.
    const int want[3] = {static_cast<int>(c.expected >> 16), static_cast<int>((c.expected >> 8) & 0xff),
                         static_cast<int>(c.expected & 0xff)};
    // Each channel may be off by 8 levels out of 255, which leaves room for the renderer's
    // rounding. Alpha is not compared.
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(px[k], want[k], 8) << c.code << " at " << c.fx << "," << c.fy << " channel " << k;
  }
}

TEST(FlagArt, FrameIsDrawnOnEveryFlag) {
  std::string error;
  auto graphics = eng::Graphics::open_headless(64, 64, error);
  if (!graphics) GTEST_SKIP() << error;
  eng::Renderer& renderer = graphics->renderer();
  eng::RenderTarget target(80, 64);
  warm_up(renderer, target);
  for (const auto& e : FlagArt::LIST) {
    const eng::Image img = draw_flag(renderer, target, {8, 8, 64, 48}, e.code, eng::colors::WHITE);
    ASSERT_FALSE(img.empty());
    // The middle of the top edge is darkened by the 60 % black frame whatever the flag.
    const std::uint8_t* edge = img.at(40, 8);
    // On white, a 60 % black line leaves 0.4 * 765 = 306. The limit of about 422 accepts a partly
    // covered edge pixel but not a missing frame over a white band, which would sum to 765.
    EXPECT_LT(edge[0] + edge[1] + edge[2], 0.55 * 765 + 1) << e.code;
  }
}
