// The drawn projectile: it follows its projectile in the referee's list, loops its cells, takes
// the thrower's palette, carries the water trail, shows its box on demand and goes when the
// projectile does.
#include "game/fight/projectile_view.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/io/resources.h"
#include "game/fight/palette_material.h"
#include "tests/game/fight/match_rig.h"
#include "leg_res_dir.h"

namespace fight_test {
namespace {

using game::fight::ProjectileView;

// Dulvaran throws its wave from 1000 toward p2 far away.
struct Thrown {
  MatchRig r{"dulvaran", "korbelam"};
  Thrown() {
    if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
    r.to_fight();
    r.p1().x = 600;
    r.p2().x = 2000;
    r.p1().show_boxes = true;
    r.step("2");
    r.step("3");
    r.step("6 lp");
    for (int i = 0; i < 30 && r.match.projectiles().empty(); ++i) r.step();
  }
};

TEST(ProjectileView, FollowsItsProjectileAndGoesWithIt) {
  Thrown t;
  ASSERT_EQ(t.r.match.projectiles().size(), 1u);
  const auto& p = t.r.match.projectiles()[0];
  ProjectileView view(t.r.match, t.r.p1(), p.serial, 0);
  auto mat = game::palette_material(2);
  view.set_palette(mat);
  EXPECT_EQ(view.sprite()->material(), mat);
  EXPECT_EQ(view.z_index(), 5);
  ASSERT_NE(view.trail(), nullptr);
  EXPECT_EQ(view.trail()->amount(), 6);  // 20 × 0.3
  EXPECT_EQ(view.trail()->position().x, -115.0f);
  EXPECT_TRUE(view.box_shown());
  EXPECT_GT(view.sprite()->scale().x, 0.0f);  // flying right: not mirrored

  std::set<int> cells;
  for (int i = 0; i < 12; ++i) {
    t.r.step();
    ASSERT_TRUE(view.refresh());
    EXPECT_EQ(view.position().x, static_cast<float>(t.r.match.projectiles()[0].x));
    cells.insert(view.sprite()->frame());
  }
  EXPECT_GT(cells.size(), 1u);  // its cells loop
  ASSERT_TRUE(t.r.until_heard("hit_landed", 200));
  EXPECT_FALSE(view.refresh());
  EXPECT_FALSE(view.visible());
}

TEST(ProjectileView, TrailAmountByQuality) {
  struct Case {
    int amount, quality, expect;
  };
  for (Case c : {Case{10, 0, 4}, Case{20, 0, 6}, Case{20, 1, 13}, Case{20, 2, 20}, Case{20, 7, 20}, Case{20, -1, 6},
                 Case{1, 2, 4}})
    EXPECT_EQ(ProjectileView::trail_amount(c.amount, c.quality), c.expect) << c.amount << " " << c.quality;
}

}  // namespace
}  // namespace fight_test
