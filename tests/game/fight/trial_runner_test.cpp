// The combo trials' runner in a real training fight: placing the fighters, matching hits against
// the steps, breaking on a free dummy, the demonstration's life and what a success records.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/game/fight/trial_rig.h"

namespace fight_test {
namespace {

namespace ct = game::fight::combo_trials;
using game::fight::TrialRunner;

// Looks a trial up by its name, so the rows below don't depend on its place in the table. An
// unknown name records a failure without stopping the test, which then runs on with trial 0.
int trial_index(std::string_view name) {
  for (std::size_t i = 0; i < ct::TRIALS.size(); ++i)
    if (ct::TRIALS[i].name == name) return static_cast<int>(i);
  ADD_FAILURE() << "no trial " << name;
  return 0;
}

TEST(TrialRunner, StartPlacesTheFightersAndForcesTheChoices) {
  struct Row {
    const char* name;
    int p1_x, dummy_x;
  } rows[] = {{"Premier salut", 1170, 1430}, {"Tombé du ciel", 1135, 1465}};
  // Both rows centre on x 1300: a gap of 260 gives 1300 - 130 = 1170 and 1300 + 130 = 1430, and a
  // gap of 330 gives 1135 and 1465.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TrialRig rig;
    // Undo what the rig's constructor set up, so the checks after the start can pass only if the
    // start itself restores it. No tick runs in between to refill the gauges.
    rig.p1().meter = 0;
    rig.p1().refill_meter = false;
    rig.dummy().refill_health = false;
    rig.dummy().health = 10;
    rig.run({"2", "3", "6"});  // a motion begun before the start must not carry over
    rig.runner.start_trial(trial_index(r.name));
    // The constructor applies the choices directly, not through the callback, so this count holds
    // just the trial's start.
    EXPECT_EQ(rig.choices_reset, 1);
    EXPECT_EQ(rig.combo_cleared, 1);
    EXPECT_EQ(rig.p1().x, r.p1_x);
    EXPECT_EQ(rig.dummy().x, r.dummy_x);
    EXPECT_EQ(rig.p1().facing, 1);
    EXPECT_EQ(rig.dummy().facing, -1);
    EXPECT_EQ(rig.p1().meter, rig.p1().content().max_meter);
    EXPECT_EQ(rig.dummy().health, rig.dummy().content().max_health);
    EXPECT_TRUE(rig.dummy().refill_health);
    EXPECT_EQ(rig.p1()._dir_count, 0);
    EXPECT_EQ(rig.runner.trial_step, 0);
    EXPECT_FALSE(rig.runner.trial_done);
    EXPECT_EQ(rig.runner.trial_msg, "");
  }
}

// Feeds hits by key with the dummy held in hitstun, and "free" ticks with it free to act.
std::string play(TrialRig& rig, const std::string& script) {
  // Calls the runner directly and steps no match, so the state forced on the dummy stays as set
  // and no real attack interferes. The returned trace holds the step after each token's tick: "lp
  // free lp" gives "1 0 1 ".
  std::istringstream in(script);
  std::string tok;
  std::string trace;
  while (in >> tok) {
    if (tok == "free") {
      rig.dummy().state = State::IDLE;
    } else {
      rig.dummy().state = State::HITSTUN;
      const game::AttackData* m = ct::move(rig.p1().content(), tok);
      if (!m) ADD_FAILURE() << "no move " << tok;
      else rig.runner.trial_hit(*m);
    }
    // Advances the same counter the rig's stepped callback uses, so the runner's ticks keep rising
    // when a test mixes fed hits with real steps.
    rig.runner.trial_tick(++rig.ticks);
    trace += std::to_string(rig.runner.trial_step) + " ";
  }
  return trace;
}

TEST(TrialRunner, MatchesHitsAgainstTheSteps) {
  // A wrong hit is tried again as the first step: a third lk in "lk lk lk" leaves the trial at 1,
  // while mp in "lk lk mp" drops it to 0. Neither leaves a message. A free dummy does set
  // MSG_BROKEN, and it is still there after the next hit has started the combo over.
  struct Row {
    const char* trial;
    const char* hits;
    const char* steps;  // trial_step after each
    bool done;
    const char* msg;
  } rows[] = {
      {"Premier salut", "lp lp", "1 2 ", true, TrialRunner::MSG_DONE},
      {"Premier salut", "lp free lp", "1 0 1 ", false, TrialRunner::MSG_BROKEN},
      {"Pied du griot", "lk lk mp", "1 2 0 ", false, ""},
      {"Pied du griot", "lk lk lk", "1 2 1 ", false, ""},
      {"Pied du griot", "lk lk mk hado_m", "1 2 3 4 ", true, TrialRunner::MSG_DONE},
      {"Le sabre du Cayor", "mp hado_l", "1 2 ", true, TrialRunner::MSG_DONE},
      {"Le sabre du Cayor", "mp hado_m", "1 0 ", false, ""},
      // Once done, further hits and a free dummy change nothing.
      {"Premier salut", "lp lp lp free", "1 2 2 2 ", true, TrialRunner::MSG_DONE},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.trial) + ": " + r.hits);
    TrialRig rig;
    rig.runner.start_trial(trial_index(r.trial));
    EXPECT_EQ(play(rig, r.hits), r.steps);
    EXPECT_EQ(rig.runner.trial_done, r.done);
    EXPECT_EQ(rig.runner.trial_msg, r.msg);
  }
}

TEST(TrialRunner, HitsWithoutATrialOrNotHitsAreIgnored) {
  TrialRig rig;
  EXPECT_EQ(play(rig, "lp lp"), "0 0 ");
  rig.runner.start_trial(0);
  // The same attack goes in three times, so only the outcome and the fighter hit can explain why
  // the first two calls don't count: one is blocked, the other lands on player 1.
  const game::AttackData& lp = *ct::move(rig.p1().content(), "lp");
  rig.runner.on_hit_landed(rig.dummy(), lp, Outcome::BLOCKED);
  rig.runner.on_hit_landed(rig.p1(), lp, Outcome::HIT);
  EXPECT_EQ(rig.runner.trial_step, 0);
  rig.runner.on_hit_landed(rig.dummy(), lp, Outcome::HIT);
  EXPECT_EQ(rig.runner.trial_step, 1);
}

TEST(TrialRunner, ASuccessByHandIsRecordedAndSaved) {
  TrialRig rig;
  // An entry from before must survive the new success, both in the set and in what is saved.
  rig.runner.completed = {"Un défi d'ailleurs"};
  rig.runner.start_trial(trial_index("Premier salut"));
  // Light punch, and again on the tick after it connects, as a player chains it.
  rig.step("5 lp");
  // The rig logs a hit in the same callback that tells the runner, so the loop ends on the very
  // tick the first punch connects and the next press follows at once.
  std::size_t before = rig.hits.size();
  for (int i = 0; i < 30 && rig.hits.size() == before; ++i) rig.step();
  ASSERT_EQ(rig.runner.trial_step, 1) << "the first light punch hits from 260 px";
  rig.step("5 lp");
  EXPECT_GE(rig.until_done(60), 0);
  EXPECT_EQ(rig.runner.trial_msg, TrialRunner::MSG_DONE);
  EXPECT_EQ(rig.runner.completed, (std::set<std::string>{"Premier salut", "Un défi d'ailleurs"}));
  // Exactly one save, holding the whole set and not just the new name.
  ASSERT_EQ(rig.saves.size(), 1u);
  EXPECT_EQ(rig.saves[0], rig.runner.completed);
  // It stays done until the player moves on.
  rig.hold(200);
  EXPECT_TRUE(rig.runner.trial_done);
  rig.runner.next_trial();
  EXPECT_EQ(rig.runner.trial, 1);
  EXPECT_FALSE(rig.runner.trial_done);
}

TEST(TrialRunner, AProjectileHitCarriesTheSpecialThatFiredIt) {
  TrialRig rig;
  rig.runner.start_trial(trial_index("Le sabre du Cayor"));
  rig.runner.trial_step = 1;  // as after the medium punch, the dummy held in its stun
  rig.dummy().state = State::HITSTUN;
  rig.dummy().state_frame = 0;
  // Outlasts the 3 motion ticks and up to 120 of flight. If the dummy recovered before the
  // projectile arrived, the runner would break the combo and go back to step 0.
  rig.dummy().stun = 1000;
  rig.run({"2", "3", "6 lp"});
  for (int i = 0; i < 120 && !rig.runner.trial_done; ++i) rig.step();
  EXPECT_TRUE(rig.runner.trial_done);
  ASSERT_FALSE(rig.hits.empty());
  EXPECT_EQ(rig.hits.back(), "dummy assets/characters/sabreur/hado_l HIT");
}

TEST(TrialRunner, DemonstrationEndsAfterSuccessBreakOrTheCap) {
  struct Row {
    const char* what;
    const char* hits;  // fed at once after the start; "" for none
    int end_after;     // ticks from the tick that set the end to the restart
    // A hit sets the end from the last tick the runner saw. With ticks at 10, the first lp is
    // followed by tick 11, the second sets the end to 11 + SUCCESS_TICKS, and tick 12 follows,
    // hence 1 back. A break is found inside the tick itself, and the cap is set at the start,
    // hence 0.
    int set_back;      // how many ticks before the last feed the end was set (a hit comes mid-tick)
    bool done_before_restart;
  } rows[] = {{"success", "lp lp", TrialRunner::SUCCESS_TICKS, 1, true},
              {"break", "lp free", TrialRunner::BROKEN_TICKS, 0, false},
              {"cap", "", TrialRunner::DEMO_TICKS, 0, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    TrialRig rig;
    rig.runner.start_trial(0);
    rig.runner.start_demo();
    ASSERT_TRUE(rig.runner.demo_running());
    EXPECT_EQ(rig.runner.trial_msg, TrialRunner::MSG_DEMO);
    play(rig, r.hits);
    EXPECT_EQ(rig.runner.demo_end(), rig.ticks - r.set_back + r.end_after);
    while (rig.ticks < rig.runner.demo_end() - 1) rig.runner.trial_tick(++rig.ticks);
    // The restart falls exactly on the tick equal to demo_end(): one tick earlier the
    // demonstration still runs, and the success or the break is still showing.
    EXPECT_TRUE(rig.runner.demo_running());
    EXPECT_EQ(rig.runner.trial_done, r.done_before_restart);
    rig.runner.trial_tick(++rig.ticks);
    EXPECT_FALSE(rig.runner.demo_running());
    EXPECT_EQ(rig.runner.demo_end(), -1);
    EXPECT_FALSE(rig.runner.trial_done) << "restarted";
    EXPECT_EQ(rig.runner.trial_msg, "");
    // Input goes to the demonstration once and comes back once, whichever way it ends.
    EXPECT_EQ(rig.sources, (std::vector<bool>{true, false}));
    EXPECT_TRUE(rig.runner.completed.empty());
    EXPECT_TRUE(rig.saves.empty());
  }
}

TEST(TrialRunner, KeysAroundTheDemonstration) {
  TrialRig rig;
  rig.runner.next_trial();
  EXPECT_EQ(rig.runner.trial, -1) << "no next trial without one";
  rig.runner.start_demo();
  EXPECT_FALSE(rig.runner.demo_running()) << "no demonstration without a trial";
  rig.runner.start_trial(22);
  rig.runner.start_demo();
  rig.runner.next_trial();
  EXPECT_EQ(rig.runner.trial, 22) << "the next-trial key waits for the demonstration";
  rig.runner.start_trial(22);  // a trial start ends the demonstration
  EXPECT_FALSE(rig.runner.demo_running());
  rig.runner.next_trial();
  EXPECT_EQ(rig.runner.trial, 0) << "the last trial wraps to the first";
  rig.runner.start_demo();
  rig.runner.exit_trial();
  EXPECT_FALSE(rig.runner.demo_running());
  EXPECT_EQ(rig.runner.trial, -1);
  // Two pairs: the demonstration cut short by starting trial 22 again, and the one ended by
  // leaving the trial. The start refused without a trial switches nothing.
  EXPECT_EQ(rig.sources, (std::vector<bool>{true, false, true, false}));
  // Two starts of trial 22 and the wrap to trial 0. The ignored next_trial calls and exit_trial
  // don't reset the choices.
  EXPECT_EQ(rig.choices_reset, 3);
}

TEST(TrialRunner, DemonstrationPlaysNoFrameDuringTheDummysFreeze) {
  TrialRig rig;
  rig.runner.start_trial(0);
  rig.runner.start_demo();
  // The first frame is queued as soon as the demonstration starts, so it is there to be lost if
  // the freeze were to consume it.
  ASSERT_EQ(rig.runner.demo()->queue.size(), 1u);
  rig.dummy().super_freeze = 5;  // as when the dummy's ultimate starts
  EXPECT_EQ(rig.runner.demo_word(), 0u);
  EXPECT_EQ(rig.runner.demo()->queue.size(), 1u);
  rig.dummy().super_freeze = 0;
  // A fresh press sets two bits, one for the button being held and one, PRESSED_SHIFT higher, for
  // the press itself. The frame kept back during the freeze comes out whole.
  EXPECT_EQ(rig.runner.demo_word(), (1u << input::LP) | (1u << (input::PRESSED_SHIFT + input::LP)));
  EXPECT_TRUE(rig.runner.demo()->queue.empty());
}

TEST(TrialRunner, JumpInDemonstrationLandsBeforeItsSecondStep) {
  TrialRig rig;
  rig.runner.start_trial(trial_index("Tombé du ciel"));
  rig.runner.start_demo();
  // The rig has already stepped to reach the fight, so ticks are counted from here, starting at 0.
  const int start = static_cast<int>(rig.words.size());
  int jmk_at = -1, cmk_at = -1;
  for (int i = 0; i < 200 && cmk_at < 0; ++i) {
    const int tick = static_cast<int>(rig.words.size()) - start;
    rig.step();
    const InputWord w = rig.words.back();
    // Tests the press and not the hold, so a button kept down counts once. The first press is
    // stored in jmk_at, the next in cmk_at, which also ends the loop.
    if (input::pressed(w, input::MK)) {
      (jmk_at < 0 ? jmk_at : cmk_at) = tick;
      if (cmk_at >= 0) {
        // Checked after the tick that played the press, so player 1 is already down when the
        // crouching attack begins.
        EXPECT_FALSE(rig.p1().is_airborne());
        EXPECT_TRUE(input::held(w, input::DOWN));
        EXPECT_EQ(rig.runner.trial_step, 1) << "after the jump attack hit";
      }
    }
  }
  EXPECT_EQ(jmk_at, 24) << "the 25th frame of the demonstration";
  // Also fails when no second press came within 200 ticks, since cmk_at is then still -1.
  EXPECT_GT(cmk_at, jmk_at);
}

}  // namespace
}  // namespace fight_test
