#include "game/combat/palettes.h"

#include <gtest/gtest.h>

#include <climits>

using game::Palettes;

namespace {

TEST(Palettes, NamesWrapIntoRange) {
  EXPECT_EQ(Palettes::count(), 5);
  struct Case {
    int index;
    const char* name;
  };
  for (Case c : {Case{0, "Original"}, {1, "Rouge"}, {2, "Émeraude"}, {3, "Nuit"}, {4, "Safran"}, {5, "Original"},
                 {-1, "Safran"}, {-5, "Original"}, {-6, "Safran"}, {12, "Émeraude"}, {INT_MIN, "Émeraude"},
                 {INT_MAX, "Émeraude"}}) {
    EXPECT_EQ(Palettes::name_of(c.index), c.name) << c.index;
  }
}

TEST(Palettes, MaterialOfTheOriginalIsNone) {
  for (int i : {0, 5, -5, 10}) EXPECT_EQ(Palettes::material(i), nullptr) << i;
}

TEST(Palettes, MaterialCarriesTheRowColours) {
  auto safran = Palettes::material(-1);
  ASSERT_NE(safran, nullptr);
  EXPECT_EQ(safran->shader_path(), "assets/shaders/palette_swap");
  EXPECT_EQ(safran->get_color("cream_color"), (eng::Color{0.95f, 0.62f, 0.14f, 1.0f}));
  EXPECT_EQ(safran->get_color("navy_color"), (eng::Color{0.42f, 0.09f, 0.1f, 1.0f}));
  EXPECT_EQ(safran->get_color("fx_color"), (eng::Color{1.0f, 0.85f, 0.25f, 1.0f}));
  EXPECT_EQ(safran->get_float("flash", -1), 0.0f);

  auto rouge = Palettes::material(1);
  ASSERT_NE(rouge, nullptr);
  EXPECT_EQ(rouge->get_color("cream_color"), (eng::Color{0.62f, 0.1f, 0.12f, 1.0f}));
  EXPECT_EQ(Palettes::material(3)->get_color("fx_color"), (eng::Color{0.75f, 0.45f, 1.0f, 1.0f}));
  EXPECT_EQ(Palettes::material(7)->get_color("navy_color"), (eng::Color{0.3f, 0.21f, 0.13f, 1.0f}));

  // Each call makes a new material: a flash on one fighter does not light the other.
  auto again = Palettes::material(1);
  EXPECT_NE(again.get(), rouge.get());
  again->set_param("flash", 0.45f);
  EXPECT_EQ(rouge->get_float("flash"), 0.0f);
}

}  // namespace
