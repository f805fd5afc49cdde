/*
 * Checks the lookup and placement of the name logos, and the choice and circular crop of avatar
 * portraits. Names lead to keys and keys to picture paths, then a fit places the picture inside a
 * box. Avatar indices wrap over 20 entries, and values from outside are reduced to that range
 * before use. The crop and the portrait outline are built as matching lists of points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "game/core/avatar_art.h"
#include "game/core/name_logos.h"

using game::ArtRect;
using game::AvatarArt;
using game::NameLogos;

TEST(NameLogos, LookupByKeyAndName) {
  // The empty key stands for the first fighter, whereas an unknown key gives an empty path. Names
  // match by exact case, so "Kor Belam" finds nothing.
  EXPECT_EQ(NameLogos::path_for_key(""), "assets/ui/names/korbelam.png");
  EXPECT_EQ(NameLogos::path_for_key("samilore"), "assets/ui/names/samilore.png");
  EXPECT_EQ(NameLogos::path_for_key("marekoba"), "");
  EXPECT_EQ(NameLogos::key_for_name("PELUNARI VRÉTO"), "pelunari");
  EXPECT_EQ(NameLogos::key_for_name("Kor Belam"), "");
  EXPECT_EQ(NameLogos::key_for_name("KOR BELAM"), "korbelam");
}

TEST(NameLogos, Fit) {
  struct Case {
    double pw, ph;
    ArtRect box;
    int align;
    ArtRect expected;
  };
  // The scale is the smaller of the two side ratios. For 400 x 100 in 224 x 38 that is 0.38,
  // giving 152 x 38 and 72 spare pixels across: align 0 puts half on the left, 1 all of them, -1
  // none.
  const Case cases[] = {
      {400, 100, {0, 0, 224, 38}, 0, {36, 0, 152, 38}},
      {400, 100, {0, 0, 224, 38}, 1, {72, 0, 152, 38}},
      {400, 100, {0, 0, 224, 38}, -1, {0, 0, 152, 38}},
      {400, 100, {10, 20, 200, 200}, 0, {10, 95, 200, 50}},  // width-bound: centred vertically
      {0, 100, {0, 0, 224, 38}, 0, {112, 19, 0, 0}},         // empty picture: nothing to draw
  };
  for (const auto& c : cases) {
    const ArtRect r = NameLogos::fit(c.pw, c.ph, c.box, c.align);
    EXPECT_NEAR(r.x, c.expected.x, 1e-9);
    EXPECT_NEAR(r.y, c.expected.y, 1e-9);
    EXPECT_NEAR(r.w, c.expected.w, 1e-9);
    EXPECT_NEAR(r.h, c.expected.h, 1e-9);
  }
}

TEST(AvatarArt, LabelsWrap) {
  EXPECT_EQ(AvatarArt::count(), 20);
  // Index 20 comes back to 0 and -1 to 19, so a negative index counts from the end instead of
  // giving a negative remainder.
  EXPECT_EQ(AvatarArt::label(20), "Kor Belam");
  EXPECT_EQ(AvatarArt::label(-1), "Zamble");
  EXPECT_EQ(AvatarArt::label(16), "Oyá");
  EXPECT_EQ(AvatarArt::art_path(-20), "assets/ui/lore/art/sabreur.webp");
  EXPECT_EQ(AvatarArt::art_path(5), "assets/ui/lore/art/dulvaran_alt.webp");
}

TEST(AvatarArt, IndexFromOutsideValue) {
  using nlohmann::json;
  struct Case {
    json in;
    int expected;
  };
  // Integers wrap, including the extremes of both 64-bit types: the largest unsigned value leaves
  // 15. A double counts only when it is whole and of reasonable size, so 7.0 gives 7, while 7.5
  // and 1e300 give 0. Other JSON types give 0 too.
  const Case cases[] = {
      {json(3), 3},
      {json(23), 3},
      {json(-1), 19},
      {json(std::numeric_limits<std::int64_t>::min()), AvatarArt::wrap(std::numeric_limits<std::int64_t>::min())},
      {json(std::numeric_limits<std::uint64_t>::max()), static_cast<int>(std::numeric_limits<std::uint64_t>::max() % 20)},
      {json(7.0), 7},
      {json(7.5), 0},
      {json(1e300), 0},
      {json(std::numeric_limits<double>::infinity()), 0},
      {json("5"), 0},
      {json(nullptr), 0},
      {json::array({1}), 0},
  };
  for (const auto& c : cases) {
    const int got = AvatarArt::index_from(c.in);
    EXPECT_EQ(got, c.expected) << c.in.dump();
    // The expected value for the smallest 64-bit integer comes from wrap itself, so these bounds
    // are its only independent check.
    EXPECT_GE(got, 0);
    EXPECT_LT(got, 20);
  }
}

TEST(AvatarArt, CropUvsAndPortraitPolygon) {
  // A 400 x 800 portrait: circle centred at (200, 192), radius 110.
  const auto uv = AvatarArt::crop_uvs(400, 800);
  const auto pts = AvatarArt::portrait_points({100, 50}, 40);
  ASSERT_EQ(uv.size(), 48u);
  ASSERT_EQ(pts.size(), 48u);
  struct Case {
    std::size_t i;
    double u, v, x, y;
  };
  // The 48 points are 7.5 degrees apart, so 12 of them make a quarter turn. Both lists must start
  // at the right and turn the same way, or the art would appear rotated or mirrored. Point 0 has u
  // = 310 / 400 = 0.775 and v = 192 / 800 = 0.24.
  const Case cases[] = {
      {0, (200 + 110) / 400.0, 192 / 800.0, 140, 50},   // right
      {12, 0.5, (192 + 110) / 800.0, 100, 90},          // down (y grows downward)
      {24, (200 - 110) / 400.0, 192 / 800.0, 60, 50},   // left
      {36, 0.5, (192 - 110) / 800.0, 100, 10},          // up
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(uv[c.i].x, c.u, 1e-9) << c.i;
    EXPECT_NEAR(uv[c.i].y, c.v, 1e-9) << c.i;
    EXPECT_NEAR(pts[c.i].x, c.x, 1e-9) << c.i;
    EXPECT_NEAR(pts[c.i].y, c.y, 1e-9) << c.i;
  }
  EXPECT_TRUE(AvatarArt::crop_uvs(0, 800).empty());
  // Five percent of 40 is only 2, so the minimum of 3 applies; for 100 it is 5.
  EXPECT_DOUBLE_EQ(AvatarArt::ring_radius(40), 43);  // at least 3
  EXPECT_DOUBLE_EQ(AvatarArt::ring_radius(100), 105);
}

TEST(NameLogos, PicturesAndFitOfATexture) {
  EXPECT_EQ(NameLogos::for_key("marekoba"), nullptr);
  EXPECT_EQ(NameLogos::for_name("Kor Belam"), nullptr);
  EXPECT_EQ(NameLogos::for_name("MAREKOBA"), nullptr);
  // With the generated logos, the empty key is the first fighter's.
  if (auto k = NameLogos::for_key("korbelam")) {
    // Without a renderer textures are not cached, so compare the pictures by path.
    ASSERT_NE(NameLogos::for_key(""), nullptr);
    ASSERT_NE(NameLogos::for_name("KOR BELAM"), nullptr);
    EXPECT_EQ(NameLogos::for_key("")->label(), k->label());
    EXPECT_EQ(NameLogos::for_name("KOR BELAM")->label(), k->label());
    const eng::Rect2 r = NameLogos::fit(k, {0, 0, 224, 38});
    // The rectangle holds floats, so the small margin allows for rounding at the box edge.
    EXPECT_LE(r.w, 224.01f);
    EXPECT_LE(r.h, 38.01f);
  }
  // No texture is treated like an empty picture: a zero-sized rectangle at the centre of the box.
  EXPECT_EQ(NameLogos::fit(nullptr, {0, 0, 224, 38}), (eng::Rect2{112, 19, 0, 0}));
}
