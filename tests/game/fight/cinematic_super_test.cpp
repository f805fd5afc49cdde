// The scripted ultimates from real fights: the super is input as a motion, connects, and the
// script's impacts and sounds are checked against their fight ticks counted from the first step.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "game/fight/sim/cinematic_super.h"
#include "tests/game/fight/match_rig.h"

namespace fight_test {
namespace {

using game::fight::CinematicSuper;
using game::fight::install_cinematics;

// A fight where p1 stands `gap` px left of p2, with four bars, on stage bounds [lo, hi].
struct UltRig {
  explicit UltRig(const std::string& k1 = "korbelam", const std::string& k2 = "korbelam")
      : UltRig(content_for(k1), content_for(k2)) {}
  UltRig(MatchRig::Content c1, MatchRig::Content c2) : r(c1, c2) { install_cinematics(r.match); }

  void place(int x1, int gap, int lo = 120, int hi = 2480) {
    r.to_fight();
    for (Fighter* f : {&r.p1(), &r.p2()}) {
      f->stage_min_x = lo;
      f->stage_max_x = hi;
    }
    r.p1().x = x1;
    r.p2().x = x1 + gap;
    r.p1().meter = r.p1().content().max_meter;
  }
  // Inputs the four-bar motion with light punch; returns the connecting tick (-1 when none).
  int connect(const std::string& button = "lp") {
    for (const char* d : {"2", "3", "6", "2", "1", "4"}) r.step(d);
    r.step("4 " + button);
    for (int i = 0; i < 120; ++i) {
      if (r.match.cinematic_running()) return r.tick();
      r.step();
    }
    return -1;
  }
  // Runs until the sequence is over (at most `limit` ticks).
  void finish(int limit = 900) {
    for (int i = 0; i < limit && r.match.cinematic_running(); ++i) r.step();
  }
  // The script's impacts, sounds and loops as "<tick from the first step> <signal> <what>",
  // from the first step through the tick the sequence ended.
  std::vector<std::string> timeline(int connect_tick, int end_tick) const {
    std::vector<std::string> out;
    for (const auto& l : r.log) {
      std::istringstream in(l);
      int t = 0;
      std::string sig, a, b, c;
      in >> t >> sig >> a >> b >> c;
      if (t <= connect_tick || t > end_tick) continue;
      std::string rel = std::to_string(t - connect_tick - 1);
      if (sig == "impact") out.push_back(rel + " impact " + b);
      else if (sig == "sound") out.push_back(rel + " sound " + a);
      else if (sig == "loop_sound") out.push_back(rel + " loop_sound " + a + " " + b);
    }
    return out;
  }

  MatchRig r;
};

std::vector<std::string> blow(int t, int power, const std::string& sound) {
  return {std::to_string(t) + " impact " + std::to_string(power), std::to_string(t) + " sound " + sound};
}

// The default script up to the charge: five ground blows, three rise blows, the mount's sounds.
std::vector<std::string> default_until_charge() {
  std::vector<std::string> e;
  auto add = [&](std::vector<std::string> v) { e.insert(e.end(), v.begin(), v.end()); };
  add(blow(5, 2, "hit_medium"));
  add(blow(26, 2, "hit_medium"));
  add(blow(46, 2, "sword_hit"));
  add(blow(68, 3, "sword_hit_heavy"));
  add(blow(95, 3, "sword_hit_heavy"));
  for (int t : {119, 133, 147}) add(blow(t, 3, "sword_hit_heavy"));
  e.push_back("162 sound horse_neigh");
  e.push_back("162 loop_sound horse_gallop on");
  return e;
}

TEST(CinematicDefault, GoldenTimelinePinnedAndFreeCharge) {
  struct Case {
    const char* name;
    int x1, hi;
    int charge_blows;
    int slam_tick;
  };
  // Near the bound the slam comes at the earliest charge tick 30; with no bound in reach at 160.
  for (const Case& c : {Case{"pinned", 1500, 2480, 3, 225}, Case{"free", 1000, 100000, 17, 425}}) {
    SCOPED_TRACE(c.name);
    UltRig u;
    u.place(c.x1, 250, 120, c.hi);
    int hit = u.connect();
    ASSERT_GE(hit, 0);
    int health = u.r.p2().health;
    u.finish();
    ASSERT_FALSE(u.r.match.cinematic_running());
    std::vector<std::string> want = default_until_charge();
    for (int k = 0; k < c.charge_blows; ++k) {
      auto b = blow(189 + 14 * k, 2, "hit_heavy");
      want.insert(want.end(), b.begin(), b.end());
    }
    std::string s = std::to_string(c.slam_tick);
    want.insert(want.end(), {s + " impact 3", s + " loop_sound horse_gallop off", s + " sound super_slam"});
    EXPECT_EQ(u.timeline(hit, u.r.tick()), want);
    EXPECT_EQ(u.r.tick(), hit + 1 + c.slam_tick);
    EXPECT_EQ(health - u.r.p2().health, 1700 + 750 + 150 * c.charge_blows + 1400);
    EXPECT_EQ(u.r.p1().state, State::IDLE);
    EXPECT_EQ(u.r.p2().state, State::KNOCKDOWN);
    EXPECT_EQ(u.r.p1().hitstop, 16);
    EXPECT_EQ(u.r.p2().forced_anim, game::fight::NO_ID);
    EXPECT_EQ(u.r.p2().y, u.r.p2().ground_y);
    if (c.hi < 10000) {
      // The target held exactly the horse's reach ahead at the bound, the attacker giving way.
      EXPECT_EQ(u.r.p2().x, c.hi);
      EXPECT_EQ(u.r.p1().x, c.hi - CinematicSuper::HORSE_OFFSET.x);
    }
  }
}

TEST(CinematicDefault, BlowsStopAtOneAndTheSlamKnocksOut) {
  UltRig u;
  u.place(1500, 250);
  int hit = u.connect();
  ASSERT_GE(hit, 0);
  u.r.p2().health = 0;  // as if the connecting hit had emptied it
  std::vector<int> at_blows;
  u.r.match.impact.connect([&](Point, int, bool, int) { at_blows.push_back(u.r.p2().health); });
  u.finish();
  ASSERT_GE(at_blows.size(), 9u);
  at_blows.pop_back();  // the slam's
  EXPECT_EQ(at_blows, std::vector<int>(at_blows.size(), 1));
  EXPECT_EQ(u.r.p2().health, 0);
  EXPECT_EQ(u.r.tick_of("round_end"), u.r.tick());
}

TEST(CinematicDefault, ImpactsSitSixtyPixelsTowardTheAttackerAndTwiceTheLiftHigh) {
  UltRig u;
  u.place(1500, 250);
  int hit = u.connect();
  ASSERT_GE(hit, 0);
  std::vector<std::pair<Point, Point>> seen;  // impact, target feet
  u.r.match.impact.connect([&](Point at, int, bool, int) { seen.push_back({at, {u.r.p2().x, u.r.p2().y}}); });
  u.finish();
  ASSERT_GE(seen.size(), 8u);
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) {  // the slam has its own point
    auto [at, feet] = seen[i];
    int h = u.r.p2().ground_y - feet.y;
    EXPECT_EQ(at.x, feet.x - 60 * u.r.p1().facing);
    EXPECT_EQ(at.y, u.r.p2().ground_y - 220 - 2 * h);
  }
  EXPECT_GT(u.r.p2().ground_y - seen[5].second.y, 0);  // a rise blow is lifted
}

TEST(CinematicDefault, AResetDuringTheChargeStopsTheGallopAndDropsTheSequence) {
  for (bool round : {false, true}) {
    SCOPED_TRACE(round ? "round" : "position");
    UltRig u;
    u.place(1000, 250, 120, 100000);
    ASSERT_GE(u.connect(), 0);
    ASSERT_TRUE(u.r.until_heard("horse_gallop on", 300));
    u.r.hold(20);
    u.r.log.clear();
    if (round)
      u.r.match.new_match();
    else
      u.r.match.reset_positions({1000, 1400});
    EXPECT_EQ(u.r.tick_of("loop_sound", "horse_gallop off"), u.r.tick());
    EXPECT_FALSE(u.r.match.cinematic_running());
    u.r.hold(5);
    EXPECT_EQ(u.r.count("impact"), 0);
  }
}

TEST(CinematicDefault, AMissingMoveSlotSkipsItsStepsAndStillFinishes) {
  auto c = editable("korbelam");
  Fighter probe(content_for("korbelam"), 0, 0, 950);
  int cmp = probe.move_for(game::fight::input::MP, true);
  ASSERT_NE(cmp, game::fight::NO_ID);
  std::erase(c->moves, cmp);
  UltRig u(c, content_for("korbelam"));
  u.place(1500, 250);
  int hit = u.connect();
  ASSERT_GE(hit, 0);
  u.finish();
  ASSERT_FALSE(u.r.match.cinematic_running());
  auto tl = u.timeline(hit, u.r.tick());
  // Steps 4 and 5 last one tick each with no blow: the rise starts at 63 instead of 115.
  std::vector<std::string> head = {"5 impact 2",  "5 sound hit_medium",     "26 impact 2",
                                   "26 sound hit_medium", "46 impact 2", "46 sound sword_hit",
                                   "67 impact 3", "67 sound sword_hit_heavy"};
  ASSERT_GE(tl.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(tl.begin(), tl.begin() + static_cast<long>(head.size())), head);
  EXPECT_EQ(tl.back(), std::to_string(u.r.tick() - hit - 1) + " sound super_slam");
  EXPECT_EQ(u.r.p2().state, State::KNOCKDOWN);
}

TEST(CinematicCurves, TheIntegerHeightsAreTheRoundedFormula) {
  for (int t = 0; t < CinematicSuper::RISE_TICKS; ++t)
    EXPECT_EQ(CinematicSuper::RISE_CURVE[static_cast<std::size_t>(t)],
              std::lround(380.0 * std::sin(std::numbers::pi / 2 * (t + 1) / CinematicSuper::RISE_TICKS)))
        << t;
  for (int t = 0; t < CinematicSuper::MOUNT_TICKS; ++t)
    EXPECT_EQ(CinematicSuper::MOUNT_CURVE[static_cast<std::size_t>(t)],
              std::lround(380.0 * std::cos(std::numbers::pi / 2 * (t + 1) / CinematicSuper::MOUNT_TICKS)))
        << t;
  EXPECT_EQ(CinematicSuper::RISE_CURVE.back(), CinematicSuper::RISE_HEIGHT);
  EXPECT_EQ(CinematicSuper::MOUNT_CURVE.back(), 0);
}

}  // namespace
}  // namespace fight_test
