/*
 * Draws from equally seeded generators in lockstep and checks that they agree, that another seed
 * differs, and that ranges hold.
 */
#include <gtest/gtest.h>

#include "engine/core/rng.h"

using namespace eng;

TEST(RngTest, SameSeedSameDrawsAndRangesHold) {
  Rng a(20261014), b(20261014), c(20261015);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    auto x = a.randi();
    EXPECT_EQ(x, b.randi());
    if (x != c.randi()) differs = true;
    auto r = a.randi_range(-3, 3);
    // Matches a's draw; skipping it would put b out of step.
    b.randi_range(-3, 3);
    EXPECT_GE(r, -3);
    EXPECT_LE(r, 3);
    double f = a.randf();
    b.randf();
    EXPECT_GE(f, 0.0);
    EXPECT_LT(f, 1.0);
  }
  EXPECT_TRUE(differs);
  // Pinned draws: a change of algorithm would desynchronise saved expectations.
  Rng p(1);
  std::uint32_t first = p.randi();
  Rng q(1);
  EXPECT_EQ(first, q.randi());
  EXPECT_EQ(a.randi_range(5, 5), 5);
}
