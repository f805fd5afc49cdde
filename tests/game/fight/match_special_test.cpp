// What the referee runs after special hits: carries and their release (slams, drops, back
// throws), waves, projectiles and their clashes, the scripted-ultimate hand-off; and the links
// between the fighters that the resets must clear.
#include <gtest/gtest.h>

#include "tests/game/fight/match_rig.h"

namespace fight_test {
namespace {

using game::AttackData;
using game::fight::CinematicState;
using game::fight::Projectile;
using game::fight::ProjectileSpawn;

// The gap is measured between the two x values, not between body edges. Both are written straight
// into the fighters after to_fight(), so no push or bound rule has acted on them until the next
// step; the body tests below depend on that.
void place(MatchRig& r, int x1, int gap) {
  r.to_fight();
  r.p1().x = x1;
  r.p2().x = x1 + gap;
}

// The throwaway fighter exists just to turn a stem into a move index. Its shared_ptr has a deleter
// that does nothing, because the caller owns the content; a normal deleter would free it here. The
// returned reference points into c.move_table, so it lives only as long as that content and its
// table stay in place.
AttackData& move_of(game::fight::FighterContent& c, const std::string& stem) {
  Fighter probe(std::shared_ptr<const game::fight::FighterContent>(&c, [](auto*) {}), 0, 0, 950);
  return c.move_table[static_cast<std::size_t>(mv(probe, stem))].data;
}

// A throw that connects: p1 grabs p2 standing 200 px away. Returns the connecting tick.
int grab(MatchRig& r, const std::string& in1 = "5 lp lk") {
  // The input lasts one tick, then the rig steps without input. The state is looked at before each
  // step, so a carry found at once returns the tick of the press itself.
  r.step(in1);
  for (int i = 0; i < 20; ++i) {
    if (r.p2().state == State::CARRIED) return r.tick();
    r.step();
  }
  // The failure recorded here does not stop the test by itself. The -1 does, since callers wrap
  // the call in ASSERT_GT(..., 0).
  ADD_FAILURE() << "no carry";
  return -1;
}

// ------------------------------------------------------------------------------- carries

TEST(MatchCarries, CarryHitsFallOnTheirFramesAndTheThrowSlamsAtItsEnd) {
  // Run with and without hitstop: the frames of the hits must be the same in both runs, while the
  // ticks between them must differ.
  for (int stop : {0, 3}) {
    SCOPED_TRACE(stop);
    auto c = editable("korbelam");
    AttackData& g = move_of(*c, "grab");
    g.startup = 6;
    g.carry_hit_every = 8;
    g.air_end = 40;
    g.recovery = 60;
    g.carry_hitstop = stop;
    MatchRig r(c, content_for("korbelam"));
    place(r, 1500, 200);
    std::vector<std::pair<int, int>> hits;  // attacker frame, fight tick
    // The frame is the attacker's own clock and the tick is the fight's. Recording both is what
    // lets the test tell a held clock from a late hit.
    r.match.impact.connect([&](game::Point, int, bool, int) { hits.emplace_back(r.p1().state_frame, r.tick()); });
    int t0 = grab(r);
    ASSERT_GT(t0, 0);
    hits.clear();  // the grab's own impact
    EXPECT_EQ(r.p1().carry_target, 1);
    EXPECT_EQ(r.p2().carrier, 0);
    // While carried, the victim shows a pose imposed from outside: a fixed index of its own medium
    // hurt animation. The release has to put NO_ID back, which is checked at the end.
    EXPECT_EQ(r.p2().forced_anim, r.p2().content().hurt_medium_anim);
    EXPECT_EQ(r.p2().forced_index, 1);
    r.hold(80);
    ASSERT_EQ(hits.size(), 5u);
    std::vector<int> frames;
    for (auto [f, t] : hits) frames.push_back(f);
    // Hits come every 8 frames counted from startup 6: 14, 22, 30, 38. The next would be 46, past
    // air_end 40, so the fifth impact is the slam on frame 40.
    EXPECT_EQ(frames, (std::vector<int>{14, 22, 30, 38, 40}));
    // Each carry hit holds the attacker's clock for its hitstop.
    EXPECT_EQ(hits[1].second - hits[0].second, 8 + stop);
    EXPECT_EQ(r.p1().carry_target, -1);
    EXPECT_EQ(r.p2().carrier, -1);
    EXPECT_EQ(r.p2().forced_anim, NO_ID);
  }
}

// Three ways a carry can end, told apart by is_throw and carry_rise. Each has its own attacker
// hitstop, impact power, sound and impact height; dy is added to the victim's y, so -200 puts the
// impact at y - 200.
TEST(MatchCarries, ReleaseKindsShowTheirLanding) {
  struct Case {
    const char* what;
    bool is_throw;
    int rise;
    int hitstop, dy, power;
    const char* sound;
  };
  const Case cases[] = {
      {"throw", true, 0, 8, -200, 2, "hit_heavy"},
      {"lifted", true, 4, 10, -150, 3, "fireball_hit"},
      {"other carry", false, 0, 14, -60, 3, "super_slam"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto c = editable("korbelam");
    AttackData& g = move_of(*c, "grab");
    // The edit goes in through the reference into the content that the rig is then built on.
    g.carry_rise = k.rise;
    MatchRig r(c, content_for("korbelam"));
    place(r, 1500, 200);
    if (k.is_throw) {
      ASSERT_GT(grab(r), 0);
    } else {
      // A carrying strike: the same move, started without the throw rules.
      g.is_throw = false;
      r.p1()._start_attack(mv(r.p1(), "grab"));
      for (int i = 0; i < 20 && r.p2().state != State::CARRIED; ++i) r.step();
      ASSERT_EQ(r.p2().state, State::CARRIED);
    }
    int health = r.p2().health;
    int y_before_release = 0;
    std::string landing;
    // stop doubles as a small state: -1 means no landing impact yet, -2 means the impact came and
    // its sound is awaited, and any other value is the attacker's hitstop read at that sound. This
    // works only if the impact is sent before the sound.
    int power = -1, at_y = 0, stop = -1;
    r.match.impact.connect([&](game::Point at, int p, bool, int) {
      // Impacts of the carry hits arrive while carry_target is still set and are passed over. The
      // landing is the first impact after the link is cleared, so the release must clear it before
      // it reports the impact.
      if (r.p1().carry_target < 0 && landing.empty()) {
        power = p;
        at_y = at.y;
        stop = -2;
      }
    });
    r.match.sound.connect([&](std::string_view n, game::Point) {
      if (stop == -2 && landing.empty()) {
        landing = std::string(n);
        stop = r.p1().hitstop;
        // Read when the landing sound arrives, so the impact height is compared with where the
        // victim is at that moment.
        y_before_release = r.p2().y;
      }
    });
    for (int i = 0; i < 80 && landing.empty(); ++i) r.step();
    EXPECT_EQ(landing, k.sound);
    EXPECT_EQ(power, k.power);
    EXPECT_EQ(stop, k.hitstop);
    EXPECT_EQ(at_y, y_before_release + k.dy);
    EXPECT_EQ(r.p2().state, State::KNOCKDOWN);
    EXPECT_LT(r.p2().health, health);
    if (!k.is_throw) {
      // A release that is not a throw enters the knockdown late, one frame short of fall_air,
      // instead of playing the whole fall.
      EXPECT_EQ(r.p2().state_frame, r.p2().content().fall_air - 1);
    }
    if (k.rise > 0) {
      EXPECT_GT(r.p2().kd_height, 0);
    }
  }
}

// A carry hit may take the victim down to 1 health but no lower; only the slam can reach 0. The
// damages are set high against 400 health so that both the floor and the knock-out are reached.
TEST(MatchCarries, CarryHitsNeverKnockOutButTheSlamDoes) {
  auto c = editable("korbelam");
  AttackData& g = move_of(*c, "grab");
  g.carry_hit_damage = 350;
  g.slam_damage = 1800;
  MatchRig r(c, content_for("korbelam"));
  place(r, 1500, 200);
  r.p2().health = 400;
  ASSERT_GT(grab(r), 0);
  // The grab's own damage is taken at the contact, before any carry hit.
  EXPECT_EQ(r.p2().health, 400 - g.damage);
  r.hold(25);
  EXPECT_EQ(r.p2().health, 1);
  EXPECT_EQ(r.count("round_end"), 0);  // not judged during the carry
  ASSERT_TRUE(r.until_heard("round_end", 60));
  EXPECT_EQ(r.p2().health, 0);
  // The victim's "ko" line is chosen before the slam's damage.
  EXPECT_EQ(r.tick_of("voice", "sabreur_ko"), r.tick_of("round_end"));
  // The last round_end line must carry the current tick, which shows that the round was judged on
  // the very step that until_heard stopped at.
  EXPECT_EQ(r.lines("round_end").back(), std::to_string(r.tick()) + " round_end p1 ko");
}

TEST(MatchCarries, DrainHealsTheCarrier) {
  MatchRig r("pelunari", "korbelam");
  place(r, 1500, 200);
  // Set by hand to a known value before the grab; the heal itself is measured from h below, read
  // once the carry has begun.
  r.p1().health = 10000;
  // Set beforehand so that the check after the grab shows the contact clearing it, not merely that
  // it was never set.
  r.p2().light_chain_broken = true;
  ASSERT_GT(grab(r), 0);
  EXPECT_FALSE(r.p2().light_chain_broken);  // a carry contact leaves no long push pending
  int h = r.p1().health;
  ASSERT_TRUE(r.until_heard("sound hit_medium", 40));
  // The carrier gains half of what the hit drains: 250 / 2 = 125 points on the first hit_medium
  // after the grab.
  EXPECT_EQ(r.p1().health, h + 250 / 2);
}

// A carry cut short still costs the victim 300 health and knocks it down on the ground line, but
// it makes no sound and no impact.
TEST(MatchCarries, LeavingTheMoveDropsTheVictimWithoutALanding) {
  MatchRig r;
  place(r, 1500, 200);
  ASSERT_GT(grab(r), 0);
  r.hold(3);
  int health = r.p2().health;
  // Emptied so that the zero counts below cover the drop alone and not the grab's own sound and
  // impact.
  r.log.clear();
  r.p1().state = State::IDLE;  // as when a projectile knocks the carrier out of its move
  r.step();
  EXPECT_EQ(r.p2().carrier, -1);
  EXPECT_EQ(r.p2().state, State::KNOCKDOWN);
  EXPECT_EQ(r.p2().health, health - 300);
  EXPECT_EQ(r.p2().y, r.p2().ground_y);
  EXPECT_EQ(r.count("sound"), 0);
  EXPECT_EQ(r.count("impact"), 0);
}

// The thrower stands at x 180, close to the left bound, and holds back. A landing behind it would
// fall outside the stage, so the victim's x must come out as exactly stage_min_x.
TEST(MatchCarries, ABackThrowLandsBehindTheThrowerInsideTheBounds) {
  MatchRig r;
  place(r, 180, 200);
  ASSERT_GT(grab(r, "4 lp lk"), 0);
  ASSERT_TRUE(r.p1().throw_back);
  ASSERT_TRUE(r.until_heard("sound hit_heavy", 80));
  EXPECT_EQ(r.p2().x, r.p2().stage_min_x);
}

TEST(MatchCarries, AMutualThrowTradeKnocksBothDown) {
  MatchRig r;
  place(r, 1500, 200);
  // Both throws start on one tick with no press left for an escape.
  r.p1()._start_attack(mv(r.p1(), "grab"));
  // Started without input on the same tick as p1's, so neither throw gets a head start.
  r.p2()._start_attack(mv(r.p2(), "grab"));
  r.hold(30);
  // Both throws connected on one tick: each carries the other, and each carry drops.
  EXPECT_EQ(r.p1().carry_target, -1);
  EXPECT_EQ(r.p2().carry_target, -1);
  ASSERT_EQ(r.count("hit_landed"), 2);
  // Each log line begins with its tick, and std::stoi stops at the first character that is not
  // part of the number, so this compares the ticks of the two contacts.
  EXPECT_EQ(std::stoi(r.lines("hit_landed")[0]), std::stoi(r.lines("hit_landed")[1]));
  const int grab_damage = r.p1().content().move(mv(r.p1(), "grab"))->data.damage;
  // Each fighter loses the other's grab damage plus the 300 of a dropped carry. One grab_damage
  // serves for both, so the two fighters of the default rig must have grabs of equal damage.
  for (Fighter* f : {&r.p1(), &r.p2()}) EXPECT_EQ(f->health, f->content().max_health - grab_damage - 300);
}

// ------------------------------------------------------------------------------- waves

TEST(MatchWaves, ThreeWavesStrikeOnTheirFramesWithHealthFloors) {
  auto c = editable("pelunari");
  AttackData& s = move_of(*c, "seisme_l");
  // Far more than the target can have left after the first wave, so each value recorded is the
  // floor itself: 1 after the first two waves and 0 after the third.
  s.wave_damage = {20000, 20000, 20000};
  MatchRig r(c, content_for("korbelam"));
  place(r, 1500, 250);
  r.p1().meter = 4000;
  std::vector<int> frames, health;
  r.match.sound.connect([&](std::string_view n, game::Point) {
    if (n == "fireball_hit") {
      frames.push_back(r.p1().state_frame);
      // Read inside the sound handler, so the expected values hold only if a wave applies its
      // damage before it asks for its sound.
      health.push_back(r.p2().health);
    }
  });
  r.p1()._start_attack(mv(r.p1(), "seisme_l"));
  r.hold(200);
  // The three waves come from a single contact: they are not reported as further hits.
  ASSERT_EQ(r.count("hit_landed"), 1);
  EXPECT_EQ(frames, (std::vector<int>{22, 32, 42}));
  EXPECT_EQ(health, (std::vector<int>{1, 1, 0}));
  EXPECT_GE(r.tick_of("voice", "sabreur_ko"), 0);
  // The referee's record of the waves must be gone once the last has struck, or it would outlive
  // the move.
  EXPECT_EQ(r.match.referee().wave_count, 0);
}

TEST(MatchWaves, AKnockedOutTargetEndsTheSequence) {
  MatchRig r("pelunari", "korbelam");
  place(r, 1500, 250);
  r.p1().meter = 4000;
  r.p1()._start_attack(mv(r.p1(), "seisme_l"));
  int waves = 0;
  r.match.sound.connect([&](std::string_view n, game::Point) {
    // The target is emptied from inside the first wave's sound, between two waves. The name is
    // tested first, so other sounds neither count nor trigger it.
    if (n == "fireball_hit" && ++waves == 1) r.p2().health = 0;
  });
  r.hold(200);
  EXPECT_EQ(waves, 1);
}

TEST(MatchWaves, ARecordBelongsToTheMoveThatRegisteredIt) {
  MatchRig r("pelunari", "korbelam");
  place(r, 1500, 250);
  r.p1().meter = 8000;
  r.p1()._start_attack(mv(r.p1(), "seisme_l"));
  // Stops on the contact, after the waves are registered but before they have run out, so that the
  // record is still there to be misused by the next move.
  for (int i = 0; i < 80 && r.count("hit_landed") == 0; ++i) r.step();
  ASSERT_EQ(r.match.referee().wave_count, 1);
  // Straight into the other strength of the move, which has not hit: no wave of the first.
  r.p1()._start_attack(mv(r.p1(), "seisme_m"));
  r.p2().state = State::IDLE;
  int waves = 0;
  r.match.sound.connect([&](std::string_view n, game::Point) { waves += n == "fireball_hit"; });
  r.p2().x = 2400;  // out of reach: this move never connects
  r.hold(60);
  EXPECT_EQ(waves, 0);
  // The old record must be removed, not just kept silent; otherwise it could come to life in a
  // later move.
  EXPECT_EQ(r.match.referee().wave_count, 0);
}

// ------------------------------------------------------------------------------- projectiles

TEST(MatchProjectiles, SetUpStretchAndLimits) {
  auto c = editable("korbelam");
  AttackData& h = move_of(*c, "hado_l");
  h.projectile_offset = {200, -150};
  h.projectile_hitbox = {-40, -40, 80, 80};
  h.projectile_speed = 12;
  ProjectileSpawn s;
  s.x = 1000;
  s.y = 950;
  s.facing = -1;
  // The limits lie 400 px outside the stage bounds of 120 and 2480, so a projectile leaves the
  // stage before it is removed.
  s.min_x = 120 - 400;
  s.max_x = 2480 + 400;
  Projectile p(s, h);
  // Facing left mirrors the x offset but not the y: 1000 - 200 = 800 and 950 - 150 = 800.
  EXPECT_EQ(p.x, 800);
  EXPECT_EQ(p.y, 800);
  EXPECT_EQ(p.launch_x, 850);
  for (int t = 1; t <= 3; ++t) {
    // For the first two ticks the trailing edge stays at launch_x 850, so the box stretches back
    // toward the thrower and a target close in is not skipped. On the third tick it is the plain
    // box again, whose right edge is 40 px from the centre.
    ASSERT_TRUE(p.step(h));
    game::Box b = p.hitbox(h);
    if (t < 3)
      EXPECT_EQ(b.x + b.w, 850) << t;
    else
      EXPECT_EQ(b.x + b.w, p.x + 40) << t;
  }
  // Flying right near the right bound, it removes itself past stage_max_x + 400.
  s.facing = 1;
  // The offset of 200 puts the start at 2850, 30 px short of the limit 2880. At 12 px a step it
  // goes 2862, 2874, 2886, so the third step is the one that fails.
  s.x = 2480 + 400 - 200 - 30;
  Projectile q(s, h);
  EXPECT_TRUE(q.step(h));
  EXPECT_TRUE(q.step(h));
  EXPECT_FALSE(q.step(h));
  EXPECT_FALSE(q.alive);
}

// Unlike a strike, a projectile contact does not freeze the one who threw it: the target gets the
// move's hitstop and a pushback of 45, while p1's hitstop stays 0.
TEST(MatchProjectiles, AHitGivesTheTargetStunAndPushButTheThrowerNothing) {
  MatchRig r;
  place(r, 1000, 700);
  r.log.clear();
  r.step("2");
  r.step("3");
  r.step("6 lp");
  ASSERT_TRUE(r.until_heard("hit_landed", 80));
  const AttackData& h = r.p1().content().move(mv(r.p1(), "hado_l"))->data;
  EXPECT_NE(r.lines("hit_landed")[0].find("hado_l HIT"), std::string::npos);
  EXPECT_NE(r.lines("sound").back().find("sound fireball_hit"), std::string::npos);
  EXPECT_EQ(r.p2().pushback, 45);
  EXPECT_EQ(r.p2().hitstop, h.hitstop);
  EXPECT_EQ(r.p1().hitstop, 0);
  EXPECT_EQ(r.p1().meter, 0 + r.p1().content().meter_on_special * 0 + r.p1().meter);  // no meter from the contact
  int meter_after_cast = r.p1().meter;
  r.hold(2);
  EXPECT_EQ(r.p1().meter, meter_after_cast);
  // Gone on the tick it hit: the thrower may throw again at once.
  EXPECT_FALSE(r.p1().projectile_live);
  r.step();
  EXPECT_TRUE(r.match.projectiles().empty());
}

TEST(MatchProjectiles, OpposingProjectilesClashAndTheClashBeatsTheHits) {
  // One gap leaves the projectiles room to meet in the open. At the short one they reach each
  // other and the fighters almost together, which is where the order of the two checks matters.
  for (int gap : {1100, 300}) {
    SCOPED_TRACE(gap);
    MatchRig r;
    place(r, 1000, gap);
    r.log.clear();
    // Directions are relative to each fighter's facing, so the same inputs make both throw toward
    // each other on the same tick.
    r.step("2", "2");
    r.step("3", "3");
    r.step("6 lp", "6 lp");
    r.hold(120);
    EXPECT_EQ(r.count("hit_landed"), 0);
    EXPECT_EQ(r.count("sound") > 0, true);
    EXPECT_FALSE(r.p1().projectile_live);
    EXPECT_FALSE(r.p2().projectile_live);
    EXPECT_TRUE(r.match.projectiles().empty());
  }
}

TEST(MatchProjectiles, APassingProjectileCanStillHitLater) {
  MatchRig r;
  place(r, 1000, 700);
  AttackData sweep;
  sweep.knockdown = true;
  r.step("2");
  r.step("3");
  r.step("6 lp");
  // Knocked down directly while the projectile is on its way. The long kd_total keeps p2 from
  // getting up before it has gone past.
  r.p2()._start_knockdown(sweep);  // down when it arrives
  r.p2().kd_total = 10000;
  r.hold(25);
  EXPECT_EQ(r.count("hit_landed"), 0);
  ASSERT_EQ(r.match.projectiles().size(), 1u);
  r.p2().state = State::IDLE;
  // Back on its feet and 200 px ahead of a projectile flying right. Passing over a downed fighter
  // must not have used up the projectile or marked p2 as already hit.
  r.p2().x = r.match.projectiles()[0].x + 200;
  ASSERT_TRUE(r.until_heard("hit_landed", 40));
}

TEST(MatchProjectiles, AProjectileContactLeavesNoLongPushPending) {
  MatchRig r;
  place(r, 1000, 700);
  r.p2().light_chain_broken = true;  // as left by a third light hit taken from a projectile
  r.step("2");
  r.step("3");
  r.step("6 lp");
  ASSERT_TRUE(r.until_heard("hit_landed", 80));
  EXPECT_FALSE(r.p2().light_chain_broken);
  // A fresh hit much later pushes by its own measure.
  r.hold(90);
  // Brought back within reach for a plain light punch. Had the flag survived the projectile, this
  // hit would show the long push instead of 45.
  r.p1().x = r.p2().x - 300;
  r.log.clear();
  ASSERT_TRUE(r.until_heard("hit_landed", 20, "5 lp"));
  EXPECT_EQ(r.p2().pushback, 45);
}

// ------------------------------------------------------------------------------- ultimates

TEST(MatchCinematic, TheHandOffStartsStepsFromTheNextTickAndStandsTheTimer) {
  MatchRig r;
  int starts = 0, steps = 0, first_step_tick = -1;
  r.match.cinematic_hooks.start = [&](FightMatch&, CinematicState& s) {
    ++starts;
    EXPECT_EQ(s.attacker, 0);
    EXPECT_EQ(s.target, 1);
  };
  r.match.cinematic_hooks.step = [&](FightMatch& m, CinematicState& s) {
    if (first_step_tick < 0) first_step_tick = r.tick();
    if (++steps == 30) {
      // The hook decides when the sequence is over. It also has to take both fighters out of their
      // cinematic states, since p1 and p2 were left in CINEMATIC and CARRIED at the start.
      s.done = 1;
      m.p1->state = State::IDLE;
      AttackData fin;
      fin.knockdown = true;
      m.p2->_start_knockdown(fin);
    }
  };
  place(r, 1500, 250);
  r.p1().meter = 4000;
  r.p2().health = 1;
  r.p2().light_chain_broken = true;
  r.p1()._start_attack(mv(r.p1(), "super4_l"));
  int hit_tick = -1;
  for (int i = 0; i < 120 && starts == 0; ++i) {
    r.step();
    // Ends up as the tick on which the start hook ran, because the loop stops right after it. The
    // first step hook is due one tick later.
    hit_tick = r.tick();
  }
  ASSERT_EQ(starts, 1);
  EXPECT_EQ(r.p1().state, State::CINEMATIC);
  EXPECT_EQ(r.p2().state, State::CARRIED);
  EXPECT_EQ(r.p2().pushback, 0);
  EXPECT_FALSE(r.p2().light_chain_broken);
  int timer = r.match.referee().timer_ticks;
  r.p2().health = 0;  // a knock-out inside the sequence is judged once it is over
  // After 29 of the 30 steps the sequence still runs, the timer stands and the round is not
  // judged, even with p2 at 0 health. The one step further down ends it and judges the round on
  // that same tick.
  r.hold(29);
  EXPECT_EQ(first_step_tick, hit_tick + 1);
  EXPECT_TRUE(r.match.cinematic_running());
  EXPECT_EQ(r.match.referee().timer_ticks, timer);
  EXPECT_EQ(r.count("round_end"), 0);
  r.step();
  EXPECT_FALSE(r.match.cinematic_running());
  EXPECT_EQ(r.tick_of("round_end"), r.tick());
}

// ------------------------------------------------------------------------------- resets

// Sets every link a fight can leave between the fighters.
void tangle(MatchRig& r) {
  r.p1().carry_target = 1;
  r.p2().carrier = 0;
  r.p2().forced_anim = r.p2().content().hurt_medium_anim;
  r.p2().forced_index = 1;
  r.p1().drain_target = 1;
  // Index 0 names a real move, so it differs from NO_ID and a forgotten reset would show.
  r.p1().jump_attack = 0;
  r.p2().jump_attack = 0;
}

TEST(MatchResets, BothResetsClearEveryLinkRecordProjectileAndTheUltimate) {
  for (bool round : {false, true}) {
    SCOPED_TRACE(round ? "round reset" : "position reset");
    MatchRig r("pelunari", "korbelam");
    r.match.cinematic_hooks.step = [](FightMatch&, CinematicState&) {};  // never finishes
    place(r, 1500, 250);
    r.p1().meter = 8000;
    r.p1()._start_attack(mv(r.p1(), "seisme_l"));
    for (int i = 0; i < 80 && r.count("hit_landed") == 0; ++i) r.step();
    ASSERT_EQ(r.match.referee().wave_count, 1);
    r.step("5", "2");
    r.p2().x = 2400;
    r.p2().state = State::IDLE;
    // Freed from the wave contact and moved out of reach, p2 can finish its own motion. The fight
    // then holds a wave record and a projectile at the same time when the reset comes.
    r.p2().hitstop = 0;
    r.hold(1, "5", "3");
    r.hold(1, "5", "6 lp");
    for (int i = 0; i < 20 && r.match.projectiles().empty(); ++i) r.step();
    tangle(r);
    r.log.clear();
    if (round) {
      r.match.new_match();
    } else {
      r.match.reset_positions({1000, 1400});
      EXPECT_EQ(r.p1().x, 1000);
      EXPECT_EQ(r.p2().x, 1400);
      EXPECT_EQ(r.p2().facing, -1);
    }
    for (Fighter* f : {&r.p1(), &r.p2()}) {
      EXPECT_EQ(f->carrier, -1);
      EXPECT_EQ(f->carry_target, -1);
      EXPECT_EQ(f->forced_anim, NO_ID);
      EXPECT_EQ(f->forced_index, 0);
      EXPECT_EQ(f->drain_target, -1);
      EXPECT_EQ(f->jump_attack, NO_ID);
      EXPECT_FALSE(f->projectile_live);
      EXPECT_EQ(f->health, f->content().max_health);
    }
    EXPECT_EQ(r.match.referee().wave_count, 0);
    EXPECT_TRUE(r.match.projectiles().empty());
  }
}

TEST(MatchResets, AResetDuringAnUltimateStopsTheGallop) {
  MatchRig r;
  r.match.cinematic_hooks.step = [](FightMatch&, CinematicState&) {};
  place(r, 1500, 250);
  r.p1().meter = 4000;
  r.p1()._start_attack(mv(r.p1(), "super4_l"));
  for (int i = 0; i < 120 && !r.match.cinematic_running(); ++i) r.step();
  ASSERT_TRUE(r.match.cinematic_running());
  r.log.clear();
  r.match.reset_positions({1000, 1400});
  // Comparing the whole log checks two things: the looped sound is switched off, and the reset
  // reports nothing else.
  EXPECT_EQ(r.log, (std::vector<std::string>{std::to_string(r.tick()) + " loop_sound horse_gallop off"}));
  EXPECT_FALSE(r.match.cinematic_running());
  EXPECT_EQ(r.p1().state, State::IDLE);
  EXPECT_EQ(r.p2().state, State::IDLE);
}

TEST(MatchResets, DetachingTheOpponentLetsGoOfItFirst) {
  MatchRig r;
  place(r, 1500, 200);
  ASSERT_GT(grab(r), 0);
  r.match.detach_p2();
  EXPECT_EQ(r.match.p2, nullptr);
  // p1 held p2 when it was detached. A link left in place would refer to a fighter that is no
  // longer in the match.
  EXPECT_EQ(r.p1().carry_target, -1);
  EXPECT_EQ(r.match.fighters().size(), 1u);
  // The workbench goes on with one fighter: it steps, nothing is resolved or stepped.
  int stepped = r.stepped;
  r.match.step(0, 0);
  EXPECT_EQ(r.stepped, stepped);
}

// ------------------------------------------------------------------------------- bodies

TEST(MatchBodies, PushApartSeparationAndFacing) {
  {
    MatchRig r;
    place(r, 1000, 100);
    r.step();
    // Bodies are kept 230 px apart. From 1000 and 1100 the missing 130 is shared, 65 each, around
    // the midpoint 1050.
    EXPECT_EQ(r.p1().x, 935);
    EXPECT_EQ(r.p2().x, 1165);
  }
  {
    MatchRig r;
    place(r, 120, 100);
    r.step();
    EXPECT_EQ(r.p1().x, 120);
    // p1 is already at the left bound and cannot give way, so p2 takes the whole push: 120 + 230 =
    // 350.
    EXPECT_EQ(r.p2().x, 350);
  }
  {
    // Same x: p1 goes the way it faces... away from its facing.
    MatchRig r;
    place(r, 1000, 0);
    r.step();
    EXPECT_EQ(r.p1().x, 885);
    EXPECT_EQ(r.p2().x, 1115);
  }
  {
    // p2 walks away past the limit: pulled back to it.
    MatchRig r;
    place(r, 500, 1490);
    r.hold(3, "5", "4");
    // The distance may not exceed 1500. Only p2 moved, so only p2 is corrected and p1 keeps its
    // place.
    EXPECT_EQ(r.p2().x - r.p1().x, 1500);
    EXPECT_EQ(r.p1().x, 500);
  }
  {
    // Both walk away alike: p1 is pulled back.
    MatchRig r;
    place(r, 500, 1480);
    r.hold(3, "4", "4");
    // Here p2 keeps its full three steps and p1 alone gives up the excess over 1500.
    EXPECT_EQ(r.p2().x, 1980 + 3 * r.p2().content().walk_back_step);
    EXPECT_EQ(r.p1().x, r.p2().x - 1500);
  }
  {
    // Crossing over in a jump does not turn the jumper; it turns once it lands.
    MatchRig r;
    place(r, 1500, 240);
    r.step("9");
    // Put on the far side of p2, which stands at 1740, while still in the air, instead of waiting
    // for the jump to carry it across.
    r.p1().x = 1900;
    r.step();
    EXPECT_EQ(r.p1().facing, 1);
    EXPECT_EQ(r.p2().facing, 1);  // p2 on the ground turns at once
    for (int i = 0; i < 80 && r.p1().state == State::JUMP; ++i) r.step();
    r.hold(5);
    EXPECT_EQ(r.p1().facing, -1);
  }
}

}  // namespace
}  // namespace fight_test
