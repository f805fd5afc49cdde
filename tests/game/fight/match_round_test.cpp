// Round flow of the referee through whole ticks of two real fighters: intro schedule, announce
// and fight start, knock-outs, double knock-outs, time-outs, the draw table, round ends with the
// victory pose, match end and the automatic rematch, and both resets.
#include <gtest/gtest.h>

#include "tests/game/fight/match_rig.h"

namespace fight_test {
namespace {

using game::fight::FightState;

// Content whose intro lasts exactly `span` ticks (0: no intro at all).
std::shared_ptr<game::fight::FighterContent> with_intro(int span) {
  auto c = editable("korbelam");
  if (span == 0) {
    c->intro_anim = NO_ID;
  } else {
    c->anims[static_cast<std::size_t>(c->intro_anim)].total_ticks = span;
    c->has_intro_voice = false;
  }
  return c;
}

void set_referee(MatchRig& r, const std::function<void(game::fight::RefereeState&)>& edit) {
  FightState s = r.match.state();
  edit(s.referee);
  r.match.restore(s);
}

TEST(MatchRounds, IntroScheduleAnnounceAndFightStart) {
  MatchRig r(with_intro(200), with_intro(240));
  EXPECT_EQ(r.p1().state, State::INTRO);
  EXPECT_EQ(r.p1().intro_wait, 0);
  EXPECT_EQ(r.p2().intro_wait, 220);
  EXPECT_EQ(r.match.referee().announce_tick, 495);
  EXPECT_EQ(r.log, (std::vector<std::string>{"0 phase_changed INTRO", "0 round_started"}));
  EXPECT_FALSE(r.p1().input_enabled);

  // The camera's presenter: p1 while its intro runs, then p2 (the gap included), then none.
  r.hold(1);
  EXPECT_EQ(r.match.presenter(), &r.p1());
  EXPECT_TRUE(r.match.in_cutscene());
  r.hold(199);  // phase tick 200
  EXPECT_EQ(r.match.presenter(), &r.p2());
  r.hold(260);  // phase tick 460
  EXPECT_EQ(r.match.presenter(), nullptr);
  EXPECT_TRUE(r.match.in_cutscene());
  ASSERT_TRUE(r.until_phase(Phase::FIGHT));
  EXPECT_EQ(r.tick_of("round_intro"), 495);
  EXPECT_EQ(r.lines("round_intro")[0], "495 round_intro 1");
  EXPECT_EQ(r.tick_of("fight_start"), 595);
  EXPECT_FALSE(r.match.in_cutscene());
  EXPECT_TRUE(r.p1().input_enabled);
  EXPECT_TRUE(r.p2().input_enabled);
}

TEST(MatchRounds, WithoutIntrosTheAnnounceFallsOnTheFirstTick) {
  MatchRig r(with_intro(0), with_intro(0));
  EXPECT_EQ(r.p1().state, State::IDLE);
  EXPECT_FALSE(r.match.in_cutscene());
  r.to_fight();
  EXPECT_EQ(r.log, (std::vector<std::string>{"0 phase_changed INTRO", "0 round_started", "1 round_intro 1",
                                             "101 phase_changed FIGHT", "101 fight_start"}));
  EXPECT_EQ(r.stepped, 101);
  EXPECT_EQ(r.match.seconds_left(), 99);
}

// Knocks a side out from the outside (its health to 0) and returns the tick of the knock-out.
int knock_out(MatchRig& r, Fighter& f) {
  f.health = 0;
  r.step();
  return r.tick();
}

TEST(MatchRounds, KnockOutNextRoundMatchEndAndRematch) {
  MatchRig r(with_intro(0), with_intro(0));
  r.to_fight();
  r.p1().meter = 1200;
  int k1 = knock_out(r, r.p2());
  EXPECT_EQ(r.tick_of("ko"), k1);
  EXPECT_EQ(r.lines("ko")[0], std::to_string(k1) + " ko p2");
  EXPECT_EQ(r.lines("round_end")[0], std::to_string(k1) + " round_end p1 ko");
  EXPECT_EQ(r.match.phase(), Phase::ROUND_END);
  EXPECT_EQ(r.match.wins()[0], 1);
  EXPECT_FALSE(r.p1().input_enabled);

  // The winner takes its victory pose once the celebration wait is over.
  r.hold(70);
  EXPECT_NE(r.p1().state, State::VICTORY);
  r.hold(1);
  EXPECT_EQ(r.p1().state, State::VICTORY);

  // The next round is announced 230 + 1 ticks after the knock-out, as round 2, not final.
  r.hold(230 + 1 - 71);
  EXPECT_EQ(r.lines("round_intro").back(), std::to_string(k1 + 231) + " round_intro 2");
  EXPECT_EQ(r.match.referee().round_number, 2);
  EXPECT_EQ(r.p2().health, r.p2().content().max_health);
  EXPECT_EQ(r.p1().x, 1200);
  EXPECT_EQ(r.p2().x, 1800);
  EXPECT_EQ(r.p1().meter, 1200);  // meters carry over between rounds

  r.to_fight();
  int k2 = knock_out(r, r.p2());
  r.hold(229);
  EXPECT_EQ(r.count("match_end"), 0);
  r.hold(1);
  EXPECT_EQ(r.lines("match_end").back(), std::to_string(k2 + 230) + " match_end p1");
  EXPECT_EQ(r.match.phase(), Phase::MATCH_END);
  // Auto-rematch 300 ticks later: wins 0 - 0, empty meters, round 1 again.
  r.hold(299);
  EXPECT_EQ(r.match.phase(), Phase::MATCH_END);
  r.hold(1);
  EXPECT_EQ(r.match.phase(), Phase::INTRO);
  EXPECT_EQ(r.match.wins(), (std::array<std::int32_t, 2>{0, 0}));
  EXPECT_EQ(r.p1().meter, 0);
  EXPECT_EQ(r.match.referee().round_number, 1);
}

TEST(MatchRounds, AKnockOutBlowSoundsAndEndsTheRoundOnItsTick) {
  MatchRig r(with_intro(0), with_intro(0));
  r.to_fight();
  r.p1().x = 1500;
  r.p2().health = 1;
  r.log.clear();
  ASSERT_TRUE(r.until_heard("hit_landed", 20, "5 lp"));
  int t = r.tick();
  std::vector<std::string> seen;
  for (const auto& l : r.log)
    if (std::stoi(l) == t && l.find("step_dust") == std::string::npos) seen.push_back(l.substr(l.find(' ') + 1));
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_NE(seen[0].find(" 3 open 1"), std::string::npos) << seen[0];  // a knock-out is a heavy impact
  EXPECT_EQ(seen[1].substr(0, 12), "sound ko_hit");
  EXPECT_EQ(seen[2], "hit_landed p2 assets/characters/sabreur/lp HIT");
  EXPECT_EQ(seen[3].substr(0, 16), "voice sabreur_ko");
  EXPECT_EQ(seen[4], "phase_changed ROUND_END");
  EXPECT_EQ(seen[5], "ko p2");
  EXPECT_EQ(seen[6], "round_end p1 ko");
}

TEST(MatchRounds, NoRematchWhenSwitchedOff) {
  MatchRig r(with_intro(0), with_intro(0));
  r.match.auto_rematch = false;
  set_referee(r, [](auto& s) { s.wins = {1, 0}; });
  r.to_fight();
  knock_out(r, r.p2());
  r.hold(230 + 400);
  EXPECT_EQ(r.match.phase(), Phase::MATCH_END);
  EXPECT_EQ(r.count("match_end"), 1);
}

TEST(MatchRounds, DoubleKnockOutAtOneAllMakesAnotherFinalRound) {
  MatchRig r(with_intro(0), with_intro(0));
  set_referee(r, [](auto& s) { s.wins = {1, 1}; });
  r.to_fight();
  r.p1().health = 0;
  r.p2().health = 0;
  r.step();
  EXPECT_EQ(r.lines("round_end").back(), std::to_string(r.tick()) + " round_end none double_ko");
  EXPECT_EQ(r.count("ko"), 0);
  EXPECT_EQ(r.match.wins(), (std::array<std::int32_t, 2>{1, 1}));
  ASSERT_TRUE(r.until_heard("round_intro"));
  EXPECT_NE(r.log.back().find("round_intro 2 final"), std::string::npos);
}

TEST(MatchRounds, DrawTable) {
  struct Case {
    std::array<std::int32_t, 2> before, after;
    const char* follows;  // the next announce, or the match end
  };
  const Case cases[] = {
      {{0, 0}, {1, 1}, "round_intro 2 final"},
      {{1, 0}, {2, 1}, "match_end p1"},
      {{0, 1}, {1, 2}, "match_end p2"},
      {{1, 1}, {1, 1}, "round_intro 2 final"},
  };
  for (const Case& c : cases) {
    MatchRig r(with_intro(0), with_intro(0));
    set_referee(r, [&](auto& s) { s.wins = c.before; });
    r.to_fight();
    // A time-out with the same health ratio on both sides.
    set_referee(r, [](auto& s) { s.timer_ticks = 2; });
    r.p1().health = 5000;
    r.p2().health = 5000;
    r.hold(2);
    SCOPED_TRACE(c.follows);
    EXPECT_EQ(r.lines("round_end").back(), std::to_string(r.tick()) + " round_end none time");
    EXPECT_EQ(r.match.wins(), c.after);
    EXPECT_EQ(r.match.round_winner(), nullptr);
    r.hold(231);
    EXPECT_NE(r.log.back().find(c.follows), std::string::npos) << r.log.back();
    // Nobody celebrates a draw, even one that decides the match.
    r.hold(100);
    EXPECT_NE(r.p1().state, State::VICTORY);
    EXPECT_NE(r.p2().state, State::VICTORY);
  }
}

TEST(MatchRounds, TimeOutGoesToTheHigherHealthRatio) {
  // p2 has more health but a larger bar: 6000 / 15000 against p1's 5000 / 10000.
  auto big = with_intro(0);
  big->max_health = 15000;
  auto small = with_intro(0);
  small->max_health = 10000;
  MatchRig r(small, big);
  r.to_fight();
  set_referee(r, [](auto& s) { s.timer_ticks = 1; });
  r.p1().health = 5000;
  r.p2().health = 6000;
  r.step();
  EXPECT_EQ(r.lines("round_end").back(), std::to_string(r.tick()) + " round_end p1 time");
  EXPECT_EQ(r.count("ko"), 0);
}

TEST(MatchRounds, TimerAndSecondsLeft) {
  MatchRig r(with_intro(0), with_intro(0));
  r.to_fight();
  EXPECT_EQ(r.match.referee().timer_ticks, 5940);
  r.hold(59);
  EXPECT_EQ(r.match.referee().timer_ticks, 5881);
  for (auto [ticks, secs] : std::vector<std::pair<int, int>>{{5940, 99}, {5881, 99}, {5880, 98}, {61, 2}, {60, 1}, {1, 1}, {0, 0}}) {
    set_referee(r, [&](auto& s) { s.timer_ticks = ticks; });
    EXPECT_EQ(r.match.seconds_left(), secs) << ticks;
  }
}

TEST(MatchRounds, TrainingHasNoAnnounceNoTimerAndNoKnockOut) {
  MatchRig r(with_intro(200), with_intro(240), false);
  r.match.training = true;
  r.match.new_match();
  EXPECT_EQ(r.p1().state, State::IDLE);  // no intros in training
  r.step();
  EXPECT_EQ(r.match.phase(), Phase::FIGHT);
  EXPECT_EQ(r.count("round_intro"), 0);
  r.p2().health = 0;
  r.hold(120);
  EXPECT_EQ(r.match.phase(), Phase::FIGHT);
  EXPECT_EQ(r.match.referee().timer_ticks, 5940);
}

TEST(MatchRounds, RoundStartsStayInsideTheBounds) {
  MatchRig r(with_intro(0), with_intro(0), false);
  r.p2().stage_max_x = 1700;  // a stage narrower than the default start
  r.match.new_match();
  EXPECT_EQ(r.p1().x, 1200);
  EXPECT_EQ(r.p2().x, 1700);
}

}  // namespace
}  // namespace fight_test
