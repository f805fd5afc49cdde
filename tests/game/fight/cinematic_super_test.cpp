// The scripted ultimates from real fights: the super is input as a motion, connects, and the
// script's impacts and sounds are checked against their fight ticks counted from the first step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <numeric>
#include <sstream>

#include "game/fight/sim/cinematic_super.h"
#include "game/fight/sim/trig.h"
#include "tests/game/fight/match_rig.h"

namespace fight_test {
namespace {

using game::fight::CinematicSuper;
using game::fight::install_cinematics;

// A fight where p1 stands `gap` px left of p2, with four bars, on stage bounds [lo, hi].
struct UltRig {
  explicit UltRig(const std::string& k1 = "korbelam", const std::string& k2 = "korbelam")
      : UltRig(content_for(k1), content_for(k2)) {}
  // Installing the scripts in the constructor both forms end in means no rig can run a super
  // without them.
  UltRig(MatchRig::Content c1, MatchRig::Content c2) : r(c1, c2) { install_cinematics(r.match); }

  void place(int x1, int gap, int lo = 120, int hi = 2480) {
    // The match is first brought to the fight. The bounds, positions and meter are then set on
    // fighters that are already able to act.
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
  int connect(const std::string& motion = "236214") {
    // One direction per tick, with the last one kept back so that it shares its tick with the
    // button: "236214" is fed as 2, 3, 6, 2, 1 and then "4 lp".
    for (std::size_t i = 0; i + 1 < motion.size(); ++i) r.step(std::string(1, motion[i]));
    r.step(std::string(1, motion.back()) + " lp");
    for (int i = 0; i < 120; ++i) {
      // Tested before stepping, so the value returned is the tick on which the sequence was first
      // seen running. The timelines are counted from it.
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
      // The connecting tick is left out, so the impact of the hit that started the super is not
      // taken for one of the script's. The last tick is kept because the slam falls on it.
      if (t <= connect_tick || t > end_tick) continue;
      // The first step runs on the tick after the connection and must read 0. With a connection at
      // tick 100, an event at 106 becomes 5.
      std::string rel = std::to_string(t - connect_tick - 1);
      // The power is the second word after the signal name, while a sound's name is the first.
      // Words a line does not have stay empty.
      if (sig == "impact") out.push_back(rel + " impact " + b);
      else if (sig == "sound") out.push_back(rel + " sound " + a);
      else if (sig == "loop_sound") out.push_back(rel + " loop_sound " + a + " " + b);
    }
    return out;
  }

  MatchRig r;
};

std::vector<std::string> blow(int t, int power, const std::string& sound) {
  // Impact before sound, as in the log. The timelines are compared entry by entry, so the order
  // within a tick counts too.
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
    // Names the case in any failure of the block, since both share the same checks.
    SCOPED_TRACE(c.name);
    UltRig u;
    u.place(c.x1, 250, 120, c.hi);
    int hit = u.connect();
    ASSERT_GE(hit, 0);
    // Read after the connection, so the damage counted below is the script's alone, without the
    // hit that started it.
    int health = u.r.p2().health;
    u.finish();
    ASSERT_FALSE(u.r.match.cinematic_running());
    std::vector<std::string> want = default_until_charge();
    // Charge blows come every 14 fight ticks from 189. Pinned, three of them fall at 189, 203 and
    // 217 before the slam at 225. Free, the seventeenth falls at 413 before the slam at 425. The
    // slam comes 130 charge ticks later in the free case, and the other 70 are the 14 extra blows
    // at 5 ticks of pause each.
    for (int k = 0; k < c.charge_blows; ++k) {
      auto b = blow(189 + 14 * k, 2, "hit_heavy");
      want.insert(want.end(), b.begin(), b.end());
    }
    std::string s = std::to_string(c.slam_tick);
    want.insert(want.end(), {s + " impact 3", s + " loop_sound horse_gallop off", s + " sound super_slam"});
    EXPECT_EQ(u.timeline(hit, u.r.tick()), want);
    // The sequence ends on the slam's own tick. The extra 1 is the same offset that timeline takes
    // off.
    EXPECT_EQ(u.r.tick(), hit + 1 + c.slam_tick);
    // Only the charge part depends on the bound: three blows make 4300 in all and seventeen make
    // 6400.
    EXPECT_EQ(health - u.r.p2().health, 1700 + 750 + 150 * c.charge_blows + 1400);
    EXPECT_EQ(u.r.p1().state, State::IDLE);
    EXPECT_EQ(u.r.p2().state, State::KNOCKDOWN);
    EXPECT_EQ(u.r.p1().hitstop, 16);
    // The script takes over the target's animation, so it has to let go of it at the end or the
    // knockdown would not show.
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
  // The impact signal comes after the damage has been applied, so this records what each blow has
  // left.
  u.r.match.impact.connect([&](Point, int, bool, int) { at_blows.push_back(u.r.p2().health); });
  u.finish();
  // Five ground blows, three rise blows and the slam at the least. This also makes the removal of
  // the last entry valid.
  ASSERT_GE(at_blows.size(), 9u);
  at_blows.pop_back();  // the slam's
  // The target started from 0, so a row of ones shows that the blows hold health at 1 and do not
  // merely stop lowering it. The knockout is kept for the slam.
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
  // The target's position is copied at the moment of the signal, because it moves on with the
  // following ticks.
  u.r.match.impact.connect([&](Point at, int, bool, int) { seen.push_back({at, {u.r.p2().x, u.r.p2().y}}); });
  u.finish();
  ASSERT_GE(seen.size(), 8u);
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) {  // the slam has its own point
    auto [at, feet] = seen[i];
    int h = u.r.p2().ground_y - feet.y;
    // Facing is 1 or -1, so the offset points back to the attacker on either side: facing right,
    // the impact is 60 px left of the feet.
    EXPECT_EQ(at.x, feet.x - 60 * u.r.p1().facing);
    // A target 40 px off the ground has its impact 220 + 80 = 300 px above the ground. On the
    // ground it is 220.
    EXPECT_EQ(at.y, u.r.p2().ground_y - 220 - 2 * h);
  }
  // Index 5 is the first blow after the five on the ground. Without this check the height rule
  // could pass on targets that were never lifted.
  EXPECT_GT(u.r.p2().ground_y - seen[5].second.y, 0);  // a rise blow is lifted
}

TEST(CinematicDefault, AResetDuringTheChargeStopsTheGallopAndDropsTheSequence) {
  for (bool round : {false, true}) {
    SCOPED_TRACE(round ? "round" : "position");
    UltRig u;
    // The far bound keeps the charge from ending early against the edge.
    u.place(1000, 250, 120, 100000);
    ASSERT_GE(u.connect(), 0);
    ASSERT_TRUE(u.r.until_heard("horse_gallop on", 300));
    u.r.hold(20);
    // Cleared so that the events searched for below can only come from the reset itself.
    u.r.log.clear();
    if (round)
      u.r.match.new_match();
    else
      u.r.match.reset_positions({1000, 1400});
    // The loop is stopped on the very tick of the reset. Nothing else would end it, since the slam
    // that normally does so is no longer going to come.
    EXPECT_EQ(u.r.tick_of("loop_sound", "horse_gallop off"), u.r.tick());
    EXPECT_FALSE(u.r.match.cinematic_running());
    u.r.hold(5);
    EXPECT_EQ(u.r.count("impact"), 0);
  }
}

TEST(CinematicDefault, AMissingMoveSlotSkipsItsStepsAndStillFinishes) {
  auto c = editable("korbelam");
  // A throwaway fighter is asked which move the slot gives, so the test follows the character's
  // data and needs no fixed id.
  Fighter probe(content_for("korbelam"), 0, 0, 950);
  int cmp = probe.move_for(game::fight::input::MP, true);
  // Without a move in the slot there would be nothing to remove, and the test would run the
  // ordinary script.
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
  // Fatal, because the range built on the next line would run past the end of a shorter timeline.
  ASSERT_GE(tl.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(tl.begin(), tl.begin() + static_cast<long>(head.size())), head);
  EXPECT_EQ(tl.back(), std::to_string(u.r.tick() - hit - 1) + " sound super_slam");
  EXPECT_EQ(u.r.p2().state, State::KNOCKDOWN);
}

TEST(CinematicCurves, TheIntegerHeightsAreTheRoundedFormula) {
  // The formula uses t + 1, so the first tick is already off the ground and the last one reaches
  // the full quarter turn, where the sine is 1 and the height exactly 380.
  for (int t = 0; t < CinematicSuper::RISE_TICKS; ++t)
    EXPECT_EQ(CinematicSuper::RISE_CURVE[static_cast<std::size_t>(t)],
              std::lround(380.0 * std::sin(std::numbers::pi / 2 * (t + 1) / CinematicSuper::RISE_TICKS)))
        << t;
  // The cosine mirrors the rise: the first tick is already below 380 and the last one is back at
  // 0, so the mount ends on the ground with no jump.
  for (int t = 0; t < CinematicSuper::MOUNT_TICKS; ++t)
    EXPECT_EQ(CinematicSuper::MOUNT_CURVE[static_cast<std::size_t>(t)],
              std::lround(380.0 * std::cos(std::numbers::pi / 2 * (t + 1) / CinematicSuper::MOUNT_TICKS)))
        << t;
  EXPECT_EQ(CinematicSuper::RISE_CURVE.back(), CinematicSuper::RISE_HEIGHT);
  EXPECT_EQ(CinematicSuper::MOUNT_CURVE.back(), 0);
}

// ------------------------------------------------------------------------------- character scripts

// Fight ticks of blows given at script ticks (counted through the steps) with their pauses: each
// pause delays everything after it.
std::vector<int> fight_ticks(const std::vector<std::pair<int, int>>& blows) {
  std::vector<int> out;
  int delay = 0;
  for (auto [t, pause] : blows) {
    // The blow is stored before its own pause is added, since a pause holds back only what
    // follows. Script ticks 11, 17, 29 and 48 with pauses of 7 become 11, 24, 43 and 69.
    out.push_back(t + delay);
    delay += pause;
  }
  return out;
}

std::vector<int> impact_ticks(const std::vector<std::string>& timeline) {
  std::vector<int> out;
  for (const auto& l : timeline)
    if (l.find(" impact ") != std::string::npos) out.push_back(std::stoi(l));
  return out;
}

int start_of(const std::vector<int>& ticks, int pose) {
  int s = 0;
  // The sum of the poses before the one asked for. With ticks 4, 6 and 5, pose 2 starts at 10. A
  // pose past the end gives the whole length, 15.
  for (int i = 0; i < pose && i < static_cast<int>(ticks.size()); ++i) s += ticks[static_cast<std::size_t>(i)];
  return s;
}

const std::vector<int>& anim_ticks(const Fighter& f, std::string_view path) {
  // The reference points into the fighter's content, so it is good for as long as that content is.
  for (const auto& a : f.content().anims)
    if (a.record.path == path) return a.pose_ticks;
  // The empty list is static because the function returns a reference. A missing animation is thus
  // reported as a failure while the caller still gets a valid list.
  static const std::vector<int> none;
  ADD_FAILURE() << "no animation " << path;
  return none;
}

TEST(CinematicScripts, SorcererKingTimelineDamageAndHeal) {
  UltRig u("pelunari", "korbelam");
  u.place(1200, 250);
  int hit = u.connect();
  ASSERT_GE(hit, 0);
  // Far more health than the script can take, so neither the floor at 1 nor a knockout cuts the
  // total short.
  u.r.p2().health = 50000;
  // Room for the heal: at full health the gain of 375 would be lost.
  u.r.p1().health = u.r.p1().content().max_health - 1000;
  int before = u.r.p1().health;
  u.finish();
  ASSERT_FALSE(u.r.match.cinematic_running());
  auto tl = u.timeline(hit, u.r.tick());
  EXPECT_EQ(impact_ticks(tl), (std::vector<int>{4, 22, 40, 58, 78, 102, 116, 130, 144, 158, 194, 209, 224, 239,
                                                 254, 269, 283}));
  EXPECT_EQ(tl.back(), "283 sound super_slam");
  EXPECT_EQ(50000 - u.r.p2().health, 4600);
  EXPECT_EQ(u.r.p1().health - before, 375);
  EXPECT_EQ(u.r.p2().state, State::KNOCKDOWN);
  EXPECT_EQ(u.r.p2().kd_height, 376);  // falls from the earthquake's lift
  EXPECT_EQ(u.r.p1().hitstop, 12);
  EXPECT_EQ(u.r.p1().drain_target, -1);
}

TEST(CinematicScripts, SorcererKingHealStopsAtFullHealthAndItsSlamKnocksOut) {
  UltRig u("pelunari", "korbelam");
  u.place(1200, 250);
  ASSERT_GE(u.connect(), 0);
  // Both values are set after the connection. Player 1 has nothing left to regain, and the
  // target's 1000 are well under the script's 4600, so the blows bring it to the floor and the
  // slam finishes it.
  u.r.p1().health = u.r.p1().content().max_health;
  u.r.p2().health = 1000;
  u.finish();
  EXPECT_EQ(u.r.p1().health, u.r.p1().content().max_health);
  EXPECT_EQ(u.r.p2().health, 0);
}

TEST(CinematicScripts, SharkKingBlowsOpenTheirPosesAndTheUppercutLands) {
  UltRig u("dulvaran", "korbelam");
  u.place(1200, 250);
  int hit = u.connect();
  ASSERT_GE(hit, 0);
  u.r.p2().health = 50000;
  // The expected ticks are worked out from the character's own pose lengths, so changing those
  // lengths does not break the test as long as the blows still open the same poses.
  const auto& F = anim_ticks(u.r.p1(), CinematicSuper::DUL_FURY);
  const auto& U = anim_ticks(u.r.p1(), CinematicSuper::DUL_UPPERCUT);
  // The uppercut takes over where pose 19 of the first animation would start.
  int up0 = start_of(F, 19);
  // The uppercut is entered at its pose 3, so the time of its first three poses is taken off and
  // Up(3) is exactly up0.
  auto Up = [&](int p) { return up0 + start_of(U, p) - start_of(U, 3); };
  std::vector<std::pair<int, int>> blows = {{start_of(F, 7), 5},  {start_of(F, 9), 5},  {start_of(F, 11), 5},
                                            {start_of(F, 15), 7}, {start_of(F, 17), 7}, {start_of(F, 18), 7},
                                            {Up(3), 7},           {Up(4), 7},           {Up(5), 7},
                                            {Up(6), 7},           {Up(7), 7}};
  int highest = 0, landed_at = -1;
  u.r.match.stepped.connect([&] {
    // The handler also runs on the tick that ends the sequence. The attacker's position then no
    // longer belongs to the script.
    if (!u.r.match.cinematic_running()) return;
    int h = u.r.p1().ground_y - u.r.p1().y;
    highest = std::max(highest, h);
    // Only the first sighting of pose 10 or later is kept, which shows that the attacker is
    // already down when that pose starts.
    if (u.r.p1().forced_index >= 10 && landed_at < 0) landed_at = h;
  });
  u.finish();
  ASSERT_FALSE(u.r.match.cinematic_running());
  auto tl = u.timeline(hit, u.r.tick());
  std::vector<int> want = fight_ticks(blows);
  want.push_back(u.r.tick() - hit - 1);  // the standard finish's impact
  EXPECT_EQ(impact_ticks(tl), want);
  EXPECT_EQ(50000 - u.r.p2().health, 5600);
  EXPECT_GT(highest, 500);
  EXPECT_LE(highest, CinematicSuper::DUL_UP_HEIGHT);
  EXPECT_EQ(landed_at, 0);
  EXPECT_EQ(u.r.p1().hitstop, 14);
  EXPECT_EQ(u.r.p2().state, State::KNOCKDOWN);
}

TEST(CinematicScripts, RiderPrincessAscensionAndCavalcade) {
  UltRig u("samilore", "korbelam");
  u.place(800, 250, 120, 100000);
  int hit = u.connect("214236");
  ASSERT_GE(hit, 0);
  u.r.p2().health = 50000;
  int top_a = 0, top_d = 0;
  std::vector<std::pair<int, int>> slide;  // script tick, target gap
  // Heights and gaps are sampled after every tick and sorted by the step the script is in, since
  // the final state alone would not show them.
  u.r.match.stepped.connect([&] {
    if (!u.r.match.cinematic_running()) return;
    const auto& c = u.r.match.cinematic();
    if (c.phase == 5) {
      top_a = std::max(top_a, u.r.p1().ground_y - u.r.p1().y);
      top_d = std::max(top_d, u.r.p2().ground_y - u.r.p2().y);
    }
    // In this step the target shows its knockdown only once it has been thrown off, so the samples
    // cover the slide alone.
    if (c.phase == 8 && u.r.p2().forced_anim == u.r.p2().content().knockdown_anim)
      slide.push_back({c.t, u.r.p2().x - u.r.p1().x});
  });
  u.finish();
  ASSERT_FALSE(u.r.match.cinematic_running());
  EXPECT_GT(top_a, 250);
  EXPECT_LE(top_a, 300);
  EXPECT_EQ(top_d, 2 * top_a);  // the target rises twice as high
  const auto& cav = anim_ticks(u.r.p1(), CinematicSuper::SAM_CAVALCADE);
  // One blow as pose 3 starts and one every 6 ticks until pose 11. A span of 30 ticks gives 29 / 6
  // + 1 = 5, at 0, 6, 12, 18 and 24; the - 1 keeps out a blow falling right on the end.
  int charge_blows = (start_of(cav, 11) - 1 - start_of(cav, 3)) / 6 + 1;
  EXPECT_EQ(50000 - u.r.p2().health, 1000 + 1400 + 100 * charge_blows + 1300);
  // The loop below compares samples with the first one, so a single sample would prove nothing.
  ASSERT_GE(slide.size(), 3u);
  // Measured against script ticks, not fight ticks, so a pause that freezes both would not upset
  // the 10 px a tick.
  for (auto [t, gap] : slide) EXPECT_EQ(gap - slide.front().second, 10 * (t - slide.front().first)) << t;
  EXPECT_EQ(slide.front().second, CinematicSuper::SAM_GAP);
  EXPECT_EQ(u.r.p2().state, State::KNOCKDOWN);
}

TEST(CinematicScripts, LionKingAssaultRecoilAndBaobab) {
  UltRig u("marekoba", "korbelam");
  u.place(800, 250, 120, 100000);
  int hit = u.connect("214236");
  ASSERT_GE(hit, 0);
  u.r.p2().health = 50000;
  int assault_start = -1, baobab_start = -1;
  std::map<int, std::pair<int, int>> baobab;  // script tick: target gap, recoil
  u.r.match.stepped.connect([&] {
    if (!u.r.match.cinematic_running()) return;
    const auto& c = u.r.match.cinematic();
    int next_tick = u.r.tick() - hit;  // a step's first tick follows the tick that entered it
    if (c.phase == 2 && assault_start < 0) assault_start = next_tick;
    if (c.phase == 3 && baobab_start < 0) baobab_start = next_tick;
    // The script's counter has already moved on when the signal arrives, so the positions just
    // seen belong to the tick before it.
    if (c.phase == 3 && c.t > 0) baobab[c.t - 1] = {(u.r.p2().x - u.r.p1().x) * u.r.p1().facing, c.recoil};
  });
  u.finish();
  ASSERT_FALSE(u.r.match.cinematic_running());
  auto ticks = impact_ticks(u.timeline(hit, u.r.tick()));
  std::vector<int> assault;
  for (int t : ticks)
    if (t >= assault_start && t < baobab_start) assault.push_back(t - assault_start);
  // With the pauses added these fall at 11, 24, 43 and 69.
  EXPECT_EQ(assault, fight_ticks({{11, 7}, {17, 7}, {29, 7}, {48, 14}}));
  EXPECT_EQ(baobab_start - assault_start, 99);
  EXPECT_EQ(50000 - u.r.p2().health, 500 + 1200 + 1500 + 1400);
  // After the first baobab blow the target stands 63 further, then 7 less each script tick.
  int blow = -1;
  for (auto& [t, v] : baobab)
    if (v.second == CinematicSuper::MAR_RECOIL) {
      blow = t;
      break;
    }
  ASSERT_GE(blow, 0);
  // The gap is 63 over the normal one at k = 1 and exactly the normal one at k = 10. A tick that
  // was not recorded reads as 0 and fails the comparison.
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(baobab[blow + k].first, CinematicSuper::MAR_GAP + 70 - 7 * k) << k;
  EXPECT_EQ(u.r.p2().state, State::KNOCKDOWN);
  EXPECT_EQ(u.r.p2().y, u.r.p2().ground_y);
  // The target is already on the ground, so its knockdown starts at the last airborne frame and
  // not with a fall from a height.
  EXPECT_EQ(u.r.p2().state_frame, u.r.p2().content().fall_air - 1);
}

TEST(CinematicScripts, TheStandardFinishKnocksOutAtOneOnly) {
  for (int left : {1, 2}) {
    SCOPED_TRACE(left);
    UltRig u("dulvaran", "korbelam");
    u.place(1200, 250);
    ASSERT_GE(u.connect(), 0);
    u.r.p2().health = 1;
    while (u.r.match.cinematic_running()) {
      u.r.step();
      // Health is put back after every tick, so the finish meets exactly this value whatever the
      // blows before it did. The tick that ends the sequence is left alone, as its result is what
      // gets checked.
      if (u.r.match.cinematic_running()) u.r.p2().health = left;
    }
    // At 1 the finish takes the last point. At 2 the target keeps both, so the finish knocks out
    // but deals no damage of its own.
    EXPECT_EQ(u.r.p2().health, left - 1 == 0 ? 0 : left);
  }
}

TEST(CinematicScripts, MissingScriptContentSkipsStepsAndStillFinishes) {
  struct Case {
    const char* key;
    const char* motion;
    std::string anim;  // removed from the attacker's table by renaming it
  };
  for (const Case& c : {Case{"pelunari", "236214", std::string(CinematicSuper::PEL_SEISME_ANIM)},
                        Case{"dulvaran", "236214", std::string(CinematicSuper::DUL_FURY)},
                        Case{"samilore", "214236", std::string(CinematicSuper::SAM_CAVALCADE)},
                        Case{"marekoba", "214236", std::string(CinematicSuper::MAR_BAOBAB[2])}}) {
    SCOPED_TRACE(c.key);
    auto content = editable(c.key);
    // Renaming makes the search by path fail while the other animations keep their ids. Removing
    // the entry would shift the ones after it.
    for (auto& a : content->anims)
      if (a.record.path == c.anim) a.record.path += "_absent";
    UltRig u(content, content_for("korbelam"));
    u.place(1200, 250);
    ASSERT_GE(u.connect(c.motion), 0);
    u.finish();
    EXPECT_FALSE(u.r.match.cinematic_running());
    EXPECT_EQ(u.r.p1().state, State::IDLE);
    EXPECT_EQ(u.r.p2().state, State::KNOCKDOWN);
  }
}

// Rider princess's first two steps borrow "mk" (250 damage, so the step runs at v = 4 half-ticks).
TEST(CinematicScripts, AMoveStepDealsItsBlowOnlyWhenItFallsBeforeTheStepEnds) {
  struct Case {
    const char* name;
    int startup;  // -1 keeps the authored one
    bool no_ticks;
    bool blow;
  };
  // The length of the move in its own ticks. A startup equal to it puts the blow exactly on the
  // end of the step, the first value that must not land.
  const int sum = [] {
    auto s = content_for("samilore");
    const auto& t = s->move(s->move_id_of("assets/characters/samilore/mk"))->data.pose_ticks;
    return std::accumulate(t.begin(), t.end(), 0);
  }();
  for (const Case& c : {Case{"authored", -1, false, true}, Case{"startup 0", 0, false, true},
                        Case{"blow at the end", sum, false, false}, Case{"blow past the end", 2 * sum, false, false},
                        Case{"no ticks, startup 0", 0, true, false}}) {
    SCOPED_TRACE(c.name);
    auto content = editable("samilore");
    auto& data = content->move_table[static_cast<std::size_t>(content->move_id_of("assets/characters/samilore/mk"))].data;
    if (c.startup >= 0) data.startup = c.startup;
    // With every pose at 0 the step has no length. Even a blow at tick 0 is then not before its
    // end.
    if (c.no_ticks) std::fill(data.pose_ticks.begin(), data.pose_ticks.end(), 0);
    // The startup in half-ticks divided by the 4 that pass each tick, rounded up: a startup of 5
    // gives (10 + 3) / 4 = 3.
    int B = (2 * std::max(data.startup, 0) + 3) / 4;
    UltRig u(content, content_for("korbelam"));
    u.place(800, 250, 120, 100000);
    ASSERT_GE(u.connect("214236"), 0);
    u.r.p2().health = 50000;
    std::vector<std::pair<int, int>> blows;  // phase, script tick
    u.r.match.impact.connect([&](Point, int, bool, int) {
      const auto& s = u.r.match.cinematic();
      // Only the two borrowed steps are of interest. Later phases have blows of their own.
      if (s.phase < 2) blows.push_back({s.phase, s.t});
    });
    u.finish();
    ASSERT_FALSE(u.r.match.cinematic_running());
    std::vector<std::pair<int, int>> want;
    if (c.blow) want = {{0, B}, {1, B}};
    EXPECT_EQ(blows, want);
    const auto& cav = anim_ticks(u.r.p1(), CinematicSuper::SAM_CAVALCADE);
    int charge_blows = (start_of(cav, 11) - 1 - start_of(cav, 3)) / 6 + 1;
    // Each of the two blows is worth 250, so losing both takes the first part from 1000 to 500.
    // The rest of the script is unaffected.
    EXPECT_EQ(50000 - u.r.p2().health, (c.blow ? 1000 : 500) + 1400 + 100 * charge_blows + 1300);
    EXPECT_EQ(u.r.p2().state, State::KNOCKDOWN);
  }
}

// The lion-king's lift runs over global baobab poses 13..16: the third animation's last two and the
// fourth's first two.
TEST(CinematicScripts, LionKingLiftWithNoSpanStartsAtItsTop) {
  for (bool no_span : {false, true}) {
    SCOPED_TRACE(no_span ? "no span" : "authored");
    auto content = editable("marekoba");
    if (no_span) {
      // The third animation cut short of its lift poses by as much as the fourth's first pose
      // lasts, the second given no time: the lift poses add up to nothing, yet pose 15 shows.
      for (auto& a : content->anims) {
        // The total ends 6 ticks before pose 3 starts, so the third animation adds -6 to the lift.
        // The fourth adds 6 + 0, and the span comes to 0.
        if (a.record.path == CinematicSuper::MAR_BAOBAB[2]) a.total_ticks = start_of(a.pose_ticks, 3) - 6;
        if (a.record.path == CinematicSuper::MAR_BAOBAB[3]) {
          a.pose_ticks[0] = 6;
          a.pose_ticks[1] = 0;
          // The total is stored apart from the poses and has to be brought in line with the new
          // lengths.
          a.total_ticks = std::accumulate(a.pose_ticks.begin(), a.pose_ticks.end(), 0);
        }
      }
    }
    UltRig u(content, content_for("korbelam"));
    u.place(800, 250, 120, 100000);
    ASSERT_GE(u.connect("214236"), 0);
    int air = u.r.p2().content().knockdown_air_anim;
    // A target that is not being forced into an animation also holds NO_ID. If the character had
    // no airborne fall, the handler below would match those ticks.
    ASSERT_NE(air, game::fight::NO_ID);
    std::vector<int> lifted;  // target heights while it shows its airborne fall
    u.r.match.stepped.connect([&] {
      if (u.r.match.cinematic_running() && u.r.match.cinematic().phase == 3 && u.r.p2().forced_anim == air)
        lifted.push_back(u.r.p2().ground_y - u.r.p2().y);
    });
    u.finish();
    ASSERT_FALSE(u.r.match.cinematic_running());
    ASSERT_FALSE(lifted.empty());
    if (no_span) {
      // With no span to climb over, every tick seen is at full height. The authored script instead
      // starts at 0 and reaches the same top.
      EXPECT_EQ(lifted, std::vector<int>(lifted.size(), CinematicSuper::MAR_LIFT_HEIGHT));
    } else {
      EXPECT_EQ(lifted.front(), 0);
      EXPECT_EQ(*std::max_element(lifted.begin(), lifted.end()), CinematicSuper::MAR_LIFT_HEIGHT);
    }
  }
}

// A rising step whose poses take no time leaves the attacker on the ground, and the sequence goes on.
TEST(CinematicScripts, LiftsOverNoTimeLiftNothing) {
  struct Case {
    const char* key;
    const char* motion;
    std::function<void(game::fight::FighterContent&)> edit;
  };
  auto zero_move = [](game::fight::FighterContent& c) {  // the ascension step: L × v = 0
    auto& t = c.move_table[static_cast<std::size_t>(c.move_id_of("assets/characters/samilore/ascension_l"))].data.pose_ticks;
    std::fill(t.begin(), t.end(), 0);
  };
  auto zero_uppercut = [](game::fight::FighterContent& c) {  // its rising poses 3..9: U(10) − U(3) = 0
    for (auto& a : c.anims)
      if (a.record.path == CinematicSuper::DUL_UPPERCUT) {
        // Poses 3 to 9 are the rise. Their time becomes 0 while the poses before and after keep
        // theirs, so only the lift is affected.
        for (int p = 3; p < 10; ++p) a.pose_ticks[static_cast<std::size_t>(p)] = 0;
        a.total_ticks = std::accumulate(a.pose_ticks.begin(), a.pose_ticks.end(), 0);
      }
  };
  for (const Case& c : {Case{"samilore", "214236", zero_move}, Case{"dulvaran", "236214", zero_uppercut}}) {
    SCOPED_TRACE(c.key);
    auto content = editable(c.key);
    c.edit(*content);
    UltRig u(content, content_for("korbelam"));
    u.place(800, 250, 120, 100000);
    ASSERT_GE(u.connect(c.motion), 0);
    // Starting at -1 makes the expected 0 mean that ticks were really sampled. A sequence that was
    // never seen running would leave -1.
    int highest = -1;
    u.r.match.stepped.connect([&] {
      if (u.r.match.cinematic_running()) highest = std::max(highest, u.r.p1().ground_y - u.r.p1().y);
    });
    u.finish();
    ASSERT_FALSE(u.r.match.cinematic_running());
    EXPECT_EQ(highest, 0);
    EXPECT_EQ(u.r.p2().state, State::KNOCKDOWN);
  }
}

TEST(CinematicCurves, TheIntegerSineFollowsTheFormula) {
  // From a span of a single tick to one much finer than the table, with sizes that do not divide
  // evenly among them.
  for (int den : {1, 7, 26, 64, 1000})
    for (int num = 0; num <= 2 * den; ++num) {
      // The numerator runs to twice the span, so the sine is also checked on its way back down to
      // 0 past the quarter turn.
      double want = 590.0 * std::sin(std::numbers::pi / 2 * num / den);
      int got = game::fight::trig::quarter_sine(590, num, den);  // truncated: at most one below
      EXPECT_LE(got, want + 0.02) << num << "/" << den;
      EXPECT_GE(got, want - 1.02) << num << "/" << den;
    }
  // Both ends of the table are included. The entries are whole numbers scaled by a million, which
  // leaves the result above only the small slack of 0.02 beyond truncation.
  for (int i = 0; i <= game::fight::trig::QUARTER_STEPS; ++i)
    EXPECT_EQ(game::fight::trig::QUARTER_SINE[static_cast<std::size_t>(i)],
              std::lround(1e6 * std::sin(std::numbers::pi / 2 * i / game::fight::trig::QUARTER_STEPS)));
  EXPECT_EQ(game::fight::trig::quarter_sine(260, 5, 0), 0);  // no span, no division
}

}  // namespace
}  // namespace fight_test

