// Hit resolution by the referee on real fighters: the impact group, meter and hitstop, the
// pushback rules, trades, whiffs, throw escapes, own sounds, the gate and the super freeze.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/fight/match_rig.h"

namespace fight_test {
namespace {

using game::AttackData;
using Strength = game::AttackData::Strength;

// A fight under way with p1 at `x1` and p2 `gap` to its right.
void place(MatchRig& r, int x1, int gap) {
  // The fight is started first and the positions are set afterwards, so they override wherever the
  // fighters stood at the start.
  r.to_fight();
  r.p1().x = x1;
  r.p2().x = x1 + gap;
}

// Steps with p1 pressing `in1` once until a line of `signal` appears; the tick of it, or -1.
int until(MatchRig& r, const std::string& signal, const std::string& in1 = "5", const std::string& in2 = "5",
          int limit = 60) {
  // Scanning begins at the current end of the log, so a matching line from before the call is
  // never taken for the new event.
  std::size_t from = r.log.size();
  r.step(in1, in2);
  for (int i = 0; i < limit; ++i) {
    for (std::size_t k = from; k < r.log.size(); ++k)
      if (r.log[k].find(" " + signal) != std::string::npos) return r.tick();
    from = r.log.size();
    // p1 goes back to neutral after its single input, while p2's input is repeated on each tick.
    // That is how a caller makes p2 hold a guard.
    r.step("5", in2 == "5" ? "5" : in2);
  }
  return -1;
}

// Log lines start with their tick number, at which std::stoi stops reading. The result drops that
// number, so lines can be compared as plain text.
std::vector<std::string> at_tick(const MatchRig& r, int tick) {
  std::vector<std::string> out;
  for (const auto& l : r.log)
    if (std::stoi(l) == tick) out.push_back(l.substr(l.find(' ') + 1));
  return out;
}

TEST(MatchHits, ALightHitGivesTheImpactGroupMeterHitstopAndPushback) {
  MatchRig r;
  place(r, 1500, 300);
  r.log.clear();
  int t = until(r, "hit_landed", "5 lp");
  ASSERT_GT(t, 0);
  const AttackData& lp = r.p1().content().move(mv(r.p1(), "lp"))->data;
  std::vector<std::string> seen;
  for (const auto& l : at_tick(r, t))
    if (l.rfind("step_dust", 0) != 0) seen.push_back(l);
  // Step dust is filtered out because footwork may log it on the same tick. The other four lines
  // must come in this order: impact, sound, hit_landed, voice.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].substr(0, 7), "impact ");
  EXPECT_NE(seen[0].find(" 0 open 1"), std::string::npos);
  EXPECT_EQ(seen[1].substr(0, 15), "sound sword_hit");  // a blade move
  EXPECT_EQ(seen[2], "hit_landed p2 assets/characters/sabreur/lp HIT");
  // The voice is placed at the victim: 1800 is p2's x, 1500 + 300.
  EXPECT_EQ(seen[3], "voice sabreur_hurt_light 1800,650 p2");
  EXPECT_EQ(r.p1().meter, lp.damage / 5);
  // Both fighters freeze for the same number of ticks, so the hit by itself gives neither a head
  // start.
  EXPECT_EQ(r.p1().hitstop, lp.hitstop);
  EXPECT_EQ(r.p2().hitstop, lp.hitstop);
  EXPECT_EQ(r.p2().pushback, 45);
  EXPECT_EQ(r.p1().pushback, 0);
}

// The pushback rules, with a copy of the light punch re-weighted for each case.
TEST(MatchHits, PushbackTable) {
  struct Case {
    const char* what;
    Strength strength;
    bool guarded, chain, wall;
    int damage;
    int p1_push, p2_push, meter;
  };
  // Guarded pushes are 1.3 times the open ones, rounded down: 45 gives 58, 75 gives 97 and 105
  // gives 136. Meter is a fifth of the damage on a hit and a tenth on a guard, so 1000 gives 200
  // or 100. A broken chain pushes 360 whatever the strength, and at the wall the light push of 45
  // moves to the attacker.
  const Case cases[] = {
      {"light", Strength::LIGHT, false, false, false, 1000, 0, 45, 200},
      {"medium", Strength::MEDIUM, false, false, false, 1000, 0, 75, 200},
      {"heavy", Strength::HEAVY, false, false, false, 1000, 0, 105, 200},
      {"light guarded", Strength::LIGHT, true, false, false, 1000, 0, 58, 100},
      {"medium guarded", Strength::MEDIUM, true, false, false, 1000, 0, 97, 100},
      {"heavy guarded", Strength::HEAVY, true, false, false, 1000, 0, 136, 100},
      {"third light of a combo", Strength::LIGHT, false, true, false, 300, 0, 360, 60},
      {"heavy on a broken chain", Strength::HEAVY, false, true, false, 300, 0, 360, 60},
      {"defender at the wall", Strength::LIGHT, false, false, true, 300, 45, 0, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh content for each case, since the punch is edited in place below.
    auto content = editable("korbelam");
    Fighter probe(content, 0, 0, 950);
    AttackData& lp = content->move_table[static_cast<std::size_t>(mv(probe, "lp"))].data;
    lp.strength = c.strength;
    lp.damage = c.damage;
    lp.knockdown = false;
    MatchRig r(content, content);
    // The wall case puts p1 at 2177 and p2 at 2477, 3 px short of 2480.
    place(r, c.wall ? 2480 - 3 - 300 : 1500, 300);
    if (c.wall) r.p2().x = 2480 - 3;
    // Set directly instead of playing out a combo. The hit must clear it again, which the last
    // check of the loop confirms.
    r.p2().light_chain_broken = c.chain;
    // Directions are relative to facing: 4 is back for p2 as well, although it faces left, so
    // holding it guards.
    int t = until(r, "hit_landed", "5 lp", c.guarded ? "4" : "5");
    ASSERT_GT(t, 0);
    EXPECT_NE(r.lines("hit_landed").back().find(c.guarded ? "BLOCKED" : "HIT"), std::string::npos);
    EXPECT_EQ(r.p1().pushback, c.p1_push);
    EXPECT_EQ(r.p2().pushback, c.p2_push);
    EXPECT_EQ(r.p1().meter, c.meter);
    EXPECT_FALSE(r.p2().light_chain_broken);
  }
}

TEST(MatchHits, AnAirborneAttackerLeavesTheWallPushToTheDefender) {
  MatchRig r;
  place(r, 2480 - 3 - 260, 260);
  r.p2().x = 2480 - 3;
  // A jump toward the cornered defender and a light punch on the way down.
  r.step("9");
  int t = -1;
  for (int i = 0; i < 60 && t < 0; ++i) {
    std::size_t n = r.log.size();
    // The punch is tried on every second tick from the ninth on, until one connects during the
    // jump.
    r.step(i >= 8 && i % 2 == 0 ? "!lp" : "5");
    for (std::size_t k = n; k < r.log.size(); ++k)
      if (r.log[k].find(" hit_landed ") != std::string::npos) t = r.tick();
  }
  ASSERT_GT(t, 0);
  ASSERT_GT(r.p1().height(), 0);
  // On the ground this push would go to the attacker, as in the table above. In the air p1 takes
  // none and the defender keeps it, even in the corner.
  EXPECT_EQ(r.p1().pushback, 0);
  EXPECT_GT(r.p2().pushback, 0);
}

TEST(MatchHits, BothHitsOfATradeLandP1First) {
  MatchRig r;
  place(r, 1500, 300);
  r.log.clear();
  // The same move pressed on the same tick becomes active for both at once, so neither hit can
  // interrupt the other.
  r.step("5 lp", "5 lp");
  r.hold(6);
  auto hits = r.lines("hit_landed");
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(std::stoi(hits[0]), std::stoi(hits[1]));
  // The line names the fighter who was hit, so "p2" first means that p1's hit was resolved first.
  EXPECT_NE(hits[0].find("hit_landed p2"), std::string::npos);
  EXPECT_NE(hits[1].find("hit_landed p1"), std::string::npos);
  const AttackData& lp = r.p1().content().move(mv(r.p1(), "lp"))->data;
  EXPECT_EQ(r.p1().meter, lp.damage / 5 + lp.damage / 4);  // its hit, and the hit it took
  EXPECT_EQ(r.p2().meter, r.p1().meter);
}

TEST(MatchHits, AWhiffGivesNothingAndTheMoveMayStillHit) {
  auto c = editable("korbelam");
  Fighter probe(c, 0, 0, 950);
  game::AttackData& lp = c->move_table[static_cast<std::size_t>(mv(probe, "lp"))].data;
  lp.active = 8;  // a long active window
  MatchRig r(c, c);
  place(r, 1500, 300);
  // p2 lies on the ground: untouchable.
  AttackData sweep;
  sweep.knockdown = true;
  r.p2()._start_knockdown(sweep);
  // Long enough that p2 cannot get up by itself before the test says so.
  r.p2().kd_total = 1000;
  r.log.clear();
  r.step("5 lp", "5");
  for (int i = 0; i < 60 && !r.p1().active_hitbox().w; ++i) r.step();
  // The loop above also ends after 60 ticks, so this makes sure that the punch really is active
  // before its miss is judged.
  ASSERT_FALSE(r.p1().active_hitbox().is_empty());
  r.step();
  EXPECT_EQ(r.count("hit_landed"), 0);
  EXPECT_EQ(r.count("impact"), 0);
  // A swing that touches nobody may make its own whoosh, but no impact sound.
  for (const auto& l : r.lines("sound")) EXPECT_NE(l.find("whoosh"), std::string::npos) << l;
  EXPECT_EQ(r.p1().meter, 0);
  EXPECT_EQ(r.p1().hitstop, 0);
  // This flag must stay false after a miss. If it were set, the same punch could not land once p2
  // is vulnerable again.
  EXPECT_FALSE(r.p1().attack_connected);
  // Up again while the punch is still active: the same move connects.
  r.p2().state = State::IDLE;
  // Writing the state and its frame by hand skips the rise, so p2 can be hit while the long active
  // window is still open.
  r.p2().state_frame = 0;
  r.step();
  ASSERT_EQ(r.count("hit_landed"), 1);
  EXPECT_NE(r.lines("hit_landed")[0].find("sabreur/lp HIT"), std::string::npos);
}

TEST(MatchHits, AThrowEscapeIsOneGuardedImpactAndAPushApart) {
  MatchRig r;
  place(r, 1500, 200);
  r.log.clear();
  r.step("5 lp lk", "5");
  // p2 answers with the throw input on each tick until the escape is logged.
  int t = until(r, "impact", "5", "5 lp lk");
  ASSERT_GT(t, 0);
  EXPECT_EQ(r.count("hit_landed"), 0);
  ASSERT_EQ(r.count("impact"), 1);
  EXPECT_NE(r.lines("impact")[0].find(" 1 blocked 1"), std::string::npos);
  auto lines = at_tick(r, t);
  // An impact was logged on tick t, so the search finds a line. The block sound must follow it
  // directly.
  auto it = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("impact", 0) == 0; });
  ASSERT_NE(it + 1, lines.end());
  EXPECT_EQ((it + 1)->substr(0, 12), "sound block ");
  // An escape favours nobody: both are pushed 120 and both are marked as teching.
  EXPECT_EQ(r.p1().pushback, 120);
  EXPECT_EQ(r.p2().pushback, 120);
  EXPECT_TRUE(r.p1()._teching);
  EXPECT_TRUE(r.p2()._teching);
  EXPECT_EQ(r.p1().meter, 0);
}

TEST(MatchHits, SoundAndVoiceTables) {
  auto k = content_for("korbelam");
  Fighter d(k, 1, 1000, 950);
  Fighter lion(content_for("marekoba"), 0, 800, 950);
  auto move = [](bool blade, Strength s, bool kd = false) {
    AttackData a;
    a.blade = blade;
    a.strength = s;
    a.knockdown = kd;
    return a;
  };
  d.health = 100;
  // A guard decides the sound before anything else, even with the last argument true; only blade
  // or no blade matters then. On an open hit that argument outranks the move's blade and strength.
  EXPECT_EQ(FightMatch::hit_sound(move(true, Strength::HEAVY), Outcome::BLOCKED, d, true), "block_blade");
  EXPECT_EQ(FightMatch::hit_sound(move(false, Strength::HEAVY), Outcome::BLOCKED, d, true), "block");
  EXPECT_EQ(FightMatch::hit_sound(move(true, Strength::HEAVY), Outcome::HIT, d, true), "fireball_hit");
  EXPECT_EQ(FightMatch::hit_sound(move(true, Strength::HEAVY), Outcome::HIT, d, false), "sword_hit_heavy");
  EXPECT_EQ(FightMatch::hit_sound(move(true, Strength::MEDIUM), Outcome::HIT, d, false), "sword_hit");
  EXPECT_EQ(FightMatch::hit_sound(move(false, Strength::LIGHT), Outcome::HIT, d, false), "hit_light");
  EXPECT_EQ(FightMatch::hit_sound(move(false, Strength::MEDIUM), Outcome::HIT, d, false), "hit_medium");
  EXPECT_EQ(FightMatch::hit_sound(move(false, Strength::HEAVY), Outcome::HIT, d, false), "hit_heavy");
  EXPECT_EQ(FightMatch::hurt_line(move(false, Strength::LIGHT), d), "hurt_light");
  // A knockdown raises a medium hit to the heavy cry.
  EXPECT_EQ(FightMatch::hurt_line(move(false, Strength::MEDIUM, true), d), "hurt_heavy");
  EXPECT_EQ(FightMatch::hurt_line(move(false, Strength::HEAVY), d), "hurt_heavy");
  d.health = 0;
  // With no health left an open hit sounds as a knockout whatever the move, but a guarded one
  // still sounds as a block.
  EXPECT_EQ(FightMatch::hit_sound(move(true, Strength::HEAVY), Outcome::HIT, d, true), "ko_hit");
  EXPECT_EQ(FightMatch::hit_sound(move(true, Strength::HEAVY), Outcome::BLOCKED, d, true), "block_blade");
  EXPECT_EQ(FightMatch::hurt_line(move(false, Strength::LIGHT), d), "ko");
  // A fighter's own sound is the generic name with its prefix. It falls back to the generic name
  // for a sound the fighter lacks, such as ko_hit here, and for a null fighter.
  EXPECT_EQ(FightMatch::own_sound(&lion, "hit_heavy"), "marekoba_hit_heavy");
  EXPECT_EQ(FightMatch::own_sound(&lion, "land"), "marekoba_land");
  EXPECT_EQ(FightMatch::own_sound(&lion, "ko_hit"), "ko_hit");
  EXPECT_EQ(FightMatch::own_sound(&d, "hit_heavy"), "hit_heavy");
  EXPECT_EQ(FightMatch::own_sound(nullptr, "hit_heavy"), "hit_heavy");
}

TEST(MatchHits, OwnSoundsBelongToTheHitterOrTheGuard) {
  {
    MatchRig r("marekoba", "korbelam");
    place(r, 1500, 300);
    ASSERT_GT(until(r, "hit_landed", "5 lk"), 0);
    // On a clean hit the sound belongs to the attacker, while the cry belongs to the victim.
    EXPECT_NE(r.lines("sound").back().find("sound marekoba_hit_light"), std::string::npos) << r.lines("sound").back();
    EXPECT_NE(r.lines("voice").back().find("voice sabreur_hurt_light"), std::string::npos);
  }
  {
    MatchRig r("korbelam", "marekoba");
    place(r, 1500, 300);
    ASSERT_GT(until(r, "hit_landed", "5 lk", "4"), 0);
    EXPECT_NE(r.lines("hit_landed").back().find("BLOCKED"), std::string::npos);
    // On a guard it is the defender's own sound that plays, and no hurt cry may be the last voice
    // heard.
    EXPECT_NE(r.lines("sound").back().find("sound marekoba_block"), std::string::npos) << r.lines("sound").back();
    EXPECT_EQ(r.count("voice") > 0 && r.lines("voice").back().find("hurt") != std::string::npos, false);
  }
  {
    // A fighter's own steps: the lion walks on its own footsteps, with dust at its feet.
    MatchRig r("marekoba", "korbelam");
    r.to_fight();
    // Cleared so that the first sound found below comes from the walk and not from the start of
    // the fight.
    r.log.clear();
    r.hold(40, "6");
    ASSERT_GT(r.count("step_dust"), 0);
    EXPECT_NE(r.lines("sound")[0].find("marekoba_footstep"), std::string::npos);
    EXPECT_NE(r.lines("step_dust")[0].find(" walk"), std::string::npos);
  }
}

TEST(MatchHits, AClosedGateHoldsTheWholeTick) {
  MatchRig r;
  place(r, 1500, 300);
  r.step("6", "4");
  bool open = false;
  // The gate captures `open` by reference, so changing the variable later lets the match run
  // again.
  r.match.net_gate = [&] { return open; };
  std::uint64_t before = r.match.checksum();
  std::size_t lines = r.log.size();
  int stepped = r.stepped;
  for (int i = 0; i < 10; ++i) r.step("6 lp", "4 lp");
  // Ten refused steps with live inputs must leave no trace: same checksum, no log lines and no
  // ticks counted.
  EXPECT_EQ(r.match.checksum(), before);
  EXPECT_EQ(r.log.size(), lines);
  EXPECT_EQ(r.stepped, stepped);
  open = true;
  r.step("6", "4");
  // Opening the gate runs one tick only. The refused steps are not queued up and replayed.
  EXPECT_EQ(r.stepped, stepped + 1);
  EXPECT_NE(r.match.checksum(), before);
}

TEST(MatchHits, DuringASuperFreezeOnlyTheFreezerMoves) {
  MatchRig r;
  place(r, 1000, 1000);
  // p2's projectile is on its way when p1's super begins.
  r.step("5", "2");
  r.step("5", "3");
  r.step("5", "6 lp");
  // Gives p2's move time to release its projectile, while the gap of 1000 keeps it in flight.
  r.hold(16);
  ASSERT_EQ(r.match.projectiles().size(), 1u);
  int px = r.match.projectiles()[0].x;
  r.p1().meter = 4000;
  r.p1()._start_attack(mv(r.p1(), "super_l"));
  int freeze = r.p1().super_freeze;
  ASSERT_GT(freeze, 2);
  r.p2().prev_dir = 1;  // p2 faces left: it held back when the freeze began
  // Noted before the freeze runs, to show later that p2 and the projectile have stood still.
  int p2_frame = r.p2().state_frame;
  int p2_tick = r.p2().tick;
  int timer = r.match.referee().timer_ticks;
  r.step();
  EXPECT_TRUE(r.p2().super_guard_back);
  r.p2().prev_dir = 0;  // latched once, when the freeze begins
  // Together with the step above this makes freeze - 1 ticks, which leaves the counter at 1, the
  // last moment at which everything must still be held.
  r.hold(freeze - 2);
  EXPECT_TRUE(r.p2().super_guard_back);
  EXPECT_EQ(r.p1().super_freeze, 1);
  EXPECT_EQ(r.match.projectiles()[0].x, px);
  EXPECT_EQ(r.p2().state_frame, p2_frame);
  EXPECT_EQ(r.p2().tick, p2_tick);
  // The round logic still runs.
  EXPECT_EQ(r.match.referee().timer_ticks, timer - (freeze - 1));
  r.hold(2);
  // If the projectile is gone, the expression yields px and the check fails. It must therefore
  // still exist and have moved on.
  EXPECT_NE(r.match.projectiles().empty() ? px : r.match.projectiles()[0].x, px);
}

}  // namespace
}  // namespace fight_test
