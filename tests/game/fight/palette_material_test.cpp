/*
 * Checks the materials that recolour a fighter: which palette indices give none, which colours the
 * others carry, and that each call returns a separate object. An index outside the table wraps
 * round, so negative and large values are valid input.
 */
#include "game/fight/palette_material.h"

#include <gtest/gtest.h>

using game::palette_material;

namespace {

TEST(PaletteMaterial, MaterialOfTheOriginalIsNone) {
  // The index wraps in fives, so all four values land on row 0, which needs no material.
  for (int i : {0, 5, -5, 10}) EXPECT_EQ(palette_material(i), nullptr) << i;
}

TEST(PaletteMaterial, MaterialCarriesTheRowColours) {
  auto safran = palette_material(-1);
  ASSERT_NE(safran, nullptr);
  EXPECT_EQ(safran->shader_path(), "assets/shaders/palette_swap");
  EXPECT_EQ(safran->get_color("cream_color"), (eng::Color{0.95f, 0.62f, 0.14f, 1.0f}));
  EXPECT_EQ(safran->get_color("navy_color"), (eng::Color{0.42f, 0.09f, 0.1f, 1.0f}));
  EXPECT_EQ(safran->get_color("fx_color"), (eng::Color{1.0f, 0.85f, 0.25f, 1.0f}));
  // The default of -1 would come back if the parameter were missing, so 0 shows that it is really
  // set.
  EXPECT_EQ(safran->get_float("flash", -1), 0.0f);

  auto rouge = palette_material(1);
  ASSERT_NE(rouge, nullptr);
  EXPECT_EQ(rouge->get_color("cream_color"), (eng::Color{0.62f, 0.1f, 0.12f, 1.0f}));
  EXPECT_EQ(palette_material(3)->get_color("fx_color"), (eng::Color{0.75f, 0.45f, 1.0f, 1.0f}));
  EXPECT_EQ(palette_material(7)->get_color("navy_color"), (eng::Color{0.3f, 0.21f, 0.13f, 1.0f}));

  // Each call makes a new material: a flash on one fighter does not light the other.
  auto again = palette_material(1);
  EXPECT_NE(again.get(), rouge.get());
  again->set_param("flash", 0.45f);
  EXPECT_EQ(rouge->get_float("flash"), 0.0f);
}

}  // namespace
