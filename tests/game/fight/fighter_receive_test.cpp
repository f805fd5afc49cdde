// Receiving attacks: guard, throws and escapes, invulnerability and armour, counters, stun,
// knockdown and the fall, and the three boxes, on real fighters put in place by their inputs.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/fight/fight_rig.h"

namespace fight_test {
namespace {

using Guard = game::AttackData::Guard;

// Builds a plain attack with the given guard height. A nonzero freeze is what makes it count as a
// super for the guard, invulnerability and armour rules.
game::AttackData strike(Guard g, int freeze = 0) {
  game::AttackData a;
  a.guard = g;
  a.super_freeze = freeze;
  a.damage = 500;
  return a;
}

game::AttackData grab() {
  game::AttackData a;
  a.is_throw = true;
  a.damage = 200;
  a.strength = game::AttackData::Strength::HEAVY;
  return a;
}

struct GuardCase {
  const char* what;
  std::vector<std::string> script;  // the defender's ticks before the attack arrives
  game::AttackData attack;
  Outcome expect;
  bool back_at_freeze = false;  // the referee's record for supers
};

// Every case runs its script on a fresh rig, then hands the attack straight to the fighter, after
// the last tick's step and without the hit loop. The last script entry is therefore the input
// current at contact, and the one before it the previous tick's.
TEST(FighterGuard, Matrix) {
  auto dashing = editable("korbelam");
  // Needed for the last check: without this slot a double tap back wouldn't enter the dash state.
  dashing->back_dash_anim = dashing->walk_back_anim;
  const GuardCase cases[] = {
      {"standing, back, mid", {"5", "4"}, strike(Guard::MID), Outcome::BLOCKED},
      {"standing, back, high", {"5", "4"}, strike(Guard::HIGH), Outcome::BLOCKED},
      {"standing, back, low", {"5", "4"}, strike(Guard::LOW), Outcome::HIT},
      {"crouching, back, mid", {"1", "1"}, strike(Guard::MID), Outcome::BLOCKED},
      {"crouching, back, low", {"1", "1"}, strike(Guard::LOW), Outcome::BLOCKED},
      {"crouching, back, high", {"1", "1"}, strike(Guard::HIGH), Outcome::HIT},
      {"back only on the previous tick", {"4", "5"}, strike(Guard::MID), Outcome::BLOCKED},
      {"back two ticks ago", {"4", "5", "5"}, strike(Guard::MID), Outcome::HIT},
      {"no back", {"5", "5"}, strike(Guard::MID), Outcome::HIT},
      {"walking forward", {"6", "6"}, strike(Guard::MID), Outcome::HIT},
      {"attacking", {"5 mp", "4"}, strike(Guard::MID), Outcome::HIT},
      {"in the squat", {"5", "7"}, strike(Guard::MID), Outcome::HIT},
      {"throw against a guard", {"5", "4"}, grab(), Outcome::HIT},
      {"super, back at its freeze", {"5", "5"}, strike(Guard::MID, 30), Outcome::BLOCKED, true},
      {"super, back now but not at its freeze", {"5", "4"}, strike(Guard::MID, 30), Outcome::HIT},
  };
  for (const GuardCase& c : cases) {
    FightRig rig;
    rig.run(c.script);
    // Set after the script, just before the hit. For supers this record decides instead of the
    // current direction, as the final two cases show from both sides.
    rig.f().super_guard_back = c.back_at_freeze;
    EXPECT_EQ(rig.f().receive_attack(c.attack), c.expect) << c.what;
  }
  // Airborne: any height when holding back; unguarded always knocked down.
  for (Guard g : {Guard::MID, Guard::LOW, Guard::HIGH}) {
    FightRig air;
    air.tick("8");
    // Frame 10 of the jump with back held throughout. Guard height plays no part in the air, so
    // all three heights must be blocked.
    air.hold(10, "7");
    EXPECT_EQ(air.f().receive_attack(strike(g)), Outcome::BLOCKED);
    // An air guard doesn't leave the jump: its stun is kept in a field of its own while the state
    // remains JUMP and the arc goes on.
    EXPECT_EQ(air.f().air_block, strike(g).blockstun());
    EXPECT_EQ(air.f().state, State::JUMP);
    FightRig open;
    open.tick("8");
    open.hold(10, "5");
    EXPECT_EQ(open.f().receive_attack(strike(g)), Outcome::HIT);
    EXPECT_EQ(open.f().state, State::KNOCKDOWN);
    EXPECT_TRUE(open.f()._kd_air);
  }
  // Landing ticks, hitstun and a back dash cannot guard; blockstun can.
  FightRig landing;
  landing.tick("8");
  // Reaches frame 42, where the height is back to 0 but the jump lasts until frame 44. Back is
  // held all along, so only the landing can be the reason for the hit.
  landing.hold(42, "4");
  ASSERT_GE(landing.f().state_frame, 42);
  EXPECT_EQ(landing.f().receive_attack(strike(Guard::MID)), Outcome::HIT);
  FightRig stunned;
  stunned.f().receive_attack(strike(Guard::MID));
  stunned.hold(3, "4");
  EXPECT_EQ(stunned.f().receive_attack(strike(Guard::MID)), Outcome::HIT);
  FightRig blocking;
  blocking.tick("4");
  blocking.f().receive_attack(strike(Guard::MID));
  // Three ticks later the fighter is still in blockstun, and holding back guards again, unlike the
  // same input in hitstun above.
  blocking.hold(3, "4");
  ASSERT_EQ(blocking.f().state, State::BLOCKSTUN);
  EXPECT_EQ(blocking.f().receive_attack(strike(Guard::MID)), Outcome::BLOCKED);
  FightRig dash(dashing, nullptr);
  // A double tap back, with back still held on the tick of the hit; the dash takes priority over
  // the guard.
  dash.run({"4", "5", "4"});
  ASSERT_EQ(dash.f().state, State::DASH);
  EXPECT_EQ(dash.f().receive_attack(strike(Guard::MID)), Outcome::HIT);
}

TEST(FighterGuard, GuardCostsNothingAndHitsCostDamageAndGiveMeter) {
  FightRig rig;
  Fighter& f = rig.f();
  rig.tick("4");
  EXPECT_EQ(f.receive_attack(strike(Guard::MID)), Outcome::BLOCKED);
  EXPECT_EQ(f.health, f.content().max_health);
  EXPECT_EQ(f.meter, 0);
  FightRig hit;
  hit.tick("5");
  hit.f().receive_attack(strike(Guard::MID));
  EXPECT_EQ(hit.f().health, hit.f().content().max_health - 500);
  // Taking 500 damage gives a quarter of it as meter, 125, while the guarded attack above gave
  // none.
  EXPECT_EQ(hit.f().meter, 125);
  EXPECT_EQ(hit.f().state, State::HITSTUN);
  // The hit leaves the frame at -1 so that the next tick counts as frame 0 of the stun and no tick
  // is lost.
  EXPECT_EQ(hit.f().state_frame, -1);
  hit.tick("5");
  EXPECT_EQ(hit.f().state_frame, 0);
}

TEST(FighterThrowReception, WhiffsAgainstBusyFightersAndLightPressesEscape) {
  auto dashing = editable("korbelam");
  dashing->dash_anim = dashing->run_anim;
  struct Case {
    const char* what;
    std::vector<std::string> script;
    Outcome expect;
  };
  // For the 8 tick case, the press and seven neutral ticks make eight steps, so the clock reads 8
  // past the press, the last value that escapes. One more tick gives 9 and the throw holds. In the
  // last case the jab is 4 ticks old and the kick 2: the buttons may come apart as long as both
  // are recent.
  const Case cases[] = {
      {"standing", {"5", "5"}, Outcome::HIT},
      {"jumping", {"8", "5", "5", "5", "5", "5"}, Outcome::WHIFF},
      {"in the squat", {"5", "8"}, Outcome::WHIFF},
      // The throw arrives after the tick's step, when the clock already counts the next tick.
      {"both light buttons 8 ticks ago", {"5 lp lk", "5", "5", "5", "5", "5", "5", "5"}, Outcome::TECH},
      {"both light buttons 9 ticks ago", {"5 lp lk", "5", "5", "5", "5", "5", "5", "5", "5"}, Outcome::HIT},
      {"jab then light kick", {"5 lp", "5", "5 lk", "5"}, Outcome::TECH},
  };
  for (const Case& c : cases) {
    FightRig rig;
    rig.run(c.script);
    EXPECT_EQ(rig.f().receive_attack(grab()), c.expect) << c.what;
  }
  FightRig stunned;
  stunned.f().receive_attack(strike(Guard::MID));
  stunned.tick("5");
  // A fighter in hitstun can't be thrown, so a throw can't extend a combo. The knockdown and the
  // dash below refuse it in the same way.
  EXPECT_EQ(stunned.f().receive_attack(grab()), Outcome::WHIFF);
  FightRig down;
  game::AttackData sweep = strike(Guard::LOW);
  sweep.knockdown = true;
  down.f().receive_attack(sweep);
  down.hold(30, "5");
  EXPECT_EQ(down.f().receive_attack(grab()), Outcome::WHIFF);
  FightRig dash(dashing, nullptr);
  dash.run({"6", "5", "6"});
  ASSERT_EQ(dash.f().state, State::DASH);
  EXPECT_EQ(dash.f().receive_attack(grab()), Outcome::WHIFF);
}

TEST(FighterThrowReception, EscapeRecoilAndPushApartThroughTheHitLoop) {
  FightRig rig("korbelam", "korbelam", 200);
  rig.tick("5 lp lk", "5");  // p1 throws
  // Pressed one tick after the throw begins, before it connects, so the presses are already
  // recorded when the throw arrives.
  rig.tick("5", "5 lp lk");  // p2 answers within the escape window
  // Stops at the first outcome, so the states below are read right at contact. The limit keeps a
  // throw that never connects from looping forever.
  for (int i = 0; i < 10 && rig.outcomes.empty(); ++i) rig.tick("5", "5");
  ASSERT_FALSE(rig.outcomes.empty());
  EXPECT_EQ(rig.outcomes[0], Outcome::TECH);
  // The thrower recoils too. The recoil uses the blockstun state, marked by a flag, and lasts as
  // long as the tech animation.
  EXPECT_EQ(rig.p1().state, State::BLOCKSTUN);
  EXPECT_TRUE(rig.p1()._teching);
  EXPECT_EQ(rig.p1().stun, rig.p1().content().anim(rig.p1().content().tech_anim)->total_ticks);
}

TEST(FighterReceive, InvulnerabilitySuperArmourAndCounters) {
  FightRig rig;
  Fighter& f = rig.f();
  f.meter = 3000;
  f._start_attack(mv(f, "super_l"));
  EXPECT_TRUE(f.in_super());
  rig.hold(40, "5");  // its freeze
  EXPECT_EQ(f.state_frame, 0);
  // At frame 0 of the super even an attack with a freeze of its own misses. Twenty ticks later the
  // invulnerability is over and only armour remains, which stops ordinary strikes but not supers.
  EXPECT_EQ(f.receive_attack(strike(Guard::MID, 20)), Outcome::WHIFF) << "invulnerable frames";
  rig.hold(20, "5");
  ASSERT_TRUE(f.super_armored());
  EXPECT_EQ(f.receive_attack(strike(Guard::MID)), Outcome::WHIFF) << "armour";
  EXPECT_EQ(f.receive_attack(strike(Guard::MID, 20)), Outcome::HIT) << "another super goes through";

  FightRig lion("marekoba");
  Fighter& m = lion.f();
  int counter = mv(m, "contre_lion");
  const game::AttackData& c = *m.attack_data(counter);
  m._start_attack(counter);
  while (m.state_frame < c.counter_start) lion.tick("5");
  EXPECT_TRUE(m.counter_window_open());
  // While it waits, the counter has no hitbox: it can only answer an attack.
  EXPECT_TRUE(m.active_hitbox().is_empty());
  lion.clear_events();
  EXPECT_EQ(m.receive_attack(strike(Guard::MID)), Outcome::WHIFF);
  // The triggering hit does no harm and moves the move straight to its answering part, with the
  // glow and the sound started in the same call.
  EXPECT_EQ(m.state_frame, c.counter_jump);
  EXPECT_EQ(m.counter_glow, 12);
  EXPECT_TRUE(lion.heard("p1 sound " + c.counter_sound));
  // The answer is protected as well, so a second hit can't interrupt it.
  EXPECT_EQ(m.receive_attack(strike(Guard::MID)), Outcome::WHIFF) << "until counter_invuln_end";
  // A window that passes without a trigger jumps to the failure frame.
  FightRig miss("marekoba");
  miss.f()._start_attack(counter);
  while (miss.f().state == State::ATTACK && miss.f().state_frame < c.counter_end - 1) miss.tick("5");
  // The loop stops on the last frame of the window, so this tick is the first one past it.
  miss.tick("5");
  EXPECT_EQ(miss.f().state_frame, c.counter_fail_frame);
}

// Only light hits are counted. The sequence light, medium, light gives 2, and the next light makes
// 3 and sets the flag.
TEST(FighterReceive, LightComboFlagOnTheThirdLightHit) {
  FightRig rig;
  Fighter& f = rig.f();
  game::AttackData jab = strike(Guard::MID);
  game::AttackData medium = strike(Guard::MID);
  medium.strength = game::AttackData::Strength::MEDIUM;
  f.receive_attack(jab);
  // One tick between hits keeps the fighter inside the stun, so all of them belong to the same
  // combo.
  rig.tick("5");
  f.receive_attack(medium);  // leaves the count
  rig.tick("5");
  f.receive_attack(jab);
  EXPECT_FALSE(f.light_chain_broken);
  EXPECT_EQ(f._combo_lights, 2);
  rig.tick("5");
  f.receive_attack(jab);
  EXPECT_TRUE(f.light_chain_broken);
}

TEST(FighterReceive, KnockdownFallAndDowntime) {
  FightRig rig;
  Fighter& f = rig.f();
  game::AttackData jab = strike(Guard::MID);
  // Damage equal to the health brings it to exactly 0. This attack has no knockdown of its own, so
  // the fall comes from the lost health alone.
  jab.damage = f.health;
  EXPECT_EQ(f.receive_attack(jab), Outcome::HIT);
  EXPECT_EQ(f.state, State::KNOCKDOWN) << "a lethal jab knocks down";
  EXPECT_EQ(f.health, 0);

  FightRig fall;
  Fighter& g = fall.f();
  game::AttackData sweep = strike(Guard::LOW);
  sweep.knockdown = true;
  g.receive_attack(sweep);
  const auto* kd = g.content().anim(g.content().knockdown_anim);
  // Whichever is longer counts: the attack's hitstun, or the fall animation plus the getup and 8
  // ticks on the ground. A strong attack can thus prolong the knockdown, but never cut the
  // animations short.
  EXPECT_EQ(g.kd_total, std::max(sweep.hitstun(), kd->total_ticks + g.getup_ticks() + 8));
  std::vector<int> heights;
  int x0 = g.x;
  for (int i = 0; i < 24; ++i) {
    fall.tick("5");
    // As the hit left the frame at -1, the index equals the knockdown's frame: the peak of 90 is
    // at frame 11 and the floor is reached at 23.
    heights.push_back(g.height());
    EXPECT_TRUE(g.juggleable());
    // The falling body uses one fixed box, centred on x and resting on the fighter's origin,
    // whatever pose is shown.
    EXPECT_EQ(g.current_hurtbox(), (game::Box{-105, -390, 210, 390}));
  }
  EXPECT_EQ(heights[11], 90);
  EXPECT_EQ(*std::max_element(heights.begin(), heights.end()), 90);
  EXPECT_EQ(heights[23], 0);
  // 24 ticks of 7 units carry the body 168 backward, which is to the left as it faces right.
  EXPECT_EQ(g.x, x0 - 24 * 7);
  EXPECT_TRUE(fall.heard("p1 sound body_fall"));
  fall.tick("5");
  // From frame 24 the body is on the floor, has no hurtbox and can't be hit again.
  EXPECT_FALSE(g.juggleable());
  EXPECT_TRUE(g.current_hurtbox().is_empty());
  EXPECT_EQ(g.receive_attack(strike(Guard::MID)), Outcome::WHIFF);
  while (g.state == State::KNOCKDOWN) fall.tick("5");
  EXPECT_EQ(g.state_frame, 0);  // free exactly at kd_total
  // Frames 0 to kd_total - 1 take kd_total ticks, and the one after them is the first free one.
  EXPECT_EQ(fall.ticks(), 1 + g.kd_total);
}

TEST(FighterReceive, CarriedAndTech) {
  FightRig rig("korbelam", "korbelam", 200);
  rig.p2().start_carried(rig.p1());
  EXPECT_EQ(rig.p2().state, State::CARRIED);
  EXPECT_EQ(rig.p2().facing, -rig.p1().facing);
  EXPECT_EQ(rig.p2().flash, 4);
  EXPECT_TRUE(rig.p2().current_hurtbox().is_empty());
  EXPECT_EQ(rig.p2().receive_attack(strike(Guard::MID)), Outcome::WHIFF);
  // The direction and the press are ignored while carried. Three ticks from -1 lead to frame 2, so
  // the state's clock does run.
  rig.hold(3, "5", "6 lp");
  EXPECT_EQ(rig.p2().state, State::CARRIED);
  EXPECT_EQ(rig.p2().state_frame, 2);
  auto no_tech = editable("korbelam");
  no_tech->tech_anim = NO_ID;
  Fighter plain(no_tech, 0, 600, 950);
  // Without a tech animation there is no length for the recoil, so the call leaves the fighter as
  // it was.
  plain.start_tech();
  EXPECT_EQ(plain.state, State::IDLE);
}

TEST(FighterBoxes, MirroringBodyDataAndExtendedHurtbox) {
  FightRig rig;
  Fighter& f = rig.f();
  rig.tick("5");
  game::Box right = f.current_hurtbox();
  EXPECT_EQ(right.w, 336);
  EXPECT_GT(right.h, 470);
  f.facing = -1;
  rig.tick("5");
  // Mirroring turns the right edge into the new left edge and keeps the size: a box from -100 with
  // width 336 would start at -236. The height and y don't change.
  EXPECT_EQ(f.current_hurtbox(), (game::Box{-(right.x + right.w), right.y, right.w, right.h}));
  // Crouching takes the crouch's last cell, also in a crouching hitstun.
  FightRig low;
  low.hold(10, "2");
  game::Box crouch = low.f().current_hurtbox();
  // Whole-number arithmetic for 85 percent: a standing height of 480 gives a limit of 408.
  EXPECT_LT(crouch.h, right.h * 85 / 100);
  low.f().receive_attack(strike(Guard::MID));
  low.tick("2");
  EXPECT_EQ(low.f().current_hurtbox(), crouch);
  // The extended hurtbox lives from the first active tick to extend_until ticks after the last.
  FightRig poke;
  Fighter& p = poke.f();
  poke.tick("5 mp");
  const game::AttackData& mp = *p.attack_data(p.attack);
  ASSERT_FALSE(mp.extend_hurtbox.is_empty());
  for (int frame = 0; frame < mp.total(false); ++frame) {
    // With startup 5, active 3 and extend_until 4, the box would exist on frames 4 to 10: the
    // active frames 4 to 6 and four more. It outlives the hitbox, so the limb can still be hit
    // after the attack has ended.
    bool inside = frame >= mp.startup - 1 && frame <= mp.startup - 1 + mp.active - 1 + mp.extend_until;
    EXPECT_EQ(!p.extended_hurtbox().is_empty(), inside) << frame;
    EXPECT_EQ(!p.active_hitbox().is_empty(), mp.is_active(frame)) << frame;
    // Ticked after the checks, because the press has already placed the move on frame 0.
    poke.tick("5");
  }
}

TEST(FighterBoxes, MissingBodyDataGivesACentredFullBox) {
  game::FighterDef def;
  auto idle = std::make_shared<game::SpriteAnim>();
  idle->hframes = 2;  // and no pose list: an empty animation counts as one pose
  def.idle_anim = game::AnimRef(idle);
  Fighter f(game::fight::compile_fighter(def), 0, 600, 950);
  // The default is 336 wide and 520 high, with x at half the width to the left and y a full height
  // above the feet.
  EXPECT_EQ(f.current_hurtbox(), (game::Box{-168, -520, 336, 520}));
  // Without walk, crouch or jump slots the fighter still steps, showing its idle pose.
  InputWord prev = 0;
  for (const char* in : {"6", "2", "8", "5 lp", "4"}) {
    // Each word is made from the one before it, as in a continuous sequence of inputs, and then
    // repeated for 30 steps so that the states entered have time to run.
    InputWord w = word_for(in, 1, prev);
    prev = w;
    for (int i = 0; i < 30; ++i) f.step(w);
    EXPECT_EQ(f._shown_anim, f.content().idle_anim) << in;
  }
}

}  // namespace
}  // namespace fight_test

namespace fight_test {
namespace {

TEST(FighterReceive, FrameAdvantageThroughTheHitLoop) {
  // Startup 5, active 3, recovery 10, on hit 2: hitstun 14; from contact on the first active
  // tick the attacker acts 13 ordinary ticks later and the defender 15, the hitstop shared.
  auto c = editable("korbelam");
  Fighter probe(c, 0, 0, 950);
  game::AttackData& lp = c->move_table[static_cast<std::size_t>(mv(probe, "lp"))].data;
  lp.startup = 5;
  lp.active = 3;
  lp.recovery = 10;
  lp.on_hit = 2;
  lp.pose_hitboxes.clear();
  // After contact on the first active tick the attacker has 2 active and 10 recovery ticks left,
  // 12 in all; adding the advantage of 2 gives 14.
  EXPECT_EQ(lp.hitstun(), 14);
  FightRig rig(c, content_for("korbelam"), 300);
  rig.tick("5 lp", "5");
  int contact = -1;
  for (int i = 0; i < 10 && contact < 0; ++i) {
    rig.tick("5", "5");
    if (!rig.outcomes.empty()) contact = rig.ticks();
  }
  // If there was no contact, at() throws and the test fails here instead of reading an empty list.
  ASSERT_EQ(rig.outcomes.at(0), Outcome::HIT);
  EXPECT_EQ(rig.p1().state_frame, lp.startup - 1) << "contact on the first active tick";
  // -1 means not free yet, so only the first idle tick of each fighter is stored.
  int p1_free = -1, p2_free = -1;
  for (int i = 0; i < 60 && (p1_free < 0 || p2_free < 0); ++i) {
    rig.tick("5", "5");
    if (p1_free < 0 && rig.p1().state == State::IDLE) p1_free = rig.ticks();
    if (p2_free < 0 && rig.p2().state == State::IDLE) p2_free = rig.ticks();
  }
  // The hitstop holds both fighters equally, so it is added to both sides and the difference stays
  // 15 - 13 = 2, the on_hit value.
  EXPECT_EQ(p1_free - contact, lp.hitstop + 13);
  EXPECT_EQ(p2_free - contact, lp.hitstop + 15);
}

TEST(FighterReceive, SameInputsGiveTheSameFight) {
  std::vector<std::pair<std::string, std::string>> script;
  const char* a[] = {"6", "6", "5 lp", "5", "5 mp", "2", "3", "6 lp", "5", "8", "9", "5 mk", "4", "1 lk", "5"};
  const char* b[] = {"4", "5", "2 lk", "2", "5", "4", "4", "5 lp lk", "6", "6", "5", "2 mk", "5", "8", "5"};
  // Since 7 and 15 share no factor, the second list is also used in full but in another order:
  // entries 0, 7, 14, 6 and so on. The pairs repeat every 15 ticks, 20 rounds in total.
  for (int i = 0; i < 300; ++i) script.emplace_back(a[i % 15], b[(i * 7) % 15]);
  FightRig one("korbelam", "pelunari", 260), two("korbelam", "pelunari", 260);
  for (const auto& [x, y] : script) one.tick(x, y);
  for (const auto& [x, y] : script) two.tick(x, y);
  // Without contact the comparison would only cover movement and say nothing about hits.
  EXPECT_FALSE(one.outcomes.empty()) << "the script makes contact";
  EXPECT_EQ(one.p1().checksum(), two.p1().checksum());
  EXPECT_EQ(one.p2().checksum(), two.p2().checksum());
  // The event lists are compared too, as sounds and other events could differ while the final
  // states agree.
  EXPECT_EQ(one.events(), two.events());
}

}  // namespace
}  // namespace fight_test
