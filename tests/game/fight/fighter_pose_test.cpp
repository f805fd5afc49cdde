// Pose choice: the animation per state with its fallbacks, the pose index, wrapping and holding,
// negative cells, the onion skin, the hit flash and the afterimage history. No renderer.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/core/log.h"
#include "game/fight/fight_rig.h"

namespace fight_test {
namespace {

// Each case empties one animation slot, or leaves out a forced pose, and brings a fighter into the
// state that would use it. The expected ids come from the unedited content; they still apply
// because clearing a slot doesn't renumber the animations.
TEST(FighterPose, AnimationPerStateWithFallbacks) {
  auto c = editable("korbelam");
  c->jump_forward_anim = NO_ID;
  c->block_hit_anim = NO_ID;
  c->crouch_hurt_anim = NO_ID;
  c->knockdown_air_anim = NO_ID;
  const auto& base = *content_for("korbelam");
  struct Case {
    const char* what;
    std::function<void(FightRig&)> setup;
    int expect;
  };
  game::AttackData heavy;
  heavy.strength = game::AttackData::Strength::HEAVY;
  const Case cases[] = {
      {"forward jump without its own", [](FightRig& r) { r.run({"9", "5", "5", "5", "5", "5"}); }, base.jump_anim},
      {"heavy guard without block_hit",
       [&](FightRig& r) {
         // Back is held before the hit so that it is guarded, and once more after it so that the
         // guard pose is chosen by a tick.
         r.tick("4");
         r.f().receive_attack(heavy);
         r.tick("4");
       },
       base.block_stand_anim},
      {"crouching hitstun without crouch_hurt",
       [](FightRig& r) {
         // The fighter must already be down when hit, and down stays held, so the stun counts as a
         // crouching one.
         r.hold(8, "2");
         r.f().receive_attack(game::AttackData{});
         r.tick("2");
       },
       base.crouch_anim},
      {"air knockdown without its own",
       [](FightRig& r) {
         // Frame 12 of the jump, in the air, where an unguarded hit always knocks down.
         r.tick("8");
         r.hold(12, "5");
         r.f().receive_attack(game::AttackData{});
         r.tick("5");
       },
       base.knockdown_anim},
      {"carried without a forced pose",
       [](FightRig& r) {
         // The second fighter is there only to act as the carrier.
         Fighter other(content_for("korbelam"), 1, 900, 950);
         r.f().start_carried(other);
         r.tick("5");
       },
       base.knockdown_anim},
  };
  for (const Case& cs : cases) {
    FightRig rig(c, nullptr);
    cs.setup(rig);
    EXPECT_EQ(rig.f().current_anim(), cs.expect) << cs.what;
  }
  // A cinematic without its forced pose shows the idle pose, logged once.
  std::vector<std::string> lines;
  eng::set_log_sink([&](const std::string& l) { lines.push_back(l); });
  FightRig cine(c, nullptr);
  cine.f().state = State::CINEMATIC;
  cine.hold(3, "5");
  // The sink captures a local vector by reference, so it is removed before that vector goes out of
  // scope.
  eng::set_log_sink(nullptr);
  EXPECT_EQ(cine.f().current_anim(), base.idle_anim);
  EXPECT_EQ(cine.f()._shown_anim, base.idle_anim);
  // Three ticks ask for the missing pose, but only one line may be written, or a long cinematic
  // would flood the log.
  EXPECT_EQ(lines.size(), 1u);
}

TEST(FighterPose, BorrowedAnimationsFallBackToIdle) {
  FightRig rig;
  Fighter& f = rig.f();
  // Light kick has a normal, so its own animation is expected. The buttons below have nothing to
  // lend and give the idle animation instead.
  EXPECT_EQ(f.borrowed_anim(input::LK), f.attack_data(mv(f, "lk")) ? f.content().move(mv(f, "lk"))->anim : NO_ID);
  std::vector<std::string> lines;
  eng::set_log_sink([&](const std::string& l) { lines.push_back(l); });
  EXPECT_EQ(f.borrowed_anim(input::HK), f.content().idle_anim);  // no normal on heavy kick
  EXPECT_EQ(f.borrowed_anim(input::HP, true), f.content().idle_anim);
  eng::set_log_sink(nullptr);
  // Two lookups fell back, yet just one line was logged.
  EXPECT_EQ(lines.size(), 1u);
}

TEST(FighterPose, WalkCyclesWrapBothWaysAndTheBackWalkReversesTheWalk) {
  auto c = editable("korbelam");
  // With no back walk of its own, the fighter plays the forward walk in reverse.
  c->walk_back_anim = NO_ID;
  FightRig rig(c, nullptr);
  Fighter& f = rig.f();
  int n = c->anims[static_cast<std::size_t>(c->walk_anim)].pose_count();
  std::vector<int> fwd, back;
  for (int i = 0; i < 40; ++i) {
    rig.tick("6");
    fwd.push_back(f.anim_index);
  }
  // Eighty ticks at 8 cover 640 units, more than the 440 gained by forty ticks at 11. The distance
  // therefore passes below zero, where a plain remainder would give a negative pose index.
  for (int i = 0; i < 80; ++i) {
    rig.tick("4");
    back.push_back(f.anim_index);
  }
  for (int v : fwd) EXPECT_TRUE(v >= 0 && v < n);
  for (int v : back) EXPECT_TRUE(v >= 0 && v < n);
  // Forward the index grows (modulo n), backward it shrinks, and it passes below 0 into n-1.
  auto steps = [n](const std::vector<int>& seq, int sign) {
    for (std::size_t i = 1; i < seq.size(); ++i) {
      // Brings the difference into 0 to n-1, since a remainder in C++ can be negative. With 8
      // poses, going forward from 7 to 0 gives -7, then 1. Only 0 (same pose) and 1 (next pose)
      // pass; a step the wrong way becomes 7 and fails.
      int d = ((seq[i] - seq[i - 1]) * sign % n + n) % n;
      if (d > 1) return false;
    }
    return true;
  };
  EXPECT_TRUE(steps(fwd, 1));
  EXPECT_TRUE(steps(back, -1));
  EXPECT_LT(f.travel_distance, 0);
  EXPECT_EQ(f.current_anim(), c->walk_anim);
}

TEST(FighterPose, NegativeCellsShowTheIdlePoseOnBodyAndOnion) {
  auto c = editable("korbelam");
  auto& walk = c->anims[static_cast<std::size_t>(c->walk_anim)];
  // A negative cell means there is no picture for this pose. Only the second pose is changed, so
  // body and onion skin meet it at different moments.
  walk.frames[1] = -1;
  FightRig rig(c, nullptr);
  Fighter& f = rig.f();
  int idle_cell = c->anims[static_cast<std::size_t>(c->idle_anim)].frames[0];
  bool body = false, onion = false;
  for (int i = 0; i < 60; ++i) {
    rig.tick("6");
    if (f.anim_index == 1) {
      body = true;
      EXPECT_EQ(f._shown_anim, c->idle_anim);
      EXPECT_EQ(f._shown_cell, idle_cell);
    }
    // The onion skin shows the pose before the current one. At pose 2 that is the empty pose 1, so
    // the onion falls back to idle while the body is on the walk again.
    if (f.anim_index == 2) {
      onion = true;
      EXPECT_EQ(f._onion_anim, c->idle_anim);
      EXPECT_EQ(f._shown_anim, c->walk_anim);
    }
  }
  // Both flags must be set, otherwise the checks inside the loop might never have run.
  EXPECT_TRUE(body);
  EXPECT_TRUE(onion);
}

TEST(FighterPose, HitReactionsSpreadTheirPosesOrHoldTheFirst) {
  game::AttackData jab;
  for (bool ticks : {true, false}) {
    auto c = editable("korbelam");
    // Without ticks per pose there is nothing to spread over the stun, so the reaction stays on
    // pose 0.
    if (!ticks) c->anims[static_cast<std::size_t>(c->hurt_light_anim)].pose_ticks.clear();
    FightRig rig(c, nullptr);
    rig.f().receive_attack(jab);
    std::set<int> poses;
    while (rig.f().state == State::HITSTUN) {
      rig.tick("5");
      // The state is tested again because the tick that ends the stun already picks a pose for the
      // next state.
      if (rig.f().state == State::HITSTUN) poses.insert(rig.f().anim_index);
    }
    EXPECT_EQ(poses, ticks ? (std::set<int>{0, 1}) : (std::set<int>{0})) << ticks;
  }
}

TEST(FighterPose, WhiffAndBackThrowAnimations) {
  auto c = editable("korbelam");
  // Serves only to look up the move ids; the rigs are created after the table has been edited.
  Fighter probe(c, 0, 0, 950);
  int lp = mv(probe, "lp"), grab = mv(probe, "grab");
  c->move_table[static_cast<std::size_t>(lp)].whiff_anim = c->hurt_light_anim;
  c->move_table[static_cast<std::size_t>(grab)].back_anim = c->hurt_medium_anim;
  const game::AttackData& jab = c->move_table[static_cast<std::size_t>(lp)].data;
  for (bool connect : {false, true}) {
    FightRig rig(c, nullptr);
    rig.tick("5 lp");
    // Stops on the last active frame. With startup 5 and active 3 the active frames are 4 to 6, so
    // the loop ends at 6 and the next tick is the first of the recovery, where a miss changes the
    // animation.
    while (rig.f().state_frame < jab.startup - 1 + jab.active - 1) {
      EXPECT_EQ(rig.f().current_anim(), c->move_table[static_cast<std::size_t>(lp)].anim);
      rig.tick("5");
    }
    // There is no contact in this setup, so the flag is set by hand. It must be set before the
    // recovery begins, when the choice is made.
    if (connect) rig.f().attack_connected = true;
    rig.tick("5");
    EXPECT_EQ(rig.f().current_anim(), connect ? c->move_table[static_cast<std::size_t>(lp)].anim : c->hurt_light_anim)
        << connect;
  }
  // The same throw with neutral and with back held: only back selects the second animation.
  for (const char* dir : {"5", "4"}) {
    FightRig rig(c, nullptr);
    rig.tick(std::string(dir) + " lp lk");
    EXPECT_EQ(rig.f().current_anim(),
              std::string(dir) == "4" ? c->hurt_medium_anim : c->move_table[static_cast<std::size_t>(grab)].anim);
  }
}

TEST(FighterPose, CarriedAlternatesAndTheGetupStartsOnTime) {
  FightRig rig("korbelam", "korbelam", 200);
  rig.p2().start_carried(rig.p1());
  std::vector<int> cells;
  for (int i = 0; i < 24; ++i) {
    rig.tick("5", "5");
    cells.push_back(rig.p2().anim_index);
  }
  // Poses 2 and 3 take turns every 6 ticks: ticks 0 to 5 show 2, 6 to 11 show 3, then 2 again.
  for (int i = 0; i < 24; ++i) EXPECT_EQ(cells[static_cast<std::size_t>(i)], 2 + (i / 6) % 2) << i;

  FightRig kd;
  Fighter& f = kd.f();
  game::AttackData sweep;
  sweep.knockdown = true;
  f.receive_attack(sweep);
  // The getup is counted back from the end of the knockdown, so it finishes just as the fighter
  // becomes free, however long the knockdown lasts.
  int getup_from = f.kd_total - f.getup_ticks();
  while (f.state == State::KNOCKDOWN) {
    kd.tick("5");
    if (f.state != State::KNOCKDOWN) break;
    // Comparing the two conditions checks both directions: no getup before this frame, and nothing
    // else from it onward.
    EXPECT_EQ(f.current_anim() == f.content().getup_anim, f.state_frame >= getup_from) << f.state_frame;
  }
}

TEST(FighterPose, HitFlashLockout) {
  struct Case {
    int gap;
    bool second_flash;
  };
  for (const Case& c : {Case{20, false}, Case{24, true}}) {
    FightRig rig;
    Fighter& f = rig.f();
    game::AttackData jab;
    jab.recovery = 40;  // a long stun, so that the second hit comes inside it
    f.receive_attack(jab);
    rig.tick("5");
    EXPECT_TRUE(f.flash_on());
    rig.hold(3, "5");
    EXPECT_FALSE(f.flash_on());
    // One tick and then three have already passed since the first hit, so this brings the second
    // hit to exactly gap ticks after it. A hit 20 ticks later stays dark, one 24 ticks later
    // flashes.
    rig.hold(c.gap - 4, "5");
    f.receive_attack(jab);
    rig.tick("5");
    EXPECT_EQ(f.flash_on(), c.second_flash) << c.gap;
  }
}

TEST(FighterPose, AfterimagesFollowTheSuperPastItsFreeze) {
  FightRig rig;
  Fighter& f = rig.f();
  f.meter = 3000;
  // Started directly, so no motion input is needed and the 40 freeze ticks below are counted from
  // here.
  f._start_attack(mv(f, "super_l"));
  rig.hold(40, "5");
  EXPECT_EQ(f._ghost_count, 0) << "nothing during the freeze";
  for (int i = 1; i <= 20; ++i) {
    rig.tick("5");
    // One image is added per tick once the freeze is over, until the history is full at 13; after
    // that the count stays there.
    EXPECT_EQ(f._ghost_count, std::min(i, 13));
  }
  f._start_attack(mv(f, "lp"));
  EXPECT_EQ(f._ghost_count, 0) << "starting an attack clears the history";
}

}  // namespace
}  // namespace fight_test
