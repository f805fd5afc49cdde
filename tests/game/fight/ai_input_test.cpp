// The computer opponent: its decisions over scripted draws on real fighters in set positions, the
// seeded generator's repeatability, and whole computer-against-computer matches.
#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>

#include "game/fight/sim/ai_input.h"
#include "game/fight/sim/cinematic_super.h"
#include "game/fight/sim/replay.h"
#include "tests/game/fight/match_rig.h"

namespace fight_test {
namespace {

using game::fight::AiDraws;
using game::fight::AiInput;
using game::fight::CHANCE_ONE;
using game::fight::Level;
using game::fight::PlanEntry;
using game::fight::SeededDraws;
namespace in = game::fight::input;

constexpr int YES = 0;                // a draw under every threshold
constexpr int NO = CHANCE_ONE - 1;    // a draw over every threshold

// Returns the scripted values in order and records what was asked.
class FakeDraws : public AiDraws {
 public:
  std::deque<int> values;
  std::vector<std::string> asked;
  int chance() override {
    asked.push_back("chance");
    return next(NO);
  }
  int int_in(int lo, int hi) override {
    asked.push_back("int " + std::to_string(lo) + " " + std::to_string(hi));
    return std::clamp(next(lo), lo, hi);
  }

 private:
  int next(int fallback) {
    if (values.empty()) return fallback;
    int v = values.front();
    values.pop_front();
    return v;
  }
};

// The computer's fighter at 1000 facing right, its opponent `gap` px to the right facing left.
struct AiRig {
  explicit AiRig(int gap, Level level = Level::NORMAL, const std::string& me_key = "korbelam")
      : me(content_for(me_key), 1, 1000, 950), o(content_for("korbelam"), 0, 1000 + gap, 950) {
    auto d = std::make_unique<FakeDraws>();
    draws = d.get();
    ai = std::make_unique<AiInput>(std::move(d));
    ai->opponent = &o;
    ai->projectiles = &projectiles;
    ai->level = level;
    me.facing = 1;
    o.facing = -1;
    me.state = State::IDLE;
    o.state = State::IDLE;
  }
  // The opponent airborne in a jump toward the computer, begun at its tick 100.
  void jump_in() {
    o.state = State::JUMP;
    o.jump_dir = 1;
    o.state_frame = o.content().jump_squat;
    o.tick = 100 + o.state_frame;
  }
  void attack(const std::string& stem, int frame) {
    o.state = State::ATTACK;
    o.attack = mv(o, stem);
    o.state_frame = frame;
    o.tick = 200 + frame;
  }
  // The opponent's fireball 300 px in front of the computer, coming at it.
  void fireball_at_me(int serial) {
    game::fight::Projectile p;
    p.side = o.side();
    p.direction = -1;
    p.x = me.x + 300;
    p.serial = serial;
    projectiles = {p};
  }
  std::string poll() { return words(ai->poll(me)); }
  static std::string words(game::fight::InputWord w) {
    static const char* N[] = {"left", "right", "up", "down", "lp", "mp", "hp", "lk", "mk", "hk"};
    std::string s;
    for (int i = 0; i < 10; ++i)
      if (in::held(w, i)) s += std::string(s.empty() ? "" : " ") + N[i] + (in::pressed(w, i) ? "!" : "");
    return s;
  }

  Fighter me, o;
  std::vector<game::fight::Projectile> projectiles;
  FakeDraws* draws = nullptr;
  std::unique_ptr<AiInput> ai;
};

TEST(AiInput, TheViewLagsByTheReactionAndAnAntiAirIsPlannedOncePerJump) {
  for (auto [level, reaction] : {std::pair{Level::EXPERT, 6}, std::pair{Level::EASY, 22}}) {
    SCOPED_TRACE(game::fight::level_name(level));
    AiRig r(500, level);
    r.ai->poll(r.me);  // the first record: standing
    r.jump_in();
    int seen_at = -1;
    for (int k = 1; k <= 30 && seen_at < 0; ++k) {
      r.draws->values = {YES};
      if (r.poll() == "right") seen_at = k;
    }
    EXPECT_EQ(seen_at - 1, reaction);  // polls after the one that recorded the jump
    // Forward, down, then down-forward with the profile's button.
    EXPECT_EQ(r.poll(), "down");
    EXPECT_EQ(r.poll(), "right down mp!");
  }
}

TEST(AiInput, AFailedAntiAirIsNotRetriedButTheJumpCanStillBeGuarded) {
  AiRig r(500, Level::EXPERT);
  r.jump_in();
  r.draws->values = {NO, YES};  // anti-air refused, guard granted
  EXPECT_EQ(r.poll(), "left");
  EXPECT_EQ(r.draws->asked.size(), 2u);  // jumps have no crouch guess
  EXPECT_EQ(r.poll(), "left");
  EXPECT_EQ(r.draws->asked.size(), 2u);  // neither decision is taken again
}

TEST(AiInput, GuardDecisionsPerThreat) {
  struct Case {
    const char* name;
    const char* move;
    std::deque<int> draws;
    State my_state;
    std::string want;
    int draws_used;
  };
  const Case cases[] = {
      {"low attack: crouch without a guess", "cmk", {YES}, State::IDLE, "left down", 1},
      {"mid attack, guess low", "mp", {YES, YES}, State::IDLE, "left down", 2},
      {"mid attack, guess high", "mp", {YES, NO}, State::IDLE, "left", 2},
      {"refused guard", "mp", {NO, NO}, State::IDLE, "", -1},
      {"refused guard, still held in blockstun", "cmk", {NO}, State::BLOCKSTUN, "left down", 1},
      {"busy: decided but not held", "mp", {YES, NO}, State::ATTACK, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AiRig r(300, Level::EXPERT);
    r.me.state = c.my_state;
    if (c.my_state == State::ATTACK) r.me.attack = mv(r.me, "lp");
    r.attack(c.move, 1);
    r.draws->values = c.draws;
    EXPECT_EQ(r.poll(), c.want);
    if (c.draws_used >= 0) {
      EXPECT_EQ(static_cast<int>(r.draws->asked.size()), c.draws_used);
    }
  }
}

TEST(AiInput, ANewGuardDecisionKeepsAPlanWithAButtonOnly) {
  for (bool with_button : {false, true}) {
    SCOPED_TRACE(with_button ? "button plan" : "walk plan");
    AiRig r(1500, Level::EXPERT);
    if (with_button)
      r.ai->plan_button(in::MP);
    else
      r.ai->plan_walk(PlanEntry::FWD, 20);
    std::size_t before = r.ai->queue().size();
    r.fireball_at_me(1);
    r.draws->values = {YES};
    EXPECT_EQ(r.poll(), "left");
    EXPECT_EQ(r.ai->queue().size(), with_button ? before : 0u);
  }
}

TEST(AiInput, PunishesByDistance) {
  struct Case {
    int gap;
    std::deque<int> draws;
    std::vector<PlanEntry> want;
  };
  const Case cases[] = {
      {300, {YES, NO}, {{PlanEntry::FWD, -1}, {PlanEntry::DOWN, -1}, {PlanEntry::DOWN | PlanEntry::FWD, in::MP}}},
      {600, {YES}, {{0, in::MP}}},
      {900, {YES}, {}},  // beyond the medium's reach: nothing, and no thinking this poll
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    AiRig r(c.gap, Level::EXPERT);
    r.ai->range_mp = 820;
    r.attack("dp_l", 30);  // far into its recovery
    r.draws->values = c.draws;
    EXPECT_EQ(r.poll(), "");
    EXPECT_GE(r.ai->last_view().recovering, 10);
    EXPECT_EQ(std::vector<PlanEntry>(r.ai->queue().begin(), r.ai->queue().end()), c.want);
    EXPECT_EQ(r.draws->asked.size(), c.draws.size());
  }
}

TEST(AiInput, SuperChoiceByMeterDistanceAndCharacter) {
  struct Case {
    const char* key;
    int gap, meter;
    bool super_drawn;
    std::string motion;  // digits planned, "" for none
  };
  const Case cases[] = {
      {"korbelam", 520, 4000, false, ""},  {"korbelam", 519, 4000, true, "2363214"},
      {"korbelam", 519, 3000, true, "236236"}, {"korbelam", 519, 2999, true, ""},
      {"samilore", 519, 3500, true, ""},   {"samilore", 519, 4000, true, "214236"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.gap) + " " + std::to_string(c.meter));
    AiRig r(c.gap, Level::EXPERT, c.key);
    r.ai->set_character(c.key, r.me);
    // In the close band a refused r walks back, drawing a length: the third draw tells.
    r.ai->range_light = r.ai->range_cmp = 2000;
    r.me.meter = c.meter;
    r.draws->values = {0, NO, YES};  // think length, r, the super's chance
    r.poll();
    ASSERT_GE(r.draws->asked.size(), 3u);
    EXPECT_EQ(r.draws->asked[2] == "chance", c.super_drawn);
    std::string got;
    auto q = r.ai->queue();
    if (!q.empty() && q.back().button == in::LP && q.size() >= 6) {
      for (const PlanEntry& e : q) {
        int h = (e.dirs & PlanEntry::FWD) ? 1 : (e.dirs & PlanEntry::BACK) ? -1 : 0;
        int v = (e.dirs & PlanEntry::UP) ? 1 : (e.dirs & PlanEntry::DOWN) ? -1 : 0;
        got += static_cast<char>('0' + 5 + h + 3 * v);
      }
    }
    EXPECT_EQ(got, c.motion);
  }
}

TEST(AiInput, NoFireballWhileItsOwnProjectileLives) {
  for (bool live : {false, true}) {
    AiRig r(1500, Level::NORMAL);
    r.me.projectile_live = live;
    r.draws->values = {0, YES, 0};  // think, r, fireball button
    r.poll();
    ASSERT_FALSE(r.ai->queue().empty());
    if (live)
      EXPECT_EQ(r.ai->queue().front(), (PlanEntry{PlanEntry::FWD, -1}));  // walks in instead
    else
      EXPECT_EQ(std::vector<PlanEntry>(r.ai->queue().begin(), r.ai->queue().end()),
                (std::vector<PlanEntry>{{PlanEntry::DOWN, -1}, {PlanEntry::DOWN | PlanEntry::FWD, -1}, {PlanEntry::FWD, in::LP}}));
  }
}

TEST(AiInput, AForwardJumpWaitsThenPressesOneAirButton) {
  AiRig r(1500, Level::NORMAL);
  r.me.projectile_live = true;
  r.draws->values = {0, NO, 17, 1};  // think, r (jump), wait length, button
  r.poll();
  std::vector<PlanEntry> q(r.ai->queue().begin(), r.ai->queue().end());
  ASSERT_EQ(q.size(), 1u + 17u + 1u);
  EXPECT_EQ(q.front(), (PlanEntry{PlanEntry::UP | PlanEntry::FWD, -1}));
  for (std::size_t i = 1; i <= 17; ++i) EXPECT_EQ(q[i], (PlanEntry{0, -1}));
  EXPECT_EQ(q.back(), (PlanEntry{0, in::MK}));
  EXPECT_EQ(r.draws->asked[2], "int 14 22");
}

TEST(AiInput, ProjectileThreatsAreKnownBySerialNumber) {
  AiRig r(1500, Level::EXPERT);
  r.fireball_at_me(1);
  r.draws->values = {YES};
  EXPECT_EQ(r.poll(), "left");
  EXPECT_EQ(r.ai->last_view().proj_id, 1);
  // The next fireball, stored in the same place, is a new threat with its own decision.
  r.projectiles[0].serial = 2;
  for (int k = 0; k < 6; ++k) EXPECT_EQ(r.poll(), "left");  // still the first record in view
  EXPECT_EQ(r.draws->asked.size(), 1u);
  r.draws->asked.clear();
  r.draws->values = {NO};
  EXPECT_EQ(r.poll(), "");
  ASSERT_FALSE(r.draws->asked.empty());
  EXPECT_EQ(r.draws->asked.front(), "chance");
  EXPECT_FALSE(r.ai->guarding());
}

TEST(AiInput, SetCharacterTakesRangesFromTheFightersOwnNormals) {
  Fighter me(content_for("korbelam"), 1, 1000, 950);
  auto far = [&](const std::string& stem) {
    const auto& b = me.attack_data(mv(me, stem))->hitbox;
    return b.x + b.w;
  };
  AiInput ai;
  ai.set_character("korbelam", me);
  EXPECT_EQ(ai.range_light, far("lp") + 170);
  EXPECT_EQ(ai.range_mp, far("mp") + 160);
  EXPECT_EQ(ai.range_cmk, far("cmk") + 130);
  EXPECT_EQ(ai.range_cmp, far("cmp") + 160);
  // Without its standing light punch the constant stays; an unknown key plays the first profile.
  auto c = editable("korbelam");
  std::erase(c->moves, mv(me, "lp"));
  Fighter bare(c, 1, 1000, 950);
  ai.set_character("inconnu", bare);
  EXPECT_EQ(ai.range_light, AiInput::RANGE_LIGHT);
  EXPECT_EQ(ai.profile->key, "korbelam");
}

TEST(AiInput, SeededDrawsMapIntoTheirRanges) {
  SeededDraws a(AiInput::SEED_FIGHT), b(AiInput::SEED_FIGHT);
  for (int i = 0; i < 1000; ++i) {
    int x = a.chance();
    EXPECT_EQ(x, b.chance());
    EXPECT_GE(x, 0);
    EXPECT_LT(x, CHANCE_ONE);
    int k = a.int_in(8, 20);
    EXPECT_EQ(k, b.int_in(8, 20));
    EXPECT_GE(k, 8);
    EXPECT_LE(k, 20);
  }
}

// ------------------------------------------------------------------------------- whole fights

// Plays a match of two computers (or a computer against a scripted player on side 1) and
// returns the replay of it.
game::fight::Replay cpu_match(Level level, const std::string& k1, const std::string& k2, bool scripted_p1,
                              int ticks, int* match_ends = nullptr, bool stop_at_end = false) {
  game::fight::Replay rep;
  rep.keys = {k1, k2};
  game::fight::HeadlessFight f(content_for(k1), content_for(k2), rep.stage_min_x, rep.stage_max_x, rep.ground_y);
  AiInput a1(AiInput::SEED_FIGHT + 100), a2(AiInput::SEED_FIGHT);
  a1.opponent = &f.p2;
  a2.opponent = &f.p1;
  a1.projectiles = a2.projectiles = &f.match.projectiles();
  a1.level = a2.level = level;
  a1.set_character(k1, f.p1);
  a2.set_character(k2, f.p2);
  int ends = 0;
  f.match.match_end.connect([&](Fighter&) { ++ends; });
  f.match.auto_rematch = !stop_at_end;
  f.match.new_match();
  int after_end = 0;
  game::fight::InputWord prev = 0;
  for (int t = 0; t < ticks && after_end < 120; ++t) {
    if (stop_at_end && f.match.phase() == Phase::MATCH_END) ++after_end;
    bool frozen1 = !game::fight::polled_next_tick(f.match, 0), frozen2 = !game::fight::polled_next_tick(f.match, 1);
    game::fight::InputWord w1 = 0;
    if (scripted_p1) {
      // A player who walks in and presses a medium punch every 40 ticks.
      w1 = word_for(t % 40 == 0 ? "6 mp" : (t % 40 < 20 ? "6" : "5"), f.p1.facing, prev);
      prev = w1;
    } else if (!frozen1) {
      w1 = a1.poll(f.p1);
    }
    game::fight::InputWord w2 = frozen2 ? 0 : a2.poll(f.p2);
    rep.inputs.push_back({w1, w2});
    f.match.physics_tick(w1, w2);
    if (f.match.referee().tick % game::fight::Replay::FINGERPRINT_EVERY == 0)
      rep.fingerprints.push_back({f.match.referee().tick, f.match.checksum()});
  }
  if (match_ends) *match_ends = ends;
  return rep;
}

TEST(AiMatch, ComputersPlayWholeMatchesAtEveryLevelAndRepeatThemExactly) {
  for (Level level : {Level::EASY, Level::NORMAL, Level::HARD, Level::EXPERT}) {
    for (bool scripted : {false, true}) {
      SCOPED_TRACE(std::string(game::fight::level_name(level)) + (scripted ? " vs script" : " vs cpu"));
      int ends = 0;
      auto rep = cpu_match(level, "korbelam", "dulvaran", scripted, 60 * 60 * 6, &ends);
      EXPECT_GE(ends, 1);
      // Played back from the words alone, the fight is the same.
      EXPECT_EQ(game::fight::play_replay(rep, content_for("korbelam"), content_for("dulvaran")), rep.fingerprints);
      auto again = cpu_match(level, "korbelam", "dulvaran", scripted, 60 * 30);
      EXPECT_EQ(std::vector(rep.inputs.begin(), rep.inputs.begin() + 60 * 30), again.inputs);
    }
  }
}

// Computer-against-computer matches at each level, stored with their fingerprints. To record
// them again after a deliberate change to the fight or to the computer:
//   LEG_RECORD_REPLAYS=1 build/ci/tests/test_game --gtest_filter='AiMatch.Stored*'
TEST(AiMatch, StoredComputerMatchesKeepTheirFingerprints) {
  bool recording = std::getenv("LEG_RECORD_REPLAYS") != nullptr;
  const std::pair<Level, const char*> files[] = {{Level::EASY, "cpu_easy.lgr"},
                                                 {Level::NORMAL, "cpu_normal.lgr"},
                                                 {Level::HARD, "cpu_hard.lgr"},
                                                 {Level::EXPERT, "cpu_expert.lgr"}};
  for (auto [level, file] : files) {
    SCOPED_TRACE(file);
    std::string path = std::string(LEG_TEST_DATA_DIR) + "/replays/" + file;
    if (recording)
      std::ofstream(path, std::ios::binary)
          << game::fight::write_replay(cpu_match(level, "samilore", "pelunari", false, 60 * 60 * 8, nullptr, true));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto replay = game::fight::read_replay(text.str());
    ASSERT_TRUE(replay) << "unreadable replay";
    EXPECT_GT(replay->fingerprints.size(), 60u);
    EXPECT_EQ(game::fight::play_replay(*replay, content_for(replay->keys[0]), content_for(replay->keys[1])),
              replay->fingerprints)
        << "the fight differs: if the change is meant, record the replays again";
    // The computer itself still makes these very choices.
    auto again = cpu_match(level, "samilore", "pelunari", false, static_cast<int>(replay->inputs.size()), nullptr, true);
    EXPECT_EQ(again.inputs, replay->inputs) << "the computer's choices changed";
  }
}

// Over many seeded guard decisions the guard rate is the level's row, within sampling error; the
// reaction is exact.
TEST(AiMeasured, GuardRateAndReactionPerLevel) {
  for (Level level : {Level::EASY, Level::NORMAL, Level::HARD, Level::EXPERT}) {
    SCOPED_TRACE(game::fight::level_name(level));
    const auto& row = game::fight::level_settings(level);
    Fighter me(content_for("korbelam"), 1, 1000, 950), o(content_for("korbelam"), 0, 1300, 950);
    me.facing = 1;
    o.facing = -1;
    AiInput ai(AiInput::SEED_FIGHT);
    ai.opponent = &o;
    ai.level = level;
    o.state = State::ATTACK;
    o.attack = mv(o, "mp");
    o.state_frame = 1;
    const int N = 4000;
    int guarded = 0;
    for (int k = 0; k < N; ++k) {
      o.tick = 1000 + k;  // a new attack each poll: one decision each
      me.state = State::ATTACK;  // busy: decide without walking
      ai.poll(me);
      guarded += ai.guarding();
    }
    // Four standard deviations of a binomial count.
    double p = row.block / 1e6;
    double sd = std::sqrt(N * p * (1 - p));
    EXPECT_NEAR(guarded, N * p, 4 * sd + 1);
    // Reaction: the first poll that sees a jump that began after the first record.
    AiInput watch(AiInput::SEED_FIGHT);
    watch.opponent = &o;
    watch.level = level;
    o.state = State::IDLE;
    me.state = State::IDLE;
    watch.poll(me);
    o.state = State::JUMP;
    o.jump_dir = 1;
    o.state_frame = o.content().jump_squat;
    int polls = 0;
    while (!watch.last_view().air && polls < 60) {
      watch.poll(me);
      ++polls;
    }
    EXPECT_EQ(polls - 1, row.reaction);
  }
}

}  // namespace
}  // namespace fight_test

namespace fight_test {
namespace {

// Every motion a profile plans must start a real special of that character: the plan is played
// through the computer's own emission into a real fighter with full meter.
TEST(AiProfiles, EveryPlannedMotionIsARealMoveOfItsCharacter) {
  struct Plan {
    std::string motion;
    int button;
    int meter_cost;  // expected cost of the move, -1 for any
  };
  for (const auto& p : game::fight::ai_profiles::profiles()) {
    std::string key(p.key);
    SCOPED_TRACE(key);
    std::vector<Plan> plans = {{"623", p.dp, -1}, {"623", in::LP, -1}};
    for (int b = 0; b < p.fireball_button_count(); ++b)
      plans.push_back({std::string(p.fireball), p.fireball_buttons[static_cast<std::size_t>(b)], -1});
    for (int e = 0; e < p.extra_count(); ++e)
      plans.push_back({std::string(p.extras[static_cast<std::size_t>(e)].motion), p.extras[static_cast<std::size_t>(e)].button, -1});
    if (!p.s3.empty()) plans.push_back({std::string(p.s3), in::LP, 3000});
    if (!p.s4.empty()) plans.push_back({std::string(p.s4), in::LP, 4000});
    for (const Plan& plan : plans) {
      SCOPED_TRACE(plan.motion + " " + std::to_string(plan.button));
      Fighter me(content_for(key), 1, 1000, 950), far(content_for("korbelam"), 0, 2400, 950);
      me.training = false;
      me.facing = 1;
      far.facing = -1;
      me.meter = me.content().max_meter;
      AiInput ai(AiInput::SEED_FIGHT);
      ai.opponent = &far;
      ai.plan_motion(plan.motion, plan.button);
      int started = game::fight::NO_ID;
      for (int t = 0; t < 12 && started == game::fight::NO_ID; ++t) {
        bool planned = !ai.queue().empty();
        me.step(planned ? ai.poll(me) : 0);
        if (me.state == State::ATTACK) started = me.attack;
      }
      ASSERT_NE(started, game::fight::NO_ID) << "nothing started";
      const auto& specials = me.content().specials;
      EXPECT_NE(std::find(specials.begin(), specials.end(), started), specials.end())
          << me.attack_data(started)->path << " is not a special";
      EXPECT_EQ(me.content().move(started)->action, plan.button) << me.attack_data(started)->path;
      if (plan.meter_cost >= 0) {
        EXPECT_EQ(me.attack_data(started)->meter_cost, plan.meter_cost) << me.attack_data(started)->path;
      }
    }
  }
}

}  // namespace
}  // namespace fight_test

namespace fight_test {
namespace {

// The computer is polled exactly on the ticks the referee steps its fighter.
TEST(AiInput, PolledOnlyOnTicksItsFighterSteps) {
  for (auto [f1, f2] : {std::pair{0, 0}, std::pair{10, 0}, std::pair{0, 10}, std::pair{10, 10}}) {
    SCOPED_TRACE(std::to_string(f1) + " " + std::to_string(f2));
    MatchRig r;
    r.to_fight();
    r.p1().super_freeze = f1;
    r.p2().super_freeze = f2;
    bool poll1 = game::fight::polled_next_tick(r.match, 0), poll2 = game::fight::polled_next_tick(r.match, 1);
    r.p1()._view = r.p2()._view = 0;
    r.step("5 lp", "5 lp");  // a stepped fighter takes its word into its view
    EXPECT_EQ(poll1, r.p1()._view != 0);
    EXPECT_EQ(poll2, r.p2()._view != 0);
  }
}

}  // namespace
}  // namespace fight_test
