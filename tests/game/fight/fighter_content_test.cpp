// The five fighters compile from their generated content into complete tables.
#include <gtest/gtest.h>

#include "game/combat/roster.h"
#include "game/fight/fight_rig.h"

namespace fight_test {
namespace {

TEST(FighterContent, EveryPlayableCharacterCompiles) {
  for (const char* key : {"korbelam", "pelunari", "dulvaran", "samilore", "marekoba"}) {
    auto c = content_for(key);
    SCOPED_TRACE(key);
    EXPECT_EQ(c->moves.size(), 12u);
    EXPECT_GE(c->specials.size(), 8u);
    ASSERT_NE(c->throw_move, NO_ID);
    // Only a carrying throw lands its victim behind on a back throw.
    EXPECT_TRUE(c->move(c->throw_move)->data.carry);
    for (int slot : {c->idle_anim, c->walk_anim, c->run_anim, c->crouch_anim, c->jump_anim, c->block_stand_anim,
                     c->block_crouch_anim, c->block_air_anim, c->hurt_light_anim, c->hurt_medium_anim,
                     c->knockdown_anim, c->getup_anim})
      EXPECT_NE(slot, NO_ID);
    // A special is chosen by its motion, so one with an empty motion could not be told apart from
    // a plain button press.
    for (int id : c->specials) EXPECT_FALSE(c->move(id)->motion.empty());
    EXPECT_TRUE(c->recorded[input::LP]);
    EXPECT_TRUE(c->recorded[input::LK]);
    EXPECT_FALSE(c->recorded[input::HP]);
    // The standing body near the 520 of the defaults, the crouch lower.
    Fighter f(c, 0, 600, 950);
    EXPECT_NEAR(f.current_hurtbox().h, 520, 80);
  }
  // NO_ID marks an animation the content does not supply; unlike the slots required above, the two
  // dash animations may be absent.
  auto first = content_for("korbelam");
  EXPECT_EQ(first->dash_anim, NO_ID);
  EXPECT_EQ(first->back_dash_anim, NO_ID);
  EXPECT_EQ(first->walk_back_step, 8);
  EXPECT_EQ(first->sprite_scale_milli, 1300);
}

TEST(FighterContent, MotionNotation) {
  // The bar separates alternative spellings, and each digit becomes one numpad direction.
  auto alts = game::fight::parse_motion("623623|236236");
  ASSERT_EQ(alts.size(), 2u);
  EXPECT_EQ(alts[0].digits, (std::vector<int>{6, 2, 3, 6, 2, 3}));
  auto charge = game::fight::parse_motion("c2:8");
  ASSERT_EQ(charge.size(), 1u);
  EXPECT_TRUE(charge[0].charge);
  EXPECT_TRUE(charge[0].release_up);
  // Bit d of a mask stands for numpad direction d. Charging down accepts 1, 2 and 3, so the mask
  // is 2 + 4 + 8 = 14.
  EXPECT_EQ(charge[0].hold_mask, (1 << 1) | (1 << 2) | (1 << 3));
  // Malformed charges still parse to one alternative, but at least one mask stays empty, so no
  // input can both charge and release it.
  for (const char* bad : {"c4", "c5:6", "c4:6:6", "c44:6"}) {
    auto b = game::fight::parse_motion(bad);
    ASSERT_EQ(b.size(), 1u) << bad;
    EXPECT_EQ(b[0].hold_mask & b[0].release_mask, 0) << bad;
    EXPECT_TRUE(b[0].hold_mask == 0 || b[0].release_mask == 0) << bad;
  }
}

}  // namespace
}  // namespace fight_test
