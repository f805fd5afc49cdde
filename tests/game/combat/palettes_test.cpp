/*
 * Checks that palette indexes outside 0 to 4 wrap around in both directions, up to the limits of
 * int.
 */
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
  // Negative indexes count back from the end: -6 leaves remainder -1, hence 4. INT_MIN leaves -3,
  // hence 2.
  for (Case c : {Case{0, "Original"}, {1, "Rouge"}, {2, "Émeraude"}, {3, "Nuit"}, {4, "Safran"}, {5, "Original"},
                 {-1, "Safran"}, {-5, "Original"}, {-6, "Safran"}, {12, "Émeraude"}, {INT_MIN, "Émeraude"},
                 {INT_MAX, "Émeraude"}}) {
    EXPECT_EQ(Palettes::name_of(c.index), c.name) << c.index;
  }
}

}  // namespace
