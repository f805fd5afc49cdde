// The fighter's tick and movement, stepped on the real first fighter: walking, running, dashing,
// jumping, crouching, pushback, freezes, the refill, the intro and the victory pose.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/fight/fight_rig.h"

namespace fight_test {
namespace {

// Ticks the rig n times with the same input and returns the signed change in x of each tick, so a
// wrong single step shows up where a sum would hide it. Negative values are movement to the left.
std::vector<int> steps_of(FightRig& rig, int n, const std::string& in) {
  std::vector<int> steps;
  for (int i = 0; i < n; ++i) {
    int before = rig.f().x;
    rig.tick(in);
    steps.push_back(rig.f().x - before);
  }
  return steps;
}

// Each case gets a fresh rig, runs its lead, then measures five ticks of one held input. The state
// is read once at the end, but each of the five steps must match, so there is no speeding up on
// the first tick.
TEST(FighterMove, WalkBackWalkAndRunSpeeds) {
  struct Case {
    std::vector<std::string> lead;  // ticks before the measured ones
    std::string hold;
    State state;
    int step;
  };
  const Case cases[] = {
      {{}, "6", State::WALK_FORWARD, 11},
      {{}, "4", State::WALK_BACK, -8},
      {{"6", "5"}, "6", State::RUN, 28},  // no dash animation: a forward double tap runs
      {{}, "5 lr", State::IDLE, 0},      // left and right together: no direction
  };
  for (const Case& c : cases) {
    FightRig rig;
    rig.run(c.lead);
    std::vector<int> steps = steps_of(rig, 5, c.hold);
    EXPECT_EQ(rig.f().state, c.state) << c.hold;
    for (int s : steps) EXPECT_EQ(s, c.step) << c.hold;
  }
}

TEST(FighterMove, DoubleTapOnlyWithinTheWindow) {
  for (int gap : {13, 14}) {  // ticks of neutral between the taps: taps 14 and 15 ticks apart
    FightRig rig;
    rig.tick("6");
    rig.hold(gap, "5");
    rig.tick("6");
    // A gap of 13 neutral ticks puts the taps 14 apart and still runs; 14 neutral ticks make it 15
    // and the second tap is only a walk.
    EXPECT_EQ(rig.f().state, gap + 1 <= 14 ? State::RUN : State::WALK_FORWARD) << gap;
  }
}

TEST(FighterMove, DashCurvesThenWalksWhenTheCharacterHasDashes) {
  auto c = editable("korbelam");
  // Having an animation in the dash slot is what makes a double tap dash. The run and back walk
  // animations are reused here just to fill the slots.
  c->dash_anim = c->run_anim;
  c->back_dash_anim = c->walk_back_anim;
  struct Case {
    std::string dir;
    std::vector<int> steps;
  };
  // One entry per tick. Forward covers 380 units in 18 ticks, the last five at rest; backward
  // covers 300 in 20, also ending with five at rest. The resting ticks still belong to the dash.
  const Case cases[] = {
      {"6", {56, 51, 48, 42, 39, 33, 30, 24, 21, 15, 12, 6, 3, 0, 0, 0, 0, 0}},
      {"4", {-38, -36, -34, -30, -28, -26, -22, -20, -18, -14, -12, -10, -6, -4, -2, 0, 0, 0, 0, 0}},
  };
  for (const Case& cs : cases) {
    Fighter f(c, 0, 1000, 950);
    f.stage_max_x = 2480;
    InputWord tap = word_for(cs.dir, 1, 0), none = 0;
    f.step(tap);
    f.step(none);
    int before = f.x;
    f.step(tap);
    ASSERT_EQ(f.state, State::DASH) << cs.dir;
    // The tick that starts the dash already moves, so its step is the first entry and the loop
    // below begins at index 1.
    std::vector<int> steps{f.x - before};
    // Built with the tap as the previous word, so the direction goes on being held through the
    // dash and the walk can begin as soon as it ends.
    InputWord held = word_for(cs.dir, 1, tap);
    for (std::size_t i = 1; i < cs.steps.size(); ++i) {
      before = f.x;
      f.step(held);
      steps.push_back(f.x - before);
    }
    EXPECT_EQ(steps, cs.steps) << cs.dir;
    f.step(held);  // the dash is over: walking
    EXPECT_EQ(f.state, cs.dir == "6" ? State::WALK_FORWARD : State::WALK_BACK);
  }
}

TEST(FighterMove, DoubleTapRestartsADashOnlyOnItsLastTick) {
  auto c = editable("korbelam");
  c->dash_anim = c->run_anim;
  Fighter f(c, 0, 600, 950);
  f.stage_max_x = 2480;
  InputWord six = word_for("6", 1, 0);
  f.step(six);
  f.step(0);
  f.step(six);
  ASSERT_EQ(f.state, State::DASH);
  f.step(0);
  f.step(six);  // a double tap in the middle of the dash is ignored
  EXPECT_EQ(f.state, State::DASH);
  // The dash began on frame 0 and two steps followed. A restart would have put the frame back to
  // 0.
  EXPECT_EQ(f.state_frame, 2);
  while (f.state_frame < 15) f.step(0);
  // From frame 15 these three steps fall on frames 16, 17 and 18, which places the second tap
  // exactly on the final tick.
  f.step(six);
  f.step(0);
  f.step(six);  // state_frame 18: the dash ends on this tick and restarts
  EXPECT_EQ(f.state, State::DASH);
  EXPECT_EQ(f.state_frame, 0);
}

TEST(FighterMove, JumpArcAndDirection) {
  FightRig rig;
  Fighter& f = rig.f();
  rig.tick("8");
  // The tick that starts the jump is frame 0, so an index into heights is also the jump's frame
  // number.
  std::vector<int> heights{f.height()};
  for (int i = 1; i < 45; ++i) {
    rig.tick(i < 3 ? "9" : "5");  // a direction during the squat still chooses the jump
    heights.push_back(f.height());
    EXPECT_EQ(f.y, 950 - f.height());
  }
  // The 45 ticks are frames 0 to 44: on the ground up to frame 3, rising from 4, highest at 22,
  // down again by 41, and still in the jump state until the tick after 44.
  EXPECT_EQ(f.jump_total(), 45);
  EXPECT_EQ(f.jump_dir, 1);
  EXPECT_EQ(heights[3], 0);
  EXPECT_GT(heights[4], 0);
  EXPECT_EQ(heights[22], 367);
  EXPECT_EQ(*std::max_element(heights.begin(), heights.end()), 367);
  EXPECT_EQ(heights[41], 0);
  EXPECT_EQ(f.state, State::JUMP);
  rig.tick("5");
  EXPECT_EQ(f.state, State::IDLE);
  // 38 ticks of 12 units make 456, so the jump ends at 1056. The other 7 ticks of the jump leave x
  // alone.
  EXPECT_EQ(f.x, 600 + 38 * 12);  // forward speed on the airborne ticks only
}

TEST(FighterMove, JumpQueriesAreGroundedOutsideJumps) {
  FightRig rig;
  Fighter& f = rig.f();
  // Lets the idle clock run to about where a jump would be near its peak, so the height must
  // depend on the state as well as on the frame.
  rig.hold(20, "5");
  EXPECT_EQ(f.state, State::IDLE);
  EXPECT_EQ(f.jump_offset(), 0);
  EXPECT_FALSE(f.is_airborne());
  EXPECT_EQ(f.height(), 0);
}

TEST(FighterMove, UpAndDownJumpsAndHeldUpJumpsAgain) {
  FightRig rig;
  // Up and down cancel to the neutral digit 5 in the direction history, yet the jump starts, so it
  // can't be decided from that digit alone.
  rig.tick("5 up down");
  EXPECT_EQ(rig.f().state, State::JUMP);
  EXPECT_EQ(rig.f()._dir_history[static_cast<std::size_t>(rig.f()._dir_count - 1)].digit, 5);
  // Carries the jump from frame 0 to its last frame, 44. On the next tick up is still held, and
  // that starts a new jump without a fresh press.
  rig.hold(44, "8");
  EXPECT_EQ(rig.f().state_frame, 44);
  rig.tick("8");
  EXPECT_EQ(rig.f().state, State::JUMP);
  EXPECT_EQ(rig.f().state_frame, 0);
}

TEST(FighterMove, CrouchDownAndUpTakeTheSameTime) {
  FightRig rig;
  Fighter& f = rig.f();
  const auto* crouch = f.content().anim(f.content().crouch_anim);
  // The time needed to go from the first pose to the last, so the first pose adds nothing: three
  // poses of 2 ticks would give 4.
  int full = (crouch->pose_count() - 1) * crouch->ticks_per_frame;
  ASSERT_GT(full, 0);
  // The three extra ticks check that the progress stops at full; any overshoot would make the way
  // up longer than the way down.
  rig.hold(full + 3, "2");
  EXPECT_EQ(f.crouch_progress, full);
  // Rising loses one unit per tick and is still a crouch at 0; idle comes one tick later.
  for (int i = full - 1; i >= 0; --i) {
    rig.tick("5");
    EXPECT_EQ(f.crouch_progress, i);
    EXPECT_EQ(f.state, State::CROUCH);
  }
  rig.tick("5");
  EXPECT_EQ(f.state, State::IDLE);
  // A direction while rising takes over at once.
  rig.hold(full, "2");
  rig.tick("6");
  EXPECT_EQ(f.state, State::WALK_FORWARD);
  EXPECT_EQ(f.crouch_progress, 0);
}

TEST(FighterMove, PushbackDecaysAndTheStageBoundAbsorbsIt) {
  FightRig rig;
  Fighter& f = rig.f();
  f.pushback = 45;
  // Each step is a third of what is left, rounded up: 45 gives 15, 30 gives 10, 20 gives 7, 13
  // gives 5. Rounding up lets the last units run out, and the sum is exactly 45. Facing right, a
  // positive pushback moves to the left.
  EXPECT_EQ(steps_of(rig, 10, "5"), (std::vector<int>{-15, -10, -7, -5, -3, -2, -1, -1, -1, 0}));
  EXPECT_EQ(f.travel_distance, -45);
  // Only 4 units of room remain, so the first step of 15 is cut to 4 and the later ones move
  // nothing.
  f.x = f.stage_min_x + 4;
  f.pushback = 45;
  rig.hold(3, "5");
  EXPECT_EQ(f.x, f.stage_min_x);
  EXPECT_EQ(f.travel_distance, -45 - 4);  // what was actually moved
}

TEST(FighterMove, FreezesStopTheClockButKeepPresses) {
  {
    FightRig rig;
    Fighter& f = rig.f();
    // The tick with the press and the nine after it use up the 10 frozen ticks, during which the
    // fighter's own clock stays at 0.
    f.hitstop = 10;
    rig.tick("5 lp");
    rig.hold(9, "5");
    EXPECT_EQ(f.tick, 0);
    EXPECT_EQ(f.state, State::IDLE);
    rig.tick("5");  // the press made during the hitstop is usable when it ends
    EXPECT_EQ(f.state, State::ATTACK);
    EXPECT_EQ(f.attack, mv(f, "lp"));
  }
  {
    FightRig rig;
    Fighter& f = rig.f();
    f.super_freeze = 6;
    rig.tick("5 lk");
    rig.hold(5, "5");
    EXPECT_EQ(f.tick, 0);
    // The frame is still at its starting value of -1, because no step of the state has run yet.
    EXPECT_EQ(f.state_frame, -1);
    rig.tick("5");
    EXPECT_EQ(f.attack, mv(f, "lk"));
  }
}

TEST(FighterMove, DisabledInputIsSilent) {
  FightRig rig;
  Fighter& f = rig.f();
  f.input_enabled = false;
  rig.hold(5, "6 lp");
  EXPECT_EQ(f.state, State::IDLE);
  EXPECT_EQ(f.x, 600);
  // The presses aren't recorded either, so none is left waiting in the buffer.
  EXPECT_EQ(f._last_press[input::LP], Fighter::NO_PRESS);
}

TEST(FighterMove, WalkInPlaceTurnsTheCycleWithoutMoving) {
  FightRig rig;
  Fighter& f = rig.f();
  f.walk_in_place = true;
  std::set<int> poses;
  for (int i = 0; i < 60; ++i) {
    rig.tick("5");
    poses.insert(f.anim_index);
  }
  EXPECT_EQ(f.state, State::WALK_FORWARD);
  EXPECT_EQ(f.x, 600);
  // The distance grows by the walking speed of 11 per tick, 660 in all, while x stays put. The
  // pose follows this distance, which is why the cycle turns.
  EXPECT_EQ(f.travel_distance, 60 * 11);
  EXPECT_EQ(static_cast<int>(poses.size()), f.content().anim(f.content().walk_anim)->pose_count());
  EXPECT_TRUE(rig.heard("p1 sound footstep"));
}

TEST(FighterMove, TickSounds) {
  FightRig rig;
  rig.tick("8");
  // Ends on the jump's last frame. Counting exact events shows that each sound plays once and
  // isn't repeated while its phase lasts.
  rig.hold(44, "5");
  EXPECT_EQ(std::count(rig.events().begin(), rig.events().end(), "p1 sound jump"), 1);
  EXPECT_EQ(std::count(rig.events().begin(), rig.events().end(), "p1 sound land"), 1);
  rig.clear_events();
  rig.tick("6");
  rig.tick("5");
  rig.hold(40, "6");  // running: a step sound per step length covered
  int steps = static_cast<int>(std::count(rig.events().begin(), rig.events().end(), "p1 sound run_step"));
  // Forty ticks at 28 cover 1120 units, so the bounds allow a step length between 56 and 280
  // without fixing the exact value.
  EXPECT_GE(steps, 4);
  EXPECT_LE(steps, 20);
}

TEST(FighterMove, TrainingRefillRevivesAfterCalmTicks) {
  FightRig rig;
  Fighter& f = rig.f();
  f.training = true;
  game::AttackData lethal;
  lethal.damage = 99999;
  EXPECT_EQ(f.receive_attack(lethal), Outcome::HIT);
  EXPECT_TRUE(f.is_ko());
  // The refill needs 121 calm ticks: after 120 the health is still 0, and the next one restores it
  // to the maximum at once.
  rig.hold(120, "5");
  EXPECT_EQ(f.health, 0);
  EXPECT_EQ(f.state, State::KNOCKDOWN);
  rig.tick("5");
  EXPECT_EQ(f.health, f.content().max_health);
  // Meter refills outside attacks only.
  f.meter = 0;
  // Long enough for the knockdown to end, since the jab below can't start before the fighter is
  // free.
  rig.hold(200, "5");
  rig.tick("5 lp");
  // Cleared again once the jab is running, so that a meter filled during the calm ticks can't be
  // mistaken for a refill during the attack.
  f.meter = 0;
  rig.tick("5");
  EXPECT_EQ(f.state, State::ATTACK);
  EXPECT_EQ(f.meter, 0);
}

TEST(FighterMove, IntroSpanVictoryAndFlash) {
  FightRig rig;
  Fighter& f = rig.f();
  EXPECT_EQ(f.intro_span(), 206);
  EXPECT_EQ(f.getup_ticks(), 24);
  // A waiting intro holds its first pose while the clock runs.
  f.state = State::INTRO;
  f.state_frame = 0;
  f.intro_wait = 5;
  rig.hold(5, "5");
  EXPECT_EQ(f.tick, 5);
  EXPECT_EQ(f.state_frame, 0);
  EXPECT_EQ(f.anim_index, 0);
  rig.hold(41, "5");
  EXPECT_TRUE(rig.heard("p1 sound intro_sabreur"));
  // Celebrating: not in the air, later once free.
  FightRig air;
  air.tick("8");
  // Frame 10 of the jump, well off the ground. The 40 ticks further down go past frame 44 and
  // leave the fighter idle.
  air.hold(10, "5");
  EXPECT_FALSE(air.f().try_celebrate());
  air.hold(40, "5");
  EXPECT_TRUE(air.f().try_celebrate());
  EXPECT_EQ(air.f().state, State::VICTORY);
  auto c = editable("korbelam");
  c->victory_anim = NO_ID;
  Fighter plain(c, 0, 600, 950);
  EXPECT_FALSE(plain.try_celebrate());
  // A forced flash of 4 during a knockdown runs out after four ordinary ticks.
  FightRig kd;
  game::AttackData sweep;
  sweep.knockdown = true;
  kd.f().receive_attack(sweep);
  kd.hold(30, "5");
  kd.f().flash = 4;
  kd.hold(4, "5");
  EXPECT_EQ(kd.f().flash, 0);
}

TEST(FighterMove, StunThatEndsLetsABufferedSpecialOut) {
  FightRig rig;
  Fighter& f = rig.f();
  game::AttackData jab;
  f.receive_attack(jab);
  int stun = f.stun;
  ASSERT_GT(stun, 6);
  rig.hold(stun - 2, "5");
  // A hit sets the frame to -1. With a stun of 14, the 12 held ticks end on frame 11 and these
  // three fall on 12, 13 and 14, so the motion is entered almost wholly inside the stun.
  rig.run({"2", "3", "6 lp"});  // state_frame reaches stun on the last of these ticks
  EXPECT_EQ(f.state, State::ATTACK);
  EXPECT_EQ(f.attack, mv(f, "hado_l"));
}

TEST(FighterMove, StateIsAValueWithAChecksum) {
  FightRig a, b;
  std::vector<std::string> script = {"6", "6", "3", "2 lp", "5", "8", "9", "5", "5 mk", "4", "1", "2"};
  a.run(script);
  // Copies only the state part of the fighter. Putting it back must restore all that later ticks
  // depend on, or the two rigs would drift apart in the last 30 ticks.
  game::fight::FighterState snap = a.f();
  std::uint64_t sum = a.f().checksum();
  b.run(script);
  EXPECT_EQ(b.f().checksum(), sum);
  a.hold(30, "6");
  // Guards against a checksum that ignores the state, which would make the equal comparisons
  // meaningless.
  EXPECT_NE(a.f().checksum(), sum);
  a.f().state_value() = snap;
  EXPECT_EQ(a.f().checksum(), sum);
  a.hold(30, "6");
  b.hold(30, "6");
  EXPECT_EQ(a.f().state_value(), b.f().state_value());
}

}  // namespace
}  // namespace fight_test
